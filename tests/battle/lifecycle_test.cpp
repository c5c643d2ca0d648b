// Battle lifecycle: the main loop and its frame splits, the end of a battle, king skill
// operations, automatic mode, random targets and the dump.
#include <cmath>

#include "battle_fixture.h"
#include "battle_scenario.h"
#include "skill.h"

using LifecycleTest = BattleTest;

// A fresh battlefield has not started, so start_tick is -1 and casting is -1 because no king skill
// is in progress. Slot 0 carries id 64 while slots 1 to 63 carry their own index, so the slots
// cover ids 1 to 64. battlefield_count reports the one battlefield the fixture made.
TEST_F(LifecycleTest, InitGivesSlotIdsVersionAndNoStart) {
    EXPECT_EQ(bf.start_tick, -1);
    EXPECT_EQ(bf.version, 1);
    EXPECT_EQ(bf.slots[0].id, 64);
    EXPECT_EQ(bf.slots[1].id, 1);
    EXPECT_EQ(bf.slots[63].id, 63);
    EXPECT_EQ(bf.casting, -1);
    EXPECT_EQ(battlefield_count(), 1);
}

// Each tick takes BATTLE_TICK_SECONDS of the accumulated time. In float, 0.05 holds just under
// three of them, so two ticks run and about 0.0166666 is kept, a hair short of a third tick. A
// further 0.0001 s then tips the accumulator over, and tick 3 runs. Update returns 0 while the
// battle is unfinished.
TEST_F(LifecycleTest, AFrameOf50msRunsTwoTicksAndKeepsTheRest) {
    stand(0, 100, 0);
    stand(1, 900, 0);
    battlefield_start(&bf);
    EXPECT_EQ(battlefield_update(&bf, 0.05f), 0);
    EXPECT_EQ(scheduler_tick(), 2);
    EXPECT_NEAR(scheduler_accumulator(), 0.0166666, 1e-6);
    battlefield_update(&bf, 0.0001f);
    EXPECT_EQ(scheduler_tick(), 3);
}

// A NaN frame and a negative frame both add nothing, and neither finishes the battle. Exactly one
// tick length afterwards then runs tick 1.
TEST_F(LifecycleTest, ABrokenFrameTimeIsTakenAsNoTime) {
    stand(0, 100, 0);
    stand(1, 900, 0);
    battlefield_start(&bf);
    EXPECT_EQ(battlefield_update(&bf, std::nanf("")), 0);
    EXPECT_EQ(battlefield_update(&bf, -1.0f), 0);
    EXPECT_EQ(scheduler_tick(), 0);
    battlefield_update(&bf, BATTLE_TICK_SECONDS);
    EXPECT_EQ(scheduler_tick(), 1);
}

// Both units are placed on force 0, so force 1 holds nobody and force 0 wins at the first tick.
// The hooks are cleared after the start, so the empty roleStartMove list shows that nobody began
// walking in that tick.
TEST_F(LifecycleTest, EmptyForceWinsAtOnceAndItsUnitsNeverAct) {
    place(0, 0);
    place(0, 1);
    battlefield_start(&bf);
    recording_hooks_clear();
    EXPECT_EQ(battlefield_update(&bf, BATTLE_TICK_SECONDS), 1);
    EXPECT_EQ(battlefield_winner(&bf), BATTLE_FORCE0_WINS);
    EXPECT_TRUE(recording_hooks_lines_of("roleStartMove").empty());
    EXPECT_EQ(battlefield_update(&bf, 1.0f), 1);  // finished stays finished
}

// The two standing units are 1000 apart, so the battle can only end by running out of time.
TEST_F(LifecycleTest, BothForcesForTheWholeTimeIsADraw) {
    stand(0, 0, 0);
    stand(1, 1000, 0);
    battlefield_start(&bf);
    // The 8000-frame cap only stops an endless loop; one frame is one tick, so 7199 ticks end well
    // inside it.
    int frames = 0;
    while (!battlefield_update(&bf, BATTLE_TICK_SECONDS) && frames < 8000) ++frames;
    EXPECT_EQ(battlefield_winner(&bf), BATTLE_DRAW);
    // 120 s are 7199 ticks (seconds to ticks truncate).
    EXPECT_EQ(battlefield_pass(&bf), 7199);
    // At the time limit the remaining time is exactly zero, and end_tick holds the last tick.
    EXPECT_EQ(battlefield_left_time(&bf), 0.0f);
    EXPECT_EQ(bf.end_tick, 7199);
}

