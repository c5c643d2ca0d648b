// Golden battles: fixed setups run by the battle runner in fresh processes, whose result messages
// (checked in beside the setups) and trace digests are written down here. Any change to the rule
// code that alters a single draw, timer or trace line of these battles fails here, so speed work
// on the core must keep them byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>

#include "battle_run.h"
#include "temp_folder.h"
#include "test_paths.h"

namespace {

using battlerun::Bytes;

// FNV-1a, 64 bits: enough to tell two traces apart, and easy to recompute by hand.
uint64_t fnv1a(const Bytes& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

size_t lineCount(const Bytes& bytes) {
  size_t n = 0;
  for (unsigned char c : bytes) n += c == '\n';
  return n;
}

std::string goldenPath(const std::string& name) {
  return testSourceDir() + "/tests/battle_messages/golden/" + name;
}

std::string fuzzData() { return testBinaryDir() + "/tests/battle_messages/fuzz_run_data"; }

int runTool(const std::string& args, std::string* out = nullptr) {
  std::string cmd = testBinaryDir() + "/bin/battle-run " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  std::string text;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  int st = pclose(p);
  if (out) *out = text;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

struct Golden {
  const char* name;       // the test's own name
  const char* setup;      // golden/<setup>.setup, expected result golden/<setup>.result
  bool fuzzScripts;       // the data folder with the buffer and wave scripts
  bool replay;            // replays golden/<setup>.result with random frame times instead of --auto
  uint64_t traceDigest;   // FNV-1a of app.txt
  size_t traceLines;
  int winner;
  int ticks;
  const char* lines[8];   // lines the trace must hold
};

// A failure names the battle instead of dumping the record's bytes (pointers included).
void PrintTo(const Golden& g, std::ostream* os) {
    *os << g.name << " (setup " << g.setup << (g.replay ? ", replayed" : ", automatic") << ")";
}

// dense64: 64 units with skill scripts to the 120 s limit, the king casting by itself.
// king24: 24 units, automatic king skills; its replay gives the same result and the same trace.
// waves: copies, waves and all sixteen buffer effects from the fuzz scripts.
const Golden kGoldens[] = {
    {"dense64", "dense64", false, false, 0xdd36733255ece2faull, 77092, 0, 7199, {}},
    {"king24", "king24", false, false, 0x7ae5b74c56565302ull, 8618, 1, 1513,
     {"    0: battlefield_start with seed 777 12 - 12", "    2: role 4 move to (1097,30), from(1100,30), speed 150, pass 1",
      "  228: role 17 hurt by 18, value 184, left 2866", "  301: role 4 hurt by 0, value 351, left 1885",
      "  361: role 7 health by 0, value 250, left 2900", "  507: role 13 hurt by 24, value 292, left -212",
      " 1513: total hit 221, crit 41", " 1513: opt 301, 0, 4"}},
    {"king24_replay", "king24", false, true, 0x7ae5b74c56565302ull, 8618, 1, 1513,
     {" 1513: random index 262", " 1513: opt 1501, 0, 22"}},
    {"waves", "waves", true, false, 0xc782d43f08a7b4f7ull, 37276, 1, 513,
     {"   21: role 2 health by 2, value 47, left 1099511627776", "   22: wave 1 attack role 4",
      "  513: random index 1143", "  513: total hit 74, crit 45", "  513: opt 421, 2, 0"}},
};

class GoldenBattle : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenBattle, ResultAndTraceAreUnchanged) {
  const Golden& g = GetParam();
  TempFolder folder("battle_golden");
  ASSERT_FALSE(folder.path().empty());
  const std::string dir = folder.folder();
  const std::string data = g.fuzzScripts ? fuzzData() : std::string(TULSK_BATTLE_DATA);
  std::string args = "--data '" + data + "' --setup '" + goldenPath(std::string(g.setup) + ".setup") + "'";
  if (g.replay) args += " --replay '" + goldenPath(std::string(g.setup) + ".result") + "' --dt-random 99";
  else args += " --auto";
  args += " --trace '" + dir + "' --out '" + dir + "/result.bin'";
  std::string json;
  ASSERT_EQ(runTool(args, &json), 0) << args;

  Bytes expected, got, trace;
  ASSERT_TRUE(battlerun::readFile(goldenPath(std::string(g.setup) + ".result"), expected));
  ASSERT_TRUE(battlerun::readFile(dir + "/result.bin", got));
  ASSERT_TRUE(battlerun::readFile(dir + "/app.txt", trace));
  EXPECT_EQ(got, expected) << "result now: " << json;
  EXPECT_EQ(lineCount(trace), g.traceLines);
  EXPECT_EQ(fnv1a(trace), g.traceDigest) << std::hex << "trace digest now 0x" << fnv1a(trace);
  EXPECT_NE(json.find("\"winner\":" + std::to_string(g.winner) + ","), std::string::npos) << json;
  EXPECT_NE(json.find("\"time\":" + std::to_string(g.ticks) + ","), std::string::npos) << json;
  // Chosen lines, written out so that a change shows what it changed.
  const std::string text(trace.begin(), trace.end());
  for (const char* line : g.lines) {
    if (!line) break;
    EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line;
  }
}

// Eight golden battles at once on eight threads of this process: each gives, byte for byte, the
// result and the trace it gives alone in a fresh process (every thread has a battle context of
// its own, so its timer serials start afresh as a fresh process's do).
TEST(GoldenBattleThreads, EightBattlesOnEightThreadsGiveTheirSingleThreadedResults) {
  TempFolder folder("battle_threads");
  ASSERT_FALSE(folder.path().empty());
  // The core writes its start and dump lines to the standard output: quiet it once for all
  // threads (redirecting it per battle would race between them).
  battlerun::StdoutRedirect quiet(battlerun::Options::Console::Discard);
  struct Run {
    const Golden* golden;
    std::string traceDir;
    battlerun::Outcome outcome;
    Bytes trace;
  };
  std::vector<Run> runs;
  const size_t count = sizeof kGoldens / sizeof kGoldens[0];
  for (size_t i = 0; i < 8; ++i) {
    Run r;
    r.golden = &kGoldens[i % count];
    r.traceDir = folder.folder() + "/t" + std::to_string(i);
    ASSERT_EQ(std::system(("mkdir -p '" + r.traceDir + "'").c_str()), 0);
    runs.push_back(r);
  }
  std::vector<std::thread> threads;
  for (Run& r : runs) {
    threads.emplace_back([&r] {
      const Golden& g = *r.golden;
      battlerun::Options o;
      o.dataDir = g.fuzzScripts ? fuzzData() : std::string(TULSK_BATTLE_DATA);
      o.console = battlerun::Options::Console::Keep;
      o.traceDir = r.traceDir;
      if (!battlerun::readFile(goldenPath(std::string(g.setup) + ".setup"), o.setup)) return;
      if (g.replay) {
        if (!battlerun::readFile(goldenPath(std::string(g.setup) + ".result"), o.replay)) return;
        o.randomDt = true;
        o.dtSeed = 99;
      } else {
        o.automatic = true;
      }
      r.outcome = battlerun::run(o);
      battlerun::readFile(r.traceDir + "/app.txt", r.trace);
    });
  }
  for (std::thread& t : threads) t.join();
  for (const Run& r : runs) {
    SCOPED_TRACE(r.golden->name);
    Bytes expected;
    ASSERT_TRUE(battlerun::readFile(goldenPath(std::string(r.golden->setup) + ".result"), expected));
    EXPECT_EQ(r.outcome.status, 0) << r.outcome.error;
    EXPECT_EQ(r.outcome.result, expected);
    EXPECT_EQ(r.outcome.ticks, r.golden->ticks);
    EXPECT_EQ(lineCount(r.trace), r.golden->traceLines);
    EXPECT_EQ(fnv1a(r.trace), r.golden->traceDigest);
  }
}

INSTANTIATE_TEST_SUITE_P(Battles, GoldenBattle, ::testing::ValuesIn(kGoldens),
                         [](const ::testing::TestParamInfo<Golden>& info) { return std::string(info.param.name); });

}  // namespace
