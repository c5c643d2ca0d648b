// The battle kernel: slots and ids, rings and lists, rewards, the timer scheduler, the WELL512a
// generator and its draw mapping, the trace file and the event bus.
#include <cmath>
#include <cstring>

#include "battle_fixture.h"
#include "random.h"
#include "ring.h"

// ------------------------------------------------------------------------------------------
// Slots and ids

using SlotTest = BattleTest;

// Ids are handed out from 1 in order, yet unit 64 sits in slot 0. So a slot is its id modulo 64,
// and a lookup of id 64 still finds that unit.
TEST_F(SlotTest, FirstUnitsGetIdsInOrderAndThe64thTakesSlotZero) {
    std::vector<role*> units;
    for (int i = 0; i < 64; ++i) units.push_back(stand(i % 2, 100 + i, 0));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(units[i]->id, i + 1);
    EXPECT_EQ(bf.slots[0].unit, units[63]);
    EXPECT_EQ(bf.alive[0] + bf.alive[1], 64);
    EXPECT_EQ(battlefield_get_role(&bf, 64), units[63]);
}

// With all 64 slots taken, a further unit gets id 0 and the gone state, and the alive count stays
// at 64. It never causes roleEnter or roleSetPosition, but it does cause one roleLeave. It is
// parked in bf.refused until a timer releases it on the next tick.
TEST_F(SlotTest, The65thUnitIsRefusedNeverShownAndReleasedNextTick) {
    for (int i = 0; i < 64; ++i) stand(i % 2, 100 + i, 0);
    // Cleared so that the hook lines checked below come only from the refused unit.
    recording_hooks_clear();
    role* extra = stand(0, 500, 0);
    EXPECT_EQ(extra->id, 0);
    EXPECT_EQ(extra->state, ROLE_STATE_GONE);
    EXPECT_EQ(bf.alive[0] + bf.alive[1], 64);
    EXPECT_TRUE(recording_hooks_lines_of("roleEnter").empty());
    EXPECT_TRUE(recording_hooks_lines_of("roleSetPosition").empty());
    EXPECT_EQ(recording_hooks_lines_of("roleLeave").size(), 1u);
    EXPECT_EQ(bf.refused, extra);
    ticks(1);  // its timer releases it (a leak here shows under the sanitizers)
    EXPECT_EQ(bf.alive[0] + bf.alive[1], 64);
    EXPECT_EQ(bf.refused, nullptr);
}

// Two units are refused before any tick has passed. Releasing the battle by hand must still free
// both of them, and the fixture's released flag is then set.
TEST_F(SlotTest, ARefusedUnitIsFreedWhenTheBattleIsReleasedFirst) {
    for (int i = 0; i < 64; ++i) stand(i % 2, 100 + i, 0);
    stand(0, 500, 0);
    stand(1, 600, 0);
    EXPECT_NE(bf.refused, nullptr);
    battlefield_release(&bf);  // both refused units go with it (checked by the leak sanitizer)
    released = true;
}

// Unit 5 leaves and is hidden at once. After one tick, slot 5's next id is 5 + 64 = 69, so the
// next unit standing gets 69 and id 5 stays unresolvable.
TEST_F(SlotTest, ReleasedSlotGivesTheNextIdAndTheOldIdIsGone) {
    std::vector<role*> units;
    for (int i = 0; i < 6; ++i) units.push_back(stand(0, 100 + i, 0));
    role* fifth = units[4];
    EXPECT_EQ(fifth->id, 5);
    role_leave(fifth);
    EXPECT_EQ(battlefield_get_role(&bf, 5), nullptr);  // gone units are hidden
    ticks(1);
    EXPECT_EQ(bf.slots[5].id, 69);
    role* next = stand(0, 300, 0);
    EXPECT_EQ(next->id, 69);
    EXPECT_EQ(battlefield_get_role(&bf, 5), nullptr);
    EXPECT_EQ(battlefield_get_role(&bf, 69), next);
}

