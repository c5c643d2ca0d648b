#include "finder.h"

#include <cstdlib>

#include "random.h"
#include "role.h"

namespace {

int32_t float_to_i32(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

bool is_candidate(role* p, role* u, int32_t enemy) {
    if (!u || u == p || u->state == ROLE_STATE_GONE || role_get_health(u) <= 0) return false;
    return enemy ? u->force != p->force : u->force == p->force;
}

int nearer(role* p, role* u, role* best, void*) {
    return role_distance_x(p, u) < role_distance_x(p, best) ? 1 : 0;
}

int32_t score_near(role* p, role* u, void*) { return float_to_i32(role_distance(p, u)); }
int32_t score_far(role* p, role* u, void*) { return float_to_i32(2000.0f - role_distance(p, u)); }
int32_t score_less_hp(role*, role* u, void*) {
    return float_to_i32(static_cast<float>(u->hp) * 100.0f / static_cast<float>(u->hpMax));
}
int32_t score_more_hp(role*, role* u, void*) {
    return float_to_i32(static_cast<float>(u->hp) * -100.0f / static_cast<float>(u->hpMax) + 1.0f);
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

role* battlefield_find_nearst_target(battlefield* bf, role* p, int32_t range, int32_t enemy) {
    role* best = battlefield_find_target(bf, p, nearer, range, enemy, nullptr);
    if (!best) return nullptr;
    // A closer straight-line distance wins, without checking the range again.
    float e = role_distance(p, best);
    role* first = best;
    for (int s = 0; s < BATTLE_SLOT_COUNT; ++s) {
        role* u = bf->slots[s].unit;
        if (u == first || !is_candidate(p, u, enemy)) continue;
        float d = role_distance(p, u);
        if (d < e) {
            best = u;
            e = d;
        }
    }
    return best;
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
