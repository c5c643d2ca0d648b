// The native functions skill scripts see as globals. Each finds its skill through the running
// coroutine's environment, and from it the battle and the caster. Arguments are read leniently:
// optional ones have defaults and a missing unit makes most functions do nothing; a required
// argument of the wrong type raises the usual Lua argument error.
#include "int_convert.h"
#include "skill_api.h"

#include <cmath>
#include <cstring>

#include "battlefield.h"
#include "buffer.h"
#include "bullet.h"
#include "event.h"
#include "finder.h"
#include "hooks.h"
#include "random.h"
#include "role.h"
#include "scheduler.h"
#include "skill.h"
#include "skill_record.h"
#include "trace.h"
#include "wave.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Argument reading

int32_t check_int(lua_State* L, int i) { return i32_from_double(luaL_checknumber(L, i)); }
// Both opt_ readers treat a missing argument and an explicit nil alike and give the default. Any
// other value goes through check_int, so a string or table raises the usual argument error instead
// of falling back.
int32_t opt_int(lua_State* L, int i, int32_t def) {
    return lua_isnoneornil(L, i) ? def : check_int(L, i);
}
float opt_float(lua_State* L, int i, float def) {
    return lua_isnoneornil(L, i) ? def : static_cast<float>(luaL_checknumber(L, i));
}
// Lua truthiness, not numbers: only nil (default) and false give false, so 0 or "" passed by a
// script read as true.
bool opt_bool(lua_State* L, int i, bool def) {
    return lua_isnoneornil(L, i) ? def : lua_toboolean(L, i) != 0;
}

// Copies a name into a fixed field, cut to fit and always terminated.
void copy_name(char* out, size_t size, const char* in) {
    strncpy(out, in ? in : "", size - 1);
    out[size - 1] = '\0';
}

// Keeps the low 32 bits of a 64-bit health: 5 stays 5, 2^32 + 5 becomes 5, and 2^31 comes out as
// INT32_MIN.
int32_t low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// NULL when the calling state is not a skill's, or its environment's slot [1] no longer matches
// the registered host; every function below then works without a skill.
skill* cur(lua_State* L) {
    script_host* h = script_from_state(L);
    return h ? h->owner : nullptr;
}

battlefield* cur_bf(lua_State* L) {
    skill* s = cur(L);
    return s ? s->battlefield : nullptr;
}

// The id is checked before the battlefield is looked up, so a non-number raises an error even from
// a state with no skill.
role* unit_at(lua_State* L, int i) {
    int32_t id = check_int(L, i);
    battlefield* bf = cur_bf(L);
    return bf ? battlefield_get_role(bf, id) : nullptr;
}

bullet* bullet_at(lua_State* L, int i) {
    return lua_islightuserdata(L, i) ? bullet_from_handle(lua_touserdata(L, i)) : nullptr;
}

wave* wave_at(lua_State* L, int i) {
    return lua_islightuserdata(L, i) ? wave_from_handle(lua_touserdata(L, i)) : nullptr;
}

// Pushes nothing for NULL, so the Lua caller gets nil when the handle did not resolve to a bullet.
int push_bullet(lua_State* L, bullet* b) {
    if (!b) return 0;
    lua_pushlightuserdata(L, bullet_handle(b));
    return 1;
}

// Returns the first argument (the functions that "return id").
int return_first(lua_State* L) {
    lua_settop(L, 1);
    return 1;
}

// While skills_made is zero only the id is stored in the ref; after that, the made skill's own id
// is read, and 0 when there is none.
int32_t skill_id_of(const role* r, const skill_ref& ref) {
    if (!r->skills_made) return static_cast<int32_t>(ref.id);
    return ref.skill ? ref.skill->id : 0;
}

// Both setters expect the target table on top of the stack.
void set_int(lua_State* L, const char* key, int32_t v) {
    lua_pushinteger(L, v);
    lua_setfield(L, -2, key);
}

void set_text(lua_State* L, const char* key, const char* v) {
    lua_pushstring(L, v);
    lua_setfield(L, -2, key);
}

