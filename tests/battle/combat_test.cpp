// Hurt and heal: defense bands, critical hits and blocks with their exact generator draws,
// invincibility, statistics, death with drops; and the target finders.
#include "battle_fixture.h"
#include "finder.h"
#include "random.h"

namespace {
// Each BATTLE_EVENT_HP dispatch is kept as "a:b". The test at 400 shows this as the unit id and
// the signed change, for example "1:-120". The vector is global so the plain-function listener can
// reach it, and SetUp clears it before each test.
std::vector<std::string> hp_events;
void hp_listener(int32_t, int32_t a, int32_t b, void*, void*) {
    hp_events.push_back(std::to_string(a) + ":" + std::to_string(b));
}
}  // namespace

// The victim is force 1 at x 600 and the attacker is force 0 at x 100, so their ids are 1 and 2 in
// placement order. The victim starts at 1000 of 1000 hit points, which the tests rely on (see
// 389).
class CombatTest : public BattleTest {
protected:
    role* victim = nullptr;
    role* other = nullptr;
    void SetUp() override {
        BattleTest::SetUp();
        victim = stand(1, 600, 0);
        other = stand(0, 100, 0);
        stand(1, 900, 30);  // keeps force 1 present when the victim dies
        battlefield_start(&bf);
        hp_events.clear();
        // The listener is registered after the clear and after battlefield_start, so only events
        // from the test body are recorded.
        event_register(BATTLE_EVENT_HP, hp_listener, &hp_events);
    }
    void TearDown() override {
        // The listener is unregistered before the base TearDown releases the battle, so later
        // dispatches don't reach a test's vector.
        event_unregister(BATTLE_EVENT_HP, hp_listener, &hp_events);
        event_dispatch(BATTLE_EVENT_HP, 0, 0, nullptr);
        BattleTest::TearDown();
    }
    // This moves start_tick back so the battle seems to have run `elapsed` ticks. DefenseBands
    // needs it because the damage let through by defense rises at 3600 and 5400 elapsed ticks.
    void at_elapsed(int32_t elapsed) { bf.start_tick = scheduler_tick() - elapsed; }
};

// The attack has crit_rate 0 and block_rate 0 (field order as at 342), so only defense and elapsed
// time shape the damage. For example, defense 1000 lets 34 of 100 through before tick 3600, 50 up
// to tick 5399, and 67 from 5400. Defense 0 or below lets it all through.
TEST_F(CombatTest, DefenseBands) {
    attack_stats st{10, 0, 0, 200, 0};
    struct {
        int32_t defense, elapsed;
        int64_t value, damage;
    } cases[] = {
        {1000, 0, 100, 34},
        {1000, 3599, 100, 34},
        {1000, 3600, 100, 50},
        {1000, 5399, 100, 50},
        {1000, 5400, 100, 67},
        {0, 0, 100, 100},
        {-5, 0, 100, 100},
        {20000000, 0, 100000, 1},
        {1000, 0, 1, 1},  // 1 - 0 = 1, and never 0
        // d is 100 only above 19,999,999: at that defense the formula gives 99, so 1% gets through.
        {19999999, 0, 100000, 1000},
        {20000000, 0, 100, 1},
    };
    for (const auto& c : cases) {
        victim->defense = c.defense;
        // Hit points are reset for each case so the victim never dies and the hp check sees this
        // case's damage alone.
        victim->hp = victim->hpMax = 1000000;
        victim->de_block_rate = 0;
        at_elapsed(c.elapsed);
        // out starts at -1 so a case where role_hurt never writes it cannot pass.
        int64_t out = -1;
        uint32_t draws = bf.rng.count;
        EXPECT_EQ(role_hurt(victim, c.value, other->id, &st, &out, 0), HURT_NORMAL);
        EXPECT_EQ(out, c.damage) << c.defense << " at " << c.elapsed;
        EXPECT_EQ(victim->hp, 1000000 - c.damage);
        EXPECT_EQ(bf.rng.count, draws);  // no crit chance, no block chance: no draw
    }
}

