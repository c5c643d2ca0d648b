// The battle context: everything the core keeps between calls that is not part of one battle's
// record: the scheduler's tick, accumulator and timer lists, the event bus, the trace file and its
// switches, the hook table, the skill damage records, the serial counters, the registries of live
// bullets, waves and buffers, the shared buffer script state and the caches of files and compiled
// scripts.
//
// The core's interfaces (scheduler_tick(), event_register(), _debug_record(), record_cleanup() and
// the like) take no battle, so the context they reach is the calling thread's: each thread has its
// own, made on first use and freed when the thread ends, and each battlefield keeps a pointer to
// the context of the thread that initialised it. Battles of one thread share it (as the rules
// say: one scheduler for the battles of the process, counted and reset with them); battles on
// different threads share nothing and run side by side. A battle is used only on its own thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "battle_types.h"
#include "event.h"
#include "hooks.h"
#include "skill_record.h"

struct timing_cache;
struct codec_env;
struct chunk_cache;

// What a buffer's registry entry knows about it while it lives.
struct buffer_life {
    uint64_t serial;
    bool detaching;
    bool releasing;
};

typedef long (*role_platform_random_fn)();

struct battle_context {
    // Scheduler
    int32_t tick;
    float accumulator;
    timer* once_head;
    timer* once_tail;
    timer* repeat_head;
    timer* repeat_tail;
    timer* free_timers;
    int32_t timer_serial;          // never reset

    // Event bus
    event_listener* listener_head[BATTLE_EVENT_TYPE_COUNT];
    event_listener* listener_tail[BATTLE_EVENT_TYPE_COUNT];
    pending_event* queue_head;
    pending_event* queue_tail;
    int32_t dispatching;

    // Trace
    FILE* trace_file;
    int32_t trace_seed;
    int32_t trace_flag;

    // Presentation hooks (NULL: the quiet defaults)
    const battle_hooks* hooks;

    // Battles initialised and not yet released
    int32_t battle_count;

    // Skill damage records
    skill_record records[SKILL_RECORD_COUNT];
    int32_t record_last;

    // Serial counters
    int32_t skill_serial;
    int32_t skill_live;
    int32_t bullet_serial;
    int32_t wave_serial;
    int32_t effect_serial;
    uint64_t buffer_serial;

    // Live objects: handles given to scripts are looked up here, so a stale one finds nothing.
    std::unordered_map<intptr_t, bullet*> bullets;
    std::unordered_map<intptr_t, wave*> waves;
    std::unordered_map<const buffer*, buffer_life> buffers;
    buffer* buffer_running;        // the buffer whose script runs (addEffect takes no other)

    // Scripts and files
    lua_State* buffer_state;       // shared by the buffer scripts
    chunk_cache* chunks;           // compiled skill scripts, one per distinct path
    timing_cache* timing;          // animation timing per bone
    codec_env* codec;              // the battle message schema

    role_platform_random_fn platform_random;
    char bone_name[80];            // role_bone_from_appearance's result
};

// __thread (no dynamic initialisation, so no access wrapper): read on every call into the core.
extern __thread battle_context* t_battle_context;
battle_context* battle_context_make();

// The calling thread's context (made on first use).
inline battle_context* battle_ctx() {
    battle_context* c = t_battle_context;
    return c ? c : battle_context_make();
}

// Freed with the context (defined by the modules that own them).
void timing_cache_free(timing_cache* cache);
void codec_env_free(codec_env* env);
void chunk_cache_free(chunk_cache* cache);
void buffer_state_close(battle_context* c);
