// One battle: slots and ids, rings and lists, rewards, lifecycle, main loop and king skills.
// The battlefield record itself is the caller's (the playground embeds it): battlefield_init
// fills it, battlefield_release empties it, and everything the battle owns in between (units,
// bullets, waves, rewards, king skills and operations) is freed by battlefield_release.
#pragma once

#include "battle_types.h"

// ---------------------------------------------------------------------------------------------
// Slots, rings, rewards

// Places r in the first free slot (1..63, then 0), gives it the slot's id and counts it alive.
// Returns the id; 0 when no slot is free, in which case r has left the battle at once
// (role_leave) and stays the caller's to release.
int32_t battlefield_add_role(battlefield* bf, role* r);
// Empties the slot of the unit with that id (and only when that unit still holds it); the slot's
// id grows by 64, so the old id finds nothing from now on. The unit is not freed.
void battlefield_remove_role(battlefield* bf, int32_t id);
// The unit with that id, or NULL when there is none, the id is stale, or the unit is gone.
// Borrowed: the battle owns it.
role* battlefield_get_role(battlefield* bf, int32_t id);
// The next unit that is not gone after `after` in slot order (NULL: from slot 0); NULL at the end.
role* battlefield_next_role(battlefield* bf, role* after);
// The field's length in pixels.
int32_t battlefield_width(battlefield* bf);
// Link a bullet or wave into the battle's ring, or unlink it; ownership goes with the link (a
// linked one is freed by the battle's end or release, an unlinked one is the caller's).
void battlefield_add_bullet(battlefield* bf, bullet* b);
void battlefield_remove_bullet(battlefield* bf, bullet* b);
void battlefield_add_wave(battlefield* bf, wave* w);
void battlefield_remove_wave(battlefield* bf, wave* w);
// Adds a reward to the battle's list (newest first), merging into an equal type and id.
void battlefield_add_reward(battlefield* bf, int32_t type, int32_t id, int32_t value, int32_t flag);
// Adds to a reward list as the battle does (merging equal type and id; the values add up in
// 32-bit two's complement); used by result readers. The list owns its records.
void battle_reward_list_add(battle_reward** list, int32_t type, int32_t id, int32_t value,
                            int32_t flag);
// Frees every record of a reward list (NULL is fine).
void battle_reward_list_free(battle_reward* list);
// Adds a drop to the unit's list, owned and freed by the unit; `rate` is the percent chance.
void role_add_reward(role* r, int32_t type, int32_t id, int32_t value, int32_t rate, int32_t flag);
// Statistics entry of a unit id 1..64, or NULL for any other id. Borrowed from the battle.
unit_statistics* battlefield_statistics(battlefield* bf, int32_t id);

// ---------------------------------------------------------------------------------------------
// Lifecycle

// Fills the caller's record: empty slots (ids 1..63, slot 0 id 64), version 1, both generators
// seeded. The first battle of a thread also resets the scheduler.
void battlefield_init(battlefield* bf, int32_t width, uint32_t seed);
// Starts the battle once (a second call does nothing): reseeds, makes the units' and the kings'
// skills from their ids, attaches the setup's buffers and starts the battle's tick.
void battlefield_start(battlefield* bf);
// Advances the battle by `seconds` of frame time (NaN or negative counts as 0) in whole ticks.
// Returns 1 when the battle has finished (now or earlier: no tick runs after its end), 0 while
// it runs or is paused.
int32_t battlefield_update(battlefield* bf, float seconds);
// BATTLE_RUNNING (-1), BATTLE_DRAW (0), BATTLE_FORCE0_WINS (1) or BATTLE_FORCE1_WINS (2).
int32_t battlefield_winner(battlefield* bf);
// Ticks since battlefield_start: up to now while running, frozen at the end tick once finished.
int32_t battlefield_pass(battlefield* bf);
// Seconds left of the time limit; 0 once it is reached.
float battlefield_left_time(battlefield* bf);
// Pauses the battle (battlefield_update then does nothing) and stops every unit moving, telling
// the presentation when notify is non-zero. battlefield_resume lifts it.
void battlefield_pause(battlefield* bf, int32_t notify);
void battlefield_resume(battlefield* bf);
// Frees everything the battle owns and cancels its timers; the record may then be initialised
// again. The last battle of a thread also resets the scheduler and the skill chunk cache.
void battlefield_release(battlefield* bf);
// Writes the end-of-battle lines (draw count, units left, hits, operations) to the trace.
void battlefield_dump(battlefield* bf);
// Number of initialised battles of the calling thread.
int32_t battlefield_count();

// ---------------------------------------------------------------------------------------------
// King skills

// Sets the king skill ids (values below 1: none); only before battlefield_start, later calls do
// nothing. The _v form takes up to BATTLE_KING_SKILLS ids.
void battlefield_king_set_skill(battlefield* bf, int32_t id0, int32_t id1, int32_t id2,
                                int32_t id3);
void battlefield_king_set_skill_v(battlefield* bf, const int32_t* ids, int32_t count);
// The king skill at index 0..3 after the start, or NULL (before the start, no skill, bad index).
// Borrowed: the battle owns it.
skill* battlefield_king_get_skill(battlefield* bf, int32_t index);
// Queues a cast of that king skill at the current tick, when the battle has started, no king
// skill is being cast and the skill is off cooldown; otherwise does nothing.
void battlefield_king_cast_skill(battlefield* bf, int32_t index);
// Queues an operation (tick, skill index, target id) as given, as a replay does; the battle owns it.
void battlefield_king_opt_push(battlefield* bf, int32_t tick, int32_t n, int32_t target);
// Automatic king casting on (the mode counter starts at 1 unless already on) or off.
void battlefield_king_opt_auto(battlefield* bf);
void battlefield_king_opt_normal(battlefield* bf);
// The player's target for the operation waiting at the head of the queue (stamped with the
// current tick); tells the presentation (target chosen).
void battlefield_king_set_target(battlefield* bf, int32_t target);
// The target id for the king skill being cast: the queued one when given; else in player mode 0
// after asking the presentation for one; in automatic mode a unit chosen by the mode counter (0
// when there is none, and the cast is then cancelled by the next tick).
int32_t battlefield_king_get_target(battlefield* bf, int32_t enemy);
// The (n mod alive)-th living unit of force 1 (enemy) or 0 in slot order, or NULL. Borrowed.
role* battlefield_random_target(battlefield* bf, int32_t enemy, int32_t n);
// Cancels the king skill being cast, if any: tells the presentation, drops the waiting operation
// and cancels the skill's script.
void battlefield_king_cancel_skill(battlefield* bf);
