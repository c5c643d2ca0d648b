// The 64 skill damage records of the battle context: a named skill cast and its bullets add up their
// damage and healing in one slot, which the presentation shows while any of them is in progress.
#include "skill_record.h"

#include <cstring>

#include "bullet.h"
#include "context.h"
#include "hooks.h"

namespace {

bool in_range(int32_t index) { return index >= 0 && index < SKILL_RECORD_COUNT; }

void empty_slot(skill_record* r) {
    r->name[0] = '\0';
    r->active = 0;
    r->damage = 0;
    r->heal = 0;
}

}  // namespace

void record_cleanup() {
    battle_context* c = battle_ctx();
    for (skill_record& r : c->records) empty_slot(&r);
    c->record_last = 0;
}

int32_t record_next_id(battlefield* bf, int32_t caster, const char* name) {
    if (!name) name = "";
    battle_context* c = battle_ctx();
    for (int32_t j = 0; j < SKILL_RECORD_COUNT; ++j) {
        int32_t index = (c->record_last + 1 + j) % SKILL_RECORD_COUNT;
        skill_record* r = &c->records[index];
        if (r->name[0] != '\0' || r->active > 0) continue;
        // Over-long names are cut to the slot.
        strncpy(r->name, name, SKILL_RECORD_NAME_LEN - 1);
        r->name[SKILL_RECORD_NAME_LEN - 1] = '\0';
        r->damage = 0;
        r->heal = 0;
        r->active = 1;
        r->battlefield = bf;
        r->caster = caster;
        c->record_last = index;
        skillShowRecord(bf, index, caster, r->name);
        return index;
    }
    return -1;
}

void record_reduce(int32_t index, int64_t damage, int64_t heal) {
    if (!in_range(index)) return;
    skill_record* r = &battle_ctx()->records[index];
    if (r->active <= 0) return;
    --r->active;
    r->damage += damage;
    r->heal += heal;
    skillUpdateRecord(r->battlefield, index, r->damage, r->heal);
    if (r->active == 0) {
        skillFinishRecord(r->battlefield, index);
        empty_slot(r);
    }
}

void record_clean(int32_t index) {
    if (!in_range(index)) return;
    skill_record* r = &battle_ctx()->records[index];
    if (r->active > 0) skillFinishRecord(r->battlefield, index);
}

void bullet_set_record(bullet* b, int32_t index) {
    if (!b) return;
    // Only a slot in use can be joined; a finished slot must not come back to life.
    skill_record* records = battle_ctx()->records;
    if (in_range(index) && records[index].active > 0) {
        b->record = index;
        ++records[index].active;
    } else {
        b->record = -1;
    }
}

skill_record* record_get(int32_t index) { return in_range(index) ? &battle_ctx()->records[index] : nullptr; }
