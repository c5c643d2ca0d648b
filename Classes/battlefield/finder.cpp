#include "finder.h"

#include <cmath>
#include <cstdlib>

#include "context.h"

#include "int_convert.h"
#include "random.h"
#include "role.h"
#include "scheduler.h"

namespace {


bool is_candidate(role* p, role* u, int32_t enemy) {
    if (!u || u == p || u->state == ROLE_STATE_GONE || role_get_health(u) <= 0) return false;
    return enemy ? u->force != p->force : u->force == p->force;
}

// |dx| as role_distance_x gives it (held at INT32_MAX).
inline int64_t dx_of(int32_t ax, int32_t bx) {
    int64_t d = static_cast<int64_t>(ax) - bx;
    if (d < 0) d = -d;
    return d > INT32_MAX ? INT32_MAX : d;
}

// role_distance from two positions: int32 arithmetic (wrapping), then the single-precision root.
inline float distance_of(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    uint32_t dx = static_cast<uint32_t>(ax) - static_cast<uint32_t>(bx);
    uint32_t dy = static_cast<uint32_t>(ay) - static_cast<uint32_t>(by);
    int32_t sq = static_cast<int32_t>(dx * dx + dy * dy);
    return std::sqrt(static_cast<float>(sq));
}

int32_t score_near(role* p, role* u, void*) { return i32_from_float(role_distance(p, u)); }
int32_t score_far(role* p, role* u, void*) { return i32_from_float(2000.0f - role_distance(p, u)); }
int32_t score_less_hp(role*, role* u, void*) {
    return i32_from_float(static_cast<float>(u->hp) * 100.0f / static_cast<float>(u->hpMax));
}
int32_t score_more_hp(role*, role* u, void*) {
    return i32_from_float(static_cast<float>(u->hp) * -100.0f / static_cast<float>(u->hpMax) + 1.0f);
}
int32_t score_random(role*, role*, void* user) {
    return static_cast<int32_t>(wellrng_draw(&static_cast<battlefield*>(user)->rng, 1000));
}

void clear_ids(int32_t* outIds, int32_t count) {
    if (count > BATTLE_SLOT_COUNT) count = BATTLE_SLOT_COUNT;
    for (int32_t i = 0; i < count; ++i) outIds[i] = 0;
}

}  // namespace

role* battlefield_find_target(battlefield* bf, role* p, finder_better_fn better, int32_t range,
                              int32_t enemy, void* user) {
    if (!bf || !p) return nullptr;
    role* best = nullptr;
    for (int s = 0; s < BATTLE_SLOT_COUNT; ++s) {
        role* u = bf->slots[s].unit;
        if (!is_candidate(p, u, enemy)) continue;
        if (!best || (better && better(p, u, best, user))) best = u;
    }
    if (best && !role_inrange(p, best, range)) return nullptr;
    return best;
}

namespace {

// p's candidates in slot order with the positions read for p and for each of them.
struct candidate_positions {
    int count;
    role* unit[BATTLE_SLOT_COUNT];
    int32_t px, py;
    int32_t x[BATTLE_SLOT_COUNT], y[BATTLE_SLOT_COUNT];
};

// Collects p's candidates and reads the positions in the order the generic search reads them: p,
// the second candidate before the first (its comparator measures the newcomer before the best so
// far), then every further one. A position is computed (and traced) at its first read in a tick
// only, so that order decides where the trace's move lines fall. Nothing is read without a
// candidate.
void read_candidates(battlefield* bf, role* p, int32_t enemy, int32_t now, candidate_positions* c) {
    c->count = 0;
    for (int s = 0; s < BATTLE_SLOT_COUNT; ++s) {
        role* u = bf->slots[s].unit;
        if (is_candidate(p, u, enemy)) c->unit[c->count++] = u;
    }
    if (c->count == 0) return;
    role_position_at(p, now, &c->px, &c->py);
    if (c->count >= 2) role_position_at(c->unit[1], now, &c->x[1], &c->y[1]);
    role_position_at(c->unit[0], now, &c->x[0], &c->y[0]);
    for (int i = 2; i < c->count; ++i) role_position_at(c->unit[i], now, &c->x[i], &c->y[i]);
}

}  // namespace

