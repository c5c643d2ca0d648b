// Units: creation, placement, movement, the per-tick state machine, attack choice, casting,
// freeze, power and scale; combat (hurt and heal, death and drops).
#pragma once

#include "battle_types.h"

role* role_new(const Appearance* appearance, int32_t level, int32_t force, int32_t pos);
role* role_copy(role* source, int32_t force, int32_t x, int32_t y, int32_t normalId,
                int32_t specialId);
int32_t role_enter(role* r, battlefield* bf);
void role_leave(role* r);
void role_release(role* r);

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
float role_distance(role* a, role* b);
int32_t role_distance_x(role* a, role* b);
int32_t role_inrange(role* a, role* b, int32_t range);
inline int64_t role_get_health(role* r) {
    if (r->hp <= 0) return 0;
    return r->hp < r->hpMax ? r->hp : r->hpMax;
}
int64_t role_get_health_max(role* r);
int32_t role_get_attack(role* r);
int32_t role_get_defense(role* r);

void role_stop_move(role* r, int32_t notify);
void role_start_freeze(role* r);
void role_stop_freeze(role* r);
void role_change_power(role* r, int32_t delta);
void role_change_scale(role* r, int32_t delta);
int32_t role_remove_buffer(role* r, int32_t bufferId);
void role_set_casting_skill(role* r, skill* s);
void role_play(role* r, const char* action, float cooldownSeconds);
void role_start_attack(role* r, skill* s, role* target);
void role_try_attack(role* r);
void role_update(role* r);

// The unit's buffer ring.
void _role_add_buffer(role* r, buffer* b);
void _role_remove_buffer(role* r, buffer* b);

// Combat
int32_t role_hurt(role* r, int64_t value, int32_t attacker, const attack_stats* stats,
                  int64_t* outValue, int32_t flags);
int32_t role_health(role* r, int64_t value, int32_t healer, const attack_stats* stats,
                    int64_t* outValue, int32_t flags);

// The platform's own pseudo-random function (values 0 to 2147483647), used only for the visual
// choice of the special-skill start effect, never for a battle rule. NULL restores random().
// Set for the calling thread's battles.
typedef long (*role_platform_random_fn)();
void role_set_platform_random(role_platform_random_fn fn);