// 2147483589 is 5 + 64 * 33554431, so the fifth unit takes that id. Adding 64 would give
// 2147483653, which is past INT32_MAX, so on removal the slot restarts at 5 + 64 = 69.
TEST_F(SlotTest, IdsWrapToSlotPlus64InsteadOfOverflowing) {
    bf.slots[5].id = 2147483589;  // congruent to 5 mod 64
    std::vector<role*> units;
    for (int i = 0; i < 5; ++i) units.push_back(stand(0, 100 + i, 0));
    EXPECT_EQ(units[4]->id, 2147483589);
    battlefield_remove_role(&bf, units[4]->id);
    EXPECT_EQ(bf.slots[5].id, 69);
    // The removal emptied slot 5 and lowered the alive count. Restoring the slot, the id and the
    // count keeps the unit reachable for the battle's release.
    bf.slots[5].unit = units[4];  // put it back for the release
    units[4]->id = 69;
    bf.alive[0] += 1;
}

// Zero and negative ids, INT32_MIN included, find nothing, and removing them leaves the alive
// count at 1. Statistics accept only ids 1 to 64, and id 64 maps to entry 63.
TEST_F(SlotTest, IdsOfZeroOrBelowMeanNone) {
    role* a = stand(0, 100, 0);
    EXPECT_EQ(battlefield_get_role(&bf, a->id), a);
    for (int32_t id : {0, -1, -64, -65, INT32_MIN}) {
        EXPECT_EQ(battlefield_get_role(&bf, id), nullptr) << id;
        battlefield_remove_role(&bf, id);
    }
    EXPECT_EQ(bf.alive[0], 1);
    EXPECT_EQ(battlefield_statistics(&bf, 0), nullptr);
    EXPECT_EQ(battlefield_statistics(&bf, 65), nullptr);
    EXPECT_EQ(battlefield_statistics(&bf, 64), &bf.statistics[63]);
}

// Walking from nullptr visits slots in order and skips the unit that left, so the ids seen are 1,
// 3 and 4.
TEST_F(SlotTest, NextRoleWalksSlotsSkippingGoneUnits) {
    std::vector<role*> units;
    for (int i = 0; i < 4; ++i) units.push_back(stand(0, 100 + i, 0));
    role_leave(units[1]);
    std::vector<int> seen;
    for (role* u = battlefield_next_role(&bf, nullptr); u; u = battlefield_next_role(&bf, u))
        seen.push_back(u->id);
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
}

// ------------------------------------------------------------------------------------------
// Rings, lists, rewards

namespace {
// The smallest shape the ring helpers work on: next and prev links, plus a value to read back.
struct node {
    node* next;
    node* prev;
    int v;
};
// Follows next links once around the ring from head; a null head gives an empty list.
std::vector<int> ring_values(node* head) {
    std::vector<int> out;
    if (!head) return out;
    node* n = head;
    do {
        out.push_back(n->v);
        n = n->next;
    } while (n != head);
    return out;
}
}  // namespace

// ring_insert appends at the tail, giving 1, 2, 3. Removing the head moves head to the next node
// and nulls the removed node's links, so removing a again does nothing. Removing the last node
// leaves head null and the count at 0.
TEST(BattleRing, InsertAtTailRemoveMovesHeadAndClearsLinks) {
    node a{nullptr, nullptr, 1}, b{nullptr, nullptr, 2}, c{nullptr, nullptr, 3};
    node* head = nullptr;
    ring_insert(head, &a);
    ring_insert(head, &b);
    ring_insert(head, &c);
    EXPECT_EQ(ring_values(head), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ring_count(head), 3);
    ring_remove(head, &a);
    EXPECT_EQ(head, &b);
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(a.prev, nullptr);
    EXPECT_EQ(ring_values(head), (std::vector<int>{2, 3}));
    ring_remove(head, &a);  // not linked: nothing
    ring_remove(head, &c);
    ring_remove(head, &b);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(ring_count(head), 0);
}

// list_append and list_pop form a FIFO over head and tail. Popping the last element also clears
// tail, and popping an empty list gives nullptr.
TEST(BattleList, FifoAppendAndPop) {
    king_operation a{}, b{}, c{};
    king_operation *head = nullptr, *tail = nullptr;
    list_append(head, tail, &a);
    list_append(head, tail, &b);
    EXPECT_EQ(list_pop(head, tail), &a);
    list_append(head, tail, &c);
    EXPECT_EQ(list_pop(head, tail), &b);
    EXPECT_EQ(list_pop(head, tail), &c);
    EXPECT_EQ(list_pop(head, tail), nullptr);
    EXPECT_EQ(tail, nullptr);
}

