// The hook dispatch and its two implementations for tests and tools.
#include <cstring>

#include "battle_fixture.h"
#include "skill.h"

namespace {
// Writes the bytes raw in binary mode, so embedded NUL bytes such as those in "ab\0cd" reach the
// file whole. If the open fails, ASSERT_NE returns from this void helper only, and the calling
// test goes on without the file.
void write_file(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}
}  // namespace

// With the hook table set to nullptr, reads fail and reset size from 99 to 0, and the writable
// directory is ".". Effect out-values are zeroed from 5 and 6, and the drawing hooks accept a null
// unit.
TEST(BattleHooks, WithoutATableTheDefaultsAreQuiet) {
    battle_hooks_install(nullptr);
    size_t size = 99;
    EXPECT_EQ(readFileData("battlefield/battlefield.pb", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_STREQ(getWritableDir(), ".");
    int32_t a = 5, b = 6;
    roleAddEffect(nullptr, "x", "y", 1.0f, 0, 1.0f, 0, &a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    roleSetPosition(nullptr, 1, 2);  // drawing hooks do nothing
    shakeStage(nullptr);
}

// Builds data/sub and out inside a temporary folder. It then checks that headless hooks read paths
// relative to the data directory and report the out directory as writable. It also checks that
// effect ids grow from call to call and that skill text stays empty.
TEST(BattleHooks, HeadlessReadsFromTheDataDirectoryAndFillsOutValues) {
    TempFolder folder("battle_hooks");
    const std::string dir = folder.folder();
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/data/sub' '" + dir + "/out'").c_str()), 0);
    write_file(dir + "/data/sub/file.bin", std::string("ab\0cd", 5));
    write_file(dir + "/data/sub/chunk.lua", "return 40 + 2");
    headless_hooks_install((dir + "/data").c_str(), (dir + "/out").c_str());

    size_t size = 0;
    // The buffer belongs to the caller, who frees it with std::free after comparing all five
    // bytes.
    unsigned char* data = readFileData("sub/file.bin", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::memcmp(data, "ab\0cd", 5), 0);
    std::free(data);
    EXPECT_EQ(readFileData("sub/missing.bin", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(std::string(getWritableDir()), dir + "/out");

    int32_t first = -1, second = -1;
    // An empty second effect name gives a second out-value of 0, while the first name gets a
    // positive id.
    roleAddEffect(nullptr, "front", "", 1.0f, 0, 1.0f, 1, &first, &second);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, 0);
    int32_t next = -1;
    roleAddEffect(nullptr, "front", "back", 1.0f, 0, 1.0f, 1, &first, &next);
    EXPECT_GT(next, first);  // ids are never reused

    skill s{};
    fillSkillInfo(nullptr, &s);
    EXPECT_STREQ(s.name, "");
    EXPECT_STREQ(s.desc, "");

    // Scripts load through lua_reader with the path as chunk name.
    ASSERT_NE(lua_reader, nullptr);
    lua_State* L = luaL_newstate();
    lua_reader_data rd{};
    std::snprintf(rd.path, sizeof rd.path, "%s", "sub/chunk.lua");
    ASSERT_EQ(lua_load(L, lua_reader, &rd, "sub/chunk.lua"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tointeger(L, -1), 42);
    lua_close(L);

    // Clears the reader and the hook table so that later tests start from the quiet defaults.
    lua_reader = nullptr;
    battle_hooks_install(nullptr);
}

// The recording layer wraps the headless table and writes one line per call: name, unit id, then
// arguments. It still forwards each call, so out-values come from the inner table, and a null
// string argument is written as "(null)".
TEST(BattleHooks, RecordingWritesOneLinePerCallAndForwards) {
    headless_hooks_set_dirs("/nonexistent-data", "/tmp");
    recording_hooks_install(headless_hooks());
    role r{};
    r.id = 7;
    r.power = 40;
    roleSetPosition(&r, 10, -20);
    roleSetHP(&r, -5, 100);
    roleChangePower(&r);
    roleLeave(&r, 1);
    int32_t first = 0;
    roleAddEffect(&r, "hit", nullptr, 0.4f, 2, 1.5f, 0, &first, nullptr);
    EXPECT_GT(first, 0);  // the inner table's out-value
    EXPECT_STREQ(getWritableDir(), "/tmp");
    // Lines keep call order, and getWritableDir is recorded with no arguments.
    EXPECT_EQ(recording_hooks_lines(),
              (std::vector<std::string>{"roleSetPosition 7 10 -20", "roleSetHP 7 -5 100", "roleChangePower 7 40",
                                        "roleLeave 7 1", "roleAddEffect 7 hit (null) 0.4 2 1.5 0",
                                        "getWritableDir"}));
    EXPECT_EQ(recording_hooks_lines_of("roleLeave"), (std::vector<std::string>{"roleLeave 7 1"}));
    recording_hooks_clear();
    EXPECT_TRUE(recording_hooks_lines().empty());
    battle_hooks_install(nullptr);
}