// The remaining time is the remaining ticks times the float tick length. After 60 ticks, 7199 - 60
// = 7139 ticks are left.
TEST_F(LifecycleTest, LeftTime) {
    stand(0, 0, 0);
    stand(1, 1000, 0);
    battlefield_start(&bf);
    EXPECT_FLOAT_EQ(battlefield_left_time(&bf), 7199 * 0.016666668f);
    ticks(60);
    EXPECT_FLOAT_EQ(battlefield_left_time(&bf), (7199 - 60) * 0.016666668f);
}

// A unit placed outside the field is walking by tick 5. Pausing drops it to idle, and a whole
// second of update runs no tick while paused. After resume, one tick of time runs exactly one
// tick, so no time is banked during the pause.
TEST_F(LifecycleTest, PauseStopsTimeAndMovingUnits) {
    role* walker = place(0, 0);
    stand(1, 5000, 0);
    battlefield_start(&bf);
    ticks(5);
    ASSERT_EQ(walker->state, ROLE_STATE_MOVING);
    battlefield_pause(&bf, 1);
    EXPECT_EQ(walker->state, ROLE_STATE_IDLE);
    EXPECT_EQ(battlefield_update(&bf, 1.0f), 0);
    EXPECT_EQ(scheduler_tick(), 5);
    battlefield_resume(&bf);
    battlefield_update(&bf, BATTLE_TICK_SECONDS);
    EXPECT_EQ(scheduler_tick(), 6);
}

// Start builds skill objects from the ids. Normal id 11 gets a skill owned by the unit, and
// special id 0 gets none. Of the king ids (5, 0, -3, 8), the 0 and the -3 leave their slots empty,
// and slot 3 starts with a cooldown of 299. Index 7 is outside the four king slots and gives
// nullptr.
TEST_F(LifecycleTest, StartCreatesSkillsAndKingSkillCooldowns) {
    role* u = stand(0, 100, 0);
    stand(1, 900, 0);
    u->normal_skill.id = 11;
    u->special_skill.id = 0;
    battlefield_king_set_skill(&bf, 5, 0, -3, 8);
    battlefield_start(&bf);
    ASSERT_NE(u->normal_skill.skill, nullptr);
    EXPECT_EQ(u->normal_skill.skill->id, 11);
    EXPECT_EQ(u->normal_skill.skill->owner, u->id);
    EXPECT_EQ(u->special_skill.skill, nullptr);
    ASSERT_NE(battlefield_king_get_skill(&bf, 0), nullptr);
    EXPECT_EQ(battlefield_king_get_skill(&bf, 1), nullptr);
    EXPECT_EQ(battlefield_king_get_skill(&bf, 2), nullptr);
    EXPECT_EQ(battlefield_king_get_skill(&bf, 0)->battlefield, &bf);
    EXPECT_EQ(skill_get_cd(battlefield_king_get_skill(&bf, 3)), 299);
    EXPECT_EQ(battlefield_king_get_skill(&bf, 7), nullptr);  // outside 0..3
    // Empty slots grew by 64 at the start.
    EXPECT_EQ(bf.slots[3].id, 67);
    // Slot 0 went from 64 to 128, and slot 3 went from 3 to 67.
    EXPECT_EQ(bf.slots[0].id, 128);
}

// The battle is released before it ever started, so the skill ids were never turned into skills.
// The flag set after the release records that the battle is already gone. The count then falls to
// 0.
TEST_F(LifecycleTest, ReleasingABattleThatNeverStartedForgetsSkillIds) {
    role* u = stand(0, 100, 0);
    u->normal_skill.id = 11;
    u->special_skill.id = 12;
    battlefield_king_set_skill(&bf, 5, 6, 7, 8);
    battlefield_release(&bf);  // must not take the ids for skills
    released = true;
    EXPECT_EQ(battlefield_count(), 0);
}

