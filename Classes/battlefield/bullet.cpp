// Bullets: carry damage, healing, power and buffers from a caster to one target, and apply them
// when they arrive, after a flight time or at once.
#include "bullet.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "alloc.h"
#include "battlefield.h"
#include "buffer.h"
#include "context.h"
#include "int_convert.h"
#include "hooks.h"
#include "ring.h"
#include "role.h"
#include "scheduler.h"
#include "skill_record.h"

namespace {

// Handles are the serial with the kind in the two low bits: bullets and waves count their serials
// apart, so a bare serial of one kind would name an object of the other.
constexpr intptr_t kBulletTag = 1;


bullet* alloc_bullet(battlefield* bf) {
    bullet* b = alloc_zeroed<bullet>();
    b->battlefield = bf;
    b->serial = ++battle_ctx()->bullet_serial;
    b->record = -1;
    battle_ctx()->bullets[b->serial] = b;
    return b;
}

void arrived_cb(void* user) { bullet_arrived(static_cast<bullet*>(user)); }

}  // namespace

bullet* bullet_new(battlefield* bf, int32_t kind, int32_t casterId, int32_t damage, int32_t heal,
                   int32_t power) {
    bullet* b = alloc_bullet(bf);
    b->kind = kind;
    role* caster = bf ? battlefield_get_role(bf, casterId) : nullptr;
    b->owner = (caster && (caster->flags & ROLE_FLAG_COPY)) ? caster->source : casterId;
    b->caster = casterId;
    b->damage = damage;
    b->heal = heal;
    b->power = power;
    if (caster) b->stats = caster->stats;
    strcpy(b->hit_front, "hit");
    b->hit_seconds = 0.4f;
    return b;
}

bullet* bullet_clone(bullet* src) {
    if (!src) return nullptr;
    bullet* b = alloc_bullet(src->battlefield);
    b->kind = src->kind;
    b->owner = src->owner;
    b->caster = src->caster;
    b->damage = src->damage;
    b->heal = src->heal;
    b->power = src->power;
    b->stats = src->stats;
    // The display block, from the third display name through the tail flag.
    memcpy(b->display_name3, src->display_name3,
           offsetof(bullet, tail_disabled) + sizeof(b->tail_disabled) - offsetof(bullet, display_name3));
    if (buffer* head = src->buffers) {
        buffer* e = head;
        do {
            if (buffer* c = buffer_clone(e)) ring_insert(b->buffers, c);
            e = e->next;
        } while (e != head);
    }
    return b;
}

void bullet_add_buffer(bullet* b, buffer* buf) {
    if (!b || !buf) return;
    ring_insert(b->buffers, buf);
}

void bullet_release(bullet* b) {
    if (!b) return;
    if (b->record >= 0) {
        int32_t record = b->record;
        b->record = -1;
        record_reduce(record, 0, 0);
    }
    if (b->next && b->held != BULLET_HELD_WAVE) battlefield_remove_bullet(b->battlefield, b);
    scheduler_remove(b);
    while (buffer* buf = b->buffers) {
        ring_remove(b->buffers, buf);
        buffer_release(buf);
    }
    battle_ctx()->bullets.erase(b->serial);
    free(b);
}

void buller_attach(bullet* b, role* from, role* to, float seconds, int32_t position) {
    if (!b || !to) return;
    b->held = BULLET_HELD_FIRED;
    b->battlefield = to->battlefield;
    b->target = to->id;
    b->flight_time = seconds;
    if (seconds <= 0.0f) {
        bullet_arrived(b);
        return;
    }
    bulletFire(b, from, to, seconds, position);
    battlefield_add_bullet(b->battlefield, b);
    scheduler_add(seconds, arrived_cb, b, b);
}

void bullet_arrived(bullet* b) {
    if (!b) return;
    battlefield* bf = b->battlefield;
    role* target = bf ? battlefield_get_role(bf, b->target) : nullptr;
    if (!target) {
        bullet_release(b);
        return;
    }
    buffers_pre_hit(target, b);
    int64_t dealt = 0, healed = 0;
    int32_t result = 0;
    int32_t real = (b->flags & BULLET_FLAG_REAL_VALUE) ? HIT_FLAG_REAL_VALUE : 0;
    if (b->damage >= 1) {
        result = role_hurt(target, b->damage, b->owner, &b->stats, &dealt, real);
        role* caster = battlefield_get_role(bf, b->caster);
        if (caster && caster->stats.healthsteal > 0) {
            double v = caster->stats.healthsteal / 100.0 * static_cast<double>(dealt);
            // A share beyond int64 (rates and hits from a setup can be anything) heals the most.
            int64_t steal = i64_from_double(v);
            role_health(caster, steal, caster->id, nullptr, nullptr, real);
        }
    }
    if (b->heal > 0) result |= role_health(target, b->heal, b->owner, &b->stats, &healed, real);
    if (b->power > 0) role_change_power(target, b->power);
    roleAddEffect(target, b->hit_front, b->hit_back, b->hit_seconds, b->hit_position, b->hit_scale, 0,
                  nullptr, nullptr);
    if (b->damage > 0 && !(b->flags & BULLET_FLAG_NO_ATTACK_HANDLERS))
        buffers_attack(target, b->caster, b, result);
    while (buffer* buf = b->buffers) {
        ring_remove(b->buffers, buf);
        buffer_attach(buf, target->id);
    }
    if (!(b->flags & BULLET_FLAG_NO_HURT_ACTION)) roleHit(target, b);
    int32_t record = b->record;
    b->record = -1;
    record_reduce(record, dealt, healed);
    bullet_release(b);
}

void* bullet_handle(const bullet* b) {
    return b ? reinterpret_cast<void*>((static_cast<intptr_t>(b->serial) << 2) | kBulletTag) : nullptr;
}

bullet* bullet_from_handle(const void* handle) {
    intptr_t h = reinterpret_cast<intptr_t>(handle);
    // A handle of another kind (a wave's given for a bullet, or the other way round) names nothing.
    if ((h & 3) != kBulletTag) return nullptr;
    auto it = battle_ctx()->bullets.find(h >> 2);
    return it == battle_ctx()->bullets.end() ? nullptr : it->second;
}

int32_t bullet_live_count() { return static_cast<int32_t>(battle_ctx()->bullets.size()); }

void bullet_release_unfired(battlefield* bf) {
    std::vector<bullet*> found;
    for (const auto& kv : battle_ctx()->bullets)
        if (kv.second->battlefield == bf && kv.second->held == BULLET_HELD_NONE) found.push_back(kv.second);
    std::sort(found.begin(), found.end(), [](const bullet* a, const bullet* b) { return a->serial < b->serial; });
    for (bullet* b : found) {
        // The battle has ended its damage records already: nothing is reported for these.
        b->record = -1;
        bullet_release(b);
    }
}
