// Units: creation defaults, placement, movement and the position cache, casting times, freeze,
// power and scale, melee lane stepping.
#include "battle_fixture.h"
#include "skill.h"

using RoleTest = BattleTest;

namespace {
// The hook lines about units (the animation files looked up on entering are left out).
std::vector<std::string> role_lines() {
    // Only hook lines that begin with "role" are kept, and they stay in the order they were
    // recorded.
    std::vector<std::string> out;
    for (const std::string& l : recording_hooks_lines())
        if (l.rfind("role", 0) == 0) out.push_back(l);
    return out;
}
}  // namespace

// The weapon type alone decides range, attack and health. An empty type gives 500, 100 and 1000.
// changbing and shuangshou give 100, 50 and 2000, faqiu gives 300, 150 and 1000, and gongjian
// gives 500, 150 and 1000. Every other default checked here is the same for all weapons, and the
// level comes from the second argument of role_new.
TEST_F(RoleTest, DefaultsByWeapon) {
    struct {
        const char* weapon;
        int32_t range, attack;
        int64_t hp;
    } cases[] = {{"", 500, 100, 1000},       {"changbing", 100, 50, 2000}, {"shuangshou", 100, 50, 2000},
                 {"faqiu", 300, 150, 1000},  {"gongjian", 500, 150, 1000}};
    for (const auto& c : cases) {
        Appearance app{};
        std::snprintf(app.weapon_type, sizeof app.weapon_type, "%s", c.weapon);
        role* r = role_new(&app, 4, 1, 2);
        EXPECT_EQ(r->range, c.range) << c.weapon;
        EXPECT_EQ(r->attack, c.attack) << c.weapon;
        EXPECT_EQ(r->hp, c.hp) << c.weapon;
        EXPECT_EQ(r->hpMax, c.hp) << c.weapon;
        EXPECT_EQ(r->y, 60);
        EXPECT_EQ(r->speed, 200);
        EXPECT_EQ(r->inputSlot, -1);
        EXPECT_EQ(r->move_start_tick, -1);
        EXPECT_EQ(r->attack_speed, 100);
        EXPECT_EQ(r->defense, 600);
        EXPECT_EQ(r->stats.level, 4);
        EXPECT_EQ(r->stats.crit_rate, 20);
        EXPECT_EQ(r->stats.crit_hurt, 200);
        role_release(r);
    }
}

// The copy starts at the source's full health rather than its current 10, and its range is the
// source's plus 100. It keeps the source's combat values. A copy made from a copy still names the
// first unit as its source and takes its skill ids from the last two arguments.
TEST_F(RoleTest, CopyTakesTheSourceValues) {
    role* src = stand(0, 300, 30);
    src->attack = 77;
    src->de_block_rate = 9;
    src->stats.healthsteal = 12;
    src->stats.block_rate = 4;
    src->hp = 10;
    role* copy = role_copy(src, 1, 400, 60, 0, 0);
    EXPECT_EQ(copy->source, src->id);
    EXPECT_EQ(copy->flags & ROLE_FLAG_COPY, ROLE_FLAG_COPY);
    EXPECT_EQ(copy->force, 1);
    EXPECT_EQ(copy->x, 400);
    EXPECT_EQ(copy->range, src->range + 100);
    EXPECT_EQ(copy->hp, src->hpMax);
    EXPECT_EQ(copy->attack, 77);
    EXPECT_EQ(copy->de_block_rate, 9);
    EXPECT_EQ(copy->stats.healthsteal, 12);
    EXPECT_EQ(copy->stats.block_rate, 4);
    role_enter(copy, &bf);
    role* copy2 = role_copy(copy, 1, 0, 0, 5, 6);
    EXPECT_EQ(copy2->source, src->id);  // a copy of a copy names the first source
    ASSERT_NE(copy2->normal_skill.skill, nullptr);
    EXPECT_EQ(copy2->normal_skill.skill->id, 5);
    EXPECT_EQ(copy2->special_skill.skill->id, 6);
    role_release(copy2);
}

// A walker starts outside the field by its own range. On force 0, faqiu with range 300 starts at
// -300; on force 1, changbing with range 100 starts at 1000 + 100 = 1100. Each unit announces its
// entry and then its position.
TEST_F(RoleTest, EnterPlacesWalkersOutsideTheFieldByTheirRange) {
    role* a = place(0, 0, "faqiu");
    role* b = place(1, 1, "changbing");
    EXPECT_EQ(a->x, -300);
    EXPECT_EQ(b->x, 1100);
    auto lines = role_lines();
    EXPECT_EQ(lines[0], "roleEnter 1");
    EXPECT_EQ(lines[1], "roleSetPosition 1 -300 0");
    EXPECT_EQ(lines[2], "roleEnter 2");
    EXPECT_EQ(lines[3], "roleSetPosition 2 1100 30");
}

