/*
 * Keeps one singly linked list of listeners per event type in the battle context and delivers
 * events to them. Registering appends a record. Unregistering only clears the record's callback
 * and user, so a list that deliver is walking stays intact; deliver unlinks and frees cleared
 * records as it passes them. event_dispatch uses the context's dispatching flag: a dispatch made
 * during delivery goes to a FIFO queue that is drained after the outer event, so delivery never
 * recurses.
 */
#include "event.h"

#include <cstdlib>

#include "alloc.h"
#include "context.h"
#include "ring.h"

namespace {

bool valid_type(int32_t type) { return type >= 0 && type < BATTLE_EVENT_TYPE_COUNT; }

// next is read only after the callback returns, so a listener appended during the call is reached
// in this same pass; kept is the last live record, so an unlinked record's predecessor and the
// tail can be patched.
void deliver(battle_context* c, int32_t type, int32_t a, int32_t b, void* subject) {
    if (!valid_type(type)) return;
    event_listener*& head = c->listener_head[type];
    event_listener*& tail = c->listener_tail[type];
    event_listener* kept = nullptr;
    event_listener* cur = head;
    while (cur) {
        if (cur->callback) cur->callback(type, a, b, subject, cur->user);
        event_listener* next = cur->next;
        if (!cur->callback && !cur->user) {
            // Dead, before the call or because the callback unregistered it.
            if (kept) kept->next = next;
            else head = next;
            // Moving tail back to the last live record keeps later appends linked to the list.
            if (tail == cur) tail = kept;
            std::free(cur);
        } else {
            kept = cur;
        }
        cur = next;
    }
}

}  // namespace

void event_register(int32_t type, event_callback callback, void* user) {
    if (!valid_type(type)) return;
    event_listener* l = alloc_zeroed<event_listener>();
    l->callback = callback;
    l->user = user;
    battle_context* c = battle_ctx();
    list_append(c->listener_head[type], c->listener_tail[type], l);
}

// Nothing is freed here because a deliver further up the stack may be standing on this record.
void event_unregister(int32_t type, event_callback callback, void* user) {
    if (!valid_type(type)) return;
    for (event_listener* l = battle_ctx()->listener_head[type]; l; l = l->next) {
        if (l->callback == callback && l->user == user) {
            l->callback = nullptr;
            l->user = nullptr;
        }
    }
}

void event_dispatch(int32_t type, int32_t a, int32_t b, void* subject) {
    battle_context* c = battle_ctx();
    // A nested event with an invalid type is still queued; deliver drops it later.
    if (c->dispatching) {
        pending_event* e = alloc_zeroed<pending_event>();
        e->type = type;
        e->subject = subject;
        e->a = a;
        e->b = b;
        list_append(c->queue_head, c->queue_tail, e);
        return;
    }
    c->dispatching = 1;
    deliver(c, type, a, b, subject);
    // Fields are copied and the record is freed before delivery, since delivery may queue more
    // events; the loop drains those too.
    while (pending_event* e = list_pop(c->queue_head, c->queue_tail)) {
        int32_t t = e->type, ea = e->a, eb = e->b;
        void* s = e->subject;
        std::free(e);
        deliver(c, t, ea, eb, s);
    }
    c->dispatching = 0;
}

int event_listener_count(int32_t type) {
    if (!valid_type(type)) return 0;
    int n = 0;
    for (event_listener* l = battle_ctx()->listener_head[type]; l; l = l->next) ++n;
    return n;
}
