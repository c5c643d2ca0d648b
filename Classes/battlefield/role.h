// Units: creation, placement, movement, the per-tick state machine, attack choice, casting,
// freeze, power and scale; combat (hurt and heal, death and drops).
#pragma once

#include "battle_types.h"

// A new unit with the defaults of its weapon type (range, hit points, attack), level, force and
// lane pos (y = pos * 30). Owned by the caller until it enters a battle; freed with role_release.
// Never NULL.
role* role_new(const Appearance* appearance, int32_t level, int32_t force, int32_t pos);
// A copy of source's numbers and look for force at (x, y), with its own new normal and special
// skills (normalId and specialId, or the source's ids when 0). Owned by the caller like role_new.
role* role_copy(role* source, int32_t force, int32_t x, int32_t y, int32_t normalId,
                int32_t specialId);
// Places the unit in bf (the battle owns it from now on, also when no slot was free: it is then
// never shown and its timer releases it) and starts its timer. Returns 0.
int32_t role_enter(role* r, battlefield* bf);
// Tells the presentation the unit leaves (dead when hp <= 0) and marks it gone; it keeps its
// slot until its timer releases it on the next tick.
void role_leave(role* r);
// Frees the unit: leaves its slot, cancels its timers, releases its skills, buffers and drops.
// NULL is fine.
void role_release(role* r);

// Current position (computed once per tick and cached); either output may be NULL.
void role_get_position(role* r, int32_t* outX, int32_t* outY);
// role_get_position with the cache check inline: the position of tick now when the cache holds
// it, else the full computation (which may write a trace line and fills the cache).
inline void role_position_at(role* r, int32_t now, int32_t* outX, int32_t* outY) {
    if (r->cache_tick != 0 && r->cache_tick == now) {
        *outX = r->cache_x;
        *outY = r->cache_y;
        return;
    }
    role_get_position(r, outX, outY);
}
// Straight-line distance (dx and dy in int32, the root in single precision).
float role_distance(role* a, role* b);
// |dx|, held at INT32_MAX; role_inrange: 1 when it is at most range, else 0.
int32_t role_distance_x(role* a, role* b);
int32_t role_inrange(role* a, role* b, int32_t range);
// Hit points capped at hpMax, 0 when at or below 0.
inline int64_t role_get_health(role* r) {
    if (r->hp <= 0) return 0;
    return r->hp < r->hpMax ? r->hp : r->hpMax;
}
// The value, 0 when it is 0 or below.
int64_t role_get_health_max(role* r);
int32_t role_get_attack(role* r);
int32_t role_get_defense(role* r);

// A moving unit stops where it is (the presentation told when notify is non-zero); others are
// left alone.
void role_stop_move(role* r, int32_t notify);
// Counted freeze: the first start stops the unit and drops its cast; the last stop frees it.
void role_start_freeze(role* r);
void role_stop_freeze(role* r);
// Power += delta, held at 0..100; scale: body_scale += delta (32-bit wrap-around), both told to
// the presentation.
void role_change_power(role* r, int32_t delta);
void role_change_scale(role* r, int32_t delta);
// Detaches every buffer of the unit with that id; returns how many.
int32_t role_remove_buffer(role* r, int32_t bufferId);
// The skill being cast (may be NULL); the previous one is released unless it is the unit's
// normal or special skill (the unit owns a casting skill that is neither).
void role_set_casting_skill(role* r, skill* s);
// Starts the cast animation: trigger and total ticks from the animation files and attack speed,
// and the casting skill's cooldown.
void role_play(role* r, const char* action, float cooldownSeconds);
// Casts s at target (may be NULL) from this unit.
void role_start_attack(role* r, skill* s, role* target);
// The unit's choice of what to do this tick: special skill, attack, step, walk or wait.
void role_try_attack(role* r);
// The unit's timer, once a tick.
void role_update(role* r);

// The unit's buffer ring (no handlers run, nothing freed).
void _role_add_buffer(role* r, buffer* b);
void _role_remove_buffer(role* r, buffer* b);

// Combat. role_hurt applies damage (defense, critical hit and block unless flags has
// HIT_FLAG_REAL_VALUE; 1 for an invincible unit) and runs the death steps when hp falls to 0 or
// below; it returns the hurt result bits (critical 1, blocked 2; 0 when value is 0 or below or
// the unit is gone). role_health heals up to hpMax and returns 128, or 129 for a critical heal
// (0 when value is 0 or below). stats is the acting side's snapshot (NULL: the default record);
// outValue (may be NULL) receives the amount applied.
int32_t role_hurt(role* r, int64_t value, int32_t attacker, const attack_stats* stats,
                  int64_t* outValue, int32_t flags);
int32_t role_health(role* r, int64_t value, int32_t healer, const attack_stats* stats,
                    int64_t* outValue, int32_t flags);

// The platform's own pseudo-random function (values 0 to 2147483647), used only for the visual
// choice of the special-skill start effect, never for a battle rule. NULL restores random().
// Set for the calling thread's battles.
typedef long (*role_platform_random_fn)();
void role_set_platform_random(role_platform_random_fn fn);
