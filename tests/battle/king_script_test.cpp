// King skills driven by real skill scripts: waiting for the player's target, automatic mode,
// a double press, and automatic mode with nothing to aim at.
#include <sys/stat.h>

#include "battle_fixture.h"
#include "skill.h"

namespace {
std::vector<std::string> g_events;
void king_events(int32_t type, int32_t a, int32_t b, void*, void*) {
    g_events.push_back(std::to_string(type) + ":" + std::to_string(a) + "," + std::to_string(b));
}

void write_file(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

std::vector<std::string> done_ops(battlefield* bf) {
    std::vector<std::string> out;
    for (king_operation* op = bf->done_head; op; op = op->next)
        out.push_back(std::to_string(op->tick) + "/" + std::to_string(op->n) + "/" + std::to_string(op->target));
    return out;
}
}  // namespace

class KingScriptTest : public BattleTest {
protected:
    role* friend_unit = nullptr;
    role* enemy = nullptr;
    void SetUp() override {
        BattleTest::SetUp();
        std::string skills = dir + "/battlefield/script/skill";
        ASSERT_EQ(std::system(("mkdir -p '" + skills + "'").c_str()), 0);
        // King skill 1 hurts the enemy unit the player (or the automatic mode) chooses.
        write_file(skills + "/1.lua", "local t = SelectTarget(true)\nUnitChangeHealth(t, -10)\n");
        headless_hooks_install(dir.c_str(), dir.c_str());
        recording_hooks_install(headless_hooks());
        g_events.clear();
        for (int t = 0; t < 3; ++t) event_register(t, king_events, &g_events);
        friend_unit = stand(0, 100, 0);
        enemy = stand(1, 900, 0);
        enemy->defense = 0;  // the script's 10 arrive whole
        battlefield_king_set_skill(&bf, 1, 0, 0, 0);
        battlefield_start(&bf);
        battlefield_king_get_skill(&bf, 0)->cooldown_end = 0;
    }
    void TearDown() override {
        for (int t = 0; t < 3; ++t) {
            event_unregister(t, king_events, &g_events);
            event_dispatch(t, 0, 0, nullptr);
        }
        lua_reader = nullptr;
        BattleTest::TearDown();
    }
};

TEST_F(KingScriptTest, ThePlayersTargetIsUsedAtTheNextTick) {
    ticks(2);
    battlefield_king_cast_skill(&bf, 0);
    ticks(1);  // the cast starts and waits for a target
    EXPECT_EQ(bf.casting, 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"1:0,1"}));
    ASSERT_NE(bf.pending_head, nullptr);
    EXPECT_EQ(bf.pending_head->tick, -1);
    ticks(5);  // nothing happens while waiting
    battlefield_king_set_target(&bf, enemy->id);
    ticks(1);
    EXPECT_EQ(enemy->hp, 990);
    EXPECT_EQ(bf.casting, -1);
    EXPECT_EQ(done_ops(&bf), (std::vector<std::string>{"9/0/2"}));
}

TEST_F(KingScriptTest, ADoublePressRunsTheSecondRightAfterTheFirst) {
    battlefield_king_cast_skill(&bf, 0);
    battlefield_king_cast_skill(&bf, 0);
    ticks(1);
    battlefield_king_set_target(&bf, enemy->id);
    ticks(1);  // the first ends and the second starts in the same tick, waiting again
    EXPECT_EQ(enemy->hp, 990);
    EXPECT_EQ(done_ops(&bf), (std::vector<std::string>{"2/0/2"}));
    EXPECT_EQ(bf.casting, 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"1:0,1", "2:0,2", "1:0,1"}));
    battlefield_king_cancel_skill(&bf);  // the waiting one is dropped and not recorded
    ticks(1);
    EXPECT_EQ(done_ops(&bf), (std::vector<std::string>{"2/0/2"}));
    EXPECT_EQ(enemy->hp, 990);
}

TEST_F(KingScriptTest, AutomaticModeChoosesTheTargetItself) {
    battlefield_king_opt_auto(&bf);
    ticks(3);  // pressed in ticks 1 and 2 (the cooldown is never set), carried out in 2 and 3
    EXPECT_EQ(enemy->hp, 980);
    EXPECT_EQ(done_ops(&bf), (std::vector<std::string>{"2/0/2", "3/0/2"}));
    EXPECT_EQ(bf.mode, 3);  // the rotating counter moved on at each choice
}

TEST_F(KingScriptTest, AutomaticModeWithNoTargetCancelsTheCast) {
    enemy->hp = 0;  // still counted until released, but nothing to aim at
    battlefield_king_opt_auto(&bf);
    ticks(3);
    EXPECT_EQ(bf.casting, -1);
    EXPECT_TRUE(done_ops(&bf).empty());
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events[0], "0:0,0");
    // It keeps trying in its second, never waiting for ever.
    ticks(60);
    EXPECT_EQ(bf.casting, -1);
    EXPECT_TRUE(bf.pending_head == nullptr || bf.pending_head->tick >= 0);
}
