/*
 * Creates battle units, places them on the field and drives each one from a repeat timer that
 * calls role_update once a tick. role_update is a state machine: idle and moving units choose an
 * action in role_try_attack, and a cast passes from CASTING to CAST_AFTER to IDLE by tick counts
 * that role_play sets. Frozen units wait and gone units free themselves. A moving unit's position
 * is derived from its start tick and speed, cached for the tick, and written back by
 * role_stop_move.
 */
#include "role.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "alloc.h"
#include "battlefield.h"
#include "buffer.h"
#include "context.h"
#include "int_convert.h"
#include "event.h"
#include "finder.h"
#include "hooks.h"
#include "ring.h"
#include "scheduler.h"
#include "skill.h"
#include "timing.h"
#include "trace.h"

namespace {

long platform_random() {
    role_platform_random_fn fn = battle_ctx()->platform_random;
    return fn ? fn() : random();
}

// Before skills are made the reference holds a bare id; afterwards it holds a skill, and a missing
// one gives 0.
int32_t skill_id_of(const skill_ref& ref, bool made) {
    if (!made) return static_cast<int32_t>(ref.id);
    return ref.skill ? ref.skill->id : 0;
}

// Whether the battle still has a slot for one more unit.
bool has_free_slot(battlefield* bf) {
    // Slots are tried as 1, 2, ..., BATTLE_SLOT_COUNT - 1, then 0. The first empty one decides,
    // and it counts as free only with a non-negative id; a battle whose slots all hold units gives
    // false.
    for (int k = 1; k <= BATTLE_SLOT_COUNT; ++k) {
        const battle_slot& slot = bf->slots[k % BATTLE_SLOT_COUNT];
        if (!slot.unit) return slot.id >= 0;
    }
    return false;
}

// Stamping the cache with the current tick makes role_get_position return exactly (x, y) for the
// rest of this tick instead of recomputing it.
void set_cache(role* r, int32_t x, int32_t y) {
    battlefield_layout_moved(r->battlefield, r, x, y);
    r->cache_tick = scheduler_tick();
    r->cache_x = x;
    r->cache_y = y;
}

void role_update_cb(void* user) { role_update(static_cast<role*>(user)); }

int32_t clamp_speed(int32_t s) { return s < 30 ? 30 : (s > 300 ? 300 : s); }

int sign_of(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }


}  // namespace

void role_set_platform_random(role_platform_random_fn fn) { battle_ctx()->platform_random = fn; }

role* role_new(const Appearance* appearance, int32_t level, int32_t force, int32_t pos) {
    role* r = alloc_zeroed<role>();
    r->force = force;
    r->inputSlot = -1;
    if (appearance) r->appearance = *appearance;
    r->level = level;
    r->x = 0;
    // pos 3 gives y = 90; the product is taken in 64 bits before conversion.
    r->y = i32_from_i64(static_cast<int64_t>(pos) * 30);
    r->speed = 200;
    r->move_start_tick = -1;
    r->power = 0;
    r->attack_speed = 100;
    r->stats.level = level;
    r->stats.crit_hurt = 200;
    r->stats.crit_rate = 20;
    r->defense = i32_from_i64(static_cast<int64_t>(level) * 150);
    const char* weapon = r->appearance.weapon_type;
    if (weapon[0] == '\0') {
        r->range = 500;
        r->hp = r->hpMax = 1000;
        r->attack = 100;
    } else if (std::strcmp(weapon, "changbing") == 0 || std::strcmp(weapon, "shuangshou") == 0) {
        r->range = 100;
        r->hp = r->hpMax = 2000;
        r->attack = 50;
    } else if (std::strcmp(weapon, "faqiu") == 0) {
        r->range = 300;
        r->hp = r->hpMax = 1000;
        r->attack = 150;
    } else {
        r->range = 500;
        r->hp = r->hpMax = 1000;
        r->attack = 150;
    }
    return r;
}

