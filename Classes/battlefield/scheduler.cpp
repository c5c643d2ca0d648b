/*
 * Keeps the calling thread's timers in two lists of the battle context: one-shot timers sorted by
 * the magnitude of their due tick, and repeat timers in insertion order. Cancelling only negates a
 * due. scheduler_update unlinks cancelled records as it passes them and puts each finished record
 * on a free list that take_record reuses. It also turns the seconds it is fed into whole ticks and
 * runs both lists in each tick.
 */
#include "scheduler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "alloc.h"
#include "context.h"
#include "int_convert.h"
#include "ring.h"
#include "trace.h"

namespace {

// A recycled record is reused when there is one; the serial grows with every record handed out,
// whether reused or new.
timer* take_record(battle_context* c) {
    timer* t = c->free_timers;
    if (t) {
        c->free_timers = t->next;
    } else {
        t = alloc_zeroed<timer>();
    }
    t->next = nullptr;
    t->serial = ++c->timer_serial;
    return t;
}

void recycle(battle_context* c, timer* t) {
    t->callback = nullptr;
    t->user = nullptr;
    t->owner = nullptr;
    t->next = c->free_timers;
    c->free_timers = t;
}

void free_list(timer* t) {
    while (t) {
        timer* next = t->next;
        std::free(t);
        t = next;
    }
}

// A positive due is negated with its magnitude kept, so a cancelled one-shot keeps its place in
// the sorted list: 40 becomes -40, 0 becomes -1, and negative dues stay.
void cancel_in(timer* t, void* owner) {
    for (; t; t = t->next) {
        if (t->owner != owner) continue;
        if (t->due >= 1) t->due = -t->due;
        else if (t->due == 0) t->due = -1;
    }
}

}  // namespace


int32_t scheduler_to_tick(float seconds) {
    // The volatile store makes the quotient a float before conversion, not a wider intermediate.
    volatile float q = seconds / BATTLE_TICK_SECONDS;
    // Times a script computes from a unit's numbers can be anything: beyond int32 they are held
    // at its ends, and a time that is not a number counts as none.
    return i32_from_float(q);
}

int32_t scheduler_tick_after(int32_t ticks) {
    int64_t t = static_cast<int64_t>(battle_ctx()->tick) + ticks;
    return i32_from_i64(t);
}

float scheduler_to_time(int32_t ticks) {
    volatile float t = static_cast<float>(ticks) * BATTLE_TICK_SECONDS;
    return t;
}

float scheduler_accumulator() { return battle_ctx()->accumulator; }

void scheduler_add(float seconds, scheduler_callback callback, void* user, void* owner) {
    battle_context* c = battle_ctx();
    timer* t = take_record(c);
    // Never INT32_MIN, whose magnitude the ordering below could not take.
    t->due = std::max(scheduler_tick_after(scheduler_to_tick(seconds)), INT32_MIN + 1);
    t->callback = callback;
    t->user = user;
    t->owner = owner;
    _debug_record("scheduler add once timer %d, delay %f, tick %d", t->serial,
                  static_cast<double>(seconds), t->due);
    // After every timer whose absolute due is not greater (ties keep insertion order).
    timer* prev = nullptr;
    timer* cur = c->once_head;
    // Ordering uses the magnitude because cancelled timers hold negative dues at their original
    // place.
    while (cur && std::abs(cur->due) <= t->due) {
        prev = cur;
        cur = cur->next;
    }
    t->next = cur;
    if (prev) prev->next = t;
    else c->once_head = t;
    if (!cur) c->once_tail = t;
}

void scheduler_repeat(scheduler_callback callback, void* user, void* owner) {
    battle_context* c = battle_ctx();
    timer* t = take_record(c);
    t->due = 1;
    t->callback = callback;
    t->user = user;
    t->owner = owner;
    _debug_record("scheduler add repeat timer %d", t->serial);
    list_append(c->repeat_head, c->repeat_tail, t);
}

void scheduler_remove(void* owner) {
    if (!owner) return;
    battle_context* c = battle_ctx();
    // This only marks the timers; the next scheduler_update pass over them unlinks and recycles
    // the records.
    cancel_in(c->once_head, owner);
    cancel_in(c->repeat_head, owner);
}

void scheduler_update(float seconds) {
    battle_context* c = battle_ctx();
    c->accumulator = c->accumulator + seconds;
    if (c->accumulator < BATTLE_TICK_SECONDS) return;
    while (c->accumulator >= BATTLE_TICK_SECONDS) {
        // There is one subtraction per tick: a frame worth 2.5 ticks runs two ticks and keeps the
        // half for the next call.
        c->accumulator = c->accumulator + (-BATTLE_TICK_SECONDS);
        c->tick = c->tick + 1;

        // Repeat phase: insertion order; timers appended meanwhile run in this tick too.
        timer* prev = nullptr;
        timer* cur = c->repeat_head;
        while (cur) {
            // next is read after the callback, so a timer the callback appends is reached in this
            // tick, and a timer that cancels itself is unlinked straight away.
            if (cur->due > -1 && cur->callback) cur->callback(cur->user);
            timer* next = cur->next;
            if (cur->due <= -1) {
                if (prev) prev->next = next;
                else c->repeat_head = next;
                if (c->repeat_tail == cur) c->repeat_tail = prev;
                recycle(c, cur);
            } else {
                prev = cur;
            }
            cur = next;
        }

        // One-shot phase: a timer with due d runs in tick d + 1.
        while (c->once_head && c->once_head->due < c->tick) {
            timer* t = list_pop(c->once_head, c->once_tail);
            if (t->due >= 0 && t->callback) t->callback(t->user);
            recycle(c, t);
        }
    }
}

void scheduler_reset() {
    battle_context* c = battle_ctx();
    // Records are freed without their callbacks running.
    free_list(c->once_head);
    free_list(c->repeat_head);
    free_list(c->free_timers);
    c->once_head = c->once_tail = nullptr;
    c->repeat_head = c->repeat_tail = nullptr;
    c->free_timers = nullptr;
    c->accumulator = 0.0f;
    c->tick = 0;
}
