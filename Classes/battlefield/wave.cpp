// Waves: a front that sweeps the battle line from one x to another; every unit it crosses gets
// a fresh copy of each template bullet for its side, fired at once.
#include "wave.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "alloc.h"
#include "battlefield.h"
#include "bullet.h"
#include "context.h"
#include "hooks.h"
#include "ring.h"
#include "role.h"
#include "scheduler.h"
#include "trace.h"

namespace {

// Handles are the serial with the kind in the two low bits: bullets and waves count their serials
// apart, so a bare serial of one kind would name an object of the other.
constexpr intptr_t kWaveTag = 2;


void update_cb(void* user) { wave_update(static_cast<wave*>(user)); }

void add_template(bullet*& ring, bullet* b) {
    if (!b) return;
    b->held = BULLET_HELD_WAVE;
    ring_insert(ring, b);
}

void free_templates(bullet*& ring) {
    while (bullet* b = ring) {
        ring_remove(ring, b);
        bullet_release(b);
    }
}

}  // namespace

wave* wave_new(battlefield* bf, int32_t ownerId, const char* effectName) {
    wave* w = alloc_zeroed<wave>();
    w->battlefield = bf;
    w->serial = ++battle_ctx()->wave_serial;
    w->owner = ownerId;
    role* owner = bf ? battlefield_get_role(bf, ownerId) : nullptr;
    w->owner_force = owner ? owner->force : 0;
    w->from = 0;
    w->to = 1000;
    w->speed = 300;
    w->start_tick = -1;
    w->last_update = -1;
    if (effectName) {
        // Over-long names are cut to the field.
        strncpy(w->effect, effectName, sizeof w->effect - 1);
        w->effect[sizeof w->effect - 1] = '\0';
    }
    battle_ctx()->waves[w->serial] = w;
    return w;
}

void wave_add_help_bullet(wave* w, bullet* b) {
    if (w) add_template(w->help, b);
}

void wave_add_harm_bullet(wave* w, bullet* b) {
    if (w) add_template(w->harm, b);
}

void wave_attach(wave* w) {
    if (!w) return;
    scheduler_repeat(update_cb, w, w);
    w->start_tick = scheduler_tick();
    w->prev_front = w->from;
    w->front = w->from;
    battlefield_add_wave(w->battlefield, w);
    waveCreate(w->battlefield, w);
}

void wave_update(wave* w) {
    if (!w) return;
    battlefield* bf = w->battlefield;
    int32_t now = scheduler_tick();
    if (w->last_update != now) {
        float t = static_cast<float>(now - w->start_tick) * BATTLE_TICK_SECONDS;
        if (t > 0.0f) {
            int32_t dir = w->to < w->from ? -1 : 1;
            float x = static_cast<float>(w->from) +
                      t * static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(w->speed) *
                                                                  static_cast<uint32_t>(dir)));
            w->prev_front = w->front;
            bool beyond = dir > 0 ? !(x < static_cast<float>(w->to)) : !(x > static_cast<float>(w->to));
            w->front = beyond ? w->to : static_cast<int32_t>(x);
        }
        w->last_update = now;
    }
    if (w->prev_front == w->front) return;
    int64_t d = w->front > w->prev_front ? 1 : -1;
    int64_t lo = d * w->prev_front, hi = d * w->front;
    for (role* u = battlefield_next_role(bf, nullptr); u; u = battlefield_next_role(bf, u)) {
        int32_t x = 0;
        role_get_position(u, &x, nullptr);
        if (!(lo <= d * x && d * x < hi)) continue;
        bullet* ring = u->force == w->owner_force ? w->help : w->harm;
        if (!ring) continue;
        // The templates as they are now; the clones fired may run scripts.
        std::vector<bullet*> templates;
        bullet* t = ring;
        do {
            templates.push_back(t);
            t = t->next;
        } while (t != ring);
        for (bullet* tpl : templates) {
            buller_attach(bullet_clone(tpl), nullptr, u, 0.0f, 0);
            _debug_record_echo("wave %d attack role %d", w->serial, u->id);
        }
    }
    if (d * w->front >= d * w->to) {
        battlefield_remove_wave(bf, w);
        scheduler_remove(w);
        wave_release(w);
    }
}

void wave_release(wave* w) {
    if (!w) return;
    scheduler_remove(w);
    if (w->next) battlefield_remove_wave(w->battlefield, w);
    free_templates(w->help);
    free_templates(w->harm);
    battle_ctx()->waves.erase(w->serial);
    free(w);
}

void* wave_handle(const wave* w) {
    return w ? reinterpret_cast<void*>((static_cast<intptr_t>(w->serial) << 2) | kWaveTag) : nullptr;
}

wave* wave_from_handle(const void* handle) {
    intptr_t h = reinterpret_cast<intptr_t>(handle);
    // A handle of another kind (a wave's given for a bullet, or the other way round) names nothing.
    if ((h & 3) != kWaveTag) return nullptr;
    auto it = battle_ctx()->waves.find(h >> 2);
    return it == battle_ctx()->waves.end() ? nullptr : it->second;
}

int32_t wave_live_count() { return static_cast<int32_t>(battle_ctx()->waves.size()); }

void wave_release_unfired(battlefield* bf) {
    std::vector<wave*> found;
    for (const auto& kv : battle_ctx()->waves)
        if (kv.second->battlefield == bf && kv.second->start_tick == -1) found.push_back(kv.second);
    std::sort(found.begin(), found.end(), [](const wave* a, const wave* b) { return a->serial < b->serial; });
    for (wave* w : found) {
        // The battle has ended its damage records already: nothing is reported for the templates.
        for (bullet* ring : {w->help, w->harm}) {
            if (!ring) continue;
            bullet* t = ring;
            do {
                t->record = -1;
                t = t->next;
            } while (t != ring);
        }
        wave_release(w);
    }
}