role* battlefield_find_nearst_target(battlefield* bf, role* p, int32_t range, int32_t enemy) {
    if (!bf || !p) return nullptr;
    // One pass over the candidates instead of the generic search and its refinement, with the
    // same result and the same position reads in the same order.
    const int32_t now = bf->ctx ? bf->ctx->tick : scheduler_tick();
    candidate_positions c;
    read_candidates(bf, p, enemy, now, &c);
    const int k = c.count;
    if (k == 0) return nullptr;
    role* const* cand = c.unit;
    const int32_t px = c.px, py = c.py;
    const int32_t* cx = c.x;
    const int32_t* cy = c.y;

    // The nearest by |dx|, the first in slot order on ties.
    int best = 0;
    int64_t bestDx = dx_of(px, cx[0]);
    for (int i = 1; i < k; ++i) {
        int64_t d = dx_of(px, cx[i]);
        if (d < bestDx) {
            best = i;
            bestDx = d;
        }
    }
    if (bestDx > range) return nullptr;
    // A closer straight-line distance wins, without checking the range again.
    float e = distance_of(px, py, cx[best], cy[best]);
    int chosen = best;
    for (int i = 0; i < k; ++i) {
        if (i == best) continue;
        float d = distance_of(px, py, cx[i], cy[i]);
        if (d < e) {
            chosen = i;
            e = d;
        }
    }
    return cand[chosen];
}

namespace {

constexpr int32_t kSortedLimit = 16384;   // |x|, |y| below it: no int32 wrap in dx*dx + dy*dy

bool small(int32_t v) { return v > -kSortedLimit && v < kSortedLimit; }

inline float root_of(int32_t sq) { return std::sqrt(static_cast<float>(sq)); }

// Collects p's enemies (force other than p's) in slot order, reads their positions as the search
// does and sorts them by x, then slot order.
void build_snapshot(battlefield* bf, role* p, int32_t now, nearest_snapshot* snap) {
    candidate_positions c;
    read_candidates(bf, p, 1, now, &c);
    const int k = c.count;
    role* const* cand = c.unit;
    const int32_t* cx = c.x;
    const int32_t* cy = c.y;
    snap->tick = now;
    snap->version = bf->layout_version;
    snap->valid = 1;
    snap->count = k;
    snap->exact_only = 0;
    if (k == 0) return;
    // Insertion sort by (x, slot order): at most 64 entries, mostly sorted from the tick before.
    for (int i = 0; i < k; ++i) {
        if (!small(cx[i]) || !small(cy[i])) snap->exact_only = 1;
        int j = i;
        while (j > 0 && snap->x[j - 1] > cx[i]) {
            snap->x[j] = snap->x[j - 1];
            snap->y[j] = snap->y[j - 1];
            snap->order[j] = snap->order[j - 1];
            snap->unit[j] = snap->unit[j - 1];
            --j;
        }
        snap->x[j] = cx[i];
        snap->y[j] = cy[i];
        snap->order[j] = i;
        snap->unit[j] = cand[i];
    }
}

}  // namespace

void battlefield_layout_moved(battlefield* bf, role* r, int32_t x, int32_t y) {
    if (!bf) return;
    for (nearest_snapshot& snap : bf->nearest) {
        if (!snap.valid || snap.version != bf->layout_version) continue;
        for (int i = 0; i < snap.count; ++i) {
            if (snap.unit[i] != r) continue;
            if (snap.x[i] != x) {
                battlefield_layout_changed(bf);
                return;
            }
            snap.y[i] = y;
            if (!small(y)) snap.exact_only = 1;
        }
    }
}