// A standing unit reports its position once before entering, with id 0, and again after it gets
// its id. A unit with this body id gets speed 0 and x 600, and its body scale doubles from 75 to
// 150.
TEST_F(RoleTest, StandingAndFixedUnitsAreShownBeforeAndAfterEntering) {
    stand(0, 250, 0);
    Appearance fixed{};
    fixed.body_id = 106001;
    fixed.body_scale = 75;
    role* f = role_new(&fixed, 1, 1, 0);
    role_enter(f, &bf);
    EXPECT_EQ(f->speed, 0);
    EXPECT_EQ(f->x, 600);
    EXPECT_EQ(f->appearance.body_scale, 150);
    EXPECT_EQ(role_lines(),
              (std::vector<std::string>{"roleSetPosition 0 250 0", "roleEnter 1", "roleSetPosition 1 250 0",
                                        "roleSetPosition 0 600 0", "roleEnter 2", "roleSetPosition 2 600 0"}));
}

// At speed 200 per second, a walker covers 200/60 ≈ 3.33 per tick from tick 1, and the shown x
// truncates toward zero. At tick 2 the walker is at -500 + 3.33 → -496. At tick 150 it is at -500
// + 149 × 3.33 ≈ -3.3 → -3, and at tick 151 it has covered exactly 500 and sits at 0.
// role_get_position stores its tick in cache_tick but leaves the base x alone.
TEST_F(RoleTest, WalkingPositionsAndTheCache) {
    role* w = place(0, 0);  // range 500: starts at -500
    stand(1, 5000, 0);
    battlefield_start(&bf);
    ticks(1);  // idle -> starts walking in tick 1
    ASSERT_EQ(w->state, ROLE_STATE_MOVING);
    EXPECT_EQ(w->move_start_tick, 1);
    struct {
        int tick;
        int32_t x;
    } cases[] = {{2, -496}, {150, -3}, {151, 0}, {152, 3}};
    for (const auto& c : cases) {
        while (scheduler_tick() < c.tick) ticks(1);
        int32_t x, y;
        role_get_position(w, &x, &y);
        EXPECT_EQ(x, c.x) << c.tick;
        EXPECT_EQ(w->cache_tick, c.tick);
        EXPECT_EQ(w->x, -500);  // base position until it stops
    }
}

// A walker of range 1 never has the far enemy in range, so it walks until it stops at the field
// end. That end is 1000 for force 0 and 0 for force 1. 400 ticks are more than enough to cover the
// 1001-unit trip at about 3.33 per tick.
TEST_F(RoleTest, WalkersStopAtTheFieldEnds) {
    for (int32_t force : {0, 1}) {
        battlefield_release(&bf);
        battlefield_init(&bf, 1000, 1);
        Appearance app{};
        role* w = role_new(&app, 1, force, 0);
        w->range = 1;
        role_enter(w, &bf);
        stand(1 - force, force == 0 ? 9000 : -9000, 200);  // far beyond either range
        battlefield_start(&bf);
        ticks(400);
        int32_t x;
        role_get_position(w, &x, nullptr);
        EXPECT_EQ(x, force == 0 ? 1000 : 0);
    }
}

// The faqiu walker starts at -300 and stops at 400, where the distance to the enemy at 700 is
// exactly its range of 300. It then takes unit 2 as its target.
TEST_F(RoleTest, WalkerStopsWhenAnEnemyComesInRange) {
    role* w = place(0, 0, "faqiu");  // range 300, from -300
    stand(1, 700, 0);
    battlefield_start(&bf);
    ticks(400);
    EXPECT_EQ(w->state, ROLE_STATE_IDLE);
    EXPECT_EQ(w->x, 400);  // the first tick at which |dx| <= 300
    EXPECT_EQ(w->target, 2);
    EXPECT_FALSE(recording_hooks_lines_of("roleStopMove").empty());
}

