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

// Empties every record (at the start of a battle).
void record_cleanup();
// Takes the next free record (after the last one taken, wrapping) for a cast of `name` (cut to
// fit) with one use, and tells the presentation. Returns its index 0..63, or -1 when all 64 are
// in use.
int32_t record_next_id(battlefield* bf, int32_t caster, const char* name);
// One use of the record ends with that damage and healing added; the presentation sees the
// totals, and the record is finished and freed when its last use ends. Bad indexes are ignored.
void record_reduce(int32_t index, int64_t damage, int64_t heal);
// Tells the presentation a record still in use is finished (at the end of the battle).
void record_clean(int32_t index);
// The bullet joins the record (one more use) when the record is in use; otherwise it gets none.
void bullet_set_record(bullet* b, int32_t index);
// The record of a slot 0..63, or NULL.
skill_record* record_get(int32_t index);
