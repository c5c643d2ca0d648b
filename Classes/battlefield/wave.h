// Waves: fronts sweeping the battle line, firing template bullets at every unit they cross.
#pragma once

#include "battle_types.h"

struct wave {
    wave* next;               // ring links
    wave* prev;
    struct battlefield* battlefield;
    int32_t serial;
    int32_t from;             // default 0
    int32_t to;               // default 1000
    int32_t speed;            // pixels per second, default 300
    int32_t start_tick;       // -1
    int32_t prev_front;
    int32_t front;
    int32_t last_update;      // -1
    int32_t owner_force;
    int32_t owner;
    char effect[BATTLE_NAME_LEN];
    bullet* help;             // ring of templates for the owner's force
    bullet* harm;             // ring of templates for the other force
};

// A new wave of the unit ownerId (force 0 when it is missing) sweeping from x 0 to 1000 at 300
// pixels per second; the effect name is cut to fit. Owned by the caller until attached, freed
// with wave_release. Never NULL.
wave* wave_new(battlefield* bf, int32_t ownerId, const char* effectName);
// The wave takes the bullet as a template for units of the owner's force (help) or of the other
// force (harm); a clone of it is fired at every such unit the front crosses.
void wave_add_help_bullet(wave* w, bullet* b);
void wave_add_harm_bullet(wave* w, bullet* b);
// Starts the wave now: the battle owns it from then on and the presentation is told.
void wave_attach(wave* w);
// One tick of the front (the wave's repeat timer); the wave releases itself at its end.
void wave_update(wave* w);
// Frees the wave with its templates, unlinks it and cancels its timer. NULL is fine.
void wave_release(wave* w);

// Handles given to scripts, by serial (see bullet_handle).
void* wave_handle(const wave* w);
wave* wave_from_handle(const void* handle);
// Frees every wave of bf that a script made and never fired (with its templates).
void wave_release_unfired(battlefield* bf);
// Number of waves alive (for tests).
int32_t wave_live_count();