// Trigger and total ticks scale inversely with attack speed: 100 gives 20 and 40, and 200 gives 10
// and 20. Speeds below 30 behave as 30, where 20 × 100 / 30 ≈ 66.7 gives 66. Speeds above 300
// behave as 300. The animation speed passed to the hook is the clamped speed over 100.
TEST_F(RoleTest, CastTimingAcrossAttackSpeeds) {
    role* r = stand(0, 100, 0);
    stand(1, 900, 0);
    r->normal_skill.id = 3;
    battlefield_start(&bf);
    r->casting_skill = r->normal_skill.skill;
    struct {
        int32_t attack_speed, trigger, total, cooldown;
        const char* speed;
    } cases[] = {{100, 20, 40, 59, "1"},   {200, 10, 20, 29, "2"},  {30, 66, 133, 199, "0.3"},
                 {20, 66, 133, 199, "0.3"}, {500, 6, 13, 20, "3"}, {300, 6, 13, 20, "3"}};
    for (const auto& c : cases) {
        recording_hooks_clear();
        r->attack_speed = c.attack_speed;
        role_play(r, "attack1", 1.0f);
        EXPECT_EQ(r->state, ROLE_STATE_CASTING);
        EXPECT_EQ(r->trigger_ticks, c.trigger) << c.attack_speed;
        EXPECT_EQ(r->total_ticks, c.total) << c.attack_speed;
        EXPECT_EQ(skill_get_cd(r->casting_skill), c.cooldown) << c.attack_speed;
        EXPECT_EQ(recording_hooks_lines_of("roleCastSpell"),
                  (std::vector<std::string>{std::string("roleCastSpell 1 attack1 ") + c.speed}));
    }
    r->casting_skill = nullptr;
}

// The unit stays casting for 19 ticks and moves to the after-cast state on the 20th. It returns to
// idle on the 40th. The trace line pads the tick to five characters.
TEST_F(RoleTest, CastStatesFollowTheTriggerAndTheEnd) {
    role* r = stand(0, 100, 0);
    stand(1, 900, 0);
    battlefield_start(&bf);
    record_system_start(1, 0);
    role_play(r, "attack1", 0.0f);  // 20 and 40 ticks
    int32_t start = scheduler_tick();
    ticks(19);
    EXPECT_EQ(r->state, ROLE_STATE_CASTING);
    ticks(1);
    EXPECT_EQ(r->state, ROLE_STATE_CAST_AFTER);
    EXPECT_EQ(scheduler_tick() - start, 20);
    ticks(19);
    EXPECT_EQ(r->state, ROLE_STATE_CAST_AFTER);
    ticks(1);
    EXPECT_EQ(r->state, ROLE_STATE_IDLE);
    record_system_cleanup();
    EXPECT_NE(readFile(dir + "/app.txt").find("   20: role 1 skill 0 trigger\n"), std::string::npos);
}

// Freezes are counted, so two starts need two stops before the unit becomes idle again rather than
// moving. Only the first start and the last stop emit hooks, and the frozen walker stops moving
// once. A stop with no freeze in force leaves the count at 0.
TEST_F(RoleTest, FreezeIsCounted) {
    role* r = place(0, 0);
    stand(1, 5000, 0);
    battlefield_start(&bf);
    ticks(3);
    ASSERT_EQ(r->state, ROLE_STATE_MOVING);
    recording_hooks_clear();
    role_start_freeze(r);
    role_start_freeze(r);
    EXPECT_EQ(r->state, ROLE_STATE_FROZEN);
    EXPECT_EQ(r->freeze_count, 2);
    ticks(5);
    EXPECT_EQ(r->state, ROLE_STATE_FROZEN);
    role_stop_freeze(r);
    EXPECT_EQ(r->state, ROLE_STATE_FROZEN);
    role_stop_freeze(r);
    EXPECT_EQ(r->state, ROLE_STATE_IDLE);
    role_stop_freeze(r);  // no freeze in force: nothing
    EXPECT_EQ(r->freeze_count, 0);
    EXPECT_EQ(recording_hooks_lines_of("roleStartFreeze").size(), 1u);
    EXPECT_EQ(recording_hooks_lines_of("roleStopFreeze").size(), 1u);
    EXPECT_EQ(recording_hooks_lines_of("roleStopMove").size(), 1u);
}

// Freezing mid-cast clears both cast timers and the skill being cast.
TEST_F(RoleTest, FreezeInterruptsACast) {
    role* r = stand(0, 100, 0);
    stand(1, 900, 0);
    battlefield_start(&bf);
    role_play(r, "attack1", 0.0f);
    role_start_freeze(r);
    EXPECT_EQ(r->state, ROLE_STATE_FROZEN);
    EXPECT_EQ(r->trigger_ticks, 0);
    EXPECT_EQ(r->total_ticks, 0);
    EXPECT_EQ(r->casting_skill, nullptr);
}

// A unit that dies while frozen stays gone when the freeze ends. Its timer releases it in the next
// tick, leaving one living unit on force 0.
TEST_F(RoleTest, AUnitThatDiesFrozenStaysGone) {
    role* r = stand(0, 100, 0);
    stand(1, 900, 0);
    stand(0, 150, 30);
    battlefield_start(&bf);
    role_start_freeze(r);
    role_hurt(r, 5000, 0, nullptr, nullptr, HIT_FLAG_REAL_VALUE);
    ASSERT_EQ(r->state, ROLE_STATE_GONE);
    role_stop_freeze(r);  // the freeze ends in the same tick
    EXPECT_EQ(r->state, ROLE_STATE_GONE);
    ticks(1);
    EXPECT_EQ(bf.alive[0], 1);  // released by its timer
}

