// The timer scheduler, one per battle context (per thread). Time advances in ticks of
// BATTLE_TICK_SECONDS; within one tick every repeat timer runs (insertion order), then the due
// one-shot timers (by due tick, ties first-in-first-out). This order is part of the battle rules.
#pragma once

#include "battle_types.h"
#include "context.h"

typedef void (*scheduler_callback)(void* user);

struct timer {
    timer* next;
    int32_t serial;   // counted per battle context, for trace lines
    int32_t due;      // one-shot: runs in tick due + 1; repeat: 1; negative: cancelled
    scheduler_callback callback;
    void* user;
    void* owner;      // for scheduler_remove; may be empty (never matches)
};

// The tick counter of the calling thread's battles (inline: read on every position and cooldown).
inline int32_t scheduler_tick() { return battle_ctx()->tick; }
// Seconds to ticks: seconds / BATTLE_TICK_SECONDS in single precision, truncated towards zero
// (1 s is 59 ticks); held at the ends of int32, NaN gives 0.
int32_t scheduler_to_tick(float seconds);
// The tick that lies the given number of ticks from now, held at the ends of int32.
int32_t scheduler_tick_after(int32_t ticks);
// Ticks to seconds (ticks * BATTLE_TICK_SECONDS in single precision).
float scheduler_to_time(int32_t ticks);
// A one-shot timer: callback(user) runs in the first tick after scheduler_to_tick(seconds) ticks
// from now. The scheduler owns its record; user is the caller's and must outlive the timer.
void scheduler_add(float seconds, scheduler_callback callback, void* user, void* owner);
// A repeat timer: callback(user) runs once in every tick from the next one on, until removed.
void scheduler_repeat(scheduler_callback callback, void* user, void* owner);
// Cancels every timer of that owner (NULL cancels nothing); the records are recycled later.
void scheduler_remove(void* owner);
// Adds frame time and runs every whole tick it completes (timers included); the rest waits.
void scheduler_update(float seconds);
// Tick 0, no timers, nothing accumulated: the calling thread's scheduler starts afresh.
void scheduler_reset();
// Seconds fed but not yet turned into ticks (for tests and tools).
float scheduler_accumulator();
