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

}  // namespace

int main(int argc, char** argv) {
  battlerun::Options options;
  std::string setupPath, replayPath, outPath, checkPath;
  bool haveDt = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char*& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (arg == "--auto") {
      options.automatic = true;
    } else if (arg == "--data") {
      if (!value(v)) return usage("--data needs a folder");
      options.dataDir = v;
    } else if (arg == "--setup") {
      if (!value(v)) return usage("--setup needs a file");
      setupPath = v;
    } else if (arg == "--replay") {
      if (!value(v)) return usage("--replay needs a file");
      replayPath = v;
    } else if (arg == "--out") {
      if (!value(v)) return usage("--out needs a file");
      outPath = v;
    } else if (arg == "--check") {
      if (!value(v)) return usage("--check needs a file");
      checkPath = v;
    } else if (arg == "--trace") {
      if (!value(v)) return usage("--trace needs a folder");
      options.traceDir = v;
    } else if (arg == "--dt") {
      double dt;
      if (haveDt || !value(v) || !parseNumber(v, dt) || !(dt > 0 && dt <= 10))
        return usage("--dt needs one number of seconds above 0 and at most 10 (and no --dt-random)");
      options.dt = dt;
      haveDt = true;
    } else if (arg == "--dt-random") {
      double seed;
      if (haveDt || !value(v) || !parseNumber(v, seed) || seed < 0 || seed > 4294967295.0)
        return usage("--dt-random needs a seed from 0 to 4294967295 (and no --dt)");
      options.randomDt = true;
      options.dtSeed = static_cast<uint32_t>(seed);
      haveDt = true;
    } else {
      return usage(("unknown argument " + arg).c_str());
    }
  }
  if (options.dataDir.empty() || setupPath.empty()) return usage("--data and --setup are required");

  std::string why;
  if (!battlerun::readFile(setupPath, options.setup, &why)) {
    std::fprintf(stderr, "battle-run: cannot read the setup %s: %s\n", setupPath.c_str(), why.c_str());
    return 2;
  }
  if (options.setup.empty()) {
    std::fprintf(stderr, "battle-run: the setup %s is empty\n", setupPath.c_str());
    return 2;
  }
  if (!replayPath.empty() && !battlerun::readFile(replayPath, options.replay, &why)) {
    std::fprintf(stderr, "battle-run: cannot read the replay %s: %s\n", replayPath.c_str(), why.c_str());
    return 2;
  }
  battlerun::Bytes expected;
  if (!checkPath.empty()) {
    if (!battlerun::readFile(checkPath, expected, &why)) {
      std::fprintf(stderr, "battle-run: cannot read the result to check %s: %s\n", checkPath.c_str(), why.c_str());
      return 2;
    }
    // An empty file holds no stored result (it would read as one with every field at its default).
    if (expected.empty()) {
      std::fprintf(stderr, "battle-run: the result to check %s is empty\n", checkPath.c_str());
      return 2;
    }
  }
  if (!options.traceDir.empty() && !battlerun::usableTraceFolder(options.traceDir, &why)) {
    std::fprintf(stderr, "battle-run: cannot write the trace into %s: %s\n", options.traceDir.c_str(), why.c_str());
    return 2;
  }

  battlerun::Outcome outcome = battlerun::run(options);
  if (outcome.status != 0) {
    std::fprintf(stderr, "battle-run: %s: %s\n", setupPath.c_str(), outcome.error.c_str());
    return outcome.status;
  }
  // A result to check that is no result message is input that cannot be used: found out before
  // anything is printed or written.
  battlerun::ResultComparison comparison;
  if (!checkPath.empty()) {
    comparison = battlerun::compareResults(expected, outcome.result);
    if (!comparison.readable) {
      std::fprintf(stderr, "battle-run: cannot check against %s: %s\n", checkPath.c_str(), comparison.why.c_str());
      return 2;
    }
  }
  std::printf("%s\n", battlerun::resultJson(outcome.result).c_str());

  int status = 0;
  if (!outPath.empty() && !battlerun::writeFile(outPath, outcome.result)) {
    std::fprintf(stderr, "battle-run: cannot write %s\n", outPath.c_str());
    status = 1;
  }
  if (!checkPath.empty()) {
    if (comparison.same) {
      std::fprintf(stderr, "battle-run: the result equals %s in every field\n", checkPath.c_str());
    } else {
      std::fprintf(stderr, "battle-run: the result differs from %s, first at %s: %s there, %s here\n",
                   checkPath.c_str(), comparison.field.c_str(), comparison.expected.c_str(),
                   comparison.actual.c_str());
      status = 1;
    }
  }
  return status;
}