// ---------------------------------------------------------------------------------------------
// Units

int UnitIsExist(lua_State* L) {
    if (!unit_at(L, 1)) return 0;
    return return_first(L);
}

int UnitAttack(lua_State* L) {
    role* r = unit_at(L, 1);
    lua_pushinteger(L, r ? role_get_attack(r) : 0);
    return 1;
}

int UnitDefense(lua_State* L) {
    role* r = unit_at(L, 1);
    lua_pushinteger(L, r ? role_get_defense(r) : 0);
    return 1;
}

int UnitHealth(lua_State* L) {
    role* r = unit_at(L, 1);
    lua_pushinteger(L, r ? low32(role_get_health(r)) : 0);
    return 1;
}

int UnitHealthMax(lua_State* L) {
    role* r = unit_at(L, 1);
    lua_pushinteger(L, r ? low32(role_get_health_max(r)) : 0);
    return 1;
}

// Clamped to 0..100: a stored 130 reads as 100, -5 as 0.
int UnitPower(lua_State* L) {
    role* r = unit_at(L, 1);
    int32_t p = r ? r->power : 0;
    lua_pushinteger(L, p < 0 ? 0 : p > 100 ? 100 : p);
    return 1;
}

int UnitDistance(lua_State* L) {
    role* a = unit_at(L, 1);
    role* b = unit_at(L, 2);
    lua_pushinteger(L, a && b ? i32_from_float(role_distance(a, b)) : 0);
    return 1;
}

// The buffers form a ring: the walk stops when it comes back to the head (or meets NULL). The
// table is keyed by buffer id with value true, so two buffers of one id give one entry.
int UnitBufferList(lua_State* L) {
    role* r = unit_at(L, 1);
    lua_newtable(L);
    if (r && r->buffers) {
        buffer* b = r->buffers;
        do {
            lua_pushboolean(L, 1);
            lua_rawseti(L, -2, b->id);
            b = b->next;
        } while (b && b != r->buffers);
    }
    return 1;
}

int UnitPosition(lua_State* L) {
    role* r = unit_at(L, 1);
    int32_t x = 0, y = 0;
    if (r) role_get_position(r, &x, &y);
    lua_pushinteger(L, x);
    lua_pushinteger(L, y);
    return 2;
}

// -1 without a unit, since 0 is a real force.
int UnitForce(lua_State* L) {
    role* r = unit_at(L, 1);
    lua_pushinteger(L, r ? r->force : -1);
    return 1;
}

// Mount and weapon fields are set only for ids above 0, so scripts see them as nil otherwise.
void push_appearance_fields(lua_State* L, const Appearance& a) {
    set_int(L, "body_id", a.body_id);
    if (a.mounts_id > 0) {
        set_int(L, "mounts_id", a.mounts_id);
        set_text(L, "mounts_type", a.mounts_type);
    }
    if (a.weapon_id > 0) {
        set_int(L, "weapon_id", a.weapon_id);
        set_text(L, "weapon_type", a.weapon_type);
    }
}

int UnitAppearance(lua_State* L) {
    role* r = unit_at(L, 1);
    if (!r) return 0;
    lua_newtable(L);
    push_appearance_fields(L, r->appearance);
    return 1;
}

int UnitSkillList(lua_State* L) {
    role* r = unit_at(L, 1);
    if (!r) return 0;
    lua_pushinteger(L, skill_id_of(r, r->normal_skill));
    lua_pushinteger(L, skill_id_of(r, r->special_skill));
    return 2;
}