role* battlefield_find_nearst_enemy(battlefield* bf, role* p, int32_t range) {
    if (!bf || !p) return nullptr;
    if ((p->force != 0 && p->force != 1) || !bf->ctx) return battlefield_find_nearst_target(bf, p, range, 1);
    const int32_t now = bf->ctx->tick;
    nearest_snapshot* snap = &bf->nearest[p->force];
    int32_t px, py;
    if (snap->valid && snap->tick == now && snap->version == bf->layout_version) {
        // Every position the full search would read is in its cache for this tick already.
        if (snap->count == 0) return nullptr;
        role_position_at(p, now, &px, &py);
    } else {
        build_snapshot(bf, p, now, snap);
        if (snap->count == 0) return nullptr;
        role_position_at(p, now, &px, &py);
    }
    if (snap->exact_only || !small(px) || !small(py)) return battlefield_find_nearst_target(bf, p, range, 1);

    const int k = snap->count;
    const int32_t* xs = snap->x;
    const int32_t* ys = snap->y;
    const int32_t* order = snap->order;
    // First entry at or right of p.
    int lo = 0, hi = k;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (xs[mid] < px) lo = mid + 1;
        else hi = mid;
    }
    const int right = lo;
    // The nearest by |dx|, the first in slot order on ties: the first of the group of equal x just
    // left of p, or the entry just right of it (the first of its group).
    int best = -1;
    int32_t bestDx = 0;
    if (right > 0) {
        int i = right - 1;
        while (i > 0 && xs[i - 1] == xs[right - 1]) --i;
        best = i;
        bestDx = px - xs[i];
    }
    if (right < k) {
        int32_t d = xs[right] - px;
        if (best < 0 || d < bestDx || (d == bestDx && order[right] < order[best])) {
            best = right;
            bestDx = d;
        }
    }
    if (bestDx > range) return nullptr;

    // A closer straight-line distance wins, without checking the range again: the first in slot
    // order at the smallest distance, unless the nearest by |dx| is at it. Entries further in x
    // than the smallest distance so far cannot be closer.
    auto dist = [&](int i) {
        int32_t dx = xs[i] - px, dy = ys[i] - py;
        return root_of(dx * dx + dy * dy);
    };
    const float e = dist(best);
    float dmin = e;
    int chosen = best;
    for (int i = right - 1; i >= 0; --i) {
        int32_t dx = px - xs[i];
        if (root_of(dx * dx) > dmin) break;
        float d = dist(i);
        if (d < dmin || (d == dmin && order[i] < order[chosen])) {
            dmin = d;
            chosen = i;
        }
    }
    for (int i = right; i < k; ++i) {
        int32_t dx = xs[i] - px;
        if (root_of(dx * dx) > dmin) break;
        float d = dist(i);
        if (d < dmin || (d == dmin && order[i] < order[chosen])) {
            dmin = d;
            chosen = i;
        }
    }
    return snap->unit[e == dmin ? best : chosen];
}

void battlefield_find_target_n(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                               int32_t count, int32_t enemy, int32_t includeSelf,
                               finder_score_fn score, void* user) {
    if (count <= 0 || !outIds) return;
    if (count > BATTLE_SLOT_COUNT) count = BATTLE_SLOT_COUNT;
    struct entry {
        int32_t id;
        int32_t score;
    } entries[BATTLE_SLOT_COUNT] = {};
    if (bf) {
        int32_t side = p ? p->force : 0;
        for (int s = 0; s < BATTLE_SLOT_COUNT; ++s) {
            role* u = bf->slots[s].unit;
            if (!u) continue;
            if (u == p && !includeSelf) continue;
            if (role_get_health(u) <= 0 || u->state == ROLE_STATE_GONE) continue;
            if (enemy ? u->force == side : u->force != side) continue;
            if (p && role_distance_x(p, u) > range) continue;
            int32_t sc = score(p, u, user);
            int32_t empty = -1;
            for (int32_t i = 0; i < count; ++i) {
                if (entries[i].id == 0) {
                    empty = i;
                    break;
                }
            }
            if (empty >= 0) {
                entries[empty].id = u->id;
                entries[empty].score = sc;
                continue;
            }
            int32_t worst = 0;
            for (int32_t i = 1; i < count; ++i) {
                if (entries[i].score >= entries[worst].score) worst = i;
            }
            if (entries[worst].score > sc) {
                entries[worst].id = u->id;
                entries[worst].score = sc;
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) outIds[i] = entries[i].id;
}

void battlefield_find_target_near(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                                  int32_t count, int32_t enemy, int32_t includeSelf) {
    if (!p) return clear_ids(outIds, count);
    battlefield_find_target_n(bf, p, range, outIds, count, enemy, includeSelf, score_near, nullptr);
}

void battlefield_find_target_far(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                                 int32_t count, int32_t enemy, int32_t includeSelf) {
    if (!p) return clear_ids(outIds, count);
    battlefield_find_target_n(bf, p, range, outIds, count, enemy, includeSelf, score_far, nullptr);
}

void battlefield_find_target_less_hp(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                                     int32_t count, int32_t enemy, int32_t includeSelf) {
    battlefield_find_target_n(bf, p, range, outIds, count, enemy, includeSelf, score_less_hp, nullptr);
}

void battlefield_find_target_more_hp(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                                     int32_t count, int32_t enemy, int32_t includeSelf) {
    battlefield_find_target_n(bf, p, range, outIds, count, enemy, includeSelf, score_more_hp, nullptr);
}

void battlefield_find_target_random(battlefield* bf, role* p, int32_t range, int32_t* outIds,
                                    int32_t count, int32_t enemy, int32_t includeSelf) {
    battlefield_find_target_n(bf, p, range, outIds, count, enemy, includeSelf, score_random, bf);
}