// Power is clamped to the range 0 to 100, and a hook is sent only when the value actually changes.
// For example, 30 + 90 becomes 100, and a further 5 changes nothing. Scale changes add to the body
// scale, so 100 + 50 = 150. Adding 0 leaves 150 and still sends the hook.
TEST_F(RoleTest, PowerAndScale) {
    role* r = stand(0, 100, 0);
    struct {
        int32_t delta, power;
        bool notified;
    } cases[] = {{30, 30, true}, {90, 100, true}, {5, 100, false}, {-150, 0, true}, {-1, 0, false}};
    for (const auto& c : cases) {
        recording_hooks_clear();
        role_change_power(r, c.delta);
        EXPECT_EQ(r->power, c.power) << c.delta;
        EXPECT_EQ(recording_hooks_lines_of("roleChangePower").size(), c.notified ? 1u : 0u) << c.delta;
    }
    recording_hooks_clear();
    role_change_scale(r, 50);
    role_change_scale(r, 0);
    EXPECT_EQ(r->appearance.body_scale, 150);
    EXPECT_EQ(recording_hooks_lines_of("roleScale"),
              (std::vector<std::string>{"roleScale 1 1.5 0.1", "roleScale 1 1.5 0.1"}));
}

// A standing melee unit at y 0 steps toward its target's y until the two are at most 2 apart; for
// example, 3 off ends at 1 and -5 ends at -3. A friendly unit blocks that step only if it is on
// the enemy's side in y. It must also be behind by less than 100 in x and within 60 in y.
TEST_F(RoleTest, MeleeLinesUpWithItsTargetUnlessBlocked) {
    struct {
        int32_t enemy_dy;
        bool with_other;
        int32_t other_dx, other_dy;
        int32_t final_y;
    } cases[] = {
        {2, false, 0, 0, 0},      // 2 off: stays
        {3, false, 0, 0, 1},      // 3 off: one step, then 2 off
        {-5, false, 0, 0, -3},
        {3, true, -50, 10, 0},    // a unit in the way on the enemy's side
        {3, true, -99, 60, 0},
        {3, true, -50, -10, 1},   // on the other side: not in the way
        {3, true, -100, 10, 1},   // too far in x
        {3, true, -50, 61, 1},    // too far in y
    };
    for (const auto& c : cases) {
        battlefield_release(&bf);
        battlefield_init(&bf, 1000, 1);
        Appearance app{};
        std::snprintf(app.weapon_type, sizeof app.weapon_type, "changbing");
        role* m = role_new(&app, 1, 0, 0);
        m->speed = 0;
        m->x = 500;
        m->y = 0;
        role_enter(m, &bf);
        stand(1, 560, c.enemy_dy);
        if (c.with_other) stand(0, 500 + c.other_dx, c.other_dy);
        battlefield_start(&bf);
        ticks(10);
        EXPECT_EQ(m->y, c.final_y) << c.enemy_dy << " " << c.other_dx << "," << c.other_dy;
    }
}

namespace {
// This is the value the replacement platform random source returns, and the test sets it before
// each case.
long g_fixed_random = 0;
long fixed_random() { return g_fixed_random; }
}  // namespace

// When the special skill starts, its start effect is chosen by the platform random source. The
// battle generator's draw count must stay unchanged. Power is refilled to 100 before each try. The
// four values map to effects 0200, 0201, 0202 and 0200 again. The platform source is reset to
// nullptr at the end.
TEST_F(RoleTest, SpecialSkillStartEffectUsesThePlatformRandomNotTheBattleGenerator) {
    role* r = stand(0, 100, 0);
    stand(1, 900, 0);
    r->special_skill.id = 9;
    battlefield_start(&bf);
    role_set_platform_random(fixed_random);
    struct {
        long value;
        const char* effect;
    } cases[] = {{0, "effect_0200_10"}, {2147484, "effect_0201_10"}, {1073741824, "effect_0202_10"},
                 {2147483647, "effect_0200_10"}};
    for (const auto& c : cases) {
        g_fixed_random = c.value;
        r->power = 100;
        recording_hooks_clear();
        uint32_t draws = bf.rng.count;
        role_try_attack(r);
        EXPECT_EQ(bf.rng.count, draws);
        EXPECT_EQ(recording_hooks_lines_of("roleTmpScale"), (std::vector<std::string>{"roleTmpScale 1 1.5 1"}));
        EXPECT_EQ(recording_hooks_lines_of("roleAddEffect"),
                  (std::vector<std::string>{std::string("roleAddEffect 1 ") + c.effect + " (null) 2 2 1 0"}))
            << c.value;
    }
    role_set_platform_random(nullptr);
}
