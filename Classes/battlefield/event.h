// The battle event bus, one per battle context (per thread). A dispatch made from inside a
// listener is queued and delivered after the current event has reached all of its listeners.
#pragma once

#include "battle_types.h"

enum BattlefieldEventType {
    BATTLE_EVENT_KING_CANCEL = 0,    // a: king skill index, subject: battlefield*
    BATTLE_EVENT_KING_WANT_TARGET = 1, // a: index, b: 1 when the target is of force 1
    BATTLE_EVENT_KING_TARGET = 2,    // a: index, b: target unit id
    BATTLE_EVENT_UNUSED3 = 3,
    BATTLE_EVENT_HP = 4,             // a: unit id, b: signed change, subject: role*
    BATTLE_EVENT_POWER_SCALE = 5,    // a: unit id, b: power delta or new body_scale, subject: role*
    BATTLE_EVENT_UNUSED6 = 6,
    BATTLE_EVENT_CHANGE_STAGE = 7,   // a: scene id, subject: battlefield*
    BATTLE_EVENT_SHOW_DIALOG = 8,    // a: dialog id, subject: battlefield*
    BATTLE_EVENT_TYPE_COUNT = 9,
};

typedef void (*event_callback)(int32_t type, int32_t a, int32_t b, void* subject, void* user);

struct event_listener {
    event_listener* next;
    event_callback callback;   // cleared (with user) when dead
    void* user;
};

struct pending_event {
    pending_event* next;
    int32_t type;
    void* subject;
    int32_t a;
    int32_t b;
};

// Adds a listener at the end of the type's list (the bus owns the record; an invalid type is
// ignored). user is the caller's and must stay valid until unregistered.
void event_register(int32_t type, event_callback callback, void* user);
// Marks every listener of the type with that callback and user dead; dead ones are unlinked and
// freed by the next dispatch of the type. Nothing happens for a pair never registered.
void event_unregister(int32_t type, event_callback callback, void* user);
// Calls every live listener of the type with (type, a, b, subject, user); from inside a listener
// the event is queued and delivered once the current one has reached all of its listeners.
void event_dispatch(int32_t type, int32_t a, int32_t b, void* subject);
// Listeners (alive or dead) still linked for a type; for tests.
int event_listener_count(int32_t type);
