// The skill-script API: every function with its defaults, through small scripts and the
// recording hooks.
#include "skill_fixture.h"

#include <functional>

#include "random.h"

namespace {

// Call counts per event type, indexed by the type value itself, so each type registered with
// on_event must be below 9.
int g_events[9];
int32_t g_last_a = 0;
// Counts each event under its type and keeps its first integer argument, so after several events
// g_last_a holds the latest one's.
void on_event(int32_t type, int32_t a, int32_t, void*, void*) {
    ++g_events[type];
    g_last_a = a;
}

// Four units on one line for the script tests: two of force 0 at x 100 and 200, and two of force 1
// at x 400 and 700, the last at y 30.
class ApiTest : public SkillTest {
protected:
    role* A = nullptr;   // the caster, force 0, id 1
    role* F = nullptr;   // a friend, force 0, id 2
    role* E1 = nullptr;  // enemies, force 1, ids 3 and 4
    role* E2 = nullptr;
    int32_t next_id = 2000;

    // Crit rate and defense are zeroed on all four units so that damage and healing in the scripts
    // come out as exactly the numbers passed.
    void SetUp() override {
        SkillTest::SetUp();
        A = stand(0, 100, 0);
        F = stand(0, 200, 0);
        E1 = stand(1, 400, 0);
        E2 = stand(1, 700, 30);
        for (role* r : {A, F, E1, E2}) {
            r->stats.crit_rate = 0;
            r->defense = 0;
        }
    }

    // Runs body as a one-off skill of A and returns the skill (released at the end of the test).
    skill* run(const std::string& body, int32_t expect = 0, int32_t flags = 0) {
        // Each call registers its body under a new id counting up from 2000, so the scripts of one
        // test never share a skill id.
        int32_t id = next_id++;
        skill_script(id, body);
        skill* s = skill_new(id, A, 0);
        EXPECT_TRUE(s && s->host.L) << body;
        // The flags are ORed in before skill_cast, so the script runs with them.
        s->flags |= flags;
        // The cast is at A's own range and must return expect: the tests pass 0 for a script that
        // finishes, 1 for one that yields and -1 for one that raises.
        EXPECT_EQ(skill_cast(s, A, A->range), expect) << body;
        made.push_back(s);
        return s;
    }
    // Releases every skill that run made, after the test has read the script results.
    void TearDown() override {
        for (skill* s : made) skill_release(s);
        SkillTest::TearDown();
    }
    std::vector<skill*> made;