// Unlike the other unit functions a missing id is allowed and reads as 0.
int UnitProperty(lua_State* L) {
    battlefield* bf = cur_bf(L);
    int32_t id = opt_int(L, 1, 0);
    role* r = bf ? battlefield_get_role(bf, id) : nullptr;
    if (!r) return 0;
    int32_t x = 0, y = 0;
    role_get_position(r, &x, &y);
    lua_newtable(L);
    set_int(L, "id", r->id);
    set_int(L, "force", r->force);
    set_int(L, "level", r->level);
    set_text(L, "name", r->name);
    push_appearance_fields(L, r->appearance);
    set_int(L, "quality", r->appearance.quality);
    set_int(L, "x", x);
    set_int(L, "y", y);
    set_int(L, "speed", r->speed);
    set_int(L, "range", r->range);
    set_int(L, "power", r->power);
    set_int(L, "attack", r->attack);
    set_int(L, "defense", r->defense);
    set_int(L, "hp", low32(r->hp));
    set_int(L, "hpMax", low32(r->hpMax));
    set_int(L, "attack_speed", r->attack_speed);
    set_int(L, "healthsteal", r->stats.healthsteal);
    set_int(L, "crit_rate", r->stats.crit_rate);
    set_int(L, "crit_hurt", r->stats.crit_hurt);
    set_int(L, "block_rate", r->stats.block_rate);
    // Skill ids of 0 are left out rather than stored as 0.
    if (int32_t n = skill_id_of(r, r->normal_skill)) set_int(L, "skill_normal", n);
    if (int32_t s = skill_id_of(r, r->special_skill)) set_int(L, "skill_special", s);
    set_int(L, "de_crit_rate", r->de_crit_rate);
    set_int(L, "de_block_rate", r->de_block_rate);
    return 1;
}

// Positive values heal, zero or negative hurt by the negated amount: -30 hurts 30. INT64_MIN is
// mapped to INT64_MAX because negating it overflows. An attacker of 0 means the skill's caster.
int UnitChangeHealth(lua_State* L) {
    skill* s = cur(L);
    role* r = unit_at(L, 1);
    int64_t value = i64_from_double(luaL_checknumber(L, 2));
    int32_t attacker = opt_int(L, 3, 0);
    int32_t flags = opt_int(L, 4, 0);
    if (attacker == 0 && s) attacker = s->caster;
    if (r) {
        if (value <= 0) role_hurt(r, value == INT64_MIN ? INT64_MAX : -value, attacker, nullptr, nullptr, flags);
        else role_health(r, value, attacker, nullptr, nullptr, flags);
    }
    return return_first(L);
}

int UnitChangePower(lua_State* L) {
    role* r = unit_at(L, 1);
    int32_t delta = check_int(L, 2);
    if (r) role_change_power(r, delta);
    return return_first(L);
}

// A position outside 0..2 is read as 0: 5 becomes 0.
int UnitAddEffect(lua_State* L) {
    role* r = unit_at(L, 1);
    const char* front = luaL_optstring(L, 2, "");
    const char* back = luaL_optstring(L, 3, "");
    float seconds = opt_float(L, 4, 0.0f);
    int32_t position = opt_int(L, 5, 0);
    float scale = opt_float(L, 6, 1.0f);
    if (position < 0 || position > 2) position = 0;
    if (r) roleAddEffect(r, front, back, seconds, position, scale, 0, nullptr, nullptr);
    return return_first(L);
}

int UnitAddBuffer(lua_State* L) {
    skill* s = cur(L);
    role* r = unit_at(L, 1);
    int32_t bufferId = check_int(L, 2);
    // The caster defaults to the skill's caster, or 0 with no skill; a buffer_new that gives NULL
    // attaches nothing.
    int32_t caster = opt_int(L, 3, s ? s->caster : 0);
    int32_t initValue = opt_int(L, 4, 0);
    if (r) {
        if (buffer* b = buffer_new(bufferId, r->battlefield, caster, initValue)) buffer_attach(b, r->id);
    }
    return return_first(L);
}

// Returns nothing and does not yield when there is no skill, the skill has SKILL_FLAG_NO_PLAY, or
// the unit is missing; the action and cooldown are then not checked either. Otherwise the cast
// yields even when the unit is not casting, and the value given to skill_resume becomes this
// call's result.
int UnitPlay(lua_State* L) {
    skill* s = cur(L);
    role* r = unit_at(L, 1);
    if (!s || (s->flags & SKILL_FLAG_NO_PLAY) || !r) return 0;
    const char* action = luaL_checkstring(L, 2);
    float cooldown = static_cast<float>(luaL_checknumber(L, 3));
    if (r->casting_skill) role_play(r, action, cooldown);
    return lua_yield(L, 0);
}