// The expected outcome is predicted by replaying role_hurt's rolls on a copy of the generator
// taken just before the call. This lets each of the 20 repetitions check whichever result the real
// draw gives.
TEST_F(CombatTest, CriticalAndBlockRollsTakeExactlyTheirDraws) {
    struct {
        int32_t crit_rate, crit_hurt, de_crit, block_rate, de_block, version;
        uint32_t draws;
    } cases[] = {
        {20, 200, 20, 0, 0, 1, 0},    // no crit chance
        {50, 100, 0, 0, 0, 1, 0},     // crit_hurt 100 never crits
        {50, 200, 0, 0, 0, 1, 1},
        {100, 150, 0, 0, 30, 1, 2},   // crit roll then block roll
        {0, 200, 0, 0, 30, 1, 1},     // version 1: unit's block value against the attacker's
        {0, 200, 0, 0, 30, 0, 0},     // version 0: attacker's block rate against it: never
        {0, 200, 0, 40, 10, 0, 1},
        {0, 200, 0, 40, 10, 1, 0},
    };
    for (const auto& c : cases) {
        // In attack_stats the third field is crit_rate, the fourth crit_hurt and the fifth
        // block_rate.
        attack_stats st{10, 0, c.crit_rate, c.crit_hurt, c.block_rate};
        victim->defense = 0;
        victim->de_crit_rate = c.de_crit;
        victim->de_block_rate = c.de_block;
        victim->hp = victim->hpMax = 1000000;
        // The version picks which side's block value is subtracted from the other (see 359).
        bf.version = c.version;
        for (int rep = 0; rep < 20; ++rep) {
            wellrng512a_state copy = bf.rng;
            int64_t expect = 1000;
            int32_t result = 0;
            int64_t crit_chance = c.crit_rate - c.de_crit;
            // A crit needs a chance of at least 1 and crit_hurt of at least 101; otherwise no draw
            // is made. The case {50, 100} therefore draws nothing. The roll passes when the 0..100
            // draw is strictly below the chance.
            if (crit_chance >= 1 && c.crit_hurt >= 101) {
                if (wellrng_map(WELLRNG512a(&copy), 101) < crit_chance) {
                    // For example, crit_hurt 150 turns 1000 into 1500, and a later block halves
                    // that to 750.
                    expect = expect * c.crit_hurt / 100;
                    result |= HURT_CRITICAL;
                }
            }
            // Case {0,200,0,0,30,1} gives 30 - 0 = 30 and one draw. The same stats at version 0
            // give 0 - 30 = -30 and no draw. Case {..,40,10} draws only at version 0 (40 - 10 =
            // 30).
            int64_t block = c.version ? c.de_block - c.block_rate : c.block_rate - c.de_block;
            // Unlike the crit roll, the block passes on a draw equal to the chance (<=). It is
            // rolled only after any crit roll, which keeps the draw order.
            if (block >= 1 && wellrng_map(WELLRNG512a(&copy), 101) <= block) {
                result += HURT_BLOCKED;
                expect /= 2;
            }
            uint32_t before = bf.rng.count;
            int64_t out = 0;
            EXPECT_EQ(role_hurt(victim, 1000, other->id, &st, &out, 0), result);
            EXPECT_EQ(out, expect);
            // The number of draws is checked whatever the outcome, because the battle's later
            // rolls depend on it.
            EXPECT_EQ(bf.rng.count - before, c.draws) << c.crit_rate << "/" << c.de_block << " v" << c.version;
        }
    }
}

// While invincible_count is set, every hit deals 1 with no draw, even at crit_rate 100 and with
// the real-value flag. Once cleared, the real-value hit skips defense 1000 and takes the full 500.
// That leaves 1000 - 1 - 1 - 500 = 498.
TEST_F(CombatTest, InvincibleAndRealValueHits) {
    attack_stats st{10, 0, 100, 300, 0};
    victim->defense = 1000;
    victim->de_block_rate = 50;
    victim->invincible_count = 1;
    uint32_t draws = bf.rng.count;
    int64_t out = 0;
    EXPECT_EQ(role_hurt(victim, 500, other->id, &st, &out, 0), HURT_NORMAL);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(role_hurt(victim, 500, other->id, &st, &out, HIT_FLAG_REAL_VALUE), HURT_NORMAL);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(bf.rng.count, draws);
    victim->invincible_count = 0;
    EXPECT_EQ(role_hurt(victim, 500, other->id, &st, &out, HIT_FLAG_REAL_VALUE), HURT_NORMAL);
    EXPECT_EQ(out, 500);
    EXPECT_EQ(bf.rng.count, draws);
    EXPECT_EQ(victim->hp, 1000 - 502);
    // Zero and negative values return 0 and leave hit points unchanged.
    EXPECT_EQ(role_hurt(victim, 0, other->id, &st, &out, 0), 0);
    EXPECT_EQ(role_hurt(victim, -5, other->id, &st, &out, 0), 0);
    EXPECT_EQ(victim->hp, 1000 - 502);
}

