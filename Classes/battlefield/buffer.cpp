// Buffers without their scripts yet: buffer_new gives none, so a unit carries no buffer.
#include "buffer.h"

#include <cstdlib>

#include "ring.h"
#include "role.h"
#include "scheduler.h"

buffer* buffer_new(int32_t, battlefield*, int32_t, int32_t) { return nullptr; }

effect* buffer_add_effect(buffer*, int32_t, const int32_t*) { return nullptr; }

void buffer_attach(buffer* b, int32_t) { buffer_release(b); }

void buffer_detach(buffer* b) { buffer_release(b); }

void buffer_release(buffer* b) {
    if (!b) return;
    scheduler_remove(b);
    if (b->holder) _role_remove_buffer(b->holder, b);
    effect* e = b->effects_head;
    while (e) {
        effect* next = e->next;
        if (e->type && e->type->release) e->type->release(e);
        std::free(e);
        e = next;
    }
    std::free(b);
}

void buffer_update(buffer*) {}
void buffer_cleanup(buffer* b) { buffer_detach(b); }
buffer* buffer_clone(buffer*) { return nullptr; }
