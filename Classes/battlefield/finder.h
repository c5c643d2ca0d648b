// Target finders over the 64 slots; ties are broken by slot order.
#pragma once

#include "battle_types.h"

// better(p, u, best, user): whether u replaces the best so far.
typedef int (*finder_better_fn)(role* p, role* u, role* best, void* user);
// score(p, u, user): lower is better.
typedef int32_t (*finder_score_fn)(role* p, role* u, void* user);

role* battlefield_find_target(battlefield* bf, role* p, finder_better_fn better, int32_t range,
                              int32_t enemy, void* user);
role* battlefield_find_nearst_target(battlefield* bf, role* p, int32_t range, int32_t enemy);
// The same nearest enemy for the units' own attack choice, from the tick's snapshot of p's enemies
// (same result, same position reads in the same order).
role* battlefield_find_nearst_enemy(battlefield* bf, role* p, int32_t range);
// Something that the nearest-enemy snapshots depend on changed (a unit entered, left, died or was
// put elsewhere).
inline void battlefield_layout_changed(battlefield* bf) {
    if (bf) ++bf->layout_version;
}
// A unit was put at (x, y) in this tick (a melee unit stepping sideways keeps its x): snapshots
// that hold it take the new y, or are dropped when its x changed.
void battlefield_layout_moved(battlefield* bf, role* r, int32_t x, int32_t y);

// The n best units by score; outIds gets count ids (0 for an empty entry), count capped at 64.
void battlefield_find_target_n(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                               int32_t count, int32_t enemy, int32_t includeSelf,
                               finder_score_fn score, void* user);
void battlefield_find_target_near(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                                  int32_t count, int32_t enemy, int32_t includeSelf);
void battlefield_find_target_far(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                                 int32_t count, int32_t enemy, int32_t includeSelf);
void battlefield_find_target_less_hp(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                                     int32_t count, int32_t enemy, int32_t includeSelf);
void battlefield_find_target_more_hp(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                                     int32_t count, int32_t enemy, int32_t includeSelf);
void battlefield_find_target_random(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                                    int32_t count, int32_t enemy, int32_t includeSelf);
