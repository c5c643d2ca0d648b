// One battle: slots and ids, rings and lists, rewards, lifecycle, main loop and king skills.
#pragma once

#include "battle_types.h"

// Slots, rings, rewards
int32_t battlefield_add_role(battlefield* bf, role* r);
void battlefield_remove_role(battlefield* bf, int32_t id);
role* battlefield_get_role(battlefield* bf, int32_t id);
role* battlefield_next_role(battlefield* bf, role* after);
int32_t battlefield_width(battlefield* bf);
void battlefield_add_bullet(battlefield* bf, bullet* b);
void battlefield_remove_bullet(battlefield* bf, bullet* b);
void battlefield_add_wave(battlefield* bf, wave* w);
void battlefield_remove_wave(battlefield* bf, wave* w);
void battlefield_add_reward(battlefield* bf, int32_t type, int32_t id, int32_t value, int32_t flag);
// Adds to a reward list as the battle does (merging equal type and id); used by result readers.
void battle_reward_list_add(battle_reward** list, int32_t type, int32_t id, int32_t value,
                            int32_t flag);
void battle_reward_list_free(battle_reward* list);
void role_add_reward(role* r, int32_t type, int32_t id, int32_t value, int32_t rate, int32_t flag);
// Statistics entry of a unit id 1..64, or NULL.
unit_statistics* battlefield_statistics(battlefield* bf, int32_t id);

// Lifecycle
void battlefield_init(battlefield* bf, int32_t width, uint32_t seed);
void battlefield_start(battlefield* bf);
int32_t battlefield_update(battlefield* bf, float seconds);
int32_t battlefield_winner(battlefield* bf);
int32_t battlefield_pass(battlefield* bf);
float battlefield_left_time(battlefield* bf);
void battlefield_pause(battlefield* bf, int32_t notify);
void battlefield_resume(battlefield* bf);
void battlefield_release(battlefield* bf);
void battlefield_dump(battlefield* bf);
// Number of initialised battles of the calling thread.
int32_t battlefield_count();

// King skills
void battlefield_king_set_skill(battlefield* bf, int32_t id0, int32_t id1, int32_t id2,
                                int32_t id3);
void battlefield_king_set_skill_v(battlefield* bf, const int32_t* ids, int32_t count);
skill* battlefield_king_get_skill(battlefield* bf, int32_t index);
void battlefield_king_cast_skill(battlefield* bf, int32_t index);
void battlefield_king_opt_push(battlefield* bf, int32_t tick, int32_t n, int32_t target);
void battlefield_king_opt_auto(battlefield* bf);
void battlefield_king_opt_normal(battlefield* bf);
void battlefield_king_set_target(battlefield* bf, int32_t target);
int32_t battlefield_king_get_target(battlefield* bf, int32_t enemy);
role* battlefield_random_target(battlefield* bf, int32_t enemy, int32_t n);
void battlefield_king_cancel_skill(battlefield* bf);
