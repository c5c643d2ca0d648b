/*
 * Creates and frees each thread's battle context. battle_context_make builds the context on the
 * first call on a thread and, at the same moment, constructs the thread_local owner. When the
 * thread ends, the owner's destructor frees every timer list, listener, queued event, the trace
 * file, the buffer script state and the caches.
 */
#include "context.h"

#include <cstdlib>

#include <lua.hpp>

#include "scheduler.h"

__thread battle_context* t_battle_context = nullptr;

namespace {

void free_timers(timer* t) {
    while (t) {
        timer* next = t->next;
        std::free(t);
        t = next;
    }
}

void free_context(battle_context* c) {
    free_timers(c->once_head);
    free_timers(c->repeat_head);
    free_timers(c->free_timers);
    for (int i = 0; i < BATTLE_EVENT_TYPE_COUNT; ++i) {
        for (event_listener* l = c->listener_head[i]; l;) {
            event_listener* next = l->next;
            std::free(l);
            l = next;
        }
    }
    for (pending_event* e = c->queue_head; e;) {
        pending_event* next = e->next;
        std::free(e);
        e = next;
    }
    if (c->trace_file) std::fclose(c->trace_file);
    buffer_state_close(c);
    chunk_cache_free(c->chunks);
    timing_cache_free(c->timing);
    codec_env_free(c->codec);
    // The context comes from new in battle_context_make, so delete also runs the destructors of
    // the registry maps.
    delete c;
}

// Frees the thread's context when the thread ends.
struct context_owner {
    ~context_owner() {
        if (t_battle_context) free_context(t_battle_context);
        t_battle_context = nullptr;
    }
};
thread_local context_owner t_owner;

}  // namespace

battle_context* battle_context_make() {
    if (!t_battle_context) {
        (void)&t_owner;  // constructs the owner, so the context is freed with the thread
        t_battle_context = new battle_context();
    }
    return t_battle_context;
}
