/*
 * Keeps one battle's books: a 64-slot table that maps unit ids to units, rings of bullets and
 * waves, reward lists, the lifecycle and the king-skill operation queue. battlefield_start
 * registers _battlefield_tick with the calling thread's scheduler, keyed by the battle, and
 * battlefield_update drives that scheduler in whole ticks until there is a winner or the time
 * limit is reached. King operations wait on the pending list and are carried out in order by the
 * tick; they then move to the done list, which battlefield_dump prints. The thread's battle count
 * decides when the scheduler is reset. The calls go init, then skill ids and units, then start,
 * update and release.
 */
#include "battlefield.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "alloc.h"
#include "buffer.h"
#include "context.h"
#include "bullet.h"
#include "event.h"
#include "finder.h"
#include "random.h"
#include "ring.h"
#include "role.h"
#include "scheduler.h"
#include "skill.h"
#include "skill_record.h"
#include "trace.h"
#include "wave.h"

namespace {

// Ids never repeat within a battle: a slot's id grows by 64, wrapping back to slot + 64.
int32_t next_slot_id(int32_t id) {
    // The double modulo keeps the slot in 0..63 even for a negative id. Near the top, id
    // 2147483600 is in slot 16 and is above INT32_MAX - 64, so the next id is 80 rather than an
    // overflow.
    int32_t slot = ((id % BATTLE_SLOT_COUNT) + BATTLE_SLOT_COUNT) % BATTLE_SLOT_COUNT;
    if (id > INT32_MAX - BATTLE_SLOT_COUNT) return slot + BATTLE_SLOT_COUNT;
    return id + BATTLE_SLOT_COUNT;
}

int slot_of(int32_t id) { return id % BATTLE_SLOT_COUNT; }  // ids are positive here

void free_operations(king_operation* op) {
    while (op) {
        king_operation* next = op->next;
        std::free(op);
        op = next;
    }
}

// Each pass unlinks the current head before releasing it, so the ring shrinks until its pointer is
// null.
void release_bullets_and_waves(battlefield* bf) {
    while (bf->bullets) {
        bullet* b = bf->bullets;
        ring_remove(bf->bullets, b);
        bullet_release(b);
    }
    while (bf->waves) {
        wave* w = bf->waves;
        ring_remove(bf->waves, w);
        wave_release(w);
    }
}

// The end of a battle: records finished, every timer of the battle cancelled, bullets and waves
// released. Runs once.
void battlefield_end_step(battlefield* bf) {
    // Both the tick and battlefield_update reach this step, and the flag lets only the first of
    // them run it.
    if (bf->end_done) return;
    bf->end_done = 1;
    for (int32_t i = 0; i < SKILL_RECORD_COUNT; ++i) record_clean(i);
    scheduler_remove(bf);
    release_bullets_and_waves(bf);
}

bool running(battlefield* bf) {
    return battlefield_winner(bf) == BATTLE_RUNNING && battlefield_pass(bf) < BATTLE_TIME_LIMIT_TICKS;
}

skill* king_skill(battlefield* bf, int32_t n) {
    if (!bf->started || n < 0 || n >= BATTLE_KING_SKILLS) return nullptr;
    return bf->king_skills[n].skill;
}

void _battlefield_tick(void* user) {
    battlefield* bf = static_cast<battlefield*>(user);
    int32_t elapsed = battlefield_pass(bf);
    // This check comes first, so no king operation runs at or after the time limit.
    if (battlefield_winner(bf) != BATTLE_RUNNING || elapsed >= BATTLE_TIME_LIMIT_TICKS) {
        battlefield_end_step(bf);
        return;
    }

    while (king_operation* op = bf->pending_head) {
        // An operation stamped with a later tick, as a replay queues it, waits. A head stamped -1
        // is a cast waiting for its target, and it holds the queue until
        // battlefield_king_set_target stamps it with the current tick.
        if (op->tick > elapsed || op->tick < 0) break;
        // The stamp records the tick the operation really ran at, which the done list keeps.
        op->tick = elapsed;
        skill* s = king_skill(bf, op->n);
        if (s) {
            int32_t r;
            bf->cancel_casting = 0;
            // With no king skill being cast this starts a new cast. Otherwise the head is the
            // waiting cast, which resumes with its target.
            if (bf->casting == -1) {
                bf->casting = op->n;
                r = skill_cast(s, nullptr, 0);
            } else {
                r = skill_resume(s, op->target);
            }
            // A result of 1 leaves the operation at the head and the skill marked as casting.
            if (r == 1) {
                if (bf->cancel_casting) {
                    // Nothing to aim at: drop the cast rather than wait for ever.
                    bf->cancel_casting = 0;
                    battlefield_king_cancel_skill(bf);
                    // The cancel has already popped and freed op, so the loop goes straight on to
                    // the new head.
                    continue;
                }
                op->tick = -1;
                return;
            }
            // Any other result ends the cast, and the operation is archived below.
            bf->casting = -1;
        }
        list_pop(bf->pending_head, bf->pending_tail);
        list_append(bf->done_head, bf->done_tail, op);
    }
    // While an operation waits, automatic casting stays off.
    if (bf->pending_head) return;

    if (bf->mode != 0 && battlefield_winner(bf) == BATTLE_RUNNING) {
        for (int32_t j = 0; j < BATTLE_KING_SKILLS; ++j) {
            // Which skill is chosen depends on the second: for example, elapsed 130 gives (130 /
            // 60) % 5 = 2, so skill 2 is tried. Index 4 matches no skill, so every fifth second
            // casts nothing. A cast refused for cooldown or a running cast is tried again on each
            // tick of that second.
            if (j == (elapsed / 60) % 5) battlefield_king_cast_skill(bf, j);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Slots, rings, rewards

int32_t battlefield_add_role(battlefield* bf, role* r) {
    // The search visits slots 1..63 first and slot 0 last, so a fresh battle hands out ids 1..64
    // in that order.
    for (int k = 1; k <= BATTLE_SLOT_COUNT; ++k) {
        int s = k % BATTLE_SLOT_COUNT;  // 1..63, then 0
        battle_slot& slot = bf->slots[s];
        if (slot.unit) continue;
        if (slot.id < 0) break;
        slot.unit = r;
        r->id = slot.id;
        // Bumping the layout version makes the nearest-enemy snapshots stale.
        battlefield_layout_changed(bf);
        // Only forces 0 and 1 are counted, so a unit of any other force never affects the winner.
        if (r->force == 0 || r->force == 1) bf->alive[r->force] += 1;
        return r->id;
    }
    role_leave(r);
    _debug_record_echo("to much role on battle %s", "");
    return 0;
}

void battlefield_remove_role(battlefield* bf, int32_t id) {
    if (id <= 0) return;
    battle_slot& slot = bf->slots[slot_of(id)];
    // If the unit in the slot has a different id, the id given is stale, and nothing is removed.
    if (!slot.unit || slot.unit->id != id) return;
    role* r = slot.unit;
    // Because the slot's id is bumped, later lookups of the old id fail at the slot.id test in
    // battlefield_get_role.
    slot.id = next_slot_id(slot.id);
    slot.unit = nullptr;
    battlefield_layout_changed(bf);
    if (r->force == 0 || r->force == 1) bf->alive[r->force] -= 1;
}

role* battlefield_get_role(battlefield* bf, int32_t id) {
    if (!bf || id <= 0) return nullptr;
    battle_slot& slot = bf->slots[slot_of(id)];
    if (!slot.unit || slot.id != id || slot.unit->state == ROLE_STATE_GONE) return nullptr;
    return slot.unit;
}

role* battlefield_next_role(battlefield* bf, role* after) {
    int start = 0;
    if (after) {
        if (after->id <= 0) return nullptr;
        // A unit's slot is its id modulo 64, and the scan carries on from the slot after it.
        start = slot_of(after->id) + 1;
    }
    for (int s = start; s < BATTLE_SLOT_COUNT; ++s) {
        role* u = bf->slots[s].unit;
        if (u && u->state != ROLE_STATE_GONE) return u;
    }
    return nullptr;
}

int32_t battlefield_width(battlefield* bf) { return bf->width; }

void battlefield_add_bullet(battlefield* bf, bullet* b) { ring_insert(bf->bullets, b); }
void battlefield_remove_bullet(battlefield* bf, bullet* b) { ring_remove(bf->bullets, b); }
void battlefield_add_wave(battlefield* bf, wave* w) { ring_insert(bf->waves, w); }
void battlefield_remove_wave(battlefield* bf, wave* w) { ring_remove(bf->waves, w); }

void battle_reward_list_add(battle_reward** list, int32_t type, int32_t id, int32_t value,
                            int32_t flag) {
    // A record with an equal type and id takes the value, and its flag stays as it was first
    // given.
    for (battle_reward* r = *list; r; r = r->next) {
        if (r->type == type && r->id == id) {
            // 32-bit two's-complement sum, as the other side of a result computes it; values
            // from a setup may be anything, and a sum out of range must not be undefined.
            r->value = static_cast<int32_t>(static_cast<uint32_t>(r->value) + static_cast<uint32_t>(value));
            return;
        }
    }
    battle_reward* r = alloc_zeroed<battle_reward>();
    r->type = type;
    r->id = id;
    r->value = value;
    // Battle rewards always carry a rate of 100. Only drops take a rate from the caller.
    r->rate = 100;
    r->flag = flag;
    r->next = *list;
    *list = r;
}

void battle_reward_list_free(battle_reward* list) {
    while (list) {
        battle_reward* next = list->next;
        std::free(list);
        list = next;
    }
}

void battlefield_add_reward(battlefield* bf, int32_t type, int32_t id, int32_t value, int32_t flag) {
    battle_reward_list_add(&bf->rewards, type, id, value, flag);
}

void role_add_reward(role* r, int32_t type, int32_t id, int32_t value, int32_t rate, int32_t flag) {
    // Unlike battle rewards, drops are never merged: every call prepends a new record, even when
    // the type and id are equal.
    battle_reward* d = alloc_zeroed<battle_reward>();
    d->type = type;
    d->id = id;
    d->value = value;
    d->rate = rate;
    d->flag = flag;
    d->next = r->drops;
    r->drops = d;
}

unit_statistics* battlefield_statistics(battlefield* bf, int32_t id) {
    if (!bf || id < 1 || id > BATTLE_SLOT_COUNT) return nullptr;
    return &bf->statistics[id - 1];
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

int32_t battlefield_count() { return battle_ctx()->battle_count; }

void battlefield_init(battlefield* bf, int32_t width, uint32_t seed) {
    // After the zeroing, every pointer, list and count starts empty.
    std::memset(bf, 0, sizeof *bf);
    bf->width = width;
    bf->seed = seed;
    bf->start_tick = -1;
    bf->version = 1;
    bf->casting = -1;
    // Slot s gets id s, with slot 0 getting 64, so id n lives in slot n % 64.
    for (int s = 0; s < BATTLE_SLOT_COUNT; ++s) bf->slots[s].id = s;
    bf->slots[0].id = BATTLE_SLOT_COUNT;
    WELLRNG512a_seed(&bf->rng, seed);
    WELLRNG512a_seed(&bf->rng2, ~seed);
    battle_context* c = battle_ctx();
    bf->ctx = c;
    // The first battle of a thread restarts the scheduler's ticks, while a battle already running
    // keeps them.
    if (c->battle_count == 0) scheduler_reset();
    ++c->battle_count;
}

void battlefield_start(battlefield* bf) {
    if (bf->started) return;
    // Reseeding means the battle's draws start from the seed, whatever was drawn between init and
    // start.
    WELLRNG512a_seed(&bf->rng, bf->seed);
    WELLRNG512a_seed(&bf->rng2, ~bf->seed);
    _debug_record_echo("battlefield_start with seed %u %d - %d", bf->seed, bf->alive[0], bf->alive[1]);
    record_cleanup();
    for (int k = 1; k <= BATTLE_SLOT_COUNT; ++k) {
        battle_slot& slot = bf->slots[k % BATTLE_SLOT_COUNT];
        role* u = slot.unit;
        if (!u) {
            // Each empty slot's id moves on by 64, so a unit added after the start gets an id
            // above 64; for example, slot 5 then hands out 69.
            slot.id = next_slot_id(slot.id);
            continue;
        }
        // skills_made keeps the unions from being converted from ids twice. An id of 0 becomes a
        // null skill.
        if (!u->skills_made) {
            int32_t normal = static_cast<int32_t>(u->normal_skill.id);
            int32_t special = static_cast<int32_t>(u->special_skill.id);
            u->normal_skill.skill = normal ? skill_new(normal, u, u->id) : nullptr;
            u->special_skill.skill = special ? skill_new(special, u, u->id) : nullptr;
            u->skills_made = 1;
        }
        for (int i = 0; i < ROLE_BUFFER_IDS_ATTACHED; ++i) {
            if (u->buffer_ids[i] == 0) continue;
            buffer* b = buffer_new(u->buffer_ids[i], bf, u->id, 0);
            if (b) buffer_attach(b, u->id);
        }
    }
    for (int i = 0; i < BATTLE_KING_SKILLS; ++i) {
        int32_t id = static_cast<int32_t>(bf->king_skills[i].id);
        skill* s = nullptr;
        // Ids below 1 leave the slot without a skill.
        if (id >= 1) {
            s = skill_new(id, nullptr, 0);
            if (s) {
                // Each king skill starts on a cooldown of five seconds' worth of ticks.
                skill_set_cd(s, scheduler_to_tick(5.0f));
                s->battlefield = bf;
            }
        }
        bf->king_skills[i].skill = s;
    }
    bf->started = 1;
    bf->start_tick = scheduler_tick();
    // The repeat is keyed by bf, so scheduler_remove(bf) in the end step and in release cancels
    // it.
    scheduler_repeat(_battlefield_tick, bf, bf);
}

int32_t battlefield_update(battlefield* bf, float seconds) {
    if (bf->paused) return 0;
    // An end tick later than the start tick means the battle has finished, so no further ticks
    // run.
    if (bf->end_tick > bf->start_tick) return 1;
    // A broken frame time (NaN or negative) must not poison the scheduler's accumulator.
    if (!(seconds >= 0.0f)) seconds = 0.0f;
    // The running check comes before every whole tick. For example, 0.05 s runs two ticks and
    // leaves just under one tick for the remainder below.
    while (running(bf) && seconds > BATTLE_TICK_SECONDS) {
        scheduler_update(BATTLE_TICK_SECONDS);
        seconds = seconds - BATTLE_TICK_SECONDS;
    }
    // The remainder only while the battle runs: once it has ended no further tick may run, or
    // the end tick would depend on how the frame time was split.
    if (running(bf)) scheduler_update(seconds);
    if (running(bf)) return 0;
    // Freezing end_tick fixes battlefield_pass from now on.
    bf->end_tick = scheduler_tick();
    battlefield_end_step(bf);
    return 1;
}

int32_t battlefield_winner(battlefield* bf) {
    bool empty0 = bf->alive[0] == 0;
    bool empty1 = bf->alive[1] == 0;
    // If both forces are empty at once, the result is a draw, even before the time limit.
    if (empty0 && empty1) return BATTLE_DRAW;
    if (empty1) return BATTLE_FORCE0_WINS;
    if (empty0) return BATTLE_FORCE1_WINS;
    if (battlefield_pass(bf) >= BATTLE_TIME_LIMIT_TICKS) return BATTLE_DRAW;
    return BATTLE_RUNNING;
}

int32_t battlefield_pass(battlefield* bf) {
    if (bf->end_tick > bf->start_tick) return bf->end_tick - bf->start_tick;
    return scheduler_tick() - bf->start_tick;
}

float battlefield_left_time(battlefield* bf) {
    int32_t elapsed = battlefield_pass(bf);
    if (elapsed >= BATTLE_TIME_LIMIT_TICKS) return 0.0f;
    // For example, at elapsed 7000 there are 199 ticks left, which is about 3.32 s.
    return static_cast<float>(BATTLE_TIME_LIMIT_TICKS - elapsed) * BATTLE_TICK_SECONDS;
}

void battlefield_pause(battlefield* bf, int32_t notify) {
    bf->paused = 1;
    for (int s = 0; s < BATTLE_SLOT_COUNT; ++s) {
        role* u = bf->slots[s].unit;
        if (u) role_stop_move(u, notify);
    }
}

void battlefield_resume(battlefield* bf) { bf->paused = 0; }

void battlefield_release(battlefield* bf) {
    // The timers are cancelled first, so no tick of this battle can run while its parts are freed.
    scheduler_remove(bf);
    release_bullets_and_waves(bf);
    for (int s = 0; s < BATTLE_SLOT_COUNT; ++s) {
        role* u = bf->slots[s].unit;
        if (!u) continue;
        // Before the start the unions still hold skill ids, and these are zeroed before the unit
        // is released.
        if (!u->skills_made) {
            u->normal_skill.id = 0;
            u->special_skill.id = 0;
        }
        role_release(u);
        bf->slots[s].unit = nullptr;
    }
    while (bf->refused) role_release(bf->refused);
    // Waves and bullets that scripts made and left unfired belong to nobody else.
    wave_release_unfired(bf);
    bullet_release_unfired(bf);
    // Only after the start do the king slots hold skills rather than ids.
    if (bf->started) {
        for (int i = 0; i < BATTLE_KING_SKILLS; ++i) {
            skill_release(bf->king_skills[i].skill);
            bf->king_skills[i].skill = nullptr;
        }
    }
    battle_reward_list_free(bf->rewards);
    bf->rewards = nullptr;
    free_operations(bf->done_head);
    free_operations(bf->pending_head);
    bf->done_head = bf->done_tail = nullptr;
    bf->pending_head = bf->pending_tail = nullptr;
    battle_context* c = battle_ctx();
    if (c->battle_count > 0) --c->battle_count;
    // When the thread's last battle goes, the scheduler and the skill chunk cache are reset.
    if (c->battle_count == 0) {
        scheduler_reset();
        skill_chunk_cache_clear();
    }
}

void battlefield_dump(battlefield* bf) {
    _debug_record_echo("random index %u", bf->rng.count);
    for (int s = 0; s < BATTLE_SLOT_COUNT; ++s) {
        role* u = bf->slots[s].unit;
        if (!u || u->hp <= 0) continue;
        int32_t x = 0;
        role_get_position(u, &x, nullptr);
        _debug_record_echo("role %d, left %lld, pos %d", u->id, static_cast<long long>(u->hp), x);
    }
    int32_t hits = 0, crits = 0;
    for (int i = 0; i < BATTLE_SLOT_COUNT; ++i) {
        const unit_statistics& st = bf->statistics[i];
        // Entries with no hits and no crits are not printed.
        if (st.hits == 0 && st.crits == 0) continue;
        _debug_record_echo("role %d, hit %d, crit %d", i + 1, st.hits, st.crits);
        hits += st.hits;
        crits += st.crits;
    }
    _debug_record_echo("total hit %d, crit %d", hits, crits);
    for (king_operation* op = bf->done_head; op; op = op->next)
        _debug_record_echo("opt %d, %d, %d", op->tick, op->n, op->target);
}

// ---------------------------------------------------------------------------------------------
// King skills

void battlefield_king_set_skill(battlefield* bf, int32_t id0, int32_t id1, int32_t id2, int32_t id3) {
    int32_t ids[4] = {id0, id1, id2, id3};
    battlefield_king_set_skill_v(bf, ids, 4);
}

void battlefield_king_set_skill_v(battlefield* bf, const int32_t* ids, int32_t count) {
    // After the start the union holds skills, and writing ids would overwrite them.
    if (bf->started) return;  // the slots hold skills now
    // Ids beyond four are ignored, and with fewer ids the remaining slots keep their old values.
    int32_t n = count < BATTLE_KING_SKILLS ? count : BATTLE_KING_SKILLS;
    for (int32_t i = 0; i < n; ++i) bf->king_skills[i].id = ids[i];
    bf->casting = -1;
}

skill* battlefield_king_get_skill(battlefield* bf, int32_t index) { return king_skill(bf, index); }

void battlefield_king_cast_skill(battlefield* bf, int32_t index) {
    if (!bf->started || bf->casting != -1) return;
    skill* s = king_skill(bf, index);
    if (!s) return;
    if (skill_get_cd(s) > 0) return;
    // The cast is queued at the current elapsed tick and runs on the battle's next tick.
    battlefield_king_opt_push(bf, battlefield_pass(bf), index, 0);
}

void battlefield_king_opt_push(battlefield* bf, int32_t tick, int32_t n, int32_t target) {
    king_operation* op = alloc_zeroed<king_operation>();
    op->tick = tick;
    op->n = n;
    op->target = target;
    list_append(bf->pending_head, bf->pending_tail, op);
}

void battlefield_king_opt_auto(battlefield* bf) {
    // If automatic mode is already on, its counter keeps its place.
    if (bf->mode == 0) bf->mode = 1;
}

void battlefield_king_opt_normal(battlefield* bf) { bf->mode = 0; }

void battlefield_king_set_target(battlefield* bf, int32_t target) {
    if (king_operation* op = bf->pending_head) {
        op->target = target;
        // Restamping a head marked -1 makes it due again, and the next tick resumes the cast.
        op->tick = battlefield_pass(bf);
    }
    // The event is sent even when no operation is waiting.
    event_dispatch(BATTLE_EVENT_KING_TARGET, bf->casting, target, bf);
}

int32_t battlefield_king_get_target(battlefield* bf, int32_t enemy) {
    if (bf->pending_head && bf->pending_head->target != 0) return bf->pending_head->target;
    if (bf->mode == 0) {
        event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, bf->casting, enemy ? 1 : 0, bf);
        return 0;
    }
    role* chosen = battlefield_random_target(bf, enemy, bf->mode);
    // The counter rotates through 1..64, so 64 is followed by 1.
    bf->mode = (bf->mode % 64) + 1;
    if (!chosen && bf->casting >= 0) {
        // The script yields on 0; the battle's tick then cancels this cast.
        bf->cancel_casting = 1;
        return 0;
    }
    int32_t id = chosen ? chosen->id : 0;
    battlefield_king_set_target(bf, id);
    return id;
}

role* battlefield_random_target(battlefield* bf, int32_t enemy, int32_t n) {
    int32_t force = enemy ? 1 : 0;
    int32_t a = bf->alive[force];
    if (a <= 0) return nullptr;
    // The index is made non-negative. For example, with 3 alive and n 7, k is 1, which picks the
    // second living unit in slot order.
    int32_t k = n % a;
    if (k < 0) k += a;
    role* found[BATTLE_SLOT_COUNT];
    int32_t count = 0;
    for (int s = 0; s < BATTLE_SLOT_COUNT; ++s) {
        role* u = bf->slots[s].unit;
        if (u && u->state != ROLE_STATE_GONE && u->hp > 0 && u->force == force) found[count++] = u;
    }
    if (count == 0) return nullptr;
    // The count may differ from alive, for example when a unit has 0 hp but still holds its slot,
    // so k is taken modulo count again.
    return found[k % count];
}

void battlefield_king_cancel_skill(battlefield* bf) {
    if (bf->casting < 0 || bf->casting >= BATTLE_KING_SKILLS) return;
    int32_t casting = bf->casting;
    event_dispatch(BATTLE_EVENT_KING_CANCEL, casting, 0, bf);
    // The waiting head is freed here rather than archived, so a cancelled cast never appears in
    // the done list.
    if (king_operation* op = list_pop(bf->pending_head, bf->pending_tail)) std::free(op);
    if (skill* s = king_skill(bf, casting)) skill_cancel(s);
    bf->casting = -1;
}
