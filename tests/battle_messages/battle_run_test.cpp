// The battle runner end to end, each run in a fresh process: automatic battle, replay from its
// result, result check, frame-time splits, and refusals of bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <rapidjson/document.h>

#include "battle_run.h"
#include "pb_adapter.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "read_file.h"

namespace {

using battlerun::Bytes;
namespace pb = google::protobuf;

struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs the tool; its standard error goes to errFile.
ToolRun runTool(const std::string& args, const std::string& errFile = "/dev/null") {
  std::string cmd = testBinaryDir() + "/bin/battle-run " + args + " 2>'" + errFile + "'";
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

// Rewrites a stored result message: parsed with the schema, changed, written again.
Bytes changedResult(const Bytes& result, const std::function<void(pb::Message&)>& change) {
  auto msg = pbwire::parse(battlerun::dataSchema(), "BattlefieldResult", result.data(), result.size());
  if (!msg) return Bytes();
  change(*msg);
  std::string bytes;
  msg->SerializeToString(&bytes);
  return Bytes(bytes.begin(), bytes.end());
}

const pb::FieldDescriptor* fieldOf(const pb::Message& m, const char* name) {
  const pb::FieldDescriptor* f = m.GetDescriptor()->FindFieldByName(name);
  EXPECT_NE(f, nullptr) << name;
  return f;
}

// --check compares the whole result: a stored result that differs from this run's in any one
// field fails with 1 and names that field, even where the battle core's post-check (battle id,
// winner, rewards by type and id) would agree.
TEST_F(BattleRun, CheckNamesTheFirstFieldThatDiffers) {
  ToolRun base = runTool(data() + " --setup " + path("setup.bin") + " --auto --out " + path("auto.bin"));
  ASSERT_EQ(base.status, 0);
  Bytes result;
  ASSERT_TRUE(battlerun::readFile(dir_ + "/auto.bin", result));
  battlerun::installHooks(TULSK_BATTLE_DATA, "");
  struct Case {
    const char* label;
    std::function<void(pb::Message&)> change;
    const char* report;  // what the tool's verdict names
  };
  auto setInt = [](const char* name, int delta) {
    return [=](pb::Message& m) {
      const pb::FieldDescriptor* f = fieldOf(m, name);
      m.GetReflection()->SetInt32(&m, f, m.GetReflection()->GetInt32(m, f) + delta);
    };
  };
  const Case cases[] = {
      {"another time", setInt("time", 30), "first at time: "},
      {"another winner", setInt("winner", 1), "first at winner: "},
      {"another version", setInt("version", 1), "first at version: "},
      {"another unit's hit points",
       [](pb::Message& m) {
         pb::Message* role = m.GetReflection()->MutableRepeatedMessage(&m, fieldOf(m, "roles"), 0);
         // 64-bit values travel in sign-and-magnitude form: 77 is written as itself.
         role->GetReflection()->SetInt64(role, fieldOf(*role, "left"), 77);
       },
       "first at roles[0].left: 77 there"},
      {"no operations",
       [](pb::Message& m) { m.GetReflection()->ClearField(&m, fieldOf(m, "operations")); },
       "first at operations: 0 entries there"},
      {"another reward value",
       [](pb::Message& m) {
         pb::Message* reward = m.GetReflection()->MutableRepeatedMessage(&m, fieldOf(m, "rewards"), 0);
         reward->GetReflection()->SetInt32(reward, fieldOf(*reward, "value"), 123456);
       },
       "first at rewards[0].value: 123456 there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes other = changedResult(result, c.change);
    ASSERT_FALSE(other.empty());
    ASSERT_NE(other, result);
    ASSERT_TRUE(battlerun::writeFile(dir_ + "/other.bin", other));
    const std::string err = dir_ + "/err.txt";
    ToolRun check = runTool(data() + " --setup " + path("setup.bin") + " --auto --check " + path("other.bin"), err);
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, base.out) << "the run's own result is printed all the same";
    EXPECT_NE(readFile(err).find(c.report), std::string::npos) << readFile(err);
  }

  // The same result passes, also replayed with other frame times; a result whose fields are all
  // at their defaults (the message holds nothing) differs.
  const std::string err = dir_ + "/err.txt";
  ToolRun same = runTool(data() + " --setup " + path("setup.bin") + " --replay " + path("auto.bin") +
                             " --dt-random 5 --check " + path("auto.bin"),
                         err);
  EXPECT_EQ(same.status, 0) << readFile(err);
  EXPECT_NE(readFile(err).find("equals"), std::string::npos) << readFile(err);
  ASSERT_TRUE(battlerun::writeFile(dir_ + "/defaults.bin", Bytes{0x10, 0x00}));
  ToolRun defaults = runTool(data() + " --setup " + path("setup.bin") + " --auto --check " + path("defaults.bin"), err);
  EXPECT_EQ(defaults.status, 1);
  EXPECT_NE(readFile(err).find("first at id: 0 there, 4242 here"), std::string::npos) << readFile(err);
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
      {data() + " --setup " + path("setup.bin") + " --check " + path("junk.bin"), 2},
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