using RewardTest = BattleTest;

// The two type-1 entries with id 7 merge: values add to 10 + 4 = 14, and the first flag, 3, is
// kept over 9. New entries go to the front, the merged entry's rate reads 100, and the list holds
// just two entries.
TEST_F(RewardTest, EqualTypeAndIdMergeKeepingFirstFlag) {
    battlefield_add_reward(&bf, 1, 7, 10, 3);
    battlefield_add_reward(&bf, 2, 7, 5, 0);
    battlefield_add_reward(&bf, 1, 7, 4, 9);
    ASSERT_NE(bf.rewards, nullptr);
    EXPECT_EQ(bf.rewards->type, 2);  // newest first
    battle_reward* merged = bf.rewards->next;
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->value, 14);
    EXPECT_EQ(merged->flag, 3);
    EXPECT_EQ(merged->rate, 100);
    EXPECT_EQ(merged->next, nullptr);
}

// ------------------------------------------------------------------------------------------
// Scheduler

namespace {
// Records each callback as its label plus the tick it ran in, such as "once-c@4".
std::vector<std::string> calls;
void note(void* user) {
    calls.push_back(std::string(static_cast<const char*>(user)) + "@" + std::to_string(scheduler_tick()));
}
}  // namespace

// Each test starts at tick 0 with no timers and no hooks. The scheduler is reset again afterwards
// so that timers do not carry into other tests.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        battle_hooks_install(nullptr);
        scheduler_reset();
        calls.clear();
    }
    void TearDown() override { scheduler_reset(); }
};

// One second is 59 ticks, not 60: 1.0f gives 59, 0.1f gives 6 and -1.0f gives -59. Out-of-range
// times are held at INT32_MAX or INT32_MIN, and NaN gives 0. At the edge, 35791392 s still fits as
// 2147483392, while 35791396 s is already held.
TEST_F(SchedulerTest, SecondsToTicks) {
    struct {
        float seconds;
        int32_t ticks;
    } cases[] = {{1.0f, 59},  {5.0f, 299}, {60.0f, 3599}, {90.0f, 5399}, {120.0f, 7199},
                 {0.1f, 6},   {0.4f, 24},  {0.5f, 29},    {0.0f, 0},     {-1.0f, -59},
                 // Times beyond int32 ticks are held at its ends; not a number is no time.
                 {4.0e7f, INT32_MAX}, {1.0e30f, INT32_MAX}, {HUGE_VALF, INT32_MAX},
                 {-1.0e30f, INT32_MIN}, {NAN, 0}, {35791392.0f, 2147483392}, {35791396.0f, INT32_MAX}};
    for (const auto& c : cases) EXPECT_EQ(scheduler_to_tick(c.seconds), c.ticks) << c.seconds;
    // Converting back multiplies the tick count by one tick's length, 0.016666668f.
    EXPECT_FLOAT_EQ(scheduler_to_time(60), 60 * 0.016666668f);
}

// One frame of exactly a tick's length moves one tick. Two 0.01 s frames are needed for the first
// tick, leaving about 0.02 - 0.0166667 = 0.0033333 in the accumulator.
TEST_F(SchedulerTest, OneTickLengthAdvancesOneTickAndShortStepsAccumulate) {
    scheduler_update(0.016666668f);
    EXPECT_EQ(scheduler_tick(), 1);
    scheduler_reset();
    scheduler_update(0.01f);
    EXPECT_EQ(scheduler_tick(), 0);
    scheduler_update(0.01f);
    EXPECT_EQ(scheduler_tick(), 1);
    EXPECT_NEAR(scheduler_accumulator(), 0.0033333, 1e-6);
}

