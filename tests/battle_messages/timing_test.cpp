/*
 * Checks time_for_bone_action, which finds a bone's armature file under battlefield/role/mode,
 * picks a movement by name and reports a trigger frame and a total frame, falling back to 20 and
 * 40. The binary ExportJsonBin file is preferred to the ExportJson text, and results are cached
 * for the life of the process. That is why every test uses bone names of its own. Each test gets a
 * fresh temporary folder with file hooks installed over it, removed again in TearDown. A last test
 * covers how role_bone_from_appearance names a bone from a unit's looks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "file_hooks.h"
#include "jsonbin_writer.h"
#include "temp_folder.h"
#include "timing.h"

namespace {

// Each test uses bones of its own: the timing cache lives for the process.
class Timing : public ::testing::Test {
 protected:
  // File lookups now resolve inside this test's own folder; TearDown uninstalls the hooks so no
  // later test reads it.
  void SetUp() override {
    root_ = folder_.folder();
    ASSERT_FALSE(root_.empty()) << "cannot make a temporary folder";
    installTestFileHooks({root_});
  }
  void TearDown() override { battle_hooks_install(nullptr); }

  // For bone "X" and binary: root/battlefield/role/mode/X/X.ExportJsonBin; without binary the
  // "Bin" suffix is dropped.
  std::string bonePath(const std::string& bone, bool binary) const {
    return root_ + "/battlefield/role/mode/" + bone + "/" + bone + ".ExportJson" + (binary ? "Bin" : "");
  }
  void writeJson(const std::string& bone, const std::string& json) { writeTestFile(bonePath(bone, false), json); }
  // The JSON is first converted into the binary form. A failed conversion only returns from this
  // helper; the calling test goes on.
  void writeBinary(const std::string& bone, const std::string& json) {
    std::vector<unsigned char> bin;
    std::string error;
    ASSERT_TRUE(jsonbin::convertJsonText(json, bin, error)) << error;
    writeTestFile(bonePath(bone, true), std::string(bin.begin(), bin.end()));
  }
  // Both outputs start at -7 so that one the call leaves unset shows up. Every lookup, even of a
  // missing or broken file, must return 0.
  static std::pair<int, int> timing(const std::string& bone, const char* action) {
    int32_t trigger = -7, total = -7;
    EXPECT_EQ(time_for_bone_action(bone.c_str(), action, &trigger, &total), 0);
    return {trigger, total};
  }

  // Made per test with the prefix "timing"; SetUp fails the test when its path is empty.
  TempFolder folder_{"timing"};
  std::string root_;
};

// Two movements: "attack" with frames 0, 10 (evt), 25 (evt), 30 on its second bone (the first
// bone has no event); "skill" whose event bone is followed by another event bone with other
// numbers; "idle" without any event.
const char* kArmature = R"({
  "armature_data": [{"name": "x"}],
  "animation_data": [{
    "name": "x",
    "mov_data": [
      {"name": "attack", "dr": 31, "mov_bone_data": [
        {"name": "b0", "frame_data": [{"fi": 0}, {"fi": 50}]},
        {"name": "b1", "frame_data": [{"fi": 0}, {"fi": 10, "evt": "hit"}, {"evt": "hit", "fi": 25}, {"fi": 30}]}
      ]},
      {"name": "skill", "mov_bone_data": [
        {"frame_data": [{"fi": 5, "evt": "a"}, {"fi": 60}]},
        {"frame_data": [{"fi": 12, "evt": "b"}, {"fi": 44}]},
        {"frame_data": [{"fi": 99}]}
      ]},
      {"name": "idle", "mov_bone_data": [{"frame_data": [{"fi": 0}, {"fi": 70}]}]}
    ]
  }],
  "texture_data": []
})";

struct Expect {
  const char* action;
  int trigger, total;
};
// By these numbers, attack takes its last event frame (25) and the last frame of that same bone
// (30), not the dr of 31 or b0's 50. In skill the later of the two event bones wins (12, 44). A
// movement without events or an absent one keeps 20 and 40.
const Expect kExpected[] = {
    {"attack", 25, 30}, {"skill", 12, 44}, {"idle", 20, 40}, {"not_in_file", 20, 40}};

TEST_F(Timing, ReadsTheBinaryTwin) {
  writeBinary("TimingBin", kArmature);
  // "{}" alone would give the defaults, so the numbers from the armature show that the binary file
  // was the one read.
  writeJson("TimingBin", "{}");  // the binary twin wins
  for (const auto& e : kExpected)
    EXPECT_EQ(timing("TimingBin", e.action), std::make_pair(e.trigger, e.total)) << e.action;
}

TEST_F(Timing, ReadsTheJsonText) {
  writeJson("TimingJson", kArmature);
  for (const auto& e : kExpected)
    EXPECT_EQ(timing("TimingJson", e.action), std::make_pair(e.trigger, e.total)) << e.action;
}

// A bone whose file is missing keeps the defaults, and they are cached like any other result.
TEST_F(Timing, MissingFilesGiveDefaultsAndAreNotLookedForAgain) {
  EXPECT_EQ(timing("TimingMissing", "attack"), std::make_pair(20, 40));
  // A file that appears later is not read: the bone is cached.
  writeJson("TimingMissing", kArmature);
  EXPECT_EQ(timing("TimingMissing", "attack"), std::make_pair(20, 40));
  // Outputs are optional.
  EXPECT_EQ(time_for_bone_action("TimingMissing", "attack", nullptr, nullptr), 0);
}

// The second file would give defaults; the result from the first read stays in the cache.
TEST_F(Timing, CachesPerBoneAndAction) {
  writeJson("TimingCache", kArmature);
  EXPECT_EQ(timing("TimingCache", "attack"), std::make_pair(25, 30));
  writeJson("TimingCache", "{}");
  EXPECT_EQ(timing("TimingCache", "attack"), std::make_pair(25, 30));
}

TEST_F(Timing, MalformedFilesKeepTheDefaults) {
  std::vector<unsigned char> bin;
  std::string error;
  ASSERT_TRUE(jsonbin::convertJsonText(kArmature, bin, error));
  struct Bad {
    const char* bone;
    bool binary;
    std::string bytes;
  };
  // Halved and empty binaries, a short bad binary, cut, garbage and empty JSON, and right keys
  // holding wrong kinds: an object where an array is expected, a numeric evt and a well-shaped
  // tree nested under an unrelated key. Each must leave the defaults.
  const Bad cases[] = {
      {"TimingCutBin", true, std::string(bin.begin(), bin.begin() + static_cast<long>(bin.size() / 2))},
      {"TimingEmptyBin", true, std::string()},
      {"TimingBadSlotBin", true, std::string("\x00\x06\x01\x00\x00", 5)},
      {"TimingCutJson", false, std::string(kArmature).substr(0, 200)},
      {"TimingGarbageJson", false, "]]]{"},
      {"TimingEmptyJson", false, ""},
      // Right keys, wrong kinds: nothing to find, nothing read out of place.
      {"TimingWrongKinds", false,
       R"({"animation_data": {"mov_data": 3}, "x": [{"animation_data": [{"mov_data": [{"name": "attack",
          "mov_bone_data": [{"frame_data": [{"fi": 5, "evt": 1}]}]}]}]}]})"},
  };
  for (const auto& c : cases) {
    writeTestFile(bonePath(c.bone, c.binary), c.bytes);
    EXPECT_EQ(timing(c.bone, "attack"), std::make_pair(20, 40)) << c.bone;
  }
}

// By these cases, 106001 and 106099 use their own id as the bone whatever they carry, while 106100
// and 101001 use "Bones_" plus the weapon type. With weapon_id 0 the type is ignored and
// "kongshou" is used. "_" plus the mount type is appended only when mounts_id is non-zero.
TEST(BoneName, FromAppearance) {
  struct Case {
    int body, weaponId;
    const char* weapon;
    int mountId;
    const char* mount;
    const char* bone;
  };
  const Case cases[] = {
      {106001, 0, "", 0, "", "106001"},
      {106099, 1104001, "faqiu", 1202001, "cat", "106099"},
      {106100, 0, "", 0, "", "Bones_kongshou"},
      {101001, 0, "gongjian", 0, "", "Bones_kongshou"},
      {101001, 1103001, "gongjian", 0, "horse", "Bones_gongjian"},
      {101001, 1104016, "faqiu", 1202003, "cat", "Bones_faqiu_cat"},
      {101001, 0, "", 1201001, "horse", "Bones_kongshou_horse"},
  };
  for (const auto& c : cases) {
    // Zero-initialised, so both type arrays end with a nul; snprintf cuts a longer text to the
    // array's size.
    Appearance a{};
    a.body_id = c.body;
    a.weapon_id = c.weaponId;
    snprintf(a.weapon_type, sizeof a.weapon_type, "%s", c.weapon);
    a.mounts_id = c.mountId;
    snprintf(a.mounts_type, sizeof a.mounts_type, "%s", c.mount);
    EXPECT_STREQ(role_bone_from_appearance(&a), c.bone);
  }
}

}  // namespace