TEST_F(CombatTest, HurtReportsAndCountsStatistics) {
    victim->defense = 0;
    victim->de_block_rate = 0;
    recording_hooks_clear();
    // role_hurt accepts null stats and a null out pointer.
    role_hurt(victim, 120, other->id, nullptr, nullptr, 0);
    EXPECT_EQ(hp_events, (std::vector<std::string>{"1:-120"}));
    EXPECT_EQ(recording_hooks_lines(),
              (std::vector<std::string>{"roleSetHP 1 880 1000", "roleShowHurt 1 120 0"}));
    // Damage and hits are counted under the attacker's id minus one.
    EXPECT_EQ(bf.statistics[other->id - 1].damage, 120);
    EXPECT_EQ(bf.statistics[other->id - 1].hits, 1);
    // Attacker 64 counts in the last entry; attackers outside 1..64 are not counted.
    role_hurt(victim, 5, 64, nullptr, nullptr, 0);
    EXPECT_EQ(bf.statistics[63].hits, 1);
    // Ids 65 and 0 fall outside 1..64 and are dropped, so only the 120 hit and the id-64 hit are
    // counted.
    role_hurt(victim, 5, 65, nullptr, nullptr, 0);
    role_hurt(victim, 5, 0, nullptr, nullptr, 0);
    int hits = 0;
    for (const auto& s : bf.statistics) hits += s.hits;
    EXPECT_EQ(hits, 2);
}

// Healing 500 at 900 of 1000 caps hit points at 1000. Yet out, the event and statistics[9] (healer
// 10) all report the full 500. Healer 11 is not counted, so statistics[10] stays 0.
TEST_F(CombatTest, HealingCapsCritsAndCountsOnlyHealers1To10) {
    victim->hp = 900;
    int64_t out = 0;
    recording_hooks_clear();
    EXPECT_EQ(role_health(victim, 500, 10, nullptr, &out, 0), HEAL_NORMAL);
    EXPECT_EQ(victim->hp, 1000);
    EXPECT_EQ(out, 500);
    EXPECT_EQ(bf.statistics[9].heal, 500);
    EXPECT_EQ(hp_events, (std::vector<std::string>{"1:500"}));
    EXPECT_EQ(recording_hooks_lines_of("roleShowHealth"), (std::vector<std::string>{"roleShowHealth 1 500 128"}));
    victim->hp = 100;
    role_health(victim, 50, 11, nullptr, nullptr, 0);
    EXPECT_EQ(bf.statistics[10].heal, 0);
    EXPECT_EQ(victim->hp, 150);
    // A critical heal: decided by one roll against crit_rate, no resistance.
    attack_stats st{1, 0, 100, 200, 0};
    // A de_crit_rate of 100 shows that crit resistance does not reduce a heal's crit chance.
    victim->de_crit_rate = 100;
    wellrng512a_state copy = bf.rng;
    // With crit_rate 100 the heal crits unless the 0..100 draw is exactly 100. A crit doubles 40
    // to 80 with crit_hurt 200.
    bool crit = wellrng_map(WELLRNG512a(&copy), 101) < 100;
    uint32_t before = bf.rng.count;
    EXPECT_EQ(role_health(victim, 40, other->id, &st, &out, 0), crit ? HEAL_CRITICAL : HEAL_NORMAL);
    EXPECT_EQ(out, crit ? 80 : 40);
    EXPECT_EQ(bf.rng.count - before, 1u);
    // A real-value heal makes no roll, so the draw count stays one past before.
    EXPECT_EQ(role_health(victim, 40, other->id, &st, &out, HIT_FLAG_REAL_VALUE), HEAL_NORMAL);
    EXPECT_EQ(bf.rng.count - before, 1u);
}

