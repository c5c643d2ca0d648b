// Rules pinned by fixed numbers worked out by hand, chosen so that a small change of the rule
// (one comparison, one constant, one default, float against integer arithmetic) gives another
// number: generator seeds whose roll equals its chance, products that float arithmetic rounds,
// hits that are critical and blocked at once, finder calls with more than eight candidates.
#include "skill_fixture.h"

#include "finder.h"
#include "random.h"

namespace {

// The first roll (0..100) of a generator seeded with 12 is 34, the second 52.
constexpr uint32_t kSeed12 = 12;

std::vector<int32_t> g_fired_flags;
std::vector<int32_t> g_buffer_casters;
void fired(bullet* b, role*, role*, float, int32_t) { g_fired_flags.push_back(b->flags); }
void buffered(role*, buffer* b) { g_buffer_casters.push_back(b->caster); }

class FixedValuesTest : public SkillTest {
protected:
    battle_hooks table{};
    void SetUp() override {
        SkillTest::SetUp();
        g_fired_flags.clear();
        g_buffer_casters.clear();
        table = *headless_hooks();
        table.bulletFire = fired;
        table.roleAddBuffer = buffered;
        battle_hooks_install(&table);
    }
    void seed(uint32_t s) { WELLRNG512a_seed(&bf.rng, s); }
    std::vector<std::string> trace_lines(const std::string& part) {
        std::vector<std::string> out;
        std::string text = readFile(dir + "/app.txt");
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(pos, end - pos);
            if (line.find(part) != std::string::npos) out.push_back(line);
            pos = end + 1;
        }
        return out;
    }
};

TEST_F(FixedValuesTest, TheSeedsGiveTheirRolls) {
    seed(kSeed12);
    EXPECT_EQ(wellrng_draw(&bf.rng, 101), 34u);
    EXPECT_EQ(wellrng_draw(&bf.rng, 101), 52u);
}