namespace {
// This collects every king event as the text "type:a,b" so that a whole sequence can be compared
// at once.
struct event_seen {
    std::vector<std::string> lines;
};
event_seen g_seen;
void king_listener(int32_t type, int32_t a, int32_t b, void*, void*) {
    g_seen.lines.push_back(std::to_string(type) + ":" + std::to_string(a) + "," + std::to_string(b));
}

// This walks the list of carried-out king operations in order and writes each one as
// "tick/index/target".
std::vector<std::string> done_ops(battlefield* bf) {
    std::vector<std::string> out;
    for (king_operation* op = bf->done_head; op; op = op->next)
        out.push_back(std::to_string(op->tick) + "/" + std::to_string(op->n) + "/" + std::to_string(op->target));
    return out;
}
}  // namespace

// Each force gets two standing units, with ids 1 and 2 on force 0 and 3 and 4 on force 1. All four
// king slots get skills 1 to 4. Their cooldowns are cleared after the start so that no press is
// refused for cooling down. Listeners for event types 0 to 2 are registered so the tests can see
// what the king code dispatches.
class KingTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        g_seen.lines.clear();
        for (int t = 0; t < 3; ++t) event_register(t, king_listener, &g_seen);
        stand(0, 100, 0);
        stand(0, 150, 30);
        stand(1, 900, 0);
        stand(1, 950, 30);
        battlefield_king_set_skill(&bf, 1, 2, 3, 4);
        battlefield_start(&bf);
        for (int i = 0; i < 4; ++i) battlefield_king_get_skill(&bf, i)->cooldown_end = 0;
    }
    void TearDown() override {
        for (int t = 0; t < 3; ++t) {
            event_unregister(t, king_listener, &g_seen);
            event_dispatch(t, 0, 0, nullptr);
        }
        g_seen.lines.clear();
        BattleTest::TearDown();
    }
};

// A press only queues an operation, so the done list stays empty until the next tick. The press at
// tick 10 runs at tick 11 with index 2 and target 0, and casting is back to -1 once it is over.
TEST_F(KingTest, APressIsCarriedOutAtTheNextTickAndRecorded) {
    ticks(10);
    battlefield_king_cast_skill(&bf, 2);
    EXPECT_EQ(done_ops(&bf).size(), 0u);
    ticks(1);
    EXPECT_EQ(done_ops(&bf), (std::vector<std::string>{"11/2/0"}));
    EXPECT_EQ(bf.casting, -1);
}

// Two presses in the same tick queue two operations, and both run in the next tick, tick 4.
TEST_F(KingTest, ADoublePressIsQueuedTwiceAndBothRun) {
    ticks(3);
    battlefield_king_cast_skill(&bf, 0);
    battlefield_king_cast_skill(&bf, 0);
    ticks(1);
    EXPECT_EQ(done_ops(&bf), (std::vector<std::string>{"4/0/0", "4/0/0"}));
}

// Slot 1 is cooling down for 30 ticks, indexes 4 and -1 fall outside 0 to 3, and a skill in
// progress (casting 3) blocks index 0. None of these presses queues anything. casting is put back
// to -1 so that later code sees no cast in progress.
TEST_F(KingTest, PressIsRefusedWhileCoolingDownCastingOrOutOfRange) {
    skill_set_cd(battlefield_king_get_skill(&bf, 1), 30);
    battlefield_king_cast_skill(&bf, 1);
    battlefield_king_cast_skill(&bf, 4);
    battlefield_king_cast_skill(&bf, -1);
    bf.casting = 3;
    battlefield_king_cast_skill(&bf, 0);
    bf.casting = -1;
    EXPECT_EQ(bf.pending_head, nullptr);
}

// A pushed tick of -1 marks an operation still waiting for its target. Cancelling removes it,
// clears casting and dispatches event 0 with the cancelled index 2. The done list stays empty, and
// a cancel with nothing cast dispatches nothing.
TEST_F(KingTest, CancelDropsTheWaitingOperation) {
    battlefield_king_opt_push(&bf, -1, 2, 0);  // waiting for a target
    bf.casting = 2;
    battlefield_king_cancel_skill(&bf);
    EXPECT_EQ(bf.pending_head, nullptr);
    EXPECT_EQ(bf.casting, -1);
    EXPECT_EQ(g_seen.lines, (std::vector<std::string>{"0:2,0"}));
    ticks(2);
    EXPECT_TRUE(done_ops(&bf).empty());
    battlefield_king_cancel_skill(&bf);  // nothing cast: nothing happens
    EXPECT_EQ(g_seen.lines.size(), 1u);
}

