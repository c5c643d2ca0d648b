// The sixteen buffer effect types. Each handler acts on the buffer's holder; every handler does
// nothing when the buffer has no holder.
#include "effect.h"

#include <cstdio>

#include "int_convert.h"
#include "hooks.h"
#include "role.h"
#include "skill.h"

namespace {

int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t sub32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t mul32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
int64_t mul64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

role* holder_of(effect* e) { return e->buffer ? e->buffer->holder : nullptr; }

// Casts a new skill s for the holder: flags or-ed in, the holder as caster and its range as the
// argument. A skill with SKILL_FLAG_RELEASE_AT_END frees itself when its cast ends.
void cast_skill(effect* e, int32_t id, int32_t flags, int32_t target, const int32_t* extra) {
    role* h = holder_of(e);
    skill* s = skill_new(id, h, e->buffer->owner);
    if (!s) return;
    s->flags |= flags;
    s->target = target;
    if (extra) {
        s->extra[0] = extra[0];
        s->extra[1] = extra[1];
        s->extra[2] = extra[2];
    }
    if (skill_cast(s, h, h->range) == 1) {
        // Nobody holds this skill, so nothing could ever resume it: end it now.
        skill_cancel(s);
        skill_release(s);
    }
}

// Skill chosen by a hit: p2 on a block (when set), else p3 on a critical hit (when set), else p1.
int32_t skill_for_hit(const effect* e, int32_t result) {
    if ((result & HURT_BLOCKED) && e->p2 != 0) return e->p2;
    if ((result & HURT_CRITICAL) && e->p3 != 0) return e->p3;
    return e->p1;
}

// 1: hit points and power every second.
void hp_and_power_each_second(effect* e) {
    role* h = holder_of(e);
    if (!h) return;
    buffer* b = e->buffer;
    int32_t p1 = e->p1, p2 = e->p2;
    attack_stats stats = b->stats;
    if (p1 < 0) role_hurt(h, -static_cast<int64_t>(p1), b->owner, &stats, nullptr, 0);
    else if (p1 > 0) role_health(h, p1, b->owner, &stats, nullptr, 0);
    if (p2 > 0) role_change_power(h, p2);
}

// 2: attack and defense in percent, attack speed in points.
void attack_defense_percent_attach(effect* e) {
    role* h = holder_of(e);
    if (!h) return;
    // The amounts are kept apart from the percentages, so detach takes back exactly what was added.
    e->added[0] = i32_from_double(static_cast<float>(mul32(h->attack, e->p1)) / 100.0);
    e->added[1] = i32_from_double(static_cast<float>(mul32(h->defense, e->p2)) / 100.0);
    h->attack = add32(h->attack, e->added[0]);
    h->defense = add32(h->defense, e->added[1]);
    h->attack_speed = add32(h->attack_speed, e->p3);
}
void attack_defense_percent_detach(effect* e) {
    role* h = holder_of(e);
    if (!h) return;
    h->attack = sub32(h->attack, e->added[0]);
    h->defense = sub32(h->defense, e->added[1]);
    h->attack_speed = sub32(h->attack_speed, e->p3);
}

// 3: hit points in percent of hpMax and of hp every second.
void hp_percent_each_second(effect* e) {
    role* h = holder_of(e);
    if (!h) return;
    buffer* b = e->buffer;
    int32_t p1 = e->p1;
    int64_t amount = static_cast<int64_t>(i32_from_double(static_cast<float>(mul64(h->hpMax, e->p1)) / 100.0)) +
                     i32_from_double(static_cast<float>(mul64(h->hp, e->p2)) / 100.0);
    attack_stats stats = b->stats;
    if (amount < 0) role_hurt(h, -amount, b->owner, &stats, nullptr, 0);
    else if (p1 >= 1) role_health(h, amount, b->owner, &stats, nullptr, 0);
}

// 4: critical rate and critical damage.
void critical_attach(effect* e) {
    if (role* h = holder_of(e)) {
        h->stats.crit_rate = add32(h->stats.crit_rate, e->p1);
        h->stats.crit_hurt = add32(h->stats.crit_hurt, e->p2);
    }
}
void critical_detach(effect* e) {
    if (role* h = holder_of(e)) {
        h->stats.crit_rate = sub32(h->stats.crit_rate, e->p1);
        h->stats.crit_hurt = sub32(h->stats.crit_hurt, e->p2);
    }
}

// 5: casts a skill every second.
void skill_each_second(effect* e) {
    if (!holder_of(e)) return;
    if (e->p1 > 0) cast_skill(e, e->p1, 7, 0, nullptr);
}

// 6: a skill when the holder's own bullet hits the holder.
void skill_on_own_hit(effect* e, int32_t attacker, role* hit, bullet*, int32_t result) {
    role* h = holder_of(e);
    if (!h || attacker != h->id || e->p1 < 1) return;
    int32_t extra[3] = {e->p2, e->p3, e->p4};
    cast_skill(e, skill_for_hit(e, result), 7, hit ? hit->id : 0, extra);
}

// 7: counter-attack on the attacker.
void counter_attack(effect* e, int32_t attacker, role* hit, bullet*, int32_t result) {
    role* h = holder_of(e);
    if (!h || hit != h || e->p1 <= 0 || h->hp <= 0) return;
    cast_skill(e, skill_for_hit(e, result), 7, attacker, nullptr);
}

// 8: the holder leaves the battle when the buffer ends.
void leave_at_end(effect* e) {
    role* h = holder_of(e);
    // A unit that is already gone has left once; it must not leave twice.
    if (h && h->state != ROLE_STATE_GONE) role_leave(h);
}

// 9: life steal.
void life_steal_attach(effect* e) {
    if (role* h = holder_of(e)) h->stats.healthsteal = add32(h->stats.healthsteal, e->p1);
}
void life_steal_detach(effect* e) {
    if (role* h = holder_of(e)) h->stats.healthsteal = sub32(h->stats.healthsteal, e->p1);
}

// 10: body change or scale change.
void body_change_attach(effect* e) {
    role* h = holder_of(e);
    if (!h) return;
    if (e->p2 != 0) roleChangeDisplay(h, e->p2, e->p1);
    else if (e->p1 != 0) role_change_scale(h, e->p1);
}
void body_change_detach(effect* e) {
    role* h = holder_of(e);
    if (!h) return;
    if (e->p2 != 0) roleChangeDisplay(h, 0, sub32(0, e->p1));
    else if (e->p1 != 0) role_change_scale(h, sub32(0, e->p1));
}

// 11: block value.
void block_value_attach(effect* e) {
    if (role* h = holder_of(e)) h->de_block_rate = add32(h->de_block_rate, e->p1);
}
void block_value_detach(effect* e) {
    if (role* h = holder_of(e)) h->de_block_rate = sub32(h->de_block_rate, e->p1);
}

// 12: a skill when the buffer ends, another when the holder dies.
void skill_at_end(effect* e) {
    if (!holder_of(e)) return;
    if (e->p1 != 0) cast_skill(e, e->p1, 7, 0, nullptr);
}
void skill_at_death(effect* e) {
    if (!holder_of(e)) return;
    if (e->p2 != 0) cast_skill(e, e->p2, 3, 0, nullptr);
}

// 13: freeze.
void freeze_attach(effect* e) {
    if (role* h = holder_of(e)) role_start_freeze(h);
}
void freeze_detach(effect* e) {
    if (role* h = holder_of(e)) role_stop_freeze(h);
}

// 14: a visual effect following the unit for the buffer's duration.
void follow_effect_attach(effect* e) {
    role* h = holder_of(e);
    if (!h) return;
    char front[32], back[32];
    effectNameFromID(e->p1, front, sizeof front);
    effectNameFromID(e->p2, back, sizeof back);
    int32_t position = (e->p3 == 1 || e->p3 == 2) ? e->p3 : 0;
    float scale = static_cast<float>(add32(e->p4, 100)) / 100.0f;
    e->p1 = 0;
    e->p2 = 0;
    int32_t first = 0, second = 0;
    roleAddEffect(h, front, back, e->buffer->duration, position, scale, 1, &first, &second);
    e->p1 = first;
    e->p2 = second;
}
void follow_effect_detach(effect* e) {
    if (role* h = holder_of(e)) roleRemoveEffect(h, e->p1, e->p2);
}

// 15: attack and defense in points.
void attack_defense_points_attach(effect* e) {
    if (role* h = holder_of(e)) {
        h->attack = add32(h->attack, e->p1);
        h->defense = add32(h->defense, e->p2);
    }
}
void attack_defense_points_detach(effect* e) {
    if (role* h = holder_of(e)) {
        h->attack = sub32(h->attack, e->p1);
        h->defense = sub32(h->defense, e->p2);
    }
}

// 16: invincibility.
void invincible_attach(effect* e) {
    if (role* h = holder_of(e)) ++h->invincible_count;
}
void invincible_detach(effect* e) {
    if (role* h = holder_of(e)) --h->invincible_count;
}

// id, attach, detach, update, pre-hit, attack, dead, release. A lookup walks the list from type 16
// down to 1, each type linked to the one below; constant, so battles on any thread read them
// freely.
const effect_type kTypes[16] = {
    {nullptr, 1, nullptr, nullptr, hp_and_power_each_second, nullptr, nullptr, nullptr, nullptr},
    {&kTypes[0], 2, attack_defense_percent_attach, attack_defense_percent_detach, nullptr, nullptr, nullptr,
     nullptr, nullptr},
    {&kTypes[1], 3, nullptr, nullptr, hp_percent_each_second, nullptr, nullptr, nullptr, nullptr},
    {&kTypes[2], 4, critical_attach, critical_detach, nullptr, nullptr, nullptr, nullptr, nullptr},
    {&kTypes[3], 5, nullptr, nullptr, skill_each_second, nullptr, nullptr, nullptr, nullptr},
    {&kTypes[4], 6, nullptr, nullptr, nullptr, nullptr, skill_on_own_hit, nullptr, nullptr},
    {&kTypes[5], 7, nullptr, nullptr, nullptr, nullptr, counter_attack, nullptr, nullptr},
    {&kTypes[6], 8, nullptr, leave_at_end, nullptr, nullptr, nullptr, nullptr, nullptr},
    {&kTypes[7], 9, life_steal_attach, life_steal_detach, nullptr, nullptr, nullptr, nullptr, nullptr},
    {&kTypes[8], 10, body_change_attach, body_change_detach, nullptr, nullptr, nullptr, nullptr, nullptr},
    {&kTypes[9], 11, block_value_attach, block_value_detach, nullptr, nullptr, nullptr, nullptr, nullptr},
    {&kTypes[10], 12, nullptr, skill_at_end, nullptr, nullptr, nullptr, skill_at_death, nullptr},
    {&kTypes[11], 13, freeze_attach, freeze_detach, nullptr, nullptr, nullptr, nullptr, nullptr},
    {&kTypes[12], 14, follow_effect_attach, follow_effect_detach, nullptr, nullptr, nullptr, nullptr,
     nullptr},
    {&kTypes[13], 15, attack_defense_points_attach, attack_defense_points_detach, nullptr, nullptr, nullptr,
     nullptr, nullptr},
    {&kTypes[14], 16, invincible_attach, invincible_detach, nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

const effect_type* effect_type_find(int32_t effectId) {
    for (const effect_type* t = &kTypes[15]; t; t = t->next)
        if (t->id == effectId) return t;
    return nullptr;
}

const char* effectNameFromID(int32_t id, char* out, size_t size) {
    if (!out || size == 0) return out;
    if (id == 0) {
        out[0] = '\0';
        return out;
    }
    int32_t k = id / 100 - (id / 1000) * 10;
    const char* format = k == 1 ? "effect_%04du_%02d" : k == 2 ? "effect_%04dd_%02d" : "effect_%04d_%02d";
    snprintf(out, size, format, id / 1000, id % 100);
    return out;
}
