// The skill script host: loading, casts as coroutines, yields and resumes, errors, and the
// process-wide skill damage records.
#include "skill_fixture.h"

#include <cstdio>
#include <sys/stat.h>

#include "skill_api.h"

// ---------------------------------------------------------------------------------------------
// Fixture helpers

namespace {

battle_hooks g_tick_table;

void note(const std::string& text) { tick_log().push_back(std::to_string(scheduler_tick()) + " " + text); }

void t_setHP(role* r, int64_t hp, int64_t max) {
    note("roleSetHP " + std::to_string(r->id) + " " + std::to_string(hp));
    (void)max;
}
void t_addBuffer(role* r, buffer* b) { note("roleAddBuffer " + std::to_string(r->id) + " " + std::to_string(b->id)); }
void t_removeBuffer(role* r, buffer* b) {
    note("roleRemoveBuffer " + std::to_string(r->id) + " " + std::to_string(b->id));
}
void t_hit(role* r, bullet*) { note("roleHit " + std::to_string(r->id)); }
void t_fire(bullet* b, role*, role* to, float, int32_t) {
    note("bulletFire " + std::to_string(b->serial) + " " + std::to_string(to->id));
}
void t_cast(role* r, const char* action, float) { note("roleCastSpell " + std::to_string(r->id) + " " + action); }

void mkdirs(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

}  // namespace

std::vector<std::string>& tick_log() {
    static std::vector<std::string> log;
    return log;
}

void install_tick_hooks() {
    g_tick_table = *headless_hooks();
    g_tick_table.roleSetHP = t_setHP;
    g_tick_table.roleAddBuffer = t_addBuffer;
    g_tick_table.roleRemoveBuffer = t_removeBuffer;
    g_tick_table.roleHit = t_hit;
    g_tick_table.bulletFire = t_fire;
    g_tick_table.roleCastSpell = t_cast;
    recording_hooks_install(&g_tick_table);
}

void SkillTest::write(const std::string& rel, const std::string& text) {
    std::string path = dir + "/" + rel;
    mkdirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

long long SkillTest::global_int(skill* s, const char* name, long long missing) {
    if (!s || !s->host.L) return missing;
    lua_getglobal(s->host.L, name);
    long long v = lua_isnumber(s->host.L, -1) ? static_cast<long long>(lua_tonumber(s->host.L, -1)) : missing;
    lua_pop(s->host.L, 1);
    return v;
}

std::string SkillTest::global_text(skill* s, const char* name) {
    if (!s || !s->host.L) return "<none>";
    lua_getglobal(s->host.L, name);
    const char* t = lua_tostring(s->host.L, -1);
    std::string v = t ? t : "<nil>";
    lua_pop(s->host.L, 1);
    return v;
}

// ---------------------------------------------------------------------------------------------
// Loading and casting

TEST_F(SkillTest, SkillNewLoadsOnceRegistersTheApiAndAsksForItsTexts) {
    skill_script(100, "N = (N or 0) + 1\n");
    role* u = stand(0, 100, 0);
    EXPECT_EQ(skill_new(0, u, 0), nullptr);
    recording_hooks_clear();
    skill* s = skill_new(100, u, 0);
    ASSERT_TRUE(s && s->host.L);
    EXPECT_EQ(s->id, 100);
    EXPECT_EQ(s->record, -1);
    EXPECT_EQ(s->owner, u->id);
    EXPECT_EQ(s->caster, u->id);
    EXPECT_EQ(s->battlefield, &bf);
    EXPECT_EQ(lines("fillSkillInfo").size(), 1u);
    // The chunk is not run at load time; each cast runs it once more in the same state.
    EXPECT_EQ(global_int(s, "N"), -999);
    EXPECT_EQ(skill_cast(s, u, 5), 0);
    EXPECT_EQ(skill_cast(s, u, 5), 0);
    EXPECT_EQ(global_int(s, "N"), 2);
    // The 54 functions and the six action names.
    EXPECT_EQ(skill_api_count(), 54);
    for (const char* name : {"UnitIsExist", "UnitProperty", "BulletFire", "WaveAddBullet", "SelectTarget", "RAND", "print"}) {
        lua_getglobal(s->host.L, name);
        EXPECT_TRUE(lua_iscfunction(s->host.L, -1)) << name;
        lua_pop(s->host.L, 1);
    }
    for (const char* name : {"attack1", "attack2", "skill1", "skill2", "skill3", "skillattack1"})
        EXPECT_EQ(global_text(s, name), name);
    // Texts given by the presentation are the skill's own copies.
    ASSERT_TRUE(s->name && s->desc);
    EXPECT_STREQ(s->name, "");
    EXPECT_EQ(s->name, s->name_owned);
    skill_release(s);
    skill_release(nullptr);
}

TEST_F(SkillTest, EveryStandardLibraryIsThereForTheScript) {
    // The libraries a state with every library open offers: "jit" is opened on first use and
    // "ffi" through require, so a script sees no difference.
    skill_script(101,
                 "local n = 0\n"
                 "for _, lib in ipairs({string, table, math, io, os, debug, package, bit, coroutine}) do\n"
                 "  if type(lib) == 'table' then n = n + 1 end\n"
                 "end\n"
                 "if type(jit) == 'table' and type(jit.version) == 'string' and jit.status() ~= nil then n = n + 1 end\n"
                 "if type(require('ffi').new) == 'function' then n = n + 1 end\n"
                 "if ('abc'):upper() == 'ABC' and UNDEFINED_NAME == nil then n = n + 1 end\n"
                 "LIBS = n\n");
    role* u = stand(0, 101, 0);
    skill* s = skill_new(101, u, 0);
    ASSERT_TRUE(s && s->host.L);
    EXPECT_EQ(skill_cast(s, u, 0), 0);
    EXPECT_EQ(global_int(s, "LIBS"), 12);
    skill_release(s);
}

TEST_F(SkillTest, CastArgumentsAreCasterCasterArgAndTarget) {
    skill_script(101, "A, B, C, D = ...\nNARG = select('#', ...)\n");
    role* u = stand(0, 100, 0);
    role* e = stand(1, 300, 0);
    skill* s = skill_new(101, u, 0);
    struct Row {
        role* caster;
        int32_t arg;
        int32_t target;
        long long a, b, c, d;
    } rows[] = {
        {u, 500, 0, u->id, u->id, 500, -999},
        {u, 7, e->id, u->id, u->id, 7, e->id},
        {nullptr, 0, 0, 0, 0, 0, -999},
    };
    for (const Row& r : rows) {
        s->target = r.target;
        EXPECT_EQ(skill_cast(s, r.caster, r.arg), 0);
        EXPECT_EQ(global_int(s, "NARG"), 4);
        EXPECT_EQ(global_int(s, "A"), r.a);
        EXPECT_EQ(global_int(s, "B"), r.b);
        EXPECT_EQ(global_int(s, "C"), r.c);
        EXPECT_EQ(global_int(s, "D"), r.d);
    }
    // Without a caster the skill keeps its battlefield and forgets its caster.
    EXPECT_EQ(s->caster, 0);
    EXPECT_EQ(s->battlefield, &bf);
    skill_release(s);
}

TEST_F(SkillTest, ErrorsAndLoadFailures) {
    skill_script(102, "error('boom on the first line')\nX = 1\n");
    skill_script(103, "local x = = 1\n");
    role* u = stand(0, 100, 0);

    // A script that raises ends its cast with -1 and gives back its record use.
    skill* s = skill_new(102, u, 0);
    ASSERT_TRUE(s->host.L);
    s->record = record_next_id(&bf, u->id, "boom");
    ASSERT_GE(s->record, 0);
    int32_t slot = s->record;
    recording_hooks_clear();
    EXPECT_EQ(skill_cast(s, u, 0), -1);
    EXPECT_EQ(s->record, -1);
    EXPECT_EQ(lines("skillFinishRecord"), std::vector<std::string>{"skillFinishRecord " + std::to_string(slot)});
    EXPECT_EQ(global_int(s, "X"), -999);
    EXPECT_EQ(s->host.co, nullptr);
    skill_release(s);

    // A temporary skill that fails frees itself.
    int32_t live = skill_live_count();
    s = skill_new(102, u, 0);
    s->flags |= SKILL_FLAG_RELEASE_AT_END;
    EXPECT_EQ(skill_cast(s, u, 0), -1);
    EXPECT_EQ(skill_live_count(), live);

    // A syntax error leaves the skill without a state: no texts asked, every cast ends at once.
    recording_hooks_clear();
    s = skill_new(103, u, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->host.L, nullptr);
    EXPECT_TRUE(lines("fillSkillInfo").empty());
    EXPECT_EQ(skill_cast(s, u, 0), -1);
    EXPECT_EQ(skill_resume(s, 0), -1);
    skill_cancel(s);
    skill_release(s);

    // So does a missing script loaded as a plain file.
    lua_reader = nullptr;
    s = skill_new(104, u, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->host.L, nullptr);
    EXPECT_EQ(skill_cast(s, u, 0), -1);
    skill_release(s);
}

TEST_F(SkillTest, UnitPlayYieldsUntilTheTriggerFrame) {
    // Melee hit: wait for the trigger frame, then hurt the target at once.
    skill_script(110,
                 "local me, _, range, target = ...\n"
                 "UnitPlay(me, attack1, 1.0)\n"
                 "local b = BulletCreate(me, 100)\n"
                 "BulletFire(b, me, target, 0)\n");
    role* a = stand(0, 400, 0);
    role* e = stand(1, 450, 0);
    e->defense = 0;
    a->stats.crit_rate = 0;
    a->normal_skill.id = 110;
    battlefield_start(&bf);
    tick_log().clear();
    ticks(45);
    // Cast in tick 1; the trigger (20 frames at speed 100: 20 ticks) resumes the script in tick 21;
    // the cast animation ends after 40 ticks and the next cast waits for the 1 s cooldown (59).
    std::vector<std::string> want = {
        "1 roleCastSpell 1 attack1",
        "21 roleSetHP 2 900",
        "21 roleHit 2",
    };
    EXPECT_EQ(std::vector<std::string>(tick_log().begin(), tick_log().begin() + 3), want);
    EXPECT_EQ(tick_log().size(), 3u);
    ticks(20);
    EXPECT_EQ(tick_log().back(), "60 roleCastSpell 1 attack1");
}

TEST_F(SkillTest, CancelDropsTheCoroutineAndTheRecordUse) {
    skill_script(111, "local me = ...\nEnableRecord('held')\nUnitPlay(me, attack1, 0)\nDONE = 1\n");
    role* u = stand(0, 100, 0);
    skill* s = skill_new(111, u, 0);
    role_set_casting_skill(u, s);
    EXPECT_EQ(skill_cast(s, u, 0), 1);
    EXPECT_NE(s->host.co, nullptr);
    EXPECT_EQ(s->record, 1);
    skill_cancel(s);
    EXPECT_EQ(s->host.co, nullptr);
    EXPECT_EQ(s->record, -1);
    EXPECT_EQ(record_get(1)->active, 0);
    EXPECT_EQ(skill_resume(s, 0), -1);
    EXPECT_EQ(global_int(s, "DONE"), -999);
    // Casting again while a coroutine is held replaces it.
    EXPECT_EQ(skill_cast(s, u, 0), 1);
    EXPECT_EQ(skill_cast(s, u, 0), 1);
    EXPECT_EQ(skill_resume(s, 0), 0);
    EXPECT_EQ(global_int(s, "DONE"), 1);
    u->casting_skill = nullptr;
    skill_release(s);
}

TEST_F(SkillTest, Cooldown) {
    skill* s = skill_new(105, nullptr, 0);
    ASSERT_TRUE(s);
    skill_set_cd(s, 299);
    EXPECT_EQ(skill_get_cd(s), 299);
    ticks(60);
    EXPECT_EQ(skill_get_cd(s), 239);
    ticks(300);
    EXPECT_EQ(skill_get_cd(s), 0);
    // Cooldowns from numbers beyond int32 ticks are held at its ends: never undone by wrapping.
    skill_set_cd(s, INT32_MAX);
    EXPECT_EQ(s->cooldown_end, INT32_MAX);
    EXPECT_EQ(skill_get_cd(s), INT32_MAX - scheduler_tick());
    skill_set_cd(s, INT32_MIN);
    EXPECT_EQ(skill_get_cd(s), 0);
    skill_release(s);
}

// ---------------------------------------------------------------------------------------------
// Skill damage records

TEST_F(SkillTest, RecordSlotsAreTakenRoundTheRing) {
    std::vector<int32_t> got;
    for (int i = 0; i < 64; ++i) got.push_back(record_next_id(&bf, 1, "r"));
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[1], 2);
    EXPECT_EQ(got[62], 63);
    EXPECT_EQ(got[63], 0);
    EXPECT_EQ(record_next_id(&bf, 1, "full"), -1);
    // Freeing slot 5 makes it the next one found after the last taken (0).
    record_reduce(5, 3, 4);
    EXPECT_EQ(record_next_id(&bf, 1, "again"), 5);
    EXPECT_EQ(record_next_id(&bf, 1, "none"), -1);
    // Out-of-range and unused indexes are ignored.
    record_reduce(-1, 1, 1);
    record_reduce(64, 1, 1);
    record_clean(99);
    record_cleanup();
    EXPECT_EQ(record_next_id(&bf, 1, "fresh"), 1);
    // An over-long name is cut to the slot and terminated.
    std::string longName(200, 'n');
    int32_t i = record_next_id(&bf, 7, longName.c_str());
    EXPECT_EQ(std::string(record_get(i)->name), std::string(63, 'n'));
    record_cleanup();
}

TEST_F(SkillTest, RecordFinishesAfterTheCastAndItsBullets) {
    skill_script(112,
                 "local me, _, _, t = ...\n"
                 "EnableRecord('volley')\n"
                 "BulletFire(BulletCreateArrow(me, 30), me, t, 0.4)\n"
                 "BulletFire(BulletCreateArrow(me, 50, 20), me, t, 0.4)\n");
    role* a = stand(0, 100, 0);
    role* e = stand(1, 600, 0);
    e->defense = 0;
    e->hp = 500;
    a->stats.crit_rate = 0;
    skill* s = skill_new(112, a, 0);
    s->target = e->id;
    recording_hooks_clear();
    EXPECT_EQ(skill_cast(s, a, 0), 0);
    EXPECT_EQ(s->record, -1);  // the cast ended: the skill forgot its slot
    EXPECT_EQ(record_get(1)->active, 2);
    EXPECT_EQ(lines("skillShowRecord"), std::vector<std::string>{"skillShowRecord 1 1 volley"});
    EXPECT_TRUE(lines("skillFinishRecord").empty());
    ticks(24);
    EXPECT_TRUE(lines("skillFinishRecord").empty());
    ticks(1);
    EXPECT_EQ(lines("skillUpdateRecord"),
              (std::vector<std::string>{"skillUpdateRecord 1 0 0", "skillUpdateRecord 1 30 0",
                                        "skillUpdateRecord 1 80 20"}));
    EXPECT_EQ(lines("skillFinishRecord"), std::vector<std::string>{"skillFinishRecord 1"});
    EXPECT_EQ(record_get(1)->active, 0);
    EXPECT_EQ(record_get(1)->name[0], '\0');
    // A later cast without EnableRecord never counts on the finished slot.
    record_next_id(&bf, 9, "other");   // slot 2 now belongs to someone else
    recording_hooks_clear();
    skill_script(113, "local me, _, _, t = ...\nBulletFire(BulletCreate(me, 5), me, t, 0)\n");
    skill* s2 = skill_new(113, a, 0);
    s2->target = e->id;
    EXPECT_EQ(skill_cast(s2, a, 0), 0);
    EXPECT_TRUE(lines("skillUpdateRecord").empty());
    skill_release(s);
    skill_release(s2);
    record_cleanup();
}
