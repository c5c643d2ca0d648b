// What scripts hold of the core: bullet and wave handles name only their own kind, and a script
// that rewrites its coroutine's environment cannot make the core drop a reference it does not own.
#include "skill_fixture.h"

namespace {

class HandleTest : public SkillTest {
protected:
    role* A = nullptr;
    role* E = nullptr;
    void SetUp() override {
        SkillTest::SetUp();
        A = stand(0, 100, 0);
        E = stand(1, 400, 0);
    }
};

// Brings the bullet and wave serial counters level, so that the next bullet and the next wave get
// the same serial: handles that were plain serials would then name each other.
void level_serials(battlefield* bf) {
    for (int guard = 0; guard < 1000000; ++guard) {
        bullet* b = bullet_new(bf, 0, 0, 0, 0, 0);
        wave* w = wave_new(bf, 0, nullptr);
        int32_t bs = b->serial, ws = w->serial;
        bullet_release(b);
        wave_release(w);
        if (bs == ws) return;
        // Catch the one that is behind up with the other.
        while (bs < ws) {
            bullet* x = bullet_new(bf, 0, 0, 0, 0, 0);
            bs = x->serial;
            bullet_release(x);
        }
        while (ws < bs) {
            wave* x = wave_new(bf, 0, nullptr);
            ws = x->serial;
            wave_release(x);
        }
        if (bs == ws) return;
    }
}

TEST_F(HandleTest, BulletAndWaveHandlesOnlyNameTheirOwnKind) {
    level_serials(&bf);
    skill_script(2950,
                 "local me = ...\n"
                 "B, W = {}, {}\n"
                 "for i = 1, 8 do B[i] = BulletCreate(me, 1); W[i] = WaveCreate(me) end\n"
                 // A wave handle given where a bullet is expected names no bullet, and the other
                 // way round.
                 "for i = 1, 8 do BulletRelease(W[i]); BulletFire(W[i], me, me, 0) end\n"
                 "for i = 1, 8 do WaveFire(B[i]); WaveAddBullet(B[i], B[i]) end\n"
                 "N = 0\n"
                 "for i = 1, 8 do if BulletDisableTail(B[i]) then N = N + 1 end end\n"
                 "M = 0\n"
                 "for i = 1, 8 do if WaveAddBullet(W[i], nil) then M = M + 1 end end\n"
                 "for i = 1, 8 do BulletRelease(B[i]) end\n");
    int32_t bullets = bullet_live_count();
    int32_t waves = wave_live_count();
    skill* s = skill_new(2950, A, 0);
    ASSERT_TRUE(s && s->host.L);
    EXPECT_EQ(skill_cast(s, A, A->range), 0);
    EXPECT_EQ(global_int(s, "N"), 8) << "a bullet was freed or fired through a wave's handle";
    EXPECT_EQ(global_int(s, "M"), 8) << "a wave was started through a bullet's handle";
    EXPECT_EQ(bullet_live_count(), bullets);
    EXPECT_EQ(wave_live_count(), waves + 8);
    EXPECT_EQ(A->hp, A->hpMax);
    EXPECT_EQ(bf.waves, nullptr);
    skill_release(s);
    // The waves that were never fired are the battle's to free at its end.
    battlefield_release(&bf);
    released = true;
    EXPECT_EQ(wave_live_count(), waves);
}

TEST_F(HandleTest, ARewrittenSecondEnvironmentSlotBreaksNoSkill) {
    // Slot [2] names the coroutine's registry reference; a script that writes there (any number,
    // the reference of its own chunk included) must not make the core drop that reference.
    skill_script(2951,
                 "local env = getfenv(0)\n"
                 "COUNT = (COUNT or 0) + 1\n"
                 "for r = 1, 8 do env[2] = r end\n");
    skill* s = skill_new(2951, A, 0);
    ASSERT_TRUE(s && s->host.L);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(skill_cast(s, A, 0), 0) << "cast " << i;
    EXPECT_EQ(global_int(s, "COUNT"), 5);
    // And a yielded coroutine that rewrote the slot is released cleanly when cast again.
    skill_script(2952, "getfenv(0)[2] = 1\nUnitPlay(..., attack1, 1)\nDONE = (DONE or 0) + 1\n");
    skill* t = skill_new(2952, A, 0);
    ASSERT_TRUE(t && t->host.L);
    role_set_casting_skill(A, t);
    EXPECT_EQ(skill_cast(t, A, 0), 1);
    EXPECT_EQ(skill_cast(t, A, 0), 1);
    EXPECT_EQ(skill_resume(t, 0), 0);
    EXPECT_EQ(global_int(t, "DONE"), 1);
    role_set_casting_skill(A, nullptr);  // releases t: neither of A's own skills
    skill_release(s);
}

}  // namespace

namespace {

TEST_F(HandleTest, UnfiredBulletsAndWavesAreFreedWithTheBattleWithoutReports) {
    // A script that makes a bullet and a wave with templates and never fires them: the battle
    // frees them when it is released, after it has finished its damage records, so nothing more
    // is reported for them.
    skill_script(2953,
                 "local me = ...\n"
                 "EnableRecord('kept')\n"
                 "B = BulletCreate(me, 5)\n"
                 "local w = WaveCreate(me)\n"
                 "WaveAddBullet(w, BulletCreate(me, 7))\n");
    int32_t bullets = bullet_live_count();
    int32_t waves = wave_live_count();
    skill* s = skill_new(2953, A, 0);
    ASSERT_TRUE(s && s->host.L);
    EXPECT_EQ(skill_cast(s, A, 0), 0);
    EXPECT_EQ(bullet_live_count(), bullets + 2);
    EXPECT_EQ(wave_live_count(), waves + 1);
    skill_release(s);
    recording_hooks_clear();
    battlefield_release(&bf);
    released = true;
    EXPECT_EQ(bullet_live_count(), bullets);
    EXPECT_EQ(wave_live_count(), waves);
    EXPECT_TRUE(recording_hooks_lines_of("skillUpdateRecord").empty());
    EXPECT_TRUE(recording_hooks_lines_of("skillFinishRecord").empty());
}

}  // namespace
