// Hurt and heal: defense bands, critical hits, blocks, statistics, death and drops. The number
// and order of generator draws here are part of the battle rules.
#include <cstdlib>

#include "battlefield.h"
#include "buffer.h"
#include "int_convert.h"
#include "event.h"
#include "finder.h"
#include "hooks.h"
#include "random.h"
#include "role.h"
#include "scheduler.h"
#include "trace.h"

namespace {

// The record for hits that name no attacker statistics, filled in the caller's storage.
const attack_stats* stats_or_default(role* r, const attack_stats* stats, attack_stats* fallback) {
    if (stats) return stats;
    // With no attacker statistics, the target's own level feeds the defense band, and both rates
    // are 0, so no critical hit or block can happen.
    fallback->level = r->level;
    fallback->healthsteal = 0;
    fallback->crit_rate = 0;
    fallback->crit_hurt = 200;
    fallback->block_rate = 0;
    return fallback;
}

// Saturates a 128-bit intermediate into int64, so hit points, damage and statistic sums stop at
// the limits instead of wrapping.
int64_t clamp_i64(__int128 v) {
    if (v > INT64_MAX) return INT64_MAX;
    if (v < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(v);
}

// a * b / c in int64 with truncation, saturating instead of overflowing.
int64_t mul_div(int64_t a, int64_t b, int64_t c) {
    // The division truncates toward zero: mul_div(1000, 150, 100) = 1500 and mul_div(7, 50, 100) =
    // 3. c must not be 0; every caller here passes 100.
    return clamp_i64(static_cast<__int128>(a) * b / c);
}

// Every call advances bf->rng, so adding or removing a roll shifts every later draw in the battle.
uint32_t roll(battlefield* bf) { return wellrng_draw(&bf->rng, 101); }

int32_t defense_percent(role* r, const attack_stats* st) {
    int32_t defense = r->defense;
    // Above this defense the reduction is 100%, and role_hurt then floors the damage at 1.
    if (defense > 19999999) return 100;
    float elapsed = scheduler_to_time(battlefield_pass(r->battlefield));
    int64_t lv50 = static_cast<int64_t>(st->level) * 50;
    // In the first 60 seconds the band is integer math: defense 500 against level 10 gives
    // 500*100/(500+500) = 50. Up to 90 seconds the defense counts half, and after that a quarter.
    // At 75 seconds the same numbers give 250*100/750.
    if (elapsed <= 60.0f) {
        int64_t den = static_cast<int64_t>(defense) + lv50;
        // This guards the division when defense plus level*50 sums to 0.
        if (den == 0) return 0;
        return i32_from_double(static_cast<double>(static_cast<int64_t>(defense) * 100 / den));
    }
    double x = static_cast<double>(defense) * (elapsed <= 90.0f ? 0.5 : 0.25);
    double den = x + static_cast<double>(lv50);
    if (den == 0.0) return 0;
    return i32_from_double(x * 100.0 / den);
}

// Calls the dead handler of every effect of the unit's buffers, walking a snapshot: a handler may
// detach or free buffers, and those are skipped.
void run_dead_handlers(role* r) { buffers_dead(r); }

void die(role* r) {
    battlefield* bf = r->battlefield;
    // dead_done is set before the handlers run, so a hurt or heal started by a dead handler
    // returns 0 at once.
    r->dead_done = 1;
    run_dead_handlers(r);
    // Drops with a value below 1 or a rate of 0 are skipped. A rate of 100 or more always drops
    // without a roll. Below 100, one roll is drawn and the drop is kept when the roll is at most
    // the rate, so rate 30 fails on a roll of 31.
    for (battle_reward* d = r->drops; d; d = d->next) {
        if (d->value < 1 || d->rate == 0) continue;
        if (d->rate < 100) {
            if (static_cast<int64_t>(roll(bf)) > d->rate) continue;
        }
        battlefield_add_reward(bf, d->type, d->id, d->value, d->flag);
        roleDropReward(r, d->type, d->id, d->value);
    }
    role_leave(r);
}

}  // namespace

int32_t role_hurt(role* r, int64_t value, int32_t attacker, const attack_stats* stats,
                  int64_t* outValue, int32_t flags) {
    // A unit dies once: nothing reaches it after its death steps.
    if (!r || !r->battlefield || r->state == ROLE_STATE_GONE || r->dead_done) return 0;
    if (value <= 0) return 0;
    battlefield* bf = r->battlefield;
    attack_stats fallback;
    const attack_stats* st = stats_or_default(r, stats, &fallback);
    int64_t damage;
    int32_t result = HURT_NORMAL;
    // An invincible target takes exactly 1 damage, and no rolls are drawn for it.
    if (r->invincible_count > 0) {
        damage = 1;
    } else if (flags & HIT_FLAG_REAL_VALUE) {
        damage = value;
    } else {
        damage = value;
        if (r->defense >= 1) {
            int32_t d = defense_percent(r, st);
            // Value 1000 at 50% gives 1000 - 500 = 500. Damage never falls below 1.
            damage = clamp_i64(static_cast<__int128>(value) - mul_div(value, d, 100));
            if (damage == 0) damage = 1;
        }
        // The critical chance is the attacker's rate minus the target's de_crit_rate, and the roll
        // must be strictly below it. With crit_hurt 150, damage 500 becomes 750.
        int64_t chance = static_cast<int64_t>(st->crit_rate) - r->de_crit_rate;
        if (chance >= 1 && st->crit_hurt >= 101) {
            if (static_cast<int64_t>(roll(bf)) < chance) {
                damage = mul_div(damage, st->crit_hurt, 100);
                if (damage == 0) damage = 1;
                result = HURT_CRITICAL;
            }
        }
        // A nonzero version reverses the subtraction, so the target's de_block_rate minus the
        // attacker's block_rate is used. Unlike the critical roll, the block roll succeeds when it
        // is equal to the chance.
        chance = bf->version != 0 ? static_cast<int64_t>(r->de_block_rate) - st->block_rate
                                  : static_cast<int64_t>(st->block_rate) - r->de_block_rate;
        if (chance >= 1) {
            if (static_cast<int64_t>(roll(bf)) <= chance) {
                // A block adds to the result, so a blocked critical hit carries both flags. It
                // halves the damage, so 750 becomes 375.
                result += HURT_BLOCKED;
                damage = damage / 2;
                if (damage == 0) damage = 1;
            }
        }
    }
    if (outValue) *outValue = damage;
    r->hp = clamp_i64(static_cast<__int128>(r->hp) - damage);
    if (r->hp <= 0) battlefield_layout_changed(bf);  // no longer anyone's target
    _debug_record("role %d hurt by %d, value %lld, left %lld", r->id, attacker,
                  static_cast<long long>(damage), static_cast<long long>(r->hp));
    // The damage is negated in unsigned arithmetic, so a value past int32 wraps instead of
    // overflowing a signed int.
    event_dispatch(BATTLE_EVENT_HP, r->id, static_cast<int32_t>(0u - static_cast<uint32_t>(damage)), r);
    roleSetHP(r, r->hp, r->hpMax);
    roleShowHurt(r, damage, result);
    if (unit_statistics* s = battlefield_statistics(bf, attacker)) {
        s->damage = clamp_i64(static_cast<__int128>(s->damage) + damage);
        s->hits += 1;
        if (result & HURT_CRITICAL) s->crits += 1;
    }
    // Death comes after the display and statistics, so the killing hit is shown and counted first.
    if (r->hp > 0) return result;
    die(r);
    return result;
}

int32_t role_health(role* r, int64_t value, int32_t healer, const attack_stats* stats,
                    int64_t* outValue, int32_t flags) {
    if (!r || !r->battlefield || r->state == ROLE_STATE_GONE || r->dead_done) return 0;
    if (value <= 0) return 0;
    battlefield* bf = r->battlefield;
    attack_stats fallback;
    const attack_stats* st = stats_or_default(r, stats, &fallback);
    int32_t result = HEAL_NORMAL;
    int64_t heal = value;
    // A heal skips defense and block. Its critical chance is not reduced by de_crit_rate, and
    // HIT_FLAG_REAL_VALUE skips the roll entirely.
    if (!(flags & HIT_FLAG_REAL_VALUE) && st->crit_rate >= 1 && st->crit_hurt >= 101) {
        if (static_cast<int64_t>(roll(bf)) < st->crit_rate) {
            heal = mul_div(value, st->crit_hurt, 100);
            result = HEAL_CRITICAL;
        }
    }
    if (outValue) *outValue = heal;
    __int128 sum = static_cast<__int128>(r->hp) + heal;
    // The heal is capped at hpMax: hp 900, hpMax 1000 and a heal of 300 give hp 1000, while
    // outValue still reports 300. An hp already above hpMax is set down to hpMax.
    r->hp = sum < r->hpMax ? static_cast<int64_t>(sum) : r->hpMax;
    _debug_record("role %d health by %d, value %lld, left %lld", r->id, healer,
                  static_cast<long long>(heal), static_cast<long long>(r->hp));
    // Only healers with ids from 1 to 10 get heal statistics.
    if (healer >= 1 && healer <= 10) {
        if (unit_statistics* s = battlefield_statistics(bf, healer))
            s->heal = clamp_i64(static_cast<__int128>(s->heal) + heal);
    }
    event_dispatch(BATTLE_EVENT_HP, r->id, static_cast<int32_t>(static_cast<uint32_t>(heal)), r);
    roleSetHP(r, r->hp, r->hpMax);
    roleShowHealth(r, heal, result);
    return result;
}
