// battle-run: runs one battle headless and prints its result.
//
//   battle-run --data DIR --setup FILE [--replay RESULT] [--dt SECONDS | --dt-random SEED]
//              [--trace DIR] [--auto] [--out RESULT] [--check RESULT]
//
// --check compares the battle's whole result message with a stored one, field by field, and
// names the first field that differs.
//
// Exit status: 0 the battle ran (and matched --check); 1 it differs from --check, or a file
// could not be written; 2 bad arguments or input that cannot be used.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "battle_run.h"
#include "result_compare.h"

namespace {

int usage(const char* why) {
  if (why) std::fprintf(stderr, "battle-run: %s\n", why);
  std::fprintf(stderr,
               "usage: battle-run --data DIR --setup FILE [--replay RESULT] [--dt SECONDS | --dt-random SEED]\n"
               "                  [--trace DIR] [--auto] [--out RESULT] [--check RESULT]\n"
               "  --check RESULT  compare the whole result message with RESULT, every field (winner, time,\n"
               "                  units left, rewards, operations); on a difference, name the first field\n"
               "                  that differs and exit with 1\n");
  return 2;
}

bool parseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == 0;
}

// What the command line asks for, besides the battle's own options.
struct Command {
    battlerun::Options options;
    std::string setupPath, replayPath, outPath, checkPath;
};

// Reads the command line into cmd. Answers what is wrong with it ("" when nothing is).
std::string parseArguments(int argc, char** argv, Command* cmd) {
    battlerun::Options& options = cmd->options;
    bool haveDt = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // Each option that takes a value consumes it; a missing value is the option's own complaint.
        auto take = [&](std::string& into, const char* complaint) -> std::string {
            if (!v) return complaint;
            into = v;
            ++i;
            return "";
        };
        std::string problem;
        if (arg == "--auto") {
            options.automatic = true;
        } else if (arg == "--data") {
            problem = take(options.dataDir, "--data needs a folder");
        } else if (arg == "--setup") {
            problem = take(cmd->setupPath, "--setup needs a file");
        } else if (arg == "--replay") {
            problem = take(cmd->replayPath, "--replay needs a file");
        } else if (arg == "--out") {
            problem = take(cmd->outPath, "--out needs a file");
        } else if (arg == "--check") {
            problem = take(cmd->checkPath, "--check needs a file");
        } else if (arg == "--trace") {
            problem = take(options.traceDir, "--trace needs a folder");
        } else if (arg == "--dt") {
            double dt;
            if (haveDt || !v || !parseNumber(v, dt) || !(dt > 0 && dt <= 10))
                return "--dt needs one number of seconds above 0 and at most 10 (and no --dt-random)";
            options.dt = dt;
            haveDt = true;
            ++i;
        } else if (arg == "--dt-random") {
            double seed;
            if (haveDt || !v || !parseNumber(v, seed) || seed < 0 || seed > 4294967295.0)
                return "--dt-random needs a seed from 0 to 4294967295 (and no --dt)";
            options.randomDt = true;
            options.dtSeed = static_cast<uint32_t>(seed);
            haveDt = true;
            ++i;
        } else {
            return "unknown argument " + arg;
        }
        if (!problem.empty()) return problem;
    }
    if (options.dataDir.empty() || cmd->setupPath.empty()) return "--data and --setup are required";
    return "";
}

// Reads the file at path (what names it in the complaint); an empty file holds nothing usable
// unless emptyOk. False with a line on stderr when it cannot be used.
bool readInput(const std::string& path, const char* what, bool emptyOk, battlerun::Bytes* out) {
    std::string why;
    if (!battlerun::readFile(path, *out, &why)) {
        std::fprintf(stderr, "battle-run: cannot read the %s %s: %s\n", what, path.c_str(), why.c_str());
        return false;
    }
    if (out->empty() && !emptyOk) {
        std::fprintf(stderr, "battle-run: the %s %s is empty\n", what, path.c_str());
        return false;
    }
    return true;
}

// Reads the setup, the replay and the result to check, and looks at the trace folder. False
// (with a line on stderr) when any of them cannot be used.
bool readInputs(Command* cmd, battlerun::Bytes* expected) {
    battlerun::Options& options = cmd->options;
    if (!readInput(cmd->setupPath, "setup", false, &options.setup)) return false;
    if (!cmd->replayPath.empty() && !readInput(cmd->replayPath, "replay", true, &options.replay))
        return false;
    // An empty result to check holds no stored result (it would read as one with every field at
    // its default).
    if (!cmd->checkPath.empty() && !readInput(cmd->checkPath, "result to check", false, expected))
        return false;
    std::string why;
    if (!options.traceDir.empty() && !battlerun::usableTraceFolder(options.traceDir, &why)) {
        std::fprintf(stderr, "battle-run: cannot write the trace into %s: %s\n", options.traceDir.c_str(),
                     why.c_str());
        return false;
    }
    return true;
}

// Prints the result, writes it where asked and reports the check. Answers the exit status.
int report(const Command& cmd, const battlerun::Bytes& result,
           const battlerun::ResultComparison& comparison) {
    std::printf("%s\n", battlerun::resultJson(result).c_str());
    int status = 0;
    if (!cmd.outPath.empty() && !battlerun::writeFile(cmd.outPath, result)) {
        std::fprintf(stderr, "battle-run: cannot write %s\n", cmd.outPath.c_str());
        status = 1;
    }
    if (!cmd.checkPath.empty()) {
        if (comparison.same) {
            std::fprintf(stderr, "battle-run: the result equals %s in every field\n", cmd.checkPath.c_str());
        } else {
            std::fprintf(stderr, "battle-run: the result differs from %s, first at %s: %s there, %s here\n",
                         cmd.checkPath.c_str(), comparison.field.c_str(), comparison.expected.c_str(),
                         comparison.actual.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Command cmd;
    const std::string problem = parseArguments(argc, argv, &cmd);
    if (!problem.empty()) return usage(problem.c_str());
    battlerun::Bytes expected;
    if (!readInputs(&cmd, &expected)) return 2;

    battlerun::Outcome outcome = battlerun::run(cmd.options);
    if (outcome.status != 0) {
        std::fprintf(stderr, "battle-run: %s: %s\n", cmd.setupPath.c_str(), outcome.error.c_str());
        return outcome.status;
    }
    // A result to check that is no result message is input that cannot be used: found out before
    // anything is printed or written.
    battlerun::ResultComparison comparison;
    if (!cmd.checkPath.empty()) {
        comparison = battlerun::compareResults(expected, outcome.result);
        if (!comparison.readable) {
            std::fprintf(stderr, "battle-run: cannot check against %s: %s\n", cmd.checkPath.c_str(),
                         comparison.why.c_str());
            return 2;
        }
    }
    return report(cmd, outcome.result, comparison);
}
