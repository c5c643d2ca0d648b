// The 64 skill damage records of the battle context.
#pragma once

#include "battle_types.h"

struct skill_record {
    struct battlefield* battlefield;
    int32_t caster;
    char name[SKILL_RECORD_NAME_LEN];
    int32_t active;           // uses in progress
    int64_t damage;
    int64_t heal;
};

void record_cleanup();
int32_t record_next_id(battlefield* bf, int32_t caster, const char* name);
void record_reduce(int32_t index, int64_t damage, int64_t heal);
void record_clean(int32_t index);
void bullet_set_record(bullet* b, int32_t index);
// The record of a slot 0..63, or NULL.
skill_record* record_get(int32_t index);