int UnitCopy(lua_State* L) {
    role* r = unit_at(L, 1);
    if (!r) return 0;
    int32_t rx = 0, ry = 0;
    role_get_position(r, &rx, &ry);
    // Beside the unit, behind it on its own side; held at the ends of int32 for units that
    // stand there.
    int64_t beside = static_cast<int64_t>(rx) + (r->force == 0 ? -100 : 100);
    int32_t x = opt_int(L, 2, i32_from_i64(beside));
    int32_t y = opt_int(L, 3, ry);
    // Argument 4 is not read; force is the fifth argument.
    int32_t force = opt_int(L, 5, r->force);
    int32_t normalId = opt_int(L, 6, 0);
    int32_t specialId = opt_int(L, 7, 0);
    role* copy = role_copy(r, force, x, y, normalId, specialId);
    if (!copy) return 0;
    role_enter(copy, r->battlefield);
    lua_pushinteger(L, copy->id);
    return 1;
}

// -1 for a missing unit, nothing (nil) when no target is in range.
int UnitFindTarget(lua_State* L) {
    role* r = unit_at(L, 1);
    int32_t range = check_int(L, 2);
    bool enemy = opt_bool(L, 3, true);
    if (!r) {
        lua_pushinteger(L, -1);
        return 1;
    }
    role* t = battlefield_find_nearst_target(r->battlefield, r, range, enemy ? 1 : 0);
    if (!t) return 0;
    lua_pushinteger(L, t->id);
    return 1;
}

typedef void (*finder_n)(battlefield*, role*, int32_t, int32_t*, int32_t, int32_t, int32_t);

// The arguments are read before the battlefield test, so bad types raise even without a skill.
// count is clamped to 1..BATTLE_SLOT_COUNT: 0 gives 1. Zero ids in the filled array are empty
// places and are skipped. Ids come back as separate results, not a table.
int find_n(lua_State* L, finder_n find) {
    battlefield* bf = cur_bf(L);
    role* r = unit_at(L, 1);
    int32_t range = check_int(L, 2);
    int32_t count = opt_int(L, 3, 64);
    bool enemy = opt_bool(L, 4, true);
    bool includeSelf = opt_bool(L, 5, true);
    if (!bf) return 0;
    if (count < 1) count = 1;
    if (count > BATTLE_SLOT_COUNT) count = BATTLE_SLOT_COUNT;
    int32_t ids[BATTLE_SLOT_COUNT] = {0};
    find(bf, r, range, ids, count, enemy ? 1 : 0, includeSelf ? 1 : 0);
    int n = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (ids[i] == 0) continue;
        lua_pushinteger(L, ids[i]);
        ++n;
    }
    return n;
}

int UnitFindNearTarget(lua_State* L) { return find_n(L, battlefield_find_target_near); }
int UnitFindFarTarget(lua_State* L) { return find_n(L, battlefield_find_target_far); }
int UnitFindLessHPTarget(lua_State* L) { return find_n(L, battlefield_find_target_less_hp); }
int UnitFindMoreHPTarget(lua_State* L) { return find_n(L, battlefield_find_target_more_hp); }
int UnitFindRandomTarget(lua_State* L) { return find_n(L, battlefield_find_target_random); }

int UnitFindAllTarget(lua_State* L) {
    battlefield* bf = cur_bf(L);
    // No argument means force 0; an explicit nil gives -1, which takes units of every force.
    int32_t force = lua_isnone(L, 1) ? 0 : lua_isnil(L, 1) ? -1 : check_int(L, 1);
    lua_newtable(L);
    if (!bf) return 1;
    int n = 0;
    for (int32_t slot = 0; slot < BATTLE_SLOT_COUNT; ++slot) {
        role* u = bf->slots[slot].unit;
        // Empty slots, gone units and units at 0 health or below are left out; the rest fill the
        // array from 1 in slot order.
        if (!u || u->state == ROLE_STATE_GONE || u->hp <= 0) continue;
        if (force >= 0 && u->force != force) continue;
        lua_pushinteger(L, u->id);
        lua_rawseti(L, -2, ++n);
    }
    return 1;
}

