// Bullets: carry damage, healing, power and buffers from a caster to one target.
#pragma once

#include "battle_types.h"

struct bullet {
    bullet* next;             // ring links
    bullet* prev;
    struct battlefield* battlefield;
    int32_t serial;
    int32_t record;           // -1 none
    int32_t kind;             // BULLET_PLAIN..BULLET_LIGHTNING
    int32_t flags;            // BULLET_FLAG_*
    int32_t owner;
    int32_t caster;
    int32_t target;
    float flight_time;        // seconds
    int32_t damage;
    int32_t heal;
    int32_t power;
    attack_stats stats;       // caster's snapshot
    // display block (read by the presentation)
    char display_name3[BATTLE_NAME_LEN];
    char display_name[BATTLE_NAME_LEN];
    char display_name4[BATTLE_NAME_LEN];
    float display_scale;
    char display_name2[BATTLE_NAME_LEN];
    float display_scale2;
    char hit_back[BATTLE_NAME_LEN];
    char hit_front[BATTLE_NAME_LEN];   // default "hit"
    float hit_seconds;                 // default 0.4
    int32_t hit_position;              // effect_position
    float hit_scale;
    int32_t tail_disabled;
    buffer* buffers;          // ring, attached to the target on arrival
    int32_t held;             // BULLET_HELD_*: who owns the bullet now
};

// Who owns a bullet: nobody yet (its script), the battle (fired: in flight or arriving), or a
// wave (a template). Only a bullet nobody owns may be fired, released or given to a wave by a
// script.
enum { BULLET_HELD_NONE = 0, BULLET_HELD_FIRED = 1, BULLET_HELD_WAVE = 2 };

// A new bullet from the unit casterId of bf (its attack_stats snapshot; a copy's bullets count
// for its source), hit effect "hit" for 0.4 s. Owned by the caller (BULLET_HELD_NONE) until
// fired or given to a wave; freed with bullet_release. Never NULL.
bullet* bullet_new(battlefield* bf, int32_t kind, int32_t casterId, int32_t damage, int32_t heal,
                   int32_t power);
// A copy of the numbers, display block and buffers (cloned), owned by the caller; NULL for NULL.
bullet* bullet_clone(bullet* b);
// The bullet takes the buffer; it goes to the target on arrival.
void bullet_add_buffer(bullet* b, buffer* buf);
// Frees the bullet with its buffers: unlinks it from the battle, cancels its flight, releases
// its use of a skill damage record. NULL is fine.
void bullet_release(bullet* b);
// Fires the bullet from `from` (may be NULL) at `to`; the battle owns it from now on. With a
// flight time of 0 or less it arrives at once; NULL bullet or target does nothing.
void buller_attach(bullet* b, role* from, role* to, float seconds, int32_t position);
// The hit: damage, life steal, healing, power, the hit effect, attack handlers and buffers go to
// the target (when it still exists), then the bullet is released.
void bullet_arrived(bullet* b);

// Handles given to scripts: a bullet is named by its serial, so a handle of a bullet that was
// already released finds nothing (never freed memory, never another bullet).
void* bullet_handle(const bullet* b);
bullet* bullet_from_handle(const void* handle);
// Frees every bullet of bf that a script made and never fired, released or gave to a wave.
void bullet_release_unfired(battlefield* bf);
// Number of bullets alive (for tests).
int32_t bullet_live_count();