    // Reads a Lua global holding a bullet handle and maps it back to the bullet; the pop leaves
    // the skill's Lua stack as it was.
    bullet* global_bullet(skill* s, const char* name) {
        lua_getglobal(s->host.L, name);
        bullet* b = bullet_from_handle(lua_touserdata(s->host.L, -1));
        lua_pop(s->host.L, 1);
        return b;
    }
};

TEST_F(ApiTest, UnitQueries) {
    // Each value lies outside what the queries return: attack -5 reads 0, hp 1500 over hpMax 1000
    // reads 1000, hp -3 reads 0, and power 150 reads 100.
    E1->attack = -5;
    E2->defense = 77;
    E1->hp = 1500;
    E1->hpMax = 1000;
    E2->hp = -3;
    E1->power = 150;
    // UnitDistance from A at x 100 gives 300 to E1 at 400 and 600 to E2 at 700; E2's y of 30 does
    // not show in the integer result.
    skill* s = run(
        "R1 = UnitIsExist(3); R2 = UnitIsExist(99)\n"
        "ATK = UnitAttack(3); ATK0 = UnitAttack(99)\n"
        "DEF = UnitDefense(4); DEF0 = UnitDefense(99)\n"
        "HP = UnitHealth(3); HPNEG = UnitHealth(4); HP0 = UnitHealth(99)\n"
        "HPM = UnitHealthMax(3); HPM0 = UnitHealthMax(99)\n"
        "POW = UnitPower(3); POW0 = UnitPower(99)\n"
        "DIST = UnitDistance(1, 3); DIST2 = UnitDistance(1, 4); DIST0 = UnitDistance(1, 99)\n"
        "PX, PY = UnitPosition(4); MX, MY = UnitPosition(99)\n"
        "FORCE = UnitForce(3); FORCE0 = UnitForce(99)\n"
        "N1, N2 = UnitSkillList(1); NM = select('#', UnitSkillList(99))\n");
    // For a missing unit the numeric queries give 0, UnitForce gives -1, UnitSkillList returns no
    // values, and UnitIsExist gives -999, the value global_int reads for a global left nil.
    struct Row {
        const char* name;
        long long want;
    } rows[] = {
        {"R1", 3},     {"R2", -999},  {"ATK", 0},    {"ATK0", 0},   {"DEF", 77},  {"DEF0", 0},
        {"HP", 1000},  {"HPNEG", 0},  {"HP0", 0},    {"HPM", 1000}, {"HPM0", 0},  {"POW", 100},
        {"POW0", 0},   {"DIST", 300}, {"DIST2", 600}, {"DIST0", 0}, {"PX", 700},  {"PY", 30},
        {"MX", 0},     {"MY", 0},     {"FORCE", 1},  {"FORCE0", -1}, {"N1", 0},  {"N2", 0},
        {"NM", 0},
    };
    for (const Row& r : rows) EXPECT_EQ(global_int(s, r.name), r.want) << r.name;
}

TEST_F(ApiTest, AppearanceAndProperty) {
    // A weapon_id of 0 reads back as nil (-999), while the other appearance ids are passed
    // through.
    E1->appearance.body_id = 5;
    E1->appearance.mounts_id = 2;
    snprintf(E1->appearance.mounts_type, sizeof E1->appearance.mounts_type, "cat");
    E1->appearance.weapon_id = 0;
    E1->appearance.quality = 4;
    snprintf(E1->name, sizeof E1->name, "Zhao");
    // hp and hpMax above the int32 range come out of UnitProperty as their low 32 bits, as the
    // expected values compute.
    E1->hp = 5000000000LL;
    E1->hpMax = 5000000001LL;
    E1->stats.healthsteal = 9;
    // Only A has a normal skill, so E1's skill_normal is nil and A's reads 31; neither unit has a
    // special skill.
    A->normal_skill.id = 31;
    skill* s = run(
        "local a = UnitAppearance(3)\n"
        "AB, AM, AMT, AW = a.body_id, a.mounts_id, a.mounts_type, a.weapon_id\n"
        "NA = select('#', UnitAppearance(99))\n"
        "local p = UnitProperty(3)\n"
        "PID, PNAME, PQ, PX, PHP, PHPM, PST = p.id, p.name, p.quality, p.x, p.hp, p.hpMax, p.healthsteal\n"
        "PW, PSN = p.weapon_type, p.skill_normal\n"
        "local q = UnitProperty(1)\n"
        "QSN, QSS = q.skill_normal, q.skill_special\n"
        "NP = select('#', UnitProperty())\n");
    EXPECT_EQ(global_int(s, "AB"), 5);
    EXPECT_EQ(global_int(s, "AM"), 2);
    EXPECT_EQ(global_text(s, "AMT"), "cat");
    EXPECT_EQ(global_int(s, "AW"), -999);
    // UnitAppearance of a missing unit and UnitProperty with no argument both return no values at
    // all, not a nil.
    EXPECT_EQ(global_int(s, "NA"), 0);
    EXPECT_EQ(global_int(s, "PID"), 3);
    EXPECT_EQ(global_text(s, "PNAME"), "Zhao");
    EXPECT_EQ(global_int(s, "PQ"), 4);
    EXPECT_EQ(global_int(s, "PX"), 400);
    EXPECT_EQ(global_int(s, "PHP"), static_cast<int32_t>(5000000000LL & 0xffffffff));
    EXPECT_EQ(global_int(s, "PHPM"), static_cast<int32_t>(5000000001LL & 0xffffffff));
    EXPECT_EQ(global_int(s, "PST"), 9);
    // global_text reads the nil weapon_type as "<nil>".
    EXPECT_EQ(global_text(s, "PW"), "<nil>");
    EXPECT_EQ(global_int(s, "PSN"), -999);
    EXPECT_EQ(global_int(s, "QSN"), 31);
    EXPECT_EQ(global_int(s, "QSS"), -999);
    EXPECT_EQ(global_int(s, "NP"), 0);
}

// E1 starts at 900 hp so that -100 and then +50 leave it at 850.
TEST_F(ApiTest, HealthPowerAndEffects) {
    E1->hp = 900;
    skill* s = run(
        "R0 = UnitChangeHealth(3, 0)\n"
        "R1 = UnitChangeHealth(3, -100)\n"
        "UnitChangeHealth(3, 50, 2)\n"
        "UnitChangeHealth(4, -10.9, 0, 1)\n"
        "RM = UnitChangeHealth(99, -10)\n"
        "RP = UnitChangePower(3, 30)\n"
        "UnitAddEffect(3)\n"
        "UnitAddEffect(4, 'f', 'b', 1.5, 7, 2)\n"
        "RE = UnitAddEffect(99, 'x')\n");
    // UnitChangeHealth returns the unit id, even for a change of 0 and for the missing unit 99.
    EXPECT_EQ(global_int(s, "R0"), 3);
    EXPECT_EQ(global_int(s, "R1"), 3);
    EXPECT_EQ(global_int(s, "RM"), 99);
    EXPECT_EQ(global_int(s, "RP"), 3);
    // The hurt of -10.9 shows as 10 because the fraction is dropped before the hook sees it.
    EXPECT_EQ(lines("roleShowHurt"), (std::vector<std::string>{"roleShowHurt 3 100 0", "roleShowHurt 4 10 0"}));
    EXPECT_EQ(lines("roleShowHealth"), std::vector<std::string>{"roleShowHealth 3 50 128"});
    EXPECT_EQ(E1->hp, 850);
    EXPECT_EQ(E1->power, 30);
    // The caster is the default attacker; healers are counted by the id given.
    EXPECT_EQ(bf.statistics[0].damage, 110);
    EXPECT_EQ(bf.statistics[1].heal, 50);
    // Called with only a unit id, UnitAddEffect fills the record with empty names and defaults; RE
    // for the missing unit adds no record.
    EXPECT_EQ(lines("roleAddEffect"),
              (std::vector<std::string>{"roleAddEffect 3   0 0 1 0", "roleAddEffect 4 f b 1.5 0 2 0"}));
}

// Buffer 3001 applies effect 15 with its initial value and owner, and lasts for 10.
TEST_F(ApiTest, BuffersOfUnits) {
    // The buffer shows its owner and initial value through effect 15 (attack and defense).
    buffer_script(3001, "addEffect(buffer, 15, initValue, owner)\nduration = 10\n");
    // E1's attack starts at 0 so that any value the buffers leave behind would show.
    E1->attack = 0;
    skill* s = run(
        "R1 = UnitAddBuffer(3, 3001)\n"
        "UnitAddBuffer(3, 3001, 2, 50)\n"
        "RM = UnitAddBuffer(99, 3001)\n"
        "local l = UnitBufferList(3)\n"
        "HAS = l[3001] and 1 or 0\n"
        "NL = 0; for _ in pairs(UnitBufferList(99)) do NL = NL + 1 end\n"
        "RB0 = UnitRemoveBuffer(3)\n"
        "RB1 = UnitRemoveBuffer(3, 3001)\n"
        "RB2 = UnitRemoveBuffer(3, 3001)\n");
    // UnitAddBuffer returns the unit id, for the missing unit 99 as well, and UnitBufferList of a
    // missing unit is an empty table.
    EXPECT_EQ(global_int(s, "R1"), 3);
    EXPECT_EQ(global_int(s, "RM"), 99);
    EXPECT_EQ(global_int(s, "HAS"), 1);
    EXPECT_EQ(global_int(s, "NL"), 0);
    // UnitRemoveBuffer without a buffer id removes nothing and returns 0. With 3001 it returns 2,
    // the two copies attached above, and a second call finds none.
    EXPECT_EQ(global_int(s, "RB0"), 0);
    EXPECT_EQ(global_int(s, "RB1"), 2);
    EXPECT_EQ(global_int(s, "RB2"), 0);
    // Attached: +0/+1 and +50/+2; detached again: back to 0/0.
    EXPECT_EQ(lines("roleAddBuffer").size(), 2u);
    EXPECT_EQ(lines("roleRemoveBuffer").size(), 2u);
    EXPECT_EQ(E1->attack, 0);
    EXPECT_EQ(E1->defense, 0);
    // Without removal the values stay.
    int32_t before = E2->attack;
    // This run attaches the buffer to E2 and never removes it, so its +50 attack and +2 defense
    // remain.
    run("UnitAddBuffer(4, 3001, 2, 50)\n");
    EXPECT_EQ(E2->attack, before + 50);
    EXPECT_EQ(E2->defense, 2);
}

TEST_F(ApiTest, PlayCopyAndFinders) {
    // UnitPlay returns at once for a skill that must not play, and for a missing unit.
    skill* s = run("UnitPlay(1, attack1, 1)\nUnitPlay(99, attack1, 1)\nX = 1\n", 0, SKILL_FLAG_NO_PLAY);
    EXPECT_EQ(global_int(s, "X"), 1);
    // Without the flag UnitPlay yields: the cast returns 1 and X stays nil until skill_resume
    // finishes the script, after which UnitPlay's result R is 0.
    s = run("R = UnitPlay(1, 'skill2', 2)\nX = 1\n", 1);
    EXPECT_EQ(global_int(s, "X"), -999);
    EXPECT_TRUE(lines("roleCastSpell").empty());   // A has no casting skill: nothing plays
    EXPECT_EQ(skill_resume(s, 0), 0);
    EXPECT_EQ(global_int(s, "X"), 1);
    EXPECT_EQ(global_int(s, "R"), 0);

    s = run(
        "C1 = UnitCopy(1)\n"
        "C2 = UnitCopy(3, 10, 20, 'ignored', 0, 41, 42)\n"
        "NC = select('#', UnitCopy(99))\n");
    // UnitCopy returns the new unit's id, which is looked up here on the battlefield.
    role* c1 = battlefield_get_role(&bf, static_cast<int32_t>(global_int(s, "C1")));
    role* c2 = battlefield_get_role(&bf, static_cast<int32_t>(global_int(s, "C2")));
    ASSERT_TRUE(c1 && c2);
    // The copy of A takes the next free id, 5, stands 100 behind A at x 0, keeps A's force and
    // records A as its source.
    EXPECT_EQ(c1->id, 5);
    EXPECT_EQ(c1->x, 0);
    EXPECT_EQ(c1->force, 0);
    EXPECT_EQ(c1->source, 1);
    // The explicit x and y place this copy at 10, 20; the force argument 0 overrides E1's force of
    // 1, and 41 becomes its normal skill.
    EXPECT_EQ(c2->x, 10);
    EXPECT_EQ(c2->y, 20);
    EXPECT_EQ(c2->force, 0);
    EXPECT_EQ(c2->normal_skill.skill ? c2->normal_skill.skill->id : 0, 41);
    EXPECT_EQ(global_int(s, "NC"), 0);
    // The copies leave the field here and are freed one tick later, so they are gone before the
    // finder queries run.
    role_leave(c1);
    role_leave(c2);
    ticks(1);   // their timers release them

    // E2's hp is lowered to 500 so that the less-HP and more-HP finders have a clear order: E2,
    // then E1.
    E2->hp = 500;
    // The draw count is sampled before the finders so that only their random draws are counted.
    uint32_t draws = bf.rng.count;
    s = run(
        "T1 = UnitFindTarget(1, 500)\n"
        "T2 = UnitFindTarget(1, 200)\n"
        "T3 = UnitFindTarget(1, 500, false)\n"
        "T4 = UnitFindTarget(99, 500)\n"
        "N1, N2, N3 = UnitFindNearTarget(1, 1000)\n"
        "NN = select('#', UnitFindNearTarget(1, 1000, 0))\n"
        "F1 = UnitFindFarTarget(1, 1000, 1)\n"
        "S1, S2 = UnitFindNearTarget(1, 1000, 5, false)\n"
        "X1 = select('#', UnitFindNearTarget(1, 1000, 5, false, false))\n"
        "local all = UnitFindAllTarget()\n"
        "A0 = #all\n"
        "A1 = #UnitFindAllTarget(nil)\n"
        "A2 = UnitFindAllTarget(1)[2]\n"
        "A3 = #UnitFindAllTarget(-1)\n"
        "L1 = UnitFindLessHPTarget(1, 1000, 1)\n"
        "M1 = UnitFindMoreHPTarget(1, 1000, 1)\n"
        "RN = select('#', UnitFindRandomTarget(1, 1000))\n");
    // Finders from A at x 100: E1 is 300 away and E2 600, so range 500 finds only E1 and range 200
    // finds nothing. Passing false searches A's own side and finds F 100 away, and a missing
    // seeker gives -1.
    struct Row {
        const char* name;
        long long want;
    } rows[] = {
        {"T1", 3}, {"T2", -999}, {"T3", 2}, {"T4", -1}, {"N1", 3}, {"N2", 4}, {"N3", -999}, {"NN", 1},
        {"F1", 4}, {"S1", 1},    {"S2", 2}, {"X1", 1},  {"A0", 2}, {"A1", 4}, {"A2", 4},    {"A3", 4},
        {"L1", 4}, {"M1", 3},    {"RN", 2},
    };
    for (const Row& r : rows) EXPECT_EQ(global_int(s, r.name), r.want) << r.name;
    EXPECT_EQ(bf.rng.count - draws, 2u);   // one random score per candidate
}

TEST_F(ApiTest, CopiesOfUnitsAtTheEndsOfTheLineStayAtTheEnds) {
    // Positions and ranges from a setup may be the extremes of int32: the copy's default place
    // (100 behind the unit) and its range (the source's + 100) are held there.
    E1->x = E1->cache_x = INT32_MAX;
    E1->range = INT32_MAX;
    A->x = A->cache_x = INT32_MIN;
    skill* s = run("C1 = UnitCopy(3)\nC2 = UnitCopy(1)\n");
    role* c1 = battlefield_get_role(&bf, static_cast<int32_t>(global_int(s, "C1")));
    role* c2 = battlefield_get_role(&bf, static_cast<int32_t>(global_int(s, "C2")));
    ASSERT_TRUE(c1 && c2);
    EXPECT_EQ(c1->x, INT32_MAX);
    EXPECT_EQ(c1->range, INT32_MAX);
    EXPECT_EQ(c2->x, INT32_MIN);
    // A's range is small enough that + 100 fits, so the ordinary sum shows.
    EXPECT_EQ(c2->range, A->range + 100);
    role_leave(c1);
    role_leave(c2);
    ticks(1);
}
TEST_F(ApiTest, BulletsFromScripts) {
    // SKILL_FLAG_NO_COUNTER is what gives the plain bullet BULLET_FLAG_NO_ATTACK_HANDLERS below.
    skill* s = run(
        "B = BulletCreate()\n"
        "BulletIsRealValue(B); BulletSetNoHurtAction(B); BulletDisableTail(B)\n"
        "BulletAddEffect(B)\n"
        "BulletSetDisplay(B, string.rep('n', 80))\n"
        "C = BulletCreateArrow(3, 10, 20, 30)\n"
        "BulletAddEffect(C, 'front', 'back', 0.5, 2, 3)\n"
        "BulletSetDisplay(C, 'a', 2, 'b', 3, 'c', 'd')\n"
        "K3 = BulletCreateLightning(); K2 = BulletCreateFireball()\n",
        0, SKILL_FLAG_NO_COUNTER);
    bullet* b = global_bullet(s, "B");
    bullet* c = global_bullet(s, "C");
    bullet* k3 = global_bullet(s, "K3");
    bullet* k2 = global_bullet(s, "K2");
    ASSERT_TRUE(b && c && k3 && k2);
    EXPECT_EQ(b->kind, BULLET_PLAIN);
    EXPECT_EQ(b->caster, 1);
    EXPECT_EQ(b->damage, 0);
    EXPECT_EQ(b->flags, BULLET_FLAG_NO_ATTACK_HANDLERS | BULLET_FLAG_REAL_VALUE | BULLET_FLAG_NO_HURT_ACTION);
    EXPECT_EQ(b->tail_disabled, 1);
    EXPECT_STREQ(b->hit_front, "");
    // BulletAddEffect with no arguments leaves an empty front name and a scale of 1.
    EXPECT_FLOAT_EQ(b->hit_scale, 1.0f);
    // The 80-character display name is cut to 31 characters.
    EXPECT_EQ(std::string(b->display_name), std::string(31, 'n'));
    EXPECT_FLOAT_EQ(b->display_scale, 1.0f);
    EXPECT_EQ(c->kind, BULLET_ARROW);
    EXPECT_EQ(c->flags, 0);   // only plain bullets take the skill's no-counter flag
    // BulletCreateArrow's numbers are the caster, damage, heal and power, in that order.
    EXPECT_EQ(c->caster, 3);
    EXPECT_EQ(c->damage, 10);
    EXPECT_EQ(c->heal, 20);
    EXPECT_EQ(c->power, 30);
    EXPECT_STREQ(c->hit_front, "front");
    EXPECT_STREQ(c->hit_back, "back");
    EXPECT_FLOAT_EQ(c->hit_seconds, 0.5f);
    EXPECT_EQ(c->hit_position, 2);
    EXPECT_STREQ(c->display_name3, "c");
    EXPECT_STREQ(c->display_name4, "d");
    EXPECT_FLOAT_EQ(c->display_scale2, 3.0f);
    EXPECT_EQ(k3->kind, BULLET_LIGHTNING);
    EXPECT_EQ(k2->kind, BULLET_FIREBALL);

    // Fired at a missing unit the bullet is released; its handle is dead afterwards and every
    // later use of it (fire, release, wave) finds nothing.
    int32_t live = bullet_live_count();
    s = run(
        "local b = BulletCreate(1, 5)\n"
        "R = BulletFire(b, 1, 99, 0)\n"
        "BulletRelease(b); BulletFire(b, 1, 3, 0); BulletAddBuffer(b, 3001)\n"
        "N = select('#', BulletIsRealValue(b))\n"
        "local w = WaveCreate(1); WaveAddBullet(w, b); WaveFire(w, 0, 0, 0)\n");
    // After the fire at unit 99 the handle is dead: BulletIsRealValue returns no values, and the
    // later fire at E1 does no damage, so its hp stays 1000.
    EXPECT_EQ(global_int(s, "N"), 0);
    EXPECT_EQ(bullet_live_count(), live);
    EXPECT_EQ(E1->hp, 1000);
    // BulletFire with 0 s hits inside the call; releasing an unfired bullet frees it.
    s = run(
        "local b = BulletCreate(1, 25)\n"
        "BulletFire(b, 1, 3, 0)\n"
        "HP = UnitHealth(3)\n"
        "BulletRelease(B2 or BulletCreate())\n");
    // With crit and defense zeroed, 25 damage takes E1 from 1000 to 975.
    EXPECT_EQ(global_int(s, "HP"), 975);
    EXPECT_EQ(bullet_live_count(), live);
    // nil and a plain number passed as bullets are ignored without raising, since this cast must
    // return 0.
    run("BulletRelease(nil); BulletRelease(42); BulletFire(nil, 1, 3, 0)\n");
    // The four bullets of the first script were never fired, so they are still live and are
    // released here by hand.
    for (bullet* x : {b, c, k3, k2}) bullet_release(x);
}

TEST_F(ApiTest, StageSoundsCooldownAndEvents) {
    // g_events is shared between runs, so it is zeroed before the handlers are registered.
    for (int& e : g_events) e = 0;
    event_register(BATTLE_EVENT_SHOW_DIALOG, on_event, nullptr);
    event_register(BATTLE_EVENT_CHANGE_STAGE, on_event, nullptr);
    skill* s = run(
        "ShakeStage()\n"
        "AddStageEffect()\n"
        "AddStageEffect('f', 'b', 2, 3, {x = 7})\n"
        "AddStageEffect('f', 'b', 2, 3, {y = 9})\n"
        "ShowDialog(12)\n"
        "ChangeStage(30001)\n"
        "LoadFile('a', 'b')\n"
        "LoadSound('s1', 's2', 's3')\n"
        "PlaySound('boom')\n"
        "SetCooldown(2)\n");
    EXPECT_EQ(lines("shakeStage").size(), 1u);
    // Stage effect defaults: with no position table the place is 500, 100; with only x given, y
    // becomes 250; with only y given, x becomes 500.
    EXPECT_EQ(lines("addStageEffect"), (std::vector<std::string>{"addStageEffect   0 1 500 100",
                                                                  "addStageEffect f b 2 3 7 250",
                                                                  "addStageEffect f b 2 3 500 9"}));
    // Each of the two events fired once, and g_last_a holds ChangeStage's stage id 30001, the
    // later of the two.
    EXPECT_EQ(g_events[BATTLE_EVENT_SHOW_DIALOG], 1);
    EXPECT_EQ(g_events[BATTLE_EVENT_CHANGE_STAGE], 1);
    EXPECT_EQ(g_last_a, 30001);
    EXPECT_EQ(bf.paused, 0);
    EXPECT_EQ(lines("prepareAnimation"), (std::vector<std::string>{"prepareAnimation a", "prepareAnimation b"}));
    EXPECT_EQ(lines("prepareSound").size(), 3u);
    EXPECT_EQ(lines("playSound"), std::vector<std::string>{"playSound boom"});
    // A unit skill's cooldown is its own; only a king skill tells the presentation.
    EXPECT_EQ(skill_get_cd(s), scheduler_to_tick(2.0f));
    EXPECT_TRUE(lines("kingSkillCooldown").empty());
    event_unregister(BATTLE_EVENT_SHOW_DIALOG, on_event, nullptr);
    event_unregister(BATTLE_EVENT_CHANGE_STAGE, on_event, nullptr);

    skill_script(2999, "SetCooldown(1.5)\n");
    // A king skill has no role, so its battlefield is set by hand, and bf.casting names the slot,
    // 2, that the cooldown hook reports.
    skill* king = skill_new(2999, nullptr, 0);
    king->battlefield = &bf;
    bf.casting = 2;
    EXPECT_EQ(skill_cast(king, nullptr, 0), 0);
    EXPECT_EQ(lines("kingSkillCooldown"), std::vector<std::string>{"kingSkillCooldown 2 1.5"});
    // Here 1.5 s becomes 89 ticks; bf.casting then goes back to -1, the value it holds after a
    // king cast ends in the SelectTarget test.
    EXPECT_EQ(skill_get_cd(king), 89);
    bf.casting = -1;
    skill_release(king);
    // Cooldowns a script computes beyond int32 ticks are held at its ends; not a number is none.
    const struct {
        const char* script;
        int32_t left;
    } extremes[] = {{"SetCooldown(1e30)\n", INT32_MAX - scheduler_tick()},
                    {"SetCooldown(-1e30)\n", 0},
                    {"SetCooldown(0/0)\n", 0}};
    // 1e30 s is held so the cooldown ends at INT32_MAX ticks, leaving INT32_MAX minus the current
    // tick; -1e30 and NaN leave no cooldown at all.
    for (const auto& c : extremes) {
        skill* e = run(c.script);
        EXPECT_EQ(skill_get_cd(e), c.left) << c.script;
    }
}

TEST_F(ApiTest, RandAndPrint) {
    // Recording starts so that print output reaches app.txt under dir.
    record_system_start(1, 0);
    // A copy of the battlefield's generator predicts the script's draws without touching bf.rng.
    wellrng512a_state copy = bf.rng;
    uint32_t x1 = WELLRNG512a(&copy);
    uint32_t x2 = WELLRNG512a(&copy);
    skill* s = run("R1 = RAND(10)\nR2 = RAND(0)\nprint(nil, 'a', 5)\n");
    // RAND(n) scales the draw x1 by n / 4294967295 and truncates; the % 10 keeps x1 = 4294967295
    // from giving 10.
    EXPECT_EQ(global_int(s, "R1"), static_cast<uint32_t>(10 * (x1 / 4294967295.0)) % 10);
    EXPECT_EQ(global_int(s, "R2"), 0);
    (void)x2;
    // The copy made two draws and bf.rng ends at the same count, so RAND(0) also draws even though
    // it returns 0.
    EXPECT_EQ(bf.rng.count, copy.count);
    record_system_cleanup();
    std::string trace = readFile(dir + "/app.txt");
    // print writes each argument on its own line, with nil shown as <unknown>.
    EXPECT_NE(trace.find("    0: <unknown>\n    0: a\n    0: 5\n"), std::string::npos) << trace;
}

TEST_F(ApiTest, NumbersOutOfRangeAreClamped) {
    skill* s = run(
        "UnitChangePower(3, 0/0)\n"
        "UnitChangeHealth(4, -1e300, 0, 1)\n"
        "R = RAND(1e300)\n"
        "UnitAddEffect(3, 'f', 'b', 1, -1e20, 1)\n");
    // A NaN power change leaves power at 0, -1e300 damage drives hp to 0 or below without
    // wrapping, RAND(1e300) stays non-negative, and -1e20 as the effect's fifth argument is
    // recorded as 0.
    EXPECT_EQ(E1->power, 0);
    EXPECT_LE(E2->hp, 0);
    EXPECT_GE(global_int(s, "R"), 0);
    EXPECT_EQ(lines("roleAddEffect"), std::vector<std::string>{"roleAddEffect 3 f b 1 0 1 0"});
}

TEST_F(ApiTest, WrongArgumentTypesRaise) {
    const char* bodies[] = {
        "UnitAttack('x')",
        "UnitAttack()",
        "UnitAddBuffer(3)",
        "UnitPlay(1)",
        "EnableRecord()",
        "PlaySound()",
        "RAND({})",
        "UnitChangeHealth(3, 'lots')",
    };
    // Each body raises on a missing or wrongly typed argument, so the cast returns -1 and the X =
    // 1 after it never runs.
    for (const char* body : bodies) {
        skill* s = run(std::string(body) + "\nX = 1\n", -1);
        EXPECT_EQ(global_int(s, "X"), -999) << body;
    }
    // UnitChangeHealth(3, 'lots') raised before it changed E1's hp.
    EXPECT_EQ(E1->hp, 1000);
}

}  // namespace