int UnitRemoveBuffer(lua_State* L) {
    battlefield* bf = cur_bf(L);
    int32_t id = opt_int(L, 1, 0);
    int32_t bufferId = opt_int(L, 2, 0);
    role* r = (bf && id != 0) ? battlefield_get_role(bf, id) : nullptr;
    // Gives role_remove_buffer's result, or 0 when the unit or buffer id is missing or 0.
    lua_pushinteger(L, (r && bufferId != 0) ? role_remove_buffer(r, bufferId) : 0);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Records, bullets and waves

int EnableRecord(lua_State* L) {
    skill* s = cur(L);
    const char* name = luaL_checkstring(L, 1);
    // The slot is kept on the skill so that every bullet made afterwards in this cast carries it
    // (create_bullet copies s->record); call it before making bullets. The cast's end gives it
    // back.
    if (s) s->record = record_next_id(s->battlefield, s->caster, name);
    return 0;
}

int create_bullet(lua_State* L, int32_t kind) {
    skill* s = cur(L);
    if (!s) return 0;
    // The caster defaults to the skill's caster; damage, heal and power default to 0.
    int32_t caster = opt_int(L, 1, s->caster);
    int32_t damage = opt_int(L, 2, 0);
    int32_t heal = opt_int(L, 3, 0);
    int32_t power = opt_int(L, 4, 0);
    bullet* b = bullet_new(s->battlefield, kind, caster, damage, heal, power);
    if (!b) return 0;
    // Only plain bullets take the skill's no-counter flag.
    if (kind == BULLET_PLAIN && (s->flags & SKILL_FLAG_NO_COUNTER)) b->flags |= BULLET_FLAG_NO_ATTACK_HANDLERS;
    bullet_set_record(b, s->record);
    return push_bullet(L, b);
}

int BulletCreate(lua_State* L) { return create_bullet(L, BULLET_PLAIN); }
int BulletCreateArrow(lua_State* L) { return create_bullet(L, BULLET_ARROW); }
int BulletCreateLightning(lua_State* L) { return create_bullet(L, BULLET_LIGHTNING); }
int BulletCreateFireball(lua_State* L) { return create_bullet(L, BULLET_FIREBALL); }

// Flag setters return the bullet for chaining, or nothing when the handle does not resolve.
int BulletIsRealValue(lua_State* L) {
    bullet* b = bullet_at(L, 1);
    if (b) b->flags |= BULLET_FLAG_REAL_VALUE;
    return push_bullet(L, b);
}

int BulletSetNoHurtAction(lua_State* L) {
    bullet* b = bullet_at(L, 1);
    if (b) b->flags |= BULLET_FLAG_NO_HURT_ACTION;
    return push_bullet(L, b);
}

int BulletAddBuffer(lua_State* L) {
    bullet* b = bullet_at(L, 1);
    if (!b) return 0;
    int32_t bufferId = check_int(L, 2);
    int32_t caster = opt_int(L, 3, b->owner);
    int32_t initValue = opt_int(L, 4, 0);
    if (buffer* buf = buffer_new(bufferId, b->battlefield, caster, initValue)) bullet_add_buffer(b, buf);
    return push_bullet(L, b);
}

int BulletAddEffect(lua_State* L) {
    bullet* b = bullet_at(L, 1);
    const char* front = luaL_optstring(L, 2, "");
    const char* back = luaL_optstring(L, 3, "");
    float seconds = opt_float(L, 4, 0.0f);
    int32_t position = opt_int(L, 5, 0);
    float scale = opt_float(L, 6, 1.0f);
    if (!b) return 0;
    copy_name(b->hit_front, sizeof b->hit_front, front);
    copy_name(b->hit_back, sizeof b->hit_back, back);
    b->hit_seconds = seconds;
    // Position and scale are stored as given, without the 0..2 range that UnitAddEffect applies.
    b->hit_position = position;
    b->hit_scale = scale;
    return push_bullet(L, b);
}

int BulletSetDisplay(lua_State* L) {
    bullet* b = bullet_at(L, 1);
    const char* name = luaL_optstring(L, 2, "");
    float scale = opt_float(L, 3, 1.0f);
    const char* name2 = luaL_optstring(L, 4, "");
    float scale2 = opt_float(L, 5, 1.0f);
    const char* name3 = luaL_optstring(L, 6, "");
    const char* name4 = luaL_optstring(L, 7, "");
    if (!b) return 0;
    copy_name(b->display_name, sizeof b->display_name, name);
    b->display_scale = scale;
    copy_name(b->display_name2, sizeof b->display_name2, name2);
    b->display_scale2 = scale2;
    copy_name(b->display_name3, sizeof b->display_name3, name3);
    copy_name(b->display_name4, sizeof b->display_name4, name4);
    return push_bullet(L, b);
}

int BulletFire(lua_State* L) {
    bullet* b = bullet_at(L, 1);
    role* from = unit_at(L, 2);
    role* to = unit_at(L, 3);
    float seconds = static_cast<float>(luaL_checknumber(L, 4));
    int32_t position = opt_int(L, 5, 0);
    if (!b) return 0;
    // The handle is taken before anything else, since bullet_release may free b; it is returned
    // whether the bullet was attached, released or left alone.
    void* handle = bullet_handle(b);
    // A bullet already fired or held by a wave belongs to someone else now.
    if (b->held == BULLET_HELD_NONE) {
        // An unheld bullet is attached only when both units exist; otherwise it is released, so a
        // bullet fired at a missing unit never lingers.
        if (from && to) buller_attach(b, from, to, seconds, position);
        else bullet_release(b);
    }
    lua_pushlightuserdata(L, handle);
    return 1;
}

int BulletRelease(lua_State* L) {
    bullet* b = bullet_at(L, 1);
    // Held bullets are left to their holder.
    if (b && b->held == BULLET_HELD_NONE) bullet_release(b);
    return 0;
}

int BulletDisableTail(lua_State* L) {
    bullet* b = bullet_at(L, 1);
    if (b) b->tail_disabled = 1;
    return push_bullet(L, b);
}

int WaveCreate(lua_State* L) {
    skill* s = cur(L);
    int32_t owner = check_int(L, 1);
    const char* name = luaL_optstring(L, 2, nullptr);
    // The owner is checked first, so a non-number raises even without a skill.
    if (!s) return 0;
    wave* w = wave_new(s->battlefield, owner, name);
    if (!w) return 0;
    lua_pushlightuserdata(L, wave_handle(w));
    return 1;
}

int WaveFire(lua_State* L) {
    wave* w = wave_at(L, 1);
    int32_t from = opt_int(L, 2, 0);
    int32_t to = opt_int(L, 3, 1000);
    int32_t speed = opt_int(L, 4, 1000);
    // A wave starts once; a second start would link it twice.
    if (!w || w->start_tick != -1) return 0;
    w->from = from;
    w->to = to;
    w->speed = speed;
    wave_attach(w);
    return 0;
}

int WaveAddBullet(lua_State* L) {
    wave* w = wave_at(L, 1);
    bullet* b = bullet_at(L, 2);
    bool harm = opt_bool(L, 3, true);
    if (!w) return 0;
    // Only unheld bullets join a wave; harm defaults to true, and the wave's handle is returned
    // either way.
    if (b && b->held == BULLET_HELD_NONE) {
        if (harm) wave_add_harm_bullet(w, b);
        else wave_add_help_bullet(w, b);
    }
    lua_pushlightuserdata(L, wave_handle(w));
    return 1;
}

// ---------------------------------------------------------------------------------------------
// King skills and the stage

int SelectTarget(lua_State* L) {
    battlefield* bf = cur_bf(L);
    bool enemy = opt_bool(L, 1, false);
    if (!bf) return 0;
    int32_t target = battlefield_king_get_target(bf, enemy ? 1 : 0);
    // With no target chosen yet the cast yields with no values; the value given to skill_resume
    // becomes this call's result.
    if (target == 0) return lua_yield(L, 0);
    lua_pushinteger(L, target);
    return 1;
}

int SetCooldown(lua_State* L) {
    skill* s = cur(L);
    float seconds = static_cast<float>(luaL_checknumber(L, 1));
    if (!s) return 0;
    // Seconds become ticks for the skill's own cooldown; a king skill (owner 0) also reports the
    // seconds for the battle's current cast.
    s->cooldown_end = scheduler_tick_after(scheduler_to_tick(seconds));
    if (s->owner == 0 && s->battlefield) kingSkillCooldown(s->battlefield, s->battlefield->casting, seconds);
    return 0;
}

int ShakeStage(lua_State* L) {
    if (battlefield* bf = cur_bf(L)) shakeStage(bf);
    return 0;
}

int AddStageEffect(lua_State* L) {
    battlefield* bf = cur_bf(L);
    const char* front = luaL_optstring(L, 1, "");
    const char* back = luaL_optstring(L, 2, "");
    float seconds = opt_float(L, 3, 0.0f);
    float scale = opt_float(L, 4, 1.0f);
    // Without a table the effect goes at (500, 100); with a table a field that is not a number
    // falls back to 500 for x and 250 for y.
    int32_t x = 500, y = 100;
    if (lua_istable(L, 5)) {
        lua_getfield(L, 5, "x");
        x = lua_isnumber(L, -1) ? i32_from_double(lua_tonumber(L, -1)) : 500;
        lua_getfield(L, 5, "y");
        y = lua_isnumber(L, -1) ? i32_from_double(lua_tonumber(L, -1)) : 250;
        lua_pop(L, 2);
    }
    if (bf) addStageEffect(bf, front, back, seconds, scale, x, y);
    return 0;
}

int ShowDialog(lua_State* L) {
    battlefield* bf = cur_bf(L);
    int32_t dialog = check_int(L, 1);
    if (!bf) return 0;
    // The battle is paused and resumed before the dialog event is sent.
    battlefield_pause(bf, 0);
    battlefield_resume(bf);
    event_dispatch(BATTLE_EVENT_SHOW_DIALOG, dialog, 0, bf);
    return 0;
}

int ChangeStage(lua_State* L) {
    battlefield* bf = cur_bf(L);
    int32_t scene = check_int(L, 1);
    if (bf) event_dispatch(BATTLE_EVENT_CHANGE_STAGE, scene, 0, bf);
    return 0;
}

int LoadFile(lua_State* L) {
    // Every argument lua_tostring can convert is used, numbers included; tables, booleans and nil
    // are skipped.
    for (int i = 1, n = lua_gettop(L); i <= n; ++i)
        if (const char* name = lua_tostring(L, i)) prepareAnimation(name);
    return 0;
}

int LoadSound(lua_State* L) {
    for (int i = 1, n = lua_gettop(L); i <= n; ++i)
        if (const char* name = lua_tostring(L, i)) prepareSound(name);
    return 0;
}

int PlaySound(lua_State* L) {
    battlefield* bf = cur_bf(L);
    const char* name = luaL_checkstring(L, 1);
    if (bf) playSound(bf, name);
    return 0;
}

int RAND(lua_State* L) {
    battlefield* bf = cur_bf(L);
    int32_t n = check_int(L, 1);
    // n below 1 is read as 1, which always gives 0.
    if (n < 1) n = 1;
    if (!bf) {
        lua_pushinteger(L, 0);
        return 1;
    }
    uint32_t x = WELLRNG512a(&bf->rng);
    // x / (2^32 - 1) lies in [0, 1], so v runs from 0 to n; the modulo maps only v = n (x at its
    // maximum) back to 0. For n = 6 and x = 2^31, v = 3. The result is 0..n-1.
    uint32_t v = static_cast<uint32_t>(static_cast<double>(n) * (static_cast<double>(x) / 4294967295.0));
    lua_pushinteger(L, static_cast<int32_t>(v % static_cast<uint32_t>(n)));
    return 1;
}

// Replaces the base library's print: each argument goes to the trace on its own, and nil or values
// lua_tostring cannot convert (tables, booleans) read as "<unknown>".
int print(lua_State* L) {
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) {
        const char* text = lua_isnil(L, i) ? nullptr : lua_tostring(L, i);
        _debug_record_echo("%s", text ? text : "<unknown>");
    }
    return 0;
}