// Within a tick, repeating timers run first in the order added. One-shots follow, by due tick,
// with ties broken by insertion order. Since due D runs in tick D + 1, c (due 3) runs at tick 4,
// and a then b (due 6) run at tick 7.
TEST_F(SchedulerTest, RepeatsFirstThenOneShotsByDueThenInsertion) {
    static char a[] = "once-a", b[] = "once-b", c[] = "once-c", r1[] = "rep-1", r2[] = "rep-2";
    scheduler_add(0.1f, note, a, nullptr);   // due 6
    scheduler_add(0.1f, note, b, nullptr);   // due 6, after a
    scheduler_add(0.05f, note, c, nullptr);  // due 3, before both
    scheduler_repeat(note, r1, r1);
    scheduler_repeat(note, r2, r2);
    for (int i = 0; i < 7; ++i) scheduler_update(BATTLE_TICK_SECONDS);
    std::vector<std::string> expect;
    for (int t = 1; t <= 7; ++t) {
        expect.push_back("rep-1@" + std::to_string(t));
        expect.push_back("rep-2@" + std::to_string(t));
        if (t == 4) expect.push_back("once-c@4");
        if (t == 7) {
            expect.push_back("once-a@7");
            expect.push_back("once-b@7");
        }
    }
    EXPECT_EQ(calls, expect);
}

// After ten ticks, delays of 4e7 s and 1e30 s are held at INT32_MAX rather than wrapping into the
// past, so they never come due here. A NaN delay counts as zero and runs in tick 11 alongside the
// 0 s timer, in the order added.
TEST_F(SchedulerTest, DelaysBeyondInt32TicksWaitForeverAndNotANumberIsNoDelay) {
    static char far[] = "far", huge[] = "huge", none[] = "nan", next[] = "next";
    for (int i = 0; i < 10; ++i) scheduler_update(BATTLE_TICK_SECONDS);
    scheduler_add(4.0e7f, note, far, far);     // due INT32_MAX, not wrapped into the past
    scheduler_add(1.0e30f, note, huge, huge);
    scheduler_add(NAN, note, none, none);       // due now: the next tick
    scheduler_add(0.0f, note, next, next);
    for (int i = 0; i < 5; ++i) scheduler_update(BATTLE_TICK_SECONDS);
    EXPECT_EQ(calls, (std::vector<std::string>{"nan@11", "next@11"}));
    // Removing by owner cancels both far timers, so five more ticks add no calls.
    scheduler_remove(far);  // cancelling the farthest due keeps it cancelled
    scheduler_remove(huge);
    for (int i = 0; i < 5; ++i) scheduler_update(BATTLE_TICK_SECONDS);
    EXPECT_EQ(calls.size(), 2u);
}

// Both timers are added at tick 10. The 0 s timer runs at tick 11, and the 1 s timer is 59 ticks
// long, so it is due at 69 and runs at 70.
TEST_F(SchedulerTest, DueDRunsInTickDPlusOne) {
    static char one[] = "1s", zero[] = "0s";
    for (int i = 0; i < 10; ++i) scheduler_update(BATTLE_TICK_SECONDS);
    scheduler_add(1.0f, note, one, nullptr);
    scheduler_add(0.0f, note, zero, nullptr);
    for (int i = 0; i < 70; ++i) scheduler_update(BATTLE_TICK_SECONDS);
    EXPECT_EQ(calls, (std::vector<std::string>{"0s@11", "1s@70"}));
}

namespace {
// Counts the runs of self_cancel, to show that a repeat which cancels itself fires only once.
int g_self_cancel_runs = 0;
// A repeating callback that removes its own owner stops itself from running in later ticks.
void self_cancel(void* owner) {
    ++g_self_cancel_runs;
    scheduler_remove(owner);
}
// Cancels every timer of the given owner from inside another timer's callback.
void cancel_other(void* other) { scheduler_remove(other); }
}  // namespace

// cancel_other runs first in tick 1 and removes victim's timer before it can run in the same tick.
// The self-cancelling repeat runs once. A second removal of the same owner, or removal of an owner
// with no timers, does nothing.
TEST_F(SchedulerTest, CancellingInsideACallback) {
    static int owner;
    g_self_cancel_runs = 0;
    scheduler_repeat(self_cancel, &owner, &owner);
    static char victim[] = "victim", later[] = "later";
    static int victim_owner;
    scheduler_add(0.0f, cancel_other, &victim_owner, nullptr);  // runs first in tick 1
    scheduler_add(0.0f, note, victim, &victim_owner);           // cancelled by it, same tick
    scheduler_add(0.0f, note, later, nullptr);
    for (int i = 0; i < 3; ++i) scheduler_update(BATTLE_TICK_SECONDS);
    EXPECT_EQ(g_self_cancel_runs, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"later@1"}));
    scheduler_remove(&victim_owner);  // twice, and an owner with no timers: nothing happens
    scheduler_remove(&calls);
}

