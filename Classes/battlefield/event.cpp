#include "event.h"

#include <cstdlib>

namespace {

struct listener_list {
    event_listener* head;
    event_listener* tail;
};

listener_list g_lists[BATTLE_EVENT_TYPE_COUNT];
pending_event* g_queue_head = nullptr;
pending_event* g_queue_tail = nullptr;
bool g_dispatching = false;

bool valid_type(int32_t type) { return type >= 0 && type < BATTLE_EVENT_TYPE_COUNT; }

void deliver(int32_t type, int32_t a, int32_t b, void* subject) {
    if (!valid_type(type)) return;
    listener_list& list = g_lists[type];
    event_listener* kept = nullptr;
    event_listener* cur = list.head;
    while (cur) {
        if (cur->callback) cur->callback(type, a, b, subject, cur->user);
        event_listener* next = cur->next;
        if (!cur->callback && !cur->user) {
            // Dead, before the call or because the callback unregistered it.
            if (kept) kept->next = next;
            else list.head = next;
            if (list.tail == cur) list.tail = kept;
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
    event_listener* l = static_cast<event_listener*>(std::calloc(1, sizeof(event_listener)));
    if (!l) std::abort();
    l->callback = callback;
    l->user = user;
    listener_list& list = g_lists[type];
    if (list.tail) list.tail->next = l;
    else list.head = l;
    list.tail = l;
}

void event_unregister(int32_t type, event_callback callback, void* user) {
    if (!valid_type(type)) return;
    for (event_listener* l = g_lists[type].head; l; l = l->next) {
        if (l->callback == callback && l->user == user) {
            l->callback = nullptr;
            l->user = nullptr;
        }
    }
}

void event_dispatch(int32_t type, int32_t a, int32_t b, void* subject) {
    if (g_dispatching) {
        pending_event* e = static_cast<pending_event*>(std::calloc(1, sizeof(pending_event)));
        if (!e) std::abort();
        e->type = type;
        e->subject = subject;
        e->a = a;
        e->b = b;
        if (g_queue_tail) g_queue_tail->next = e;
        else g_queue_head = e;
        g_queue_tail = e;
        return;
    }
    g_dispatching = true;
    deliver(type, a, b, subject);
    while (g_queue_head) {
        pending_event* e = g_queue_head;
        g_queue_head = e->next;
        if (!g_queue_head) g_queue_tail = nullptr;
        int32_t t = e->type, ea = e->a, eb = e->b;
        void* s = e->subject;
        std::free(e);
        deliver(t, ea, eb, s);
    }
    g_dispatching = false;
}

int event_listener_count(int32_t type) {
    if (!valid_type(type)) return 0;
    int n = 0;
    for (event_listener* l = g_lists[type].head; l; l = l->next) ++n;
    return n;
}