// Replay operations run at their own ticks, and all of them are recorded, index 9 included. No
// automatic operation appears among them, so the unreached operation at tick 10000000, still at
// the head of the pending list, holds automatic mode back.
TEST_F(KingTest, ReplayOperationsRunAtTheirTicksAndTheSentinelKeepsAutoOff) {
    battlefield_king_opt_auto(&bf);
    battlefield_king_opt_push(&bf, 30, 1, 0);
    battlefield_king_opt_push(&bf, 30, 9, 0);   // an index outside 0..3 does nothing
    battlefield_king_opt_push(&bf, 45, 3, 4);
    battlefield_king_opt_push(&bf, 10000000, 0, 0);
    ticks(100);
    EXPECT_EQ(done_ops(&bf), (std::vector<std::string>{"30/1/0", "30/9/0", "45/3/4"}));
    ASSERT_NE(bf.pending_head, nullptr);
    EXPECT_EQ(bf.pending_head->tick, 10000000);
}

// Switching to automatic mode sets mode to 1, and switching again leaves it at 1. Each operation
// carries the index for the second in which it was pushed. For example, an operation run at tick
// 121 was pushed at tick 120, and (120 / 60) % 5 = 2. Index 4 is never carried out over the 600
// ticks. Switching back to normal mode sets mode to 0.
TEST_F(KingTest, AutomaticModeTriesSkillByTheSecond) {
    battlefield_king_opt_auto(&bf);
    EXPECT_EQ(bf.mode, 1);
    battlefield_king_opt_auto(&bf);
    EXPECT_EQ(bf.mode, 1);
    ticks(600);
    // Each operation was pushed one tick before it ran.
    std::vector<int> tried(5, 0);
    for (king_operation* op = bf.done_head; op; op = op->next) {
        int second = ((op->tick - 1) / 60) % 5;
        EXPECT_EQ(op->n, second) << op->tick;
        tried[second]++;
    }
    EXPECT_GT(tried[0], 0);
    EXPECT_GT(tried[1], 0);
    EXPECT_GT(tried[3], 0);
    EXPECT_EQ(tried[4], 0);
    battlefield_king_opt_normal(&bf);
    EXPECT_EQ(bf.mode, 0);
}

// With no target chosen and the mode manual, get_target returns 0 and dispatches event 1 to ask
// the player. Once set_target stores 3 in the head operation, get_target returns 3. In automatic
// mode the counter's value before the call (1) is the n passed to random_target. The counter then
// moves to 2, and the chosen id is stored in the operation.
TEST_F(KingTest, GetTargetAsksThePlayerOrChoosesInAutomaticMode) {
    battlefield_king_opt_push(&bf, 0, 1, 0);
    bf.casting = 1;
    EXPECT_EQ(battlefield_king_get_target(&bf, 1), 0);
    EXPECT_EQ(g_seen.lines, (std::vector<std::string>{"1:1,1"}));
    battlefield_king_set_target(&bf, 3);
    EXPECT_EQ(bf.pending_head->target, 3);
    EXPECT_EQ(battlefield_king_get_target(&bf, 1), 3);
    // Automatic: the counter picks the unit and moves on.
    bf.pending_head->target = 0;
    bf.mode = 1;
    int32_t chosen = battlefield_king_get_target(&bf, 1);
    EXPECT_EQ(chosen, battlefield_random_target(&bf, 1, 1)->id);
    EXPECT_EQ(bf.mode, 2);
    EXPECT_EQ(bf.pending_head->target, chosen);
    bf.casting = -1;
}

// No unit of force 1 has health left, so automatic mode finds nothing to aim at. get_target then
// returns 0 and sets cancel_casting, so the cast is marked to be dropped.
TEST_F(KingTest, AutomaticModeWithNoTargetMarksTheCastForCancelling) {
    battlefield_king_opt_push(&bf, 0, 1, 0);
    bf.casting = 1;
    bf.mode = 5;
    for (int s = 0; s < 64; ++s)
        if (role* u = bf.slots[s].unit)
            if (u->force == 1) u->hp = 0;  // alive until released, but no target
    EXPECT_EQ(battlefield_king_get_target(&bf, 1), 0);
    EXPECT_EQ(bf.cancel_casting, 1);
    bf.casting = -1;
}

