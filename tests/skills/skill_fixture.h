// Set-up shared by the skill, buffer and bullet tests: the battle fixture plus fixture scripts
// written into the data directory, and a hook table that notes the tick of chosen hook calls.
#pragma once

#include <lua.hpp>

#include <string>
#include <vector>

#include "battle_fixture.h"
#include "buffer.h"
#include "bullet.h"
#include "skill.h"
#include "skill_record.h"
#include "wave.h"

// Lines "<tick> <hook> <unit id> ..." for the hooks the timing tests watch, in call order.
std::vector<std::string>& tick_log();
// Installs the recording hooks in front of a table that forwards to the headless one and notes
// roleSetHP, roleAddBuffer, roleRemoveBuffer, roleHit and bulletFire with the current tick.
void install_tick_hooks();

class SkillTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        install_tick_hooks();
        lua_reader = headless_lua_reader;
        tick_log().clear();
        record_cleanup();
    }
    void TearDown() override {
        BattleTest::TearDown();
        lua_reader = nullptr;
        EXPECT_EQ(bullet_live_count(), 0);
        EXPECT_EQ(wave_live_count(), 0);
        EXPECT_EQ(buffer_live_count(), 0);
    }

    void write(const std::string& rel, const std::string& text);
    void skill_script(int32_t id, const std::string& text) {
        write("battlefield/script/skill/" + std::to_string(id) + ".lua", text);
    }
    void buffer_script(int32_t id, const std::string& text) {
        write("battlefield/script/buffer/" + std::to_string(id) + ".lua", text);
    }

    // A global of a skill's Lua state (scripts leave their results there).
    static long long global_int(skill* s, const char* name, long long missing = -999);
    static std::string global_text(skill* s, const char* name);

    // Lines of the recording hooks that start with hook.
    static std::vector<std::string> lines(const char* hook) { return recording_hooks_lines_of(hook); }
};