TEST_F(CombatTest, DeathDropsRewardsWithTheirDrawsAndHappensOnce) {
    role_add_reward(victim, 3, 30, 0, 100, 0);   // value 0: skipped
    role_add_reward(victim, 3, 31, 4, 0, 0);     // rate 0: skipped
    role_add_reward(victim, 5, 50, 2, 100, 7);   // always, no draw
    role_add_reward(victim, 5, 50, 3, 100, 0);   // merges with the one above
    role_add_reward(victim, 6, 60, 1, 40, 0);    // one draw
    // This adds a reward straight to the battle's list, beside the ones the victim's death will
    // add.
    battlefield_add_reward(&bf, 9, 9, 1, 0);
    // The drops list is newest first: 6:60 (draw), 5:50, 5:50, 3:31, 3:30.
    wellrng512a_state copy = bf.rng;
    // The rate-40 reward drops when the 0..100 draw is at most 40.
    bool drops60 = wellrng_map(WELLRNG512a(&copy), 101) <= 40;
    uint32_t before = bf.rng.count;
    recording_hooks_clear();
    role_hurt(victim, 5000, other->id, nullptr, nullptr, HIT_FLAG_REAL_VALUE);
    // Only the rate-40 reward rolls. Rate 100 drops without a draw, and the value-0 and rate-0
    // entries are skipped.
    EXPECT_EQ(bf.rng.count - before, 1u);
    EXPECT_EQ(victim->state, ROLE_STATE_GONE);
    std::vector<std::string> want;
    if (drops60) want.push_back("roleDropReward 1 6 60 1");
    // The two 5:50 rewards are shown as separate drops, newest first, while the battle's list
    // holds them merged as 5.
    want.push_back("roleDropReward 1 5 50 3");
    want.push_back("roleDropReward 1 5 50 2");
    EXPECT_EQ(recording_hooks_lines_of("roleDropReward"), want);
    EXPECT_EQ(recording_hooks_lines_of("roleLeave"), (std::vector<std::string>{"roleLeave 1 1"}));
    int merged = 0;
    for (battle_reward* r = bf.rewards; r; r = r->next)
        if (r->type == 5 && r->id == 50) merged = r->value;
    EXPECT_EQ(merged, 5);
    // Hit again in the same tick: nothing more happens.
    recording_hooks_clear();
    int64_t hp = victim->hp;
    // After death, both hurt and heal return 0, change nothing, call no hooks and draw nothing.
    EXPECT_EQ(role_hurt(victim, 100, other->id, nullptr, nullptr, HIT_FLAG_REAL_VALUE), 0);
    EXPECT_EQ(role_health(victim, 100, other->id, nullptr, nullptr, 0), 0);
    EXPECT_EQ(victim->hp, hp);
    EXPECT_TRUE(recording_hooks_lines().empty());
    EXPECT_EQ(bf.rng.count - before, 1u);
    // After a tick, alive[1] counts 1: the third unit from SetUp.
    ticks(1);
    EXPECT_EQ(bf.alive[1], 1);
}

// ------------------------------------------------------------------------------------------
// Finders

using FinderTest = BattleTest;

// Unit a at 600 and unit b at 400 are both 100 away, and a, placed first, wins the tie. Moving a
// to y 100 makes b the answer. The last argument 1 asks for enemies; p has no friend, so 0 gives
// null.
TEST_F(FinderTest, NearestKeepsTheLowerSlotOnTiesUnlessALaneIsCloser) {
    role* p = stand(0, 500, 0);
    role* a = stand(1, 600, 0);
    role* b = stand(1, 400, 0);
    EXPECT_EQ(battlefield_find_nearst_target(&bf, p, 200, 1), a);
    // cache_y is set along with y so the finder sees the move.
    a->y = a->cache_y = 100;
    EXPECT_EQ(battlefield_find_nearst_target(&bf, p, 200, 1), b);
    EXPECT_EQ(battlefield_find_nearst_target(&bf, p, 50, 1), nullptr);
    EXPECT_EQ(battlefield_find_nearst_target(&bf, p, 200, 0), nullptr);  // no friend
}

