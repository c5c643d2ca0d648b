// Bullets and waves: flight and arrival, what an arrival applies, clones, and waves sweeping
// the line.
#include "skill_fixture.h"

#include "battlefield.h"

namespace {

// Fixture with A at x 100 and E at x 600. Defense and crit rate are zeroed so a 10-damage bullet
// takes exactly 10 hp, giving E 990.
class BulletTest : public SkillTest {
protected:
    role* A = nullptr;   // force 0, id 1, x 100
    role* E = nullptr;   // force 1, id 2, x 600
    void SetUp() override {
        SkillTest::SetUp();
        A = stand(0, 100, 0);
        E = stand(1, 600, 0);
        for (role* r : {A, E}) {
            r->stats.crit_rate = 0;
            r->defense = 0;
        }
    }
};

// A flight time of zero or less lands in the same tick with no bulletFire line. Any positive time
// fires first and lands in a later tick; even 0.01 s lands in tick 1. %s stands for the bullet's
// serial.
TEST_F(BulletTest, FlightTimes) {
    struct Row {
        float seconds;
        std::vector<std::string> want;
    } rows[] = {
        {0.0f, {"0 roleSetHP 2 990", "0 roleHit 2"}},
        {-1.0f, {"0 roleSetHP 2 990", "0 roleHit 2"}},
        {0.4f, {"0 bulletFire %s 2", "25 roleSetHP 2 990", "25 roleHit 2"}},
        {0.01f, {"0 bulletFire %s 2", "1 roleSetHP 2 990", "1 roleHit 2"}},
    };
    for (const Row& r : rows) {
        scheduler_reset();
        tick_log().clear();
        E->hp = 1000;
        bullet* b = bullet_new(&bf, BULLET_ARROW, A->id, 10, 0, 0);
        std::string serial = std::to_string(b->serial);
        buller_attach(b, A, E, r.seconds, 1);
        ticks(30);
        std::vector<std::string> want = r.want;
        for (std::string& w : want)
            if (size_t at = w.find("%s"); at != std::string::npos) w.replace(at, 2, serial);
        EXPECT_EQ(tick_log(), want) << r.seconds;
        // Every row's bullet is gone from the battlefield once it has arrived.
        EXPECT_EQ(bf.bullets, nullptr);
    }
}

TEST_F(BulletTest, ArrivalAppliesDamageLifeStealHealPowerAndBuffers) {
    buffer_script(5001, "addEffect(buffer, 15, 3)\nduration = 10\n");
    A->stats.healthsteal = 50;
    A->hp = 500;
    E->hp = 1000;
    int32_t attack = E->attack;
    // Damage 35, heal 0, power 20. E drops to 965, and A gains 17, which is 50 % of 35 (17.5) cut
    // to a whole number. Each of the two type-15 buffers adds 3 attack, so E's attack rises by 6.
    bullet* b = bullet_new(&bf, BULLET_PLAIN, A->id, 35, 0, 20);
    bullet_add_buffer(b, buffer_new(5001, &bf, A->id, 0));
    bullet_add_buffer(b, buffer_new(5001, &bf, A->id, 0));
    // hit_back, hit_position and hit_scale come back as "back", 1 and 2 in the roleAddEffect line.
    strcpy(b->hit_back, "back");
    b->hit_position = 1;
    b->hit_scale = 2;
    recording_hooks_clear();
    buller_attach(b, A, E, 0, 0);
    EXPECT_EQ(E->hp, 965);
    EXPECT_EQ(A->hp, 517);   // 50 % of the 35 dealt
    EXPECT_EQ(E->power, 20);
    EXPECT_EQ(E->attack, attack + 6);
    EXPECT_EQ(lines("roleAddEffect"), std::vector<std::string>{"roleAddEffect 2 hit back 0.4 1 2 0"});
    EXPECT_EQ(lines("roleShowHealth"), std::vector<std::string>{"roleShowHealth 1 17 128"});
    EXPECT_EQ(lines("roleHit").size(), 1u);

    // Real value ignores defense; no hurt action skips roleHit; heal only.
    E->defense = 1000;
    // Despite 1000 defense the real-value flag deals the full 10. The heal of 7 is added, and the
    // no-hurt-action flag sends no roleHit.
    b = bullet_new(&bf, BULLET_PLAIN, A->id, 10, 7, 0);
    b->flags = BULLET_FLAG_REAL_VALUE | BULLET_FLAG_NO_HURT_ACTION;
    recording_hooks_clear();
    buller_attach(b, A, E, 0, 0);
    EXPECT_EQ(E->hp, 965 - 10 + 7);
    EXPECT_TRUE(lines("roleHit").empty());
}

TEST_F(BulletTest, LifeStealBeyondInt64HealsTheCasterToItsMaximum) {
    // Found by fuzzing: a life steal rate and a critical hit from a setup's extremes made the
    // stolen share overflow its conversion to int64.
    A->stats.healthsteal = INT32_MAX;
    A->stats.crit_rate = 1000;   // always critical
    A->stats.crit_hurt = INT32_MAX;
    A->hp = 10;
    A->hpMax = 1000;
    // The expected loss is the damage times crit_hurt as a percentage: INT32_MAX × INT32_MAX /
    // 100, which still fits in int64. Life steal of INT32_MAX percent of that cannot fit, so A is
    // only raised to its hpMax of 1000.
    E->hp = E->hpMax = INT64_MAX;
    bullet* b = bullet_new(&bf, BULLET_PLAIN, A->id, INT32_MAX, 0, 0);
    buller_attach(b, A, E, 0, 0);
    EXPECT_EQ(A->hp, 1000);
    EXPECT_EQ(E->hp, INT64_MAX - static_cast<int64_t>(INT32_MAX) * INT32_MAX / 100);
}

TEST_F(BulletTest, ATargetGoneBeforeArrivalOnlyGivesBackWhatTheBulletHeld) {
    buffer_script(5002, "addEffect(buffer, 16)\nduration = 10\n");
    // The bullet holds the record slot and a buffer. With the cast ended and E gone before the 0.4
    // s arrival, the arrival only updates and finishes the record, and the buffer is released
    // instead of attached.
    int32_t slot = record_next_id(&bf, A->id, "shot");
    bullet* b = bullet_new(&bf, BULLET_ARROW, A->id, 50, 0, 0);
    bullet_set_record(b, slot);
    bullet_add_buffer(b, buffer_new(5002, &bf, A->id, 0));
    buller_attach(b, A, E, 0.4f, 0);
    record_reduce(slot, 0, 0);   // the cast that made it ends
    role_leave(E);
    recording_hooks_clear();
    ticks(30);
    EXPECT_TRUE(lines("roleHit").empty());
    EXPECT_EQ(lines("skillUpdateRecord"), std::vector<std::string>{"skillUpdateRecord 1 0 0"});
    EXPECT_EQ(lines("skillFinishRecord"), std::vector<std::string>{"skillFinishRecord 1"});
    EXPECT_TRUE(lines("roleAddBuffer").empty());
    EXPECT_EQ(buffer_live_count(), 0);   // E itself was released by its timer meanwhile
}

// E holds an attack-handler buffer that plays "counter" when it is hit. The handler runs for a
// plain hit of 10, but not when the flag suppresses it or when the bullet only heals (damage 0).
TEST_F(BulletTest, AttackHandlersRunUnlessTheBulletSuppressesThem) {
    skill_script(5100, "PlaySound('counter')\n");
    buffer_script(5003, "addEffect(buffer, 7, 5100)\nduration = 10\n");
    buffer_attach(buffer_new(5003, &bf, E->id, 0), E->id);
    struct Row {
        int32_t flags;
        int32_t damage;
        size_t counters;
    } rows[] = {{0, 10, 1}, {BULLET_FLAG_NO_ATTACK_HANDLERS, 10, 0}, {0, 0, 0}};
    for (const Row& r : rows) {
        recording_hooks_clear();
        bullet* b = bullet_new(&bf, BULLET_PLAIN, A->id, r.damage, 5, 0);
        b->flags = r.flags;
        buller_attach(b, A, E, 0, 0);
        EXPECT_EQ(lines("playSound").size(), r.counters) << r.flags << " " << r.damage;
    }
}

TEST_F(BulletTest, CloneCopiesTheDisplayAndTheBuffers) {
    buffer_script(5004, "addEffect(buffer, 15, 1)\nduration = 10\n");
    bullet* b = bullet_new(&bf, BULLET_FIREBALL, A->id, 10, 2, 3);
    strcpy(b->display_name, "fire");
    strcpy(b->display_name4, "four");
    b->display_scale2 = 1.5f;
    b->tail_disabled = 1;
    b->flags = BULLET_FLAG_REAL_VALUE;
    b->target = 2;
    bullet_set_record(b, record_next_id(&bf, A->id, "r"));
    bullet_add_buffer(b, buffer_new(5004, &bf, A->id, 0));
    // The clone copies the kind, owner, numbers and display fields, and the default hit_front is
    // "hit". Flags, target and record are not copied (0, 0, -1). Its buffer is a separate
    // one-element ring whose next is itself.
    bullet* c = bullet_clone(b);
    EXPECT_NE(c->serial, b->serial);
    EXPECT_EQ(c->kind, BULLET_FIREBALL);
    EXPECT_EQ(c->owner, b->owner);
    EXPECT_EQ(c->damage, 10);
    EXPECT_EQ(c->heal, 2);
    EXPECT_EQ(c->power, 3);
    EXPECT_STREQ(c->display_name, "fire");
    EXPECT_STREQ(c->display_name4, "four");
    EXPECT_STREQ(c->hit_front, "hit");
    EXPECT_FLOAT_EQ(c->display_scale2, 1.5f);
    EXPECT_EQ(c->tail_disabled, 1);
    EXPECT_EQ(c->flags, 0);
    EXPECT_EQ(c->target, 0);
    EXPECT_EQ(c->record, -1);
    ASSERT_TRUE(c->buffers);
    EXPECT_NE(c->buffers, b->buffers);
    EXPECT_EQ(c->buffers->next, c->buffers);
    EXPECT_EQ(c->buffers->effects_head->p1, 1);
    bullet_release(c);
    bullet_release(b);
    // The record stays active after both bullets are released, and record_cleanup clears it.
    EXPECT_EQ(record_get(1)->active, 1);
    record_cleanup();
}

// ---------------------------------------------------------------------------------------------
// Waves

class WaveTest : public SkillTest {
protected:
    // Units in stand order, ids 1 to 5: the owner at 100, a friend at 0, and enemies at 400, 700
    // and 1000.
    std::vector<role*> units;
    void SetUp() override {
        SkillTest::SetUp();
        // The owner (id 1) at 100, a friend on the start (0), enemies at 400, 700 and on the end.
        for (auto [force, x] : std::vector<std::pair<int32_t, int32_t>>{{0, 100}, {0, 0}, {1, 400}, {1, 700}, {1, 1000}}) {
            role* r = stand(force, x, 0);
            r->stats.crit_rate = 0;
            r->defense = 0;
            units.push_back(r);
        }
    }
    // Keeps only the roleHit lines of the tick log, each led by its tick number.
    std::vector<std::string> hits() {
        std::vector<std::string> out;
        for (const std::string& l : tick_log())
            if (l.find(" roleHit ") != std::string::npos) out.push_back(l);
        return out;
    }
};

TEST_F(WaveTest, SweepsEveryUnitOnceAndEndsOnArrival) {
    buffer_script(5005, "addEffect(buffer, 15, 2)\nduration = 10\n");
    // The effect name is kept to its first 31 characters.
    wave* w = wave_new(&bf, 1, "a_wave_effect_name_that_is_far_too_long_for_the_field");
    EXPECT_EQ(std::string(w->effect), "a_wave_effect_name_that_is_far_");
    bullet* harm = bullet_new(&bf, BULLET_PLAIN, 1, 10, 0, 0);
    bullet_add_buffer(harm, buffer_new(5005, &bf, 1, 0));
    wave_add_harm_bullet(w, harm);
    wave_add_help_bullet(w, bullet_new(&bf, BULLET_PLAIN, 1, 0, 5, 0));
    // Speed 300 moves 5 pixels a tick. After 199 ticks the front is at 995, and tick 200 reaches
    // 1000 and ends the wave.
    w->speed = 300;
    scheduler_reset();
    wave_attach(w);
    EXPECT_EQ(lines("waveCreate").size(), 1u);
    ticks(199);
    EXPECT_EQ(wave_live_count(), 1);
    EXPECT_EQ(w->front, 995);
    ticks(1);
    EXPECT_EQ(wave_live_count(), 0);
    EXPECT_EQ(bf.waves, nullptr);
    // 5 pixels a tick: the unit on the start in tick 1, 100 in tick 21, 400 in 81, 700 in 141;
    // the one on the end never.
    EXPECT_EQ(hits(), (std::vector<std::string>{"1 roleHit 2", "21 roleHit 1", "81 roleHit 3", "141 roleHit 4"}));
    // The help bullet hits the owner's side and the harm bullet hits the enemies. The friend's
    // heal of 5 stops at its hp maximum.
    EXPECT_EQ(units[1]->hp, 1000);   // healed, capped
    EXPECT_EQ(units[2]->hp, 990);
    EXPECT_EQ(units[4]->hp, 1000);
    // Each enemy got its own copy of the template's buffer.
    for (role* r : {units[2], units[3]}) {
        ASSERT_TRUE(r->buffers);
        EXPECT_EQ(r->buffers->next, r->buffers);
    }
    EXPECT_NE(units[2]->buffers, units[3]->buffers);
    EXPECT_EQ(units[4]->buffers, nullptr);
}

TEST_F(WaveTest, BackwardsAndStandingWaves) {
    // From 1000 down to 0 for the other force's enemies (force 0 for a wave of unit 3).
    wave* w = wave_new(&bf, 3, nullptr);
    // Unit 3 is on force 1, so the wave's force is 1 and it harms force 0. At 1000 a second it
    // moves 1000/60 pixels a tick and reaches the owner at 100 in tick 54. It ends at 0 before
    // touching the friend standing there.
    EXPECT_EQ(w->owner_force, 1);
    wave_add_harm_bullet(w, bullet_new(&bf, BULLET_PLAIN, 3, 10, 0, 0));
    w->from = 1000;
    w->to = 0;
    w->speed = 1000;
    scheduler_reset();
    wave_attach(w);
    ticks(70);
    EXPECT_EQ(hits(), (std::vector<std::string>{"54 roleHit 1"}));
    EXPECT_EQ(wave_live_count(), 0);

    // Speed 0 never moves and stays until the battle ends.
    w = wave_new(&bf, 1, "still");
    wave_add_harm_bullet(w, bullet_new(&bf, BULLET_PLAIN, 1, 10, 0, 0));
    // Speed 0 leaves the front where it started, so nothing is hit and the wave stays in the
    // battlefield list.
    w->speed = 0;
    tick_log().clear();
    wave_attach(w);
    ticks(100);
    EXPECT_TRUE(hits().empty());
    EXPECT_EQ(wave_live_count(), 1);
    EXPECT_EQ(bf.waves, w);
}

TEST_F(WaveTest, ScriptedWaveDefaults) {
    // WaveCreate with only an owner sweeps from 0 to 1000 at 1000 with an empty effect. WaveFire
    // attaches it to the battlefield.
    skill_script(5201, "W = WaveCreate(1)\nWaveFire(W)\n");
    skill* s = skill_new(5201, units[0], 0);
    EXPECT_EQ(skill_cast(s, units[0], 0), 0);
    lua_getglobal(s->host.L, "W");
    // The global holds a userdata handle, which wave_from_handle turns back into the wave.
    wave* w = wave_from_handle(lua_touserdata(s->host.L, -1));
    lua_pop(s->host.L, 1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->from, 0);
    EXPECT_EQ(w->to, 1000);
    EXPECT_EQ(w->speed, 1000);
    EXPECT_EQ(w->owner, 1);
    EXPECT_EQ(w->owner_force, 0);
    EXPECT_STREQ(w->effect, "");
    EXPECT_EQ(bf.waves, w);
    skill_release(s);
}

TEST_F(WaveTest, ScriptedWave) {
    skill_script(5200,
                 "local me = ...\n"
                 "local w = WaveCreate(me, 'wave_fx')\n"
                 "local b = BulletCreate(me, 20)\n"
                 "WaveAddBullet(w, b)\n"
                 "WaveAddBullet(w, b, false)\n"   // already held by the wave: ignored
                 "BulletFire(b, me, 3, 0)\n"      // so is firing it
                 "BulletRelease(b)\n"
                 "R = WaveAddBullet(w, BulletCreate(me, 0, 3), false) == w\n"
                 "WaveFire(w, 0, 800)\n"
                 "WaveFire(w, 0, 100)\n");       // a second start is ignored
    // The wave holds the harm bullet, so the second add, the BulletFire and the BulletRelease of
    // it are all ignored. R checks that WaveAddBullet returns the wave. Only the first WaveFire,
    // from 0 to 800, takes effect.
    skill* s = skill_new(5200, units[0], 0);
    scheduler_reset();
    EXPECT_EQ(skill_cast(s, units[0], 0), 0);
    lua_getglobal(s->host.L, "R");
    EXPECT_TRUE(lua_toboolean(s->host.L, -1));
    lua_pop(s->host.L, 1);
    ticks(60);
    EXPECT_EQ(hits(), (std::vector<std::string>{"1 roleHit 2", "7 roleHit 1", "25 roleHit 3", "43 roleHit 4"}));
    EXPECT_EQ(wave_live_count(), 0);
    skill_release(s);
}

}  // namespace