// The 54 functions, registered as globals in this order.
const luaL_Reg kApi[] = {
    {"UnitIsExist", UnitIsExist},
    {"UnitAttack", UnitAttack},
    {"UnitDefense", UnitDefense},
    {"UnitHealth", UnitHealth},
    {"UnitHealthMax", UnitHealthMax},
    {"UnitPower", UnitPower},
    {"UnitDistance", UnitDistance},
    {"UnitBufferList", UnitBufferList},
    {"UnitPosition", UnitPosition},
    {"UnitForce", UnitForce},
    {"UnitAppearance", UnitAppearance},
    {"UnitSkillList", UnitSkillList},
    {"UnitProperty", UnitProperty},
    {"UnitChangeHealth", UnitChangeHealth},
    {"UnitChangePower", UnitChangePower},
    {"UnitAddEffect", UnitAddEffect},
    {"UnitAddBuffer", UnitAddBuffer},
    {"UnitPlay", UnitPlay},
    {"UnitCopy", UnitCopy},
    {"UnitFindTarget", UnitFindTarget},
    {"UnitFindNearTarget", UnitFindNearTarget},
    {"UnitFindFarTarget", UnitFindFarTarget},
    {"UnitFindLessHPTarget", UnitFindLessHPTarget},
    {"UnitFindMoreHPTarget", UnitFindMoreHPTarget},
    {"UnitFindRandomTarget", UnitFindRandomTarget},
    {"UnitFindAllTarget", UnitFindAllTarget},
    {"UnitRemoveBuffer", UnitRemoveBuffer},
    {"EnableRecord", EnableRecord},
    {"BulletCreate", BulletCreate},
    {"BulletCreateArrow", BulletCreateArrow},
    {"BulletCreateLightning", BulletCreateLightning},
    {"BulletCreateFireball", BulletCreateFireball},
    {"BulletIsRealValue", BulletIsRealValue},
    {"BulletSetNoHurtAction", BulletSetNoHurtAction},
    {"BulletAddBuffer", BulletAddBuffer},
    {"BulletAddEffect", BulletAddEffect},
    {"BulletSetDisplay", BulletSetDisplay},
    {"BulletFire", BulletFire},
    {"BulletRelease", BulletRelease},
    {"BulletDisableTail", BulletDisableTail},
    {"WaveCreate", WaveCreate},
    {"WaveFire", WaveFire},
    {"WaveAddBullet", WaveAddBullet},
    {"SelectTarget", SelectTarget},
    {"SetCooldown", SetCooldown},
    {"ShakeStage", ShakeStage},
    {"AddStageEffect", AddStageEffect},
    {"ShowDialog", ShowDialog},
    {"ChangeStage", ChangeStage},
    {"LoadFile", LoadFile},
    {"LoadSound", LoadSound},
    {"PlaySound", PlaySound},
    {"RAND", RAND},
    {"print", print},
};

// Each name becomes a global whose value is the same string.
const char* const kActionNames[] = {"attack1", "attack2", "skill1", "skill2", "skill3", "skillattack1"};

}  // namespace

// Runs on the skill's main state after the libraries are open; names already set by the base
// library, such as print, are overwritten, the others go through the globals' __newindex, which
// stores them as they are since none is a deferred library name.
void skill_api_register(lua_State* L) {
    for (const luaL_Reg& f : kApi) lua_register(L, f.name, f.func);
    for (const char* name : kActionNames) {
        lua_pushstring(L, name);
        lua_setglobal(L, name);
    }
}

// The entry count of kApi, computed from the array, so it follows any entry added or removed.
int skill_api_count() { return static_cast<int>(sizeof kApi / sizeof kApi[0]); }