TEST_F(FinderTest, SecondPassIgnoresTheRange) {
    role* p = stand(0, 500, 0);
    stand(1, 600, 300);            // |dx| 100, distance 316
    role* far = stand(1, 680, 0);  // |dx| 180 > range, distance 180
    // With range 150, the unit 180 away in x is picked over one that is only 100 away in x but 316
    // away in all.
    EXPECT_EQ(battlefield_find_nearst_target(&bf, p, 150, 1), far);
}

TEST_F(FinderTest, CandidatesAreAliveAndNotGone) {
    role* p = stand(0, 500, 0);
    // Dead (hp 0) and left units are skipped even though they are closer than ok.
    role* dead = stand(1, 510, 0);
    role* gone = stand(1, 520, 0);
    role* ok = stand(1, 530, 0);
    dead->hp = 0;
    role_leave(gone);
    EXPECT_EQ(battlefield_find_nearst_target(&bf, p, 100, 1), ok);
}

namespace {
// The score is looked up in a table indexed by unit id.
int32_t score_by_table(role*, role* u, void* user) { return static_cast<const int32_t*>(user)[u->id]; }
}  // namespace

// A lower score is better here. In the first run ids 2 and 3 (5 and 3) fill the slots, id 4 (9) is
// skipped, and id 5 (1) replaces the worst entry, id 2, in slot 0.
TEST_F(FinderTest, NBestReplacesTheWorstEntry) {
    role* p = stand(0, 500, 0);
    for (int i = 0; i < 4; ++i) stand(1, 500 + i, 0);  // ids 2..5
    int32_t scores[6] = {0, 0, 5, 3, 9, 1};
    int32_t ids[2] = {-1, -1};
    battlefield_find_target_n(&bf, p, 1000, ids, 2, 1, 0, score_by_table, scores);
    EXPECT_EQ(ids[0], 5);  // the 5 was replaced by the 1
    EXPECT_EQ(ids[1], 3);
    int32_t ties[6] = {0, 0, 4, 4, 1, 1};
    // In the tied run ids 2 and 3 both score 4. Id 4 (1) takes slot 1, the later of the two worst.
    // Id 5 (1) then takes slot 0.
    battlefield_find_target_n(&bf, p, 1000, ids, 2, 1, 0, score_by_table, ties);
    EXPECT_EQ(ids[1], 4);  // of two equal worst scores the later entry is replaced first
    EXPECT_EQ(ids[0], 5);
}

TEST_F(FinderTest, ScoresOfTheNBestFinders) {
    role* p = stand(0, 500, 0);
    role* near = stand(1, 550, 0);
    role* far = stand(1, 800, 0);
    role* weak = stand(1, 650, 0);
    weak->hp = 100;
    far->hp = 900;
    int32_t ids[3];
    battlefield_find_target_near(&bf, p, 1000, ids, 1, 1, 0);
    EXPECT_EQ(ids[0], near->id);
    battlefield_find_target_far(&bf, p, 1000, ids, 1, 1, 0);
    EXPECT_EQ(ids[0], far->id);
    battlefield_find_target_less_hp(&bf, p, 1000, ids, 1, 1, 0);
    EXPECT_EQ(ids[0], weak->id);
    battlefield_find_target_more_hp(&bf, p, 1000, ids, 1, 1, 0);
    // All units but weak and far keep full health, so near wins as the first of the ties for most
    // health.
    EXPECT_EQ(ids[0], near->id);  // full health, the first of the ties
    // With range 100 only near (50 away) qualifies; unused slots are written as 0, and a null self
    // writes 0 too.
    battlefield_find_target_near(&bf, p, 100, ids, 3, 1, 0);
    EXPECT_EQ(ids[0], near->id);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], 0);
    battlefield_find_target_near(&bf, nullptr, 1000, ids, 3, 1, 0);
    EXPECT_EQ(ids[0], 0);
}