TEST_F(FixedValuesTest, RollsEqualToTheirChance) {
    role* v = stand(1, 600, 0);
    role* a = stand(0, 100, 0);
    stand(1, 900, 0);  // keeps force 1 present when v dies
    v->defense = 0;
    struct Row {
        const char* what;
        int32_t crit_rate, de_block_rate, drop_rate;
        int64_t value;
        int32_t result;
        int64_t damage;
        bool dropped;
    } rows[] = {
        // A critical hit needs the roll strictly below its chance: 34 is not below 34.
        {"crit at its chance", 34, 0, 0, 1001, HURT_NORMAL, 1001, false},
        {"crit one above", 35, 0, 0, 1001, HURT_CRITICAL, 2502, false},
        // A block needs the roll at most its chance: 34 blocks at 34, not at 33.
        {"block at its chance", 0, 34, 0, 1001, HURT_BLOCKED, 500, false},
        {"block one below", 0, 33, 0, 1001, HURT_NORMAL, 1001, false},
        // Critical (34 < 35) and then blocked (52 <= 52): 1001 * 250 / 100 = 2502, halved 1251.
        {"crit and block", 35, 52, 0, 1001, HURT_CRITICAL | HURT_BLOCKED, 1251, false},
        // A drop needs the roll at most its rate.
        {"drop at its rate", 0, 0, 34, 5000, HURT_NORMAL, 5000, true},
        {"drop one below", 0, 0, 33, 5000, HURT_NORMAL, 5000, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        v->hp = v->hpMax = 5000;
        v->state = ROLE_STATE_IDLE;
        v->dead_done = 0;
        v->de_block_rate = r.de_block_rate;
        battle_reward_list_free(v->drops);
        v->drops = nullptr;
        battle_reward_list_free(bf.rewards);
        bf.rewards = nullptr;
        if (r.drop_rate) role_add_reward(v, 4, 44, 1, r.drop_rate, 0);
        bf.statistics[a->id - 1] = unit_statistics{};
        attack_stats st{1, 0, r.crit_rate, 250, 0};
        seed(kSeed12);
        int64_t out = 0;
        EXPECT_EQ(role_hurt(v, r.value, a->id, &st, &out, 0), r.result);
        EXPECT_EQ(out, r.damage);
        EXPECT_EQ(bf.rewards != nullptr, r.dropped);
        EXPECT_EQ(bf.statistics[a->id - 1].damage, r.damage);
        EXPECT_EQ(bf.statistics[a->id - 1].crits, (r.result & HURT_CRITICAL) ? 1 : 0);
    }
    // A critical heal needs the roll strictly below the rate too.
    v->hp = 100;
    v->state = ROLE_STATE_IDLE;
    v->dead_done = 0;
    attack_stats heal34{1, 0, 34, 300, 0}, heal35{1, 0, 35, 300, 0};
    int64_t out = 0;
    seed(kSeed12);
    EXPECT_EQ(role_health(v, 333, a->id, &heal34, &out, 0), HEAL_NORMAL);
    EXPECT_EQ(out, 333);
    seed(kSeed12);
    EXPECT_EQ(role_health(v, 333, a->id, &heal35, &out, 0), HEAL_CRITICAL);
    EXPECT_EQ(out, 999);
}

TEST_F(FixedValuesTest, AUnitDoesNotActInTheTickItsCastEnds) {
    // No animation files: trigger 20 and total 40 frames, 20 and 40 ticks at speed 100; no
    // cooldown, so the unit casts again as soon as it may: its cast of tick 1 ends in tick 41,
    // where it only becomes idle, and it starts the next one in tick 42.
    skill_script(4400, "local me = ...\nUnitPlay(me, attack1, 0)\n");
    role* a = stand(0, 100, 0);
    stand(1, 400, 0);
    a->normal_skill.id = 4400;
    record_system_start(1, 0);
    battlefield_start(&bf);
    ticks(100);
    record_system_cleanup();  // closes (and so writes out) the trace
    std::vector<std::string> starts = trace_lines("role 1 start play attack1");
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(starts[0], "    1: role 1 start play attack1 with bone Bones_kongshou, 1, s1 20, s2 40");
    EXPECT_EQ(starts[1], "   42: role 1 start play attack1 with bone Bones_kongshou, 42, s1 20, s2 40");
    EXPECT_EQ(starts[2], "   83: role 1 start play attack1 with bone Bones_kongshou, 83, s1 20, s2 40");
}

TEST_F(FixedValuesTest, WalkingUsesTheSinglePrecisionTick) {
    // 300 px/s times 0.016666668 is 5.0000005 px per tick in single precision, not 5: after one
    // tick a walker from x 10 (force 1) is at 4.9999995, truncated 4; one from -10 (force 0) at
    // -4. Likewise 150 px/s over two ticks and 140 px/s over three.
    struct Row {
        int32_t force, from, speed, ticks, want;
    } rows[] = {{1, 10, 300, 1, 4}, {0, -10, 300, 1, -4}, {1, 10, 150, 2, 4}, {0, -10, 140, 3, -2},
                {0, -500, 200, 149, -3}, {0, -500, 200, 150, 0}};
    for (const Row& r : rows) {
        role* u = stand(r.force, r.from, 0);
        u->speed = r.speed;
        u->range = -1;  // finds no enemy, so it keeps walking
        u->state = ROLE_STATE_MOVING;
        u->move_start_tick = scheduler_tick();
        ticks(r.ticks);
        int32_t x = 0;
        role_get_position(u, &x, nullptr);
        EXPECT_EQ(x, r.want) << "force " << r.force << " from " << r.from << " after " << r.ticks;
        u->speed = 0;
        u->state = ROLE_STATE_IDLE;
    }
}

TEST_F(FixedValuesTest, TheRandomFinderDrawsOnlyForCandidatesInRange) {
    role* p = stand(0, 100, 0);
    stand(1, 300, 0);   // in range
    stand(1, 900, 0);   // beyond the range: filtered before its draw
    stand(1, 340, 30);  // in range
    uint32_t before = bf.rng.count;
    int32_t ids[64];
    battlefield_find_target_random(&bf, p, 250, ids, 64, 1, 0);
    EXPECT_EQ(bf.rng.count - before, 2u);
}

TEST_F(FixedValuesTest, FindersReturnUpTo64IdsByDefault) {
    role* a = stand(0, 100, 0);
    for (int i = 0; i < 12; ++i) stand(1, 200 + 10 * i, 30 * (i % 5));
    skill_script(4410,
                 "local me = ...\n"
                 "N1 = select('#', UnitFindNearTarget(me, 5000))\n"
                 "N2 = select('#', UnitFindFarTarget(me, 5000))\n"
                 "N3 = select('#', UnitFindLessHPTarget(me, 5000))\n"
                 "N4 = select('#', UnitFindMoreHPTarget(me, 5000))\n"
                 "N5 = select('#', UnitFindRandomTarget(me, 5000))\n"
                 "N6 = select('#', UnitFindNearTarget(me, 5000, 9))\n");
    skill* s = skill_new(4410, a, 0);
    ASSERT_EQ(skill_cast(s, a, 0), 0);
    for (const char* n : {"N1", "N2", "N3", "N4", "N5"}) EXPECT_EQ(global_int(s, n), 12) << n;
    EXPECT_EQ(global_int(s, "N6"), 9);
    skill_release(s);
}

TEST_F(FixedValuesTest, EffectTwoWorksInSinglePrecision) {
    // 99999999 is 100000000 in single precision: 1 percent of it is 1000000, where integer
    // arithmetic would give 999999. Detaching takes off exactly what was added.
    role* h = stand(0, 100, 0);
    stand(1, 500, 0);
    h->attack = 99999999;
    h->defense = 99999999;
    buffer_script(4420, "duration = 5\naddEffect(buffer, 2, 1, 1, 7)\n");
    buffer* b = buffer_new(4420, &bf, h->id, 0);
    buffer_attach(b, h->id);
    EXPECT_EQ(h->attack, 100999999);
    EXPECT_EQ(h->defense, 100999999);
    EXPECT_EQ(h->attack_speed, 107);
    EXPECT_EQ(role_remove_buffer(h, 4420), 1);
    EXPECT_EQ(h->attack, 99999999);
    EXPECT_EQ(h->defense, 99999999);
    EXPECT_EQ(h->attack_speed, 100);
}

TEST_F(FixedValuesTest, CounterSkillsByHitResult) {
    // Effects 6 and 7 choose p2 on a block before p3 on a critical hit, else p1.
    for (int id = 1; id <= 3; ++id)
        skill_script(4430 + id, "PlaySound('p" + std::to_string(id) + "')\n");
    role* h = stand(0, 100, 0);
    role* o = stand(1, 500, 0);
    h->hp = h->hpMax = 100000;
    h->defense = 0;
    struct Row {
        int32_t effect;
        int32_t crit_rate, de_block_rate;   // 100 always crits / blocks (rolls 0..100)
        const char* want;
    } rows[] = {
        {7, 100, 100, "playSound p2"}, {7, 100, 0, "playSound p3"}, {7, 0, 100, "playSound p2"},
        {7, 0, 0, "playSound p1"},     {6, 100, 100, "playSound p2"}, {6, 100, 0, "playSound p3"},
    };
    int32_t script = 4440;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.effect) + " " + std::to_string(r.crit_rate) + " " +
                     std::to_string(r.de_block_rate));
        buffer_script(++script, "duration = 10\naddEffect(buffer, " + std::to_string(r.effect) +
                                    ", 4431, 4432, 4433)\n");
        buffer* b = buffer_new(script, &bf, h->id, 0);
        buffer_attach(b, h->id);
        h->de_block_rate = r.de_block_rate;
        // Effect 7 answers an enemy's hit on the holder, effect 6 the holder's own bullet.
        role* from = r.effect == 7 ? o : h;
        from->stats.crit_rate = r.crit_rate;
        from->stats.crit_hurt = 200;
        from->stats.block_rate = 0;
        recording_hooks_install(&table);
        bullet* hit = bullet_new(&bf, 0, from->id, 10, 0, 0);
        buller_attach(hit, from, h, 0, 0);
        EXPECT_EQ(recording_hooks_lines_of("playSound"), (std::vector<std::string>{r.want}));
        battle_hooks_install(&table);
        EXPECT_EQ(role_remove_buffer(h, script), 1);
    }
}