role* role_copy(role* source, int32_t force, int32_t x, int32_t y, int32_t normalId,
                int32_t specialId) {
    role* r = alloc_zeroed<role>();
    // A copy of a copy records its source's own source, so chained copies name the unit the first
    // copy was made from.
    r->source = source->source ? source->source : source->id;
    r->force = force;
    r->x = x;
    r->y = y;
    r->inputSlot = -1;
    r->flags = ROLE_FLAG_COPY;
    r->state = ROLE_STATE_IDLE;
    r->move_start_tick = -1;
    r->appearance = source->appearance;
    r->level = source->level;
    r->speed = source->speed;
    r->power = source->power;
    r->attack_speed = source->attack_speed;
    r->attack = source->attack;
    r->defense = source->defense;
    r->de_crit_rate = source->de_crit_rate;
    r->de_block_rate = source->de_block_rate;
    r->stats = source->stats;
    r->range = i32_from_i64(static_cast<int64_t>(source->range) + 100);
    r->hp = r->hpMax = source->hpMax;
    // A zero id falls back to the source's skill, read as a bare id or as a made skill according
    // to the source's skills_made.
    if (normalId == 0) normalId = skill_id_of(source->normal_skill, source->skills_made);
    if (specialId == 0) specialId = skill_id_of(source->special_skill, source->skills_made);
    // Each copy makes its own skill objects with itself as caster, so releasing the copy releases
    // these and not the source's.
    r->normal_skill.skill = normalId ? skill_new(normalId, r, 0) : nullptr;
    r->special_skill.skill = specialId ? skill_new(specialId, r, 0) : nullptr;
    r->skills_made = 1;
    return r;
}

int32_t role_enter(role* r, battlefield* bf) {
    // For this body id the unit stands at x = 600 with speed 0 and twice its body scale; speed 0
    // then takes the stationary branch below.
    if (r->appearance.body_id == 106001) {
        r->speed = 0;
        r->x = 600;
        r->appearance.body_scale = i32_from_float(static_cast<float>(r->appearance.body_scale) * 2.0f);
    }
    // A unit refused a slot is never shown; its timer still releases it on the next tick.
    bool placeable = has_free_slot(bf);
    // Copies and stationary units keep their given spot and stamp it into the cache; the
    // presentation gets the spot here only when a slot is free.
    if ((r->flags & ROLE_FLAG_COPY) || r->speed == 0) {
        set_cache(r, r->x, r->y);
        if (placeable) roleSetPosition(r, r->x, r->y);
    } else {
        // A walking unit starts outside the field by its range.
        r->x = i32_from_i64(static_cast<int64_t>(r->force) * bf->width +
                            (r->force == 1 ? static_cast<int64_t>(r->range) : -static_cast<int64_t>(r->range)));
    }
    r->battlefield = bf;
    int32_t id = battlefield_add_role(bf, r);
    // The timer's owner is the unit, so scheduler_remove in role_release cancels it.
    scheduler_repeat(role_update_cb, r, r);
    // A zero id means the battle refused the unit; it then goes on the battle's refused list
    // instead of being shown.
    if (id != 0) {
        roleEnter(r);
        roleSetPosition(r, r->x, r->y);
    } else {
        // Kept so that a battle released before the unit's timer runs still frees it.
        r->refused_next = bf->refused;
        bf->refused = r;
    }
    return time_for_bone_action(role_bone_from_appearance(&r->appearance), "attack1", nullptr, nullptr);
}

void role_leave(role* r) {
    roleLeave(r, r->hp <= 0 ? 1 : 0);
    r->state = ROLE_STATE_GONE;
    battlefield_layout_changed(r->battlefield);
}