// One draw in 0..999 is made per enemy candidate, in placement order (ids 2..6), and the lowest
// draw wins. The friend is filtered out first and costs no draw.
TEST_F(FinderTest, RandomFinderDrawsForEveryCandidate) {
    role* p = stand(0, 500, 0);
    for (int i = 0; i < 5; ++i) stand(1, 510 + i, 0);
    stand(0, 520, 0);  // a friend: filtered out before its score
    wellrng512a_state copy = bf.rng;
    int32_t want[5];
    for (int i = 0; i < 5; ++i) want[i] = static_cast<int32_t>(wellrng_map(WELLRNG512a(&copy), 1000));
    uint32_t before = bf.rng.count;
    int32_t ids[1];
    battlefield_find_target_random(&bf, p, 1000, ids, 1, 1, 0);
    EXPECT_EQ(bf.rng.count - before, 5u);
    int best = 0;
    for (int i = 1; i < 5; ++i)
        if (want[i] < want[best]) best = i;
    EXPECT_EQ(ids[0], 2 + best);
}

// With range 0 only units at the same x match: p itself (include self is the last argument) and
// same_x at y 60. The unit at 501 does not. Slots 2..63 are zeroed and the rest are left
// untouched.
TEST_F(FinderTest, RangeZeroIncludeSelfAndCountCap) {
    role* p = stand(0, 500, 0);
    role* same_x = stand(0, 500, 60);
    stand(0, 501, 0);
    int32_t ids[100];
    for (int32_t& id : ids) id = -7;
    battlefield_find_target_near(&bf, p, 0, ids, 100, 0, 1);
    EXPECT_EQ(ids[0], p->id);
    EXPECT_EQ(ids[1], same_x->id);
    for (int i = 2; i < 64; ++i) EXPECT_EQ(ids[i], 0) << i;
    for (int i = 64; i < 100; ++i) EXPECT_EQ(ids[i], -7) << i;  // capped at 64
    battlefield_find_target_near(&bf, p, 0, ids, 3, 0, 0);
    EXPECT_EQ(ids[0], same_x->id);
    EXPECT_EQ(ids[1], 0);
    // A count of 0 leaves ids[0] as the previous call wrote it.
    battlefield_find_target_near(&bf, p, 0, ids, 0, 0, 0);  // nothing asked, nothing written
    EXPECT_EQ(ids[0], same_x->id);
}

TEST_F(FinderTest, TheUnitsOwnNearestSearchAgreesWithTheFullOne) {
    // Many layouts with ties in x, units on the same spot, dead and gone units and coordinates
    // too large for the sorted search: the snapshot search finds what the full search finds.
    role* units[24];
    for (int i = 0; i < 24; ++i) units[i] = stand(i % 3 == 0 ? 1 : 0, 0, 0);
    uint32_t lcg = 99;
    auto next = [&lcg](uint32_t n) {
        lcg = lcg * 1103515245u + 12345u;
        return (lcg >> 8) % n;
    };
    // Each layout puts x on a multiple of 10 below 400, shifted by 20000 in every seventh layout,
    // and y in one of five rows 30 apart. About one unit in six is dead and one in twenty is gone.
    for (int layout = 0; layout < 400; ++layout) {
        for (role* u : units) {
            u->x = static_cast<int32_t>(next(40)) * 10 + (layout % 7 == 0 ? 20000 : 0);
            u->y = static_cast<int32_t>(next(5)) * 30;
            u->hp = next(6) == 0 ? 0 : 100;
            u->state = next(20) == 0 ? ROLE_STATE_GONE : ROLE_STATE_IDLE;
        }
        // The layout change is reported before searching so battlefield_find_nearst_enemy does not
        // use positions from the previous layout.
        battlefield_layout_changed(&bf);
        for (role* p : units) {
            int32_t range = static_cast<int32_t>(next(300));
            role* full = battlefield_find_nearst_target(&bf, p, range, 1);
            role* fast = battlefield_find_nearst_enemy(&bf, p, range);
            ASSERT_EQ(fast, full) << "layout " << layout << " unit " << p->id << " range " << range;
        }
    }
    // Units the loop marked gone are put back to idle before the fixture's TearDown releases the
    // battle.
    for (role* u : units) u->state = ROLE_STATE_IDLE;
}