// random_target returns the n-th living unit of the given force, wrapping around as often as
// needed. With two units, n 5 lands on the second because 5 mod 2 = 1, and n 64 lands on the
// first. Once id 3 has no health, id 4 is the only choice for every n.
TEST_F(KingTest, RandomTargetWalksTheSlotsRepeatedly) {
    // force 1 holds ids 3 and 4; force 0 ids 1 and 2.
    struct {
        int enemy, n, id;
    } cases[] = {{1, 0, 3}, {1, 1, 4}, {1, 2, 3}, {1, 5, 4}, {0, 0, 1}, {0, 3, 2}, {0, 64, 1}};
    for (const auto& c : cases) {
        role* r = battlefield_random_target(&bf, c.enemy, c.n);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->id, c.id) << c.enemy << " " << c.n;
    }
    battlefield_get_role(&bf, 3)->hp = 0;
    EXPECT_EQ(battlefield_random_target(&bf, 1, 0)->id, 4);
    EXPECT_EQ(battlefield_random_target(&bf, 1, 1)->id, 4);
}

// The trace opened by record_system_start is written to app.txt in the test directory. Statistics
// are indexed by unit id minus one. The operation pushed for tick 0 with index 9 is carried out at
// tick 1, so it is dumped as "opt 1, 9, 0". Unit 2, with no health left, gets no "left" line.
TEST_F(LifecycleTest, DumpWritesItsLinesToTheTrace) {
    role* a = stand(0, 100, 0);
    role* b = stand(1, 900, 0);
    battlefield_start(&bf);
    record_system_start(1234, 0);
    bf.statistics[a->id - 1].hits = 3;
    bf.statistics[a->id - 1].crits = 1;
    battlefield_king_opt_push(&bf, 0, 9, 0);
    ticks(1);
    b->hp = 0;
    battlefield_dump(&bf);
    record_system_cleanup();
    std::string text = readFile(dir + "/app.txt");
    EXPECT_NE(text.find("random index "), std::string::npos);
    EXPECT_NE(text.find("role 1, left 1000, pos 100\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("role 2, left"), std::string::npos);
    EXPECT_NE(text.find("role 1, hit 3, crit 1\n"), std::string::npos);
    EXPECT_NE(text.find("total hit 3, crit 1\n"), std::string::npos);
    EXPECT_NE(text.find("opt 1, 9, 0\n"), std::string::npos);
}

// ------------------------------------------------------------------------------------------
// Whole battles

namespace {
// Each run builds a new battlefield with the same width and seed, fills it from the scenario and
// feeds it frames until update reports the end. The 200000-frame cap guards against a battle that
// never ends. The frame generator's state starts at 99 every time, so the random split repeats
// from run to run.
std::string run_scenario(float (*next_dt)(uint32_t&)) {
    battlefield bf;
    battlefield_init(&bf, 1000, 20240611u);
    scenario::setup(&bf);
    uint32_t state = 99;
    for (int i = 0; i < 200000 && !battlefield_update(&bf, next_dt(state)); ++i) {
    }
    std::string s = scenario::summary(&bf);
    battlefield_release(&bf);
    return s;
}
float dt60(uint32_t&) { return 1.0f / 60.0f; }
float dt30(uint32_t&) { return 1.0f / 30.0f; }
// This is a linear congruential step whose bits from 16 up, taken mod 1000, choose a frame between
// 0.001 and 0.1009 s. For example, a value of 500 gives 0.051 s.
float dt_random(uint32_t& s) {
    s = s * 1103515245u + 12345u;
    return 0.001f + static_cast<float>((s >> 16) % 1000) / 10000.0f;
}
}  // namespace

// The same scenario is run with 1/60 s frames, 1/30 s frames and random frames, and all three
// summaries must be identical. The result must name a winner, and that winner must not be -1.
TEST(WholeBattle, ResultDoesNotDependOnHowFrameTimeIsSplit) {
    battle_hooks_install(nullptr);
    std::string a = run_scenario(dt60);
    std::string b = run_scenario(dt30);
    std::string c = run_scenario(dt_random);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a.rfind("winner ", 0), 0u);
    EXPECT_EQ(a.find("winner -1"), std::string::npos) << a;
}
