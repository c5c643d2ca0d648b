// The battle runner end to end, each run in a fresh process: automatic battle, replay from its
// result, result check, frame-time splits, and refusals of bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include <rapidjson/document.h>

#include "battle_run.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "read_file.h"

namespace {

using battlerun::Bytes;

struct ToolRun {
  int status = -1;
  std::string out;
};

ToolRun runTool(const std::string& args) {
  std::string cmd = testBinaryDir() + "/bin/battle-run " + args + " 2>/dev/null";
  ToolRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class BattleRun : public ::testing::Test {
 protected:
  // Every run of every test has a folder of its own, made unique by mkdtemp: ctest runs the
  // tests in parallel processes, and other checkouts may run them at the same time.
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty()) << "cannot make a temporary folder";
    dir_ = folder_.folder();
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/t1' '" + dir_ + "/t2' '" + dir_ + "/t3'").c_str()), 0);
    battlerun::installHooks(TULSK_BATTLE_DATA, "");
    ASSERT_TRUE(battlerun::writeFile(dir_ + "/setup.bin", battlerun::buildDenseSetup(24, 777, 4242)));
  }
  static std::string data() { return std::string("--data '") + TULSK_BATTLE_DATA + "'"; }
  std::string path(const char* name) const { return "'" + dir_ + "/" + name + "'"; }
  TempFolder folder_{"battle_run"};
  std::string dir_;
};

TEST_F(BattleRun, AutomaticBattleReplaysToTheSameResultAndTrace) {
  ToolRun first = runTool(data() + " --setup " + path("setup.bin") + " --auto --trace " + path("t1") + " --out " +
                      path("r1.bin"));
  ASSERT_EQ(first.status, 0) << first.out;
  rapidjson::Document doc;
  doc.Parse(first.out.c_str());
  ASSERT_TRUE(doc.IsObject()) << first.out;
  EXPECT_EQ(doc["id"].GetInt64(), 4242);
  EXPECT_GE(doc["winner"].GetInt(), 0);
  EXPECT_GT(doc["time"].GetInt(), 0);
  EXPECT_LE(doc["time"].GetInt(), 7199);
  ASSERT_TRUE(doc["roles"].IsArray());
  ASSERT_TRUE(doc["operations"].IsArray());
  EXPECT_GT(doc["operations"].Size(), 0u) << "the automatic king cast nothing";
  // The setup's two rewards, and whatever the units that died dropped.
  EXPECT_GE(doc["rewards"].Size(), 2u);
  for (const auto& r : doc["roles"].GetArray()) {
    EXPECT_TRUE(r.HasMember("id") && r.HasMember("inputSlot") && r.HasMember("left"));
  }

  // A fresh process replays the operations with other frame times.
  ToolRun replay = runTool(data() + " --setup " + path("setup.bin") + " --replay " + path("r1.bin") +
                       " --dt-random 99 --trace " + path("t2") + " --out " + path("r2.bin") + " --check " +
                       path("r1.bin"));
  ASSERT_EQ(replay.status, 0) << replay.out;
  EXPECT_EQ(replay.out, first.out);
  EXPECT_EQ(readFile(dir_ + "/r2.bin"), readFile(dir_ + "/r1.bin"));
  const std::string trace1 = readFile(dir_ + "/t1/app.txt");
  EXPECT_GT(trace1.size(), 1000u);
  EXPECT_EQ(readFile(dir_ + "/t2/app.txt"), trace1);
}

TEST_F(BattleRun, FrameTimeSplitsGiveTheSameBattle) {
  ToolRun a = runTool(data() + " --setup " + path("setup.bin") + " --auto --dt 0.05 --trace " + path("t3"));
  ToolRun b = runTool(data() + " --setup " + path("setup.bin") + " --auto --dt-random 7");
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0);
  EXPECT_EQ(a.out, b.out);
  ToolRun c = runTool(data() + " --setup " + path("setup.bin") + " --auto");
  EXPECT_EQ(c.out, a.out);
}

TEST_F(BattleRun, CheckFailsOnAnotherOutcome) {
  ToolRun manual = runTool(data() + " --setup " + path("setup.bin") + " --out " + path("manual.bin"));
  ASSERT_EQ(manual.status, 0);
  // A result of the same battle with another winner.
  Bytes result;
  ASSERT_TRUE(battlerun::readFile(dir_ + "/manual.bin", result));
  rapidjson::Document doc;
  doc.Parse(manual.out.c_str());
  int winner = doc["winner"].GetInt();
  // Field 3 (winner) appended: the last value wins on parsing.
  result.push_back(0x18);
  result.push_back(static_cast<unsigned char>(winner == 1 ? 2 : 1));
  ASSERT_TRUE(battlerun::writeFile(dir_ + "/other.bin", result));
  ToolRun check = runTool(data() + " --setup " + path("setup.bin") + " --check " + path("other.bin"));
  EXPECT_EQ(check.status, 1);
  ToolRun same = runTool(data() + " --setup " + path("setup.bin") + " --check " + path("manual.bin"));
  EXPECT_EQ(same.status, 0);
}

TEST_F(BattleRun, BadInputIsRefused) {
  ASSERT_TRUE(battlerun::writeFile(dir_ + "/junk.bin", Bytes{0xFF, 0xFF, 0xFF, 0x01}));
  ASSERT_TRUE(battlerun::writeFile(dir_ + "/empty.bin", Bytes{}));
  struct Case {
    std::string args;
    int status;
  };
  const Case cases[] = {
      {data() + " --setup " + path("junk.bin"), 2},
      {data() + " --setup " + path("missing.bin"), 2},
      {data() + " --setup " + path("empty.bin"), 2},
      {"--data /nonexistent --setup " + path("setup.bin"), 2},  // no schema
      {data() + " --setup " + path("setup.bin") + " --replay " + path("junk.bin"), 2},
      {data() + " --setup " + path("setup.bin") + " --dt 0", 2},
      {data() + " --setup " + path("setup.bin") + " --dt 0.1 --dt-random 3", 2},
      {data() + " --setup " + path("setup.bin") + " --frobnicate", 2},
      {data(), 2},
      // Folders where files are expected, an empty result to check against, a trace folder that
      // does not exist: each a clear refusal, never an abort or a reported match.
      {data() + " --setup " + path(""), 2},
      {data() + " --setup " + path("setup.bin") + " --replay " + path(""), 2},
      {data() + " --setup " + path("setup.bin") + " --check " + path(""), 2},
      {data() + " --setup " + path("setup.bin") + " --check " + path("empty.bin"), 2},
      {data() + " --setup " + path("setup.bin") + " --trace " + path("no/such/folder"), 2},
      {data() + " --setup " + path("setup.bin") + " --trace " + path("setup.bin"), 2},
  };
  for (const auto& c : cases) {
    ToolRun r = runTool(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_TRUE(r.out.empty()) << c.args;
  }
  // A result of another battle cannot be replayed here.
  battlerun::installHooks(TULSK_BATTLE_DATA, "");
  ASSERT_TRUE(battlerun::writeFile(dir_ + "/setup2.bin", battlerun::buildDenseSetup(4, 1, 5555)));
  ToolRun other = runTool(data() + " --setup " + path("setup2.bin") + " --out " + path("r5555.bin"));
  ASSERT_EQ(other.status, 0);
  ToolRun wrong = runTool(data() + " --setup " + path("setup.bin") + " --replay " + path("r5555.bin"));
  EXPECT_EQ(wrong.status, 2);
}

}  // namespace
