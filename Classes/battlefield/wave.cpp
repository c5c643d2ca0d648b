// Waves: only their release yet (nothing creates one before the skill scripts do).
#include "wave.h"

#include <cstdlib>

#include "bullet.h"
#include "ring.h"
#include "scheduler.h"

void wave_release(wave* w) {
    if (!w) return;
    scheduler_remove(w);
    while (bullet* b = w->help) {
        ring_remove(w->help, b);
        bullet_release(b);
    }
    while (bullet* b = w->harm) {
        ring_remove(w->harm, b);
        bullet_release(b);
    }
    std::free(w);
}