void role_release(role* r) {
    if (!r) return;
    // The unit leaves its battle and the refused list before anything is freed, so neither keeps a
    // pointer to freed memory.
    if (battlefield* bf = r->battlefield) {
        battlefield_remove_role(bf, r->id);
        for (role** link = &bf->refused; *link; link = &(*link)->refused_next) {
            if (*link == r) {
                *link = r->refused_next;
                break;
            }
        }
    }
    // This only marks the unit's timers cancelled and the records are unlinked later, so the
    // repeat timer whose role_update call led here is still intact when that callback returns.
    scheduler_remove(r);
    if (r->skills_made) {
        skill* normal = r->normal_skill.skill;
        skill* special = r->special_skill.skill;
        // A casting skill that is the normal or special skill is released below with them, so it
        // is not released twice.
        if (r->casting_skill && r->casting_skill != normal && r->casting_skill != special)
            skill_release(r->casting_skill);
        skill_release(normal);
        skill_release(special);
    }
    r->casting_skill = nullptr;
    r->normal_skill.skill = nullptr;
    r->special_skill.skill = nullptr;
    // Each buffer leaves the ring and loses its holder before buffer_release, so it no longer
    // refers to this unit.
    while (buffer* b = r->buffers) {
        ring_remove(r->buffers, b);
        b->holder = nullptr;
        buffer_release(b);
    }
    battle_reward* d = r->drops;
    while (d) {
        battle_reward* next = d->next;
        std::free(d);
        d = next;
    }
    std::free(r);
}

void role_get_position(role* r, int32_t* outX, int32_t* outY) {
    int32_t now = scheduler_tick();
    int32_t x, y;
    if (r->cache_tick != 0 && r->cache_tick == now) {
        x = r->cache_x;
        y = r->cache_y;
    } else {
        x = r->x;
        y = r->y;
        // A moving unit's stored x stays at its start. Its position is that x plus elapsed ticks
        // times speed times BATTLE_TICK_SECONDS, up the x axis for force 0 and down for any other
        // force; role_stop_move writes it back.
        if (r->state == ROLE_STATE_MOVING && r->move_start_tick >= 0 && r->speed >= 1) {
            int32_t elapsed = now - r->move_start_tick;
            if (elapsed >= 1) {
                float direction = r->force == 0 ? 1.0f : -1.0f;
                float step = static_cast<float>(r->speed) * BATTLE_TICK_SECONDS;
                float moved = static_cast<float>(elapsed) * step;
                float fx = static_cast<float>(x) + moved * direction;
                int32_t nx = i32_from_float(fx);
                _debug_record("role %d move to (%d,%d), from(%d,%d), speed %d, pass %d", r->id, nx, y,
                              r->x, r->y, r->speed, elapsed);
                x = nx;
            }
        }
        // Only the far edge is held: force 0 does not pass the width and force 1 does not go below
        // 0.
        if (r->battlefield) {
            if (r->force == 0 && x > r->battlefield->width) x = r->battlefield->width;
            if (r->force == 1 && x < 0) x = 0;
        }
        r->cache_tick = now;
        r->cache_x = x;
        r->cache_y = y;
    }
    if (outX) *outX = x;
    if (outY) *outY = y;
}

float role_distance(role* a, role* b) {
    int32_t ax, ay, bx, by;
    role_get_position(a, &ax, &ay);
    role_get_position(b, &bx, &by);
    // int32 arithmetic as the rules say, wrapping instead of overflowing.
    uint32_t dx = static_cast<uint32_t>(ax) - static_cast<uint32_t>(bx);
    uint32_t dy = static_cast<uint32_t>(ay) - static_cast<uint32_t>(by);
    int32_t sq = static_cast<int32_t>(dx * dx + dy * dy);
    return std::sqrt(static_cast<float>(sq));
}

int32_t role_distance_x(role* a, role* b) {
    int32_t ax, bx;
    role_get_position(a, &ax, nullptr);
    role_get_position(b, &bx, nullptr);
    // The difference is taken in 64 bits so extreme positions cannot overflow, then held at
    // INT32_MAX.
    int64_t d = static_cast<int64_t>(ax) - bx;
    if (d < 0) d = -d;
    return d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
}