namespace {
// Adds one repeating timer from inside a repeating callback while the repeats are being walked.
// The static flag stops later ticks from adding more.
void append_repeat(void*) {
    static char late[] = "late";
    static bool added = false;
    if (!added) {
        added = true;
        scheduler_repeat(note, late, late);
    }
}
}  // namespace

// The repeat added during the walk runs in that same tick, so one update yields "late@1".
TEST_F(SchedulerTest, RepeatAddedDuringTheWalkRunsInTheSameTick) {
    static int owner;
    scheduler_repeat(append_repeat, nullptr, &owner);
    scheduler_update(BATTLE_TICK_SECONDS);
    EXPECT_EQ(calls, (std::vector<std::string>{"late@1"}));
}

// ------------------------------------------------------------------------------------------
// WELL512a

namespace {
// The published WELL512a recurrence, written independently of the core.
struct reference_well {
    // Sixteen 32-bit words of state, with index naming the current word.
    uint32_t state[16];
    unsigned index = 0;
    // Word 0 takes the seed, and each later word comes from the one before it. For seed 0 that
    // gives state[1] = 1 and state[2] = 2 + 1812433253.
    explicit reference_well(uint32_t seed) {
        state[0] = seed;
        for (uint32_t j = 1; j < 16; ++j) state[j] = j + 1812433253u * (state[j - 1] ^ (state[j - 1] >> 30));
    }
    // One step of the recurrence mixes the current word with the words 13 and 9 places on and
    // writes the result back. It then moves index back by one modulo 16, rewrites that word and
    // returns it.
    uint32_t next() {
        uint32_t a, b, c, d;
        a = state[index];
        c = state[(index + 13) & 15];
        b = a ^ c ^ (a << 16) ^ (c << 15);
        c = state[(index + 9) & 15];
        c ^= (c >> 11);
        a = state[index] = b ^ c;
        d = a ^ ((a << 5) & 0xDA442D20u);
        index = (index + 15) & 15;
        a = state[index];
        state[index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
        return state[index];
    }
};
}  // namespace

// For every seed, the core's first 1000 draws must equal the reference's, and the draw counter
// must read 1000.
TEST(Well512a, MatchesTheReferenceForSeveralSeeds) {
    battle_hooks_install(nullptr);
    for (uint32_t seed : {0u, 1u, 1234u, 0xFFFFFFFFu, 0x9E3779B9u}) {
        wellrng512a_state st;
        WELLRNG512a_seed(&st, seed);
        reference_well ref(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(WELLRNG512a(&st), ref.next()) << seed << " draw " << i;
        EXPECT_EQ(st.count, 1000u);
    }
}

// Reseeding resets both the draw counter and the index to 0.
TEST(Well512a, SeedZeroStateAndCounterRestart) {
    wellrng512a_state st;
    WELLRNG512a_seed(&st, 0);
    EXPECT_EQ(st.state[1], 1u);
    EXPECT_EQ(st.state[2], 2u + 1812433253u);
    WELLRNG512a(&st);
    WELLRNG512a(&st);
    EXPECT_EQ(st.count, 2u);
    WELLRNG512a_seed(&st, 0);
    EXPECT_EQ(st.count, 0u);
    EXPECT_EQ(st.index, 0u);
}

// wellrng_map scales x by n / 4294967295 as a double, truncates, then takes the result modulo n.
// So 4294967295 lands exactly on n and wraps to 0, and 2147483648 with n = 101 gives about 50.5,
// truncated to 50.
TEST(Well512a, DrawMapping) {
    struct {
        uint32_t x, n, expect;
    } cases[] = {
        {0u, 101, 0},           {4294967295u, 101, 0},  // the top value wraps to 0
        {4294967294u, 101, 100}, {2147483648u, 101, 50},
        {42524429u, 101, 1},    {42524428u, 101, 0},    // 42524428.66 is the edge of 1
        {0u, 1000, 0},          {4294967295u, 1000, 0},
        {4294967294u, 1000, 999}, {2147483648u, 1000, 500},
        {4294968u, 1000, 1},    {4294967u, 1000, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(wellrng_map(c.x, c.n), c.expect) << c.x << " / " << c.n;
    // Against the formula over a spread of draws.
    reference_well ref(77);
    for (int i = 0; i < 2000; ++i) {
        uint32_t x = ref.next();
        for (uint32_t n : {101u, 1000u}) {
            // The same formula written out; the result must also stay below n for every draw.
            uint32_t want = static_cast<uint32_t>(static_cast<double>(x) / 4294967295.0 * n) % n;
            ASSERT_EQ(wellrng_map(x, n), want);
            ASSERT_LT(wellrng_map(x, n), n);
        }
    }
}

// ------------------------------------------------------------------------------------------
// Trace

using TraceTest = BattleTest;

// Seed 0 with flag 0 leaves tracing off, so no file is created. Cleanup with nothing open leaves
// the switches as they were.
TEST_F(TraceTest, NoFileWithSeedZeroAndFlagZero) {
    record_system_start(0, 0);
    _debug_record("nothing %d", 1);
    EXPECT_FALSE(record_system_enabled());
    EXPECT_EQ(readFile(dir + "/app.txt"), "");
    FILE* f = std::fopen((dir + "/app.txt").c_str(), "rb");
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
    record_system_cleanup();  // nothing open: switches stay
}

// Each line starts with the tick right-aligned in five columns, then ": ", as in "   12: ". After
// cleanup, tracing reports as off.
TEST_F(TraceTest, LinesBeginWithTheTickInFiveColumns) {
    record_system_start(1234, 0);
    _debug_record("hello %s", "there");
    ticks(12);
    _debug_record("WELLRNG512a %d, %u", 3, 7u);
    record_system_cleanup();
    EXPECT_FALSE(record_system_enabled());
    EXPECT_EQ(readFile(dir + "/app.txt"), "    0: hello there\n   12: WELLRNG512a 3, 7\n");
}

// The 3000-character message is written whole, and the next line still starts with its own tick
// prefix.
TEST_F(TraceTest, LongLinesAreWrittenWhole) {
    // A script's message may be longer than a usual line: it is written whole.
    const std::string long_text(3000, 'x');
    record_system_start(1, 0);
    ticks(3);
    _debug_record("%s", long_text.c_str());
    _debug_record("after %d", 1);
    record_system_cleanup();
    EXPECT_EQ(readFile(dir + "/app.txt"), "    3: " + long_text + "\n    3: after 1\n");
}

// A writable directory name of 300 characters gives no file and no crash. The directories are
// restored before the check so that the read looks in dir.
TEST_F(TraceTest, TooLongWritableDirectoryWritesNothing) {
    std::string longdir(300, 'a');
    headless_hooks_set_dirs(dir.c_str(), longdir.c_str());
    record_system_start(1, 0);
    _debug_record("dropped");  // no crash, no file
    record_system_cleanup();
    headless_hooks_set_dirs(dir.c_str(), dir.c_str());
    EXPECT_EQ(readFile(dir + "/app.txt"), "");
}

// Seeding writes a trace line, and so does each draw; the draw line carries the draw count, 1, and
// the value drawn.
TEST_F(TraceTest, SeedAndDrawsAreTraced) {
    record_system_start(5, 0);
    wellrng512a_state st;
    WELLRNG512a_seed(&st, 5);
    uint32_t v = WELLRNG512a(&st);
    record_system_cleanup();
    std::string text = readFile(dir + "/app.txt");
    EXPECT_NE(text.find("    0: WELLRNG512a_seed 5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    0: WELLRNG512a 1, " + std::to_string(v) + "\n"), std::string::npos) << text;
}

// ------------------------------------------------------------------------------------------
// Event bus

namespace {
// Collects what the listeners saw, in call order.
struct bus_log {
    std::vector<std::string> lines;
};
bus_log g_bus;
int tag = 0;  // the user pointer of the plain listeners

// Records the type and both arguments, such as "A4:1,-5".
void listener_a(int32_t type, int32_t a, int32_t b, void*, void*) {
    g_bus.lines.push_back("A" + std::to_string(type) + ":" + std::to_string(a) + "," + std::to_string(b));
}
void listener_b(int32_t type, int32_t a, int32_t, void*, void*) {
    g_bus.lines.push_back("B" + std::to_string(type) + ":" + std::to_string(a));
}
// Unregisters itself in the middle of a dispatch, under its own user pointer.
void listener_self_remove(int32_t type, int32_t, int32_t, void*, void* user) {
    g_bus.lines.push_back("S" + std::to_string(type));
    event_unregister(type, listener_self_remove, user);
}
// Dispatches type 8 from inside a type-7 dispatch, to show when a nested dispatch actually runs.
void listener_nested(int32_t type, int32_t a, int32_t, void*, void*) {
    g_bus.lines.push_back("N" + std::to_string(type) + ":" + std::to_string(a));
    if (type == 7) event_dispatch(8, a + 1, 0, nullptr);
}
}  // namespace

// Teardown unregisters the plain listeners from every type and dispatches each type once, so that
// removals are carried out. Every list must then be empty.
class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override { g_bus.lines.clear(); }
    void TearDown() override {
        for (int t = 0; t < BATTLE_EVENT_TYPE_COUNT; ++t) {
            event_unregister(t, listener_a, &tag);
            event_unregister(t, listener_b, &tag);
            event_unregister(t, listener_nested, &tag);
            event_dispatch(t, 0, 0, nullptr);  // removes the dead ones
        }
        for (int t = 0; t < BATTLE_EVENT_TYPE_COUNT; ++t) EXPECT_EQ(event_listener_count(t), 0) << t;
    }
};

// The self-removing listener runs once, and the count already reads 2 after that same dispatch.
// The listeners registered around it still run in order.
TEST_F(EventBusTest, ListenerRemovingItselfIsFreedInTheSameWalk) {
    int self = 0;
    event_register(4, listener_a, &tag);
    event_register(4, listener_self_remove, &self);
    event_register(4, listener_b, &tag);
    event_dispatch(4, 1, -5, nullptr);
    EXPECT_EQ(event_listener_count(4), 2);
    event_dispatch(4, 2, 0, nullptr);
    EXPECT_EQ(g_bus.lines, (std::vector<std::string>{"A4:1,-5", "S4", "B4:1", "A4:2,0", "B4:2"}));
}

// The nested type-8 dispatch waits until both type-7 listeners have run, so "B8:11" comes last.
TEST_F(EventBusTest, NestedDispatchIsQueuedUntilEveryListenerRan) {
    event_register(7, listener_nested, &tag);
    event_register(7, listener_a, &tag);
    event_register(8, listener_b, &tag);
    event_dispatch(7, 10, 0, nullptr);
    EXPECT_EQ(g_bus.lines, (std::vector<std::string>{"N7:10", "A7:10,0", "B8:11"}));
}

// Removing the last listener leaves the list usable, and removing with an unregistered user
// pointer changes nothing. A re-registered listener runs after A.
TEST_F(EventBusTest, UnregisteringTheLastListenerKeepsTheListUsable) {
    event_register(5, listener_a, &tag);
    event_register(5, listener_b, &tag);
    event_unregister(5, listener_b, &tag);
    event_unregister(5, listener_b, nullptr);  // never registered: nothing
    event_dispatch(5, 1, 0, nullptr);
    EXPECT_EQ(event_listener_count(5), 1);
    event_register(5, listener_b, &tag);
    event_dispatch(5, 2, 0, nullptr);
    EXPECT_EQ(g_bus.lines, (std::vector<std::string>{"A5:1,0", "A5:2,0", "B5:2"}));
}

// Types 9 and -1 fall outside the table, so registering and dispatching them calls nothing.
TEST_F(EventBusTest, TypesOutsideTheTableAreIgnored) {
    event_register(9, listener_a, &tag);
    event_register(-1, listener_a, &tag);
    event_dispatch(9, 0, 0, nullptr);
    event_dispatch(-1, 0, 0, nullptr);
    EXPECT_TRUE(g_bus.lines.empty());
}
