// Buffers: timed bundles of effects on one unit, made by buffer scripts run in one shared Lua
// state.
#pragma once

#include "battle_types.h"

struct effect_type {
    const effect_type* next;
    int32_t id;
    void (*attach)(effect* e);
    void (*detach)(effect* e);
    void (*update)(effect* e);
    void (*pre_hit)(effect* e, bullet* b);
    void (*attack)(effect* e, int32_t attacker, role* hit, bullet* b, int32_t result);
    void (*dead)(effect* e);
    void (*release)(effect* e);
};

struct effect {
    effect* next;
    struct buffer* buffer;
    int32_t serial;           // counted per battle context
    int32_t p1, p2, p3, p4;
    const effect_type* type;  // NULL: an effect that does nothing
    int32_t added[2];         // what an attach added in amounts (attack, defense), taken back at detach
};

struct buffer {
    buffer* next;             // ring links
    buffer* prev;
    int32_t id;
    int32_t flags;            // never set by the core
    float duration;           // seconds
    struct battlefield* battlefield;
    int32_t owner;            // the caster's source when the caster is a copy, else the caster
    int32_t caster;
    role* holder;             // NULL until attached
    attack_stats stats;       // caster's snapshot
    effect* effects_head;
    effect* effects_tail;
    int env_ref;              // Lua environment reference, -1 after loading
};

// A new buffer of script "battlefield/script/buffer/<id>.lua", run at once in the shared state
// (its effects added, its duration read): owned by the caller until attached or given to a
// bullet, freed with buffer_release. Never NULL; a script that fails leaves a buffer without
// effects and a duration of 0.1 s. casterId names the caster in bf (0: none).
buffer* buffer_new(int32_t bufferId, battlefield* bf, int32_t casterId, int32_t initValue);
// Appends an effect of that type (an unknown id gives an effect that does nothing) with
// params[0..3] (NULL: all 0); the buffer owns it. NULL only for a NULL buffer.
effect* buffer_add_effect(buffer* b, int32_t effectId, const int32_t* params);
// Gives the buffer to the unit with that id, which owns it from then on: attach handlers run;
// with a duration it stays on the unit until detached, otherwise it is detached and released at
// once. A missing unit releases the buffer.
void buffer_attach(buffer* b, int32_t unitId);
// Runs the detach handlers, tells the presentation and releases the buffer (once: a second
// detach, or one from inside its own handlers, does nothing).
void buffer_detach(buffer* b);
// Frees the buffer and its effects (release handlers first) and cancels its timers; a buffer
// already released (or NULL) is ignored.
void buffer_release(buffer* b);
// The once-a-second update handlers; the next update is scheduled.
void buffer_update(buffer* b);
// The end of the buffer's time: detached now, or later when its duration was extended.
void buffer_cleanup(buffer* b);
// A copy with the same effects and numbers, attached to nothing, owned by the caller; NULL for
// NULL.
buffer* buffer_clone(buffer* b);

// Whether b is a buffer that has been made and not yet released.
int buffer_alive(const buffer* b);
// Number of buffers alive (for tests: every buffer made is released exactly once).
int32_t buffer_live_count();

// The handlers of every effect of a unit's buffers, for the moments the unit itself goes through.
// Each walks a snapshot of the unit's buffers taken before the first handler runs and skips a
// buffer that a handler removed meanwhile, so a handler may detach or free what is being walked.
void buffers_pre_hit(role* holder, bullet* b);
void buffers_attack(role* holder, int32_t attacker, bullet* b, int32_t result);
void buffers_dead(role* holder);
