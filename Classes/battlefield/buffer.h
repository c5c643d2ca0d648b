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

buffer* buffer_new(int32_t bufferId, battlefield* bf, int32_t casterId, int32_t initValue);
effect* buffer_add_effect(buffer* b, int32_t effectId, const int32_t* params);
void buffer_attach(buffer* b, int32_t unitId);
void buffer_detach(buffer* b);
void buffer_release(buffer* b);
void buffer_update(buffer* b);
void buffer_cleanup(buffer* b);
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