int32_t role_inrange(role* a, role* b, int32_t range) { return role_distance_x(a, b) <= range ? 1 : 0; }


int64_t role_get_health_max(role* r) { return r->hpMax <= 0 ? 0 : r->hpMax; }
int32_t role_get_attack(role* r) { return r->attack < 0 ? 0 : r->attack; }
int32_t role_get_defense(role* r) { return r->defense < 0 ? 0 : r->defense; }

void role_stop_move(role* r, int32_t notify) {
    if (r->state != ROLE_STATE_MOVING) return;
    int32_t x, y;
    role_get_position(r, &x, &y);
    // The derived position is written back and the start tick cleared, so later ticks add no more
    // movement.
    r->x = x;
    r->y = y;
    r->move_start_tick = -1;
    r->state = ROLE_STATE_IDLE;
    if (notify) roleStopMove(r);
}

void role_start_freeze(role* r) {
    // Only the first of nested freezes acts, and not on a gone unit; the count grows in every
    // case, and each role_stop_freeze undoes one step.
    if (r->freeze_count == 0 && r->state != ROLE_STATE_GONE) {
        roleStartFreeze(r);
        role_stop_move(r, 1);
        if (r->state == ROLE_STATE_CASTING || r->state == ROLE_STATE_CAST_AFTER) {
            // Only a cast before its trigger is cancelled; one past its trigger is just dropped
            // through role_set_casting_skill.
            if (r->state == ROLE_STATE_CASTING && r->casting_skill) skill_cancel(r->casting_skill);
            role_set_casting_skill(r, nullptr);
            r->trigger_ticks = 0;
            r->total_ticks = 0;
            r->state = ROLE_STATE_IDLE;
        }
        r->state = ROLE_STATE_FROZEN;
    }
    r->freeze_count += 1;
}

void role_stop_freeze(role* r) {
    if (r->freeze_count < 1) return;
    r->freeze_count -= 1;
    if (r->freeze_count == 0) {
        // A unit that died while frozen stays gone.
        if (r->state != ROLE_STATE_GONE) r->state = ROLE_STATE_IDLE;
        roleStopFreeze(r);
    }
}

void role_change_power(role* r, int32_t delta) {
    _debug_record("role %d change power %d, %d", r->id, r->power, delta);
    int64_t p = static_cast<int64_t>(r->power) + delta;
    // The delta is applied, then the result is held to 0..100. Power 90 with delta 30 becomes 100,
    // and the event still carries 30. Nothing is dispatched when the power stays the same.
    int32_t np = p < 0 ? 0 : (p > 100 ? 100 : static_cast<int32_t>(p));
    if (np != r->power) {
        r->power = np;
        event_dispatch(BATTLE_EVENT_POWER_SCALE, r->id, delta, r);
        roleChangePower(r);
    }
}

void role_change_scale(role* r, int32_t delta) {
    if (delta != 0) {
        // A 32-bit two's-complement sum, so that taking the same delta off again (a scale effect
        // ending) always gives the scale back.
        r->appearance.body_scale = static_cast<int32_t>(static_cast<uint32_t>(r->appearance.body_scale) +
                                                        static_cast<uint32_t>(delta));
        event_dispatch(BATTLE_EVENT_POWER_SCALE, r->id, r->appearance.body_scale, r);
    }
    // The presentation is told in every case, also for delta 0; body_scale is a percentage, so 150
    // means 1.5.
    roleScale(r, static_cast<float>(r->appearance.body_scale) / 100.0f, 0.1f);
}

void _role_add_buffer(role* r, buffer* b) { ring_insert(r->buffers, b); }
void _role_remove_buffer(role* r, buffer* b) { ring_remove(r->buffers, b); }