namespace {

int g_want_target = 0;
int32_t g_want_enemy = -1;
// Counts want-target events and keeps their third integer argument.
void on_want(int32_t, int32_t, int32_t b, void*, void*) {
    ++g_want_target;
    g_want_enemy = b;
}

// King skills choose their target with SelectTarget: the player's choice (the script waits for
// it), or at once in automatic mode.
TEST_F(SkillTest, SelectTargetWaitsForThePlayerOrChoosesAtOnce) {
    // Both skills set a long cooldown and play a sound named after the chosen target's id, so
    // lines("playSound") shows which unit was chosen.
    skill_script(2900, "SetCooldown(100)\nT = SelectTarget(true)\nPlaySound('t' .. T)\n");
    skill_script(2901, "SetCooldown(100)\nT = SelectTarget()\nPlaySound('f' .. T)\n");
    role* a = stand(0, 100, 0);
    role* e = stand(1, 900, 0);
    (void)a;
    // The three slots get 2900, 2901 and 2900, as the sounds of casts 0, 1 and 2 below show.
    battlefield_king_set_skill(&bf, 2900, 2901, 2900, 0);
    battlefield_start(&bf);
    g_want_target = 0;
    event_register(BATTLE_EVENT_KING_WANT_TARGET, on_want, nullptr);
    ticks(300);   // past the first cooldown
    battlefield_king_cast_skill(&bf, 0);
    ticks(5);
    // The cast stops at SelectTarget(true): one want-target event carrying 1, bf.casting holding
    // slot 0, and no sound yet.
    EXPECT_EQ(g_want_target, 1);
    EXPECT_EQ(g_want_enemy, 1);
    EXPECT_EQ(bf.casting, 0);
    EXPECT_TRUE(lines("playSound").empty());
    // Setting the target lets the script continue on the next tick, which plays the sound and ends
    // the cast.
    battlefield_king_set_target(&bf, e->id);
    ticks(1);
    EXPECT_EQ(lines("playSound"), std::vector<std::string>{"playSound t" + std::to_string(e->id)});
    EXPECT_EQ(bf.casting, -1);
    event_unregister(BATTLE_EVENT_KING_WANT_TARGET, on_want, nullptr);

    // Automatic mode: a unit of force 0 for SelectTarget(), of force 1 for SelectTarget(true).
    recording_hooks_clear();
    // In automatic mode SelectTarget returns at once: slot 1 picks a and slot 2 picks e.
    battlefield_king_opt_auto(&bf);
    battlefield_king_cast_skill(&bf, 1);
    ticks(1);
    battlefield_king_cast_skill(&bf, 2);
    ticks(1);
    EXPECT_EQ(lines("playSound"), (std::vector<std::string>{"playSound f" + std::to_string(a->id),
                                                            "playSound t" + std::to_string(e->id)}));
    EXPECT_EQ(g_want_target, 1);
}

TEST_F(SkillTest, ARewrittenEnvironmentReachesNoSkill) {
    // The script puts a proxy at index 1 of its own environment, then asks about the value it was
    // started with.
    skill_script(2902, "local me = ...\nlocal env = getfenv(0)\nenv[1] = newproxy()\nR = UnitIsExist(me)\n");
    role* a = stand(0, 100, 0);
    skill* s = skill_new(2902, a, 0);
    // The cast still returns 0, and UnitIsExist(me) leaves R nil.
    EXPECT_EQ(skill_cast(s, a, 0), 0);
    EXPECT_EQ(global_int(s, "R"), -999);
    skill_release(s);
}

}  // namespace
