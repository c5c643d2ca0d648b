#include "scheduler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "trace.h"

namespace {

int32_t g_tick = 0;
float g_accumulator = 0.0f;
timer* g_once_head = nullptr;
timer* g_once_tail = nullptr;
timer* g_repeat_head = nullptr;
timer* g_repeat_tail = nullptr;
timer* g_free = nullptr;
int32_t g_serial = 0;

timer* take_record() {
    timer* t = g_free;
    if (t) {
        g_free = t->next;
    } else {
        t = static_cast<timer*>(std::calloc(1, sizeof(timer)));
        if (!t) std::abort();
    }
    t->next = nullptr;
    t->serial = ++g_serial;
    return t;
}

void recycle(timer* t) {
    t->callback = nullptr;
    t->user = nullptr;
    t->owner = nullptr;
    t->next = g_free;
    g_free = t;
}

void free_list(timer* t) {
    while (t) {
        timer* next = t->next;
        std::free(t);
        t = next;
    }
}

void cancel_in(timer* t, void* owner) {
    for (; t; t = t->next) {
        if (t->owner != owner) continue;
        if (t->due >= 1) t->due = -t->due;
        else if (t->due == 0) t->due = -1;
    }
}

}  // namespace

int32_t scheduler_tick() { return g_tick; }

int32_t scheduler_to_tick(float seconds) {
    volatile float q = seconds / BATTLE_TICK_SECONDS;
    // Times a script computes from a unit's numbers can be anything: beyond int32 they are held
    // at its ends, and a time that is not a number counts as none.
    float v = q;
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;  // 2^31
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int32_t scheduler_tick_after(int32_t ticks) {
    int64_t t = static_cast<int64_t>(g_tick) + ticks;
    return t > INT32_MAX ? INT32_MAX : (t < INT32_MIN ? INT32_MIN : static_cast<int32_t>(t));
}

float scheduler_to_time(int32_t ticks) {
    volatile float t = static_cast<float>(ticks) * BATTLE_TICK_SECONDS;
    return t;
}

float scheduler_accumulator() { return g_accumulator; }

void scheduler_add(float seconds, scheduler_callback callback, void* user, void* owner) {
    timer* t = take_record();
    // Never INT32_MIN, whose magnitude the ordering below could not take.
    t->due = std::max(scheduler_tick_after(scheduler_to_tick(seconds)), INT32_MIN + 1);
    t->callback = callback;
    t->user = user;
    t->owner = owner;
    _debug_record("scheduler add once timer %d, delay %f, tick %d", t->serial,
                  static_cast<double>(seconds), t->due);
    // After every timer whose absolute due is not greater (ties keep insertion order).
    timer* prev = nullptr;
    timer* cur = g_once_head;
    while (cur && std::abs(cur->due) <= t->due) {
        prev = cur;
        cur = cur->next;
    }
    t->next = cur;
    if (prev) prev->next = t;
    else g_once_head = t;
    if (!cur) g_once_tail = t;
}

void scheduler_repeat(scheduler_callback callback, void* user, void* owner) {
    timer* t = take_record();
    t->due = 1;
    t->callback = callback;
    t->user = user;
    t->owner = owner;
    _debug_record("scheduler add repeat timer %d", t->serial);
    if (g_repeat_tail) g_repeat_tail->next = t;
    else g_repeat_head = t;
    g_repeat_tail = t;
}

void scheduler_remove(void* owner) {
    if (!owner) return;
    cancel_in(g_once_head, owner);
    cancel_in(g_repeat_head, owner);
}

void scheduler_update(float seconds) {
    g_accumulator = g_accumulator + seconds;
    if (g_accumulator < BATTLE_TICK_SECONDS) return;
    while (g_accumulator >= BATTLE_TICK_SECONDS) {
        g_accumulator = g_accumulator + (-BATTLE_TICK_SECONDS);
        g_tick = g_tick + 1;

        // Repeat phase: insertion order; timers appended meanwhile run in this tick too.
        timer* prev = nullptr;
        timer* cur = g_repeat_head;
        while (cur) {
            if (cur->due > -1 && cur->callback) cur->callback(cur->user);
            timer* next = cur->next;
            if (cur->due <= -1) {
                if (prev) prev->next = next;
                else g_repeat_head = next;
                if (g_repeat_tail == cur) g_repeat_tail = prev;
                recycle(cur);
            } else {
                prev = cur;
            }
            cur = next;
        }

        // One-shot phase: a timer with due d runs in tick d + 1.
        while (g_once_head && g_once_head->due < g_tick) {
            timer* t = g_once_head;
            g_once_head = t->next;
            if (!g_once_head) g_once_tail = nullptr;
            if (t->due >= 0 && t->callback) t->callback(t->user);
            recycle(t);
        }
    }
}

void scheduler_reset() {
    free_list(g_once_head);
    free_list(g_repeat_head);
    free_list(g_free);
    g_once_head = g_once_tail = nullptr;
    g_repeat_head = g_repeat_tail = nullptr;
    g_free = nullptr;
    g_accumulator = 0.0f;
    g_tick = 0;
}