int32_t role_remove_buffer(role* r, int32_t bufferId) {
    if (!r->buffers) return 0;
    std::vector<buffer*> found;
    // Matches are collected first because detaching changes the ring; the walk also stops at a
    // NULL link.
    buffer* b = r->buffers;
    do {
        if (b->id == bufferId) found.push_back(b);
        b = b->next;
    } while (b && b != r->buffers);
    // A detach handler may end other buffers of the unit: detach only those still attached.
    int32_t n = 0;
    for (buffer* f : found) {
        if (!ring_contains(r->buffers, f)) continue;
        buffer_detach(f);
        ++n;
    }
    return n;
}

void role_set_casting_skill(role* r, skill* s) {
    skill* prev = r->casting_skill;
    // Setting the same skill again releases nothing. Without made skills any previous skill is
    // released; with them, the unit's normal and special skills are kept.
    if (prev && prev != s && (!r->skills_made ||
                              (prev != r->normal_skill.skill && prev != r->special_skill.skill)))
        skill_release(prev);
    r->casting_skill = s;
}

void role_play(role* r, const char* action, float cooldownSeconds) {
    r->state = ROLE_STATE_CASTING;
    const char* bone = role_bone_from_appearance(&r->appearance);
    int32_t trigger = 20, total = 40;
    time_for_bone_action(bone, action, &trigger, &total);
    int32_t s = clamp_speed(r->attack_speed);
    r->cast_start_tick = scheduler_tick();
    // Animation frames are counted at 60 per second and scaled by 100 / speed: trigger 20 at speed
    // 200 gives 20 / 60 * 100 / 200, about 0.167 s, before conversion to ticks.
    r->trigger_ticks = scheduler_to_tick(static_cast<float>(trigger / 60.0 * 100.0 / s));
    r->total_ticks = scheduler_to_tick(static_cast<float>(total / 60.0 * 100.0 / s));
    _debug_record("role %d start play %s with bone %s, %d, s1 %d, s2 %d", r->id, action, bone,
                  r->cast_start_tick, r->trigger_ticks, r->total_ticks);
    if (r->casting_skill)
        skill_set_cd(r->casting_skill, scheduler_to_tick(cooldownSeconds * 100.0f / static_cast<float>(s)));
    roleCastSpell(r, action, static_cast<float>(s / 100.0));
}

void role_start_attack(role* r, skill* s, role* target) {
    roleStopMove(r);
    if (r->state == ROLE_STATE_MOVING) role_stop_move(r, 1);
    int32_t tid = target ? target->id : 0;
    if (s) s->target = tid;
    int32_t sid = s ? s->id : 0;
    _debug_record("role %d start attack %d target %d with skill %d\n", r->id, sid, tid, sid);
    role_set_casting_skill(r, s);
    if (s) skill_cast(s, r, r->range);
}