TEST_F(FixedValuesTest, TemporarySkillsOfEffectTwelveCarryTheirFlags) {
    // The end of the buffer casts p1 with flag bits 0 to 2 (its bullets suppress counters), the
    // holder's death casts p2 with bits 0 and 1 only (its bullets do not).
    role* h = stand(0, 100, 0);
    role* o = stand(1, 500, 0);
    stand(0, 120, 0);  // keeps force 0 present when h dies
    skill_script(4450, "BulletFire(BulletCreate(" + std::to_string(h->id) + ", 1), " + std::to_string(h->id) +
                           ", " + std::to_string(o->id) + ", 1.0)\n");
    buffer_script(4451, "duration = 1\naddEffect(buffer, 12, 4450, 4450)\n");
    buffer* b = buffer_new(4451, &bf, h->id, 0);
    buffer_attach(b, h->id);
    ticks(70);  // the buffer ends 1.1 s after it was attached: p1
    ASSERT_EQ(g_fired_flags.size(), 1u);
    EXPECT_EQ(g_fired_flags[0] & BULLET_FLAG_NO_ATTACK_HANDLERS, BULLET_FLAG_NO_ATTACK_HANDLERS);
    buffer* c = buffer_new(4451, &bf, h->id, 0);
    buffer_attach(c, h->id);
    role_hurt(h, h->hp + 10, o->id, nullptr, nullptr, HIT_FLAG_REAL_VALUE);  // dies: p2
    ASSERT_EQ(g_fired_flags.size(), 2u);
    EXPECT_EQ(g_fired_flags[1] & BULLET_FLAG_NO_ATTACK_HANDLERS, 0);
    ticks(2);
}

TEST_F(FixedValuesTest, BulletBuffersDefaultToTheBulletsOwner) {
    // A copy's bullet is owned by the copy's source: BulletAddBuffer's default caster is that
    // owner, not the copy that cast it.
    role* a = stand(0, 100, 0);
    role* e = stand(1, 500, 0);
    role* c = role_copy(a, 0, 150, 0, 0, 0);
    role_enter(c, &bf);
    ASSERT_NE(c->id, a->id);
    buffer_script(4460, "duration = 3\naddEffect(buffer, 15, 1, 1)\n");
    skill_script(4461,
                 "local me = ...\n"
                 "local b = BulletCreate(me, 0, 1)\n"
                 "BulletAddBuffer(b, 4460)\n"
                 "BulletAddBuffer(b, 4460, " + std::to_string(e->id) + ")\n"
                 "BulletFire(b, me, " + std::to_string(e->id) + ", 0)\n");
    skill* s = skill_new(4461, c, 0);
    ASSERT_EQ(skill_cast(s, c, 0), 0);
    EXPECT_EQ(g_buffer_casters, (std::vector<int32_t>{a->id, e->id}));
    skill_release(s);
}

}  // namespace
