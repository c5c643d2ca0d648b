// Bullets: only their release yet (nothing creates one before the skill scripts do).
#include "bullet.h"

#include <cstdlib>

#include "battlefield.h"
#include "buffer.h"
#include "ring.h"
#include "scheduler.h"
#include "skill_record.h"

void bullet_release(bullet* b) {
    if (!b) return;
    if (b->record >= 0) record_reduce(b->record, 0, 0);
    if (b->battlefield && b->next) battlefield_remove_bullet(b->battlefield, b);
    scheduler_remove(b);
    while (buffer* buf = b->buffers) {
        ring_remove(b->buffers, buf);
        buffer_release(buf);
    }
    std::free(b);
}