void role_try_attack(role* r) {
    battlefield* bf = r->battlefield;
    skill* special = r->skills_made ? r->special_skill.skill : nullptr;
    skill* normal = r->skills_made ? r->normal_skill.skill : nullptr;
    // The special skill needs full power (100) and no cooldown, and it is cast without a target.
    if (special && r->power >= 100 && skill_get_cd(special) == 0) {
        static const char* const kStartEffects[3] = {"effect_0200_10", "effect_0201_10", "effect_0202_10"};
        roleTmpScale(r, 1.5f, 1.0f);
        long v = platform_random();
        // v is scaled to 0..1000, truncated, then taken mod 1000 and mod 3: v = 2147483647 gives
        // 1000, then 0, so the first effect.
        int32_t pick = (static_cast<int32_t>(static_cast<double>(v) / 2147483647.0 * 1000) % 1000) % 3;
        if (pick < 0) pick += 3;
        roleAddEffect(r, kStartEffects[pick], nullptr, 2.0f, 2, 1.0f, 0, nullptr, nullptr);
        role_start_attack(r, special, nullptr);
        return;
    }
    int32_t searchRange = r->speed == 0 ? 1000 : r->range;
    role* enemy = battlefield_find_nearst_enemy(bf, r, searchRange);
    if (enemy) {
        r->target = enemy->id;
        role_stop_move(r, 1);
        if (normal && skill_get_cd(normal) == 0) {
            role_start_attack(r, normal, enemy);
            return;
        }
        // Units with range above 200 wait for the cooldown; shorter-ranged ones may change lane
        // towards the enemy.
        if (r->range > 200) return;
        int32_t ox, oy, ex, ey;
        role_get_position(r, &ox, &oy);
        role_get_position(enemy, &ex, &ey);
        // Within 2 of the enemy's y the unit is already in its lane and waits.
        if (std::llabs(static_cast<int64_t>(oy) - ey) <= 2) {
            roleStopMove(r);
            return;
        }
        for (role* u = battlefield_next_role(bf, nullptr); u; u = battlefield_next_role(bf, u)) {
            if (u == r || u == enemy) continue;
            int32_t ux, uy;
            role_get_position(u, &ux, &uy);
            // On the enemy's side of this unit's lane or on it: (uy - oy) * (ey - oy) >= 0, taken
            // from the signs so that far-off lanes cannot overflow the product.
            int side = sign_of(static_cast<int64_t>(uy) - oy) * sign_of(static_cast<int64_t>(ey) - oy);
            // A unit within 99 in x and under 61 in y on that side blocks the step, and this unit
            // waits.
            if (std::llabs(static_cast<int64_t>(ux) - ox) <= 99 && side >= 0 &&
                std::llabs(static_cast<int64_t>(uy) - oy) < 61) {
                roleStopMove(r);
                return;
            }
        }
        roleStartMove(r);
        // The unit takes one y step towards the enemy per tick, stamped into the cache so this
        // tick reports the new spot.
        r->y = i32_from_i64(static_cast<int64_t>(r->y) + (ey > oy ? 1 : -1));
        set_cache(r, r->x, r->y);
        roleSetPosition(r, r->x, r->y);
        return;
    }
    // With no enemy in reach, a unit that can walk starts moving from its current x at this tick.
    if (r->speed >= 1 && r->state != ROLE_STATE_MOVING) {
        r->move_start_tick = scheduler_tick();
        r->state = ROLE_STATE_MOVING;
        roleStartMove(r);
    }
}

void role_update(role* r) {
    if (r->state == ROLE_STATE_GONE) {
        // The unit frees itself here, so nothing may use r after this call.
        role_release(r);
        return;
    }
    battlefield* bf = r->battlefield;
    if (!bf || battlefield_winner(bf) != BATTLE_RUNNING) return;
    switch (r->state) {
    case ROLE_STATE_CASTING:
    case ROLE_STATE_CAST_AFTER: {
        int32_t elapsed = scheduler_tick() - r->cast_start_tick;
        // Elapsed ticks set the phase: with trigger 10 and total 20, elapsed 12 gives CAST_AFTER
        // and 25 gives IDLE.
        int32_t next = elapsed < r->trigger_ticks ? ROLE_STATE_CASTING
                     : elapsed < r->total_ticks  ? ROLE_STATE_CAST_AFTER
                                                 : ROLE_STATE_IDLE;
        if (next == r->state) return;
        int32_t old = r->state;
        r->state = next;
        // Leaving CASTING resumes the skill once, also when a single tick jumps straight to IDLE.
        if (old == ROLE_STATE_CASTING) {
            _debug_record("role %d skill %d trigger", r->id, r->casting_skill ? r->casting_skill->id : 0);
            if (r->casting_skill) skill_resume(r->casting_skill, 0);
        }
        break;
    }
    case ROLE_STATE_IDLE:
        role_try_attack(r);
        break;
    case ROLE_STATE_MOVING: {
        int32_t x, y;
        role_get_position(r, &x, &y);
        // A moving unit's derived position goes to the presentation every tick before it decides
        // again.
        roleSetPosition(r, x, y);
        role_try_attack(r);
        break;
    }
    default:
        break;
    }
}
