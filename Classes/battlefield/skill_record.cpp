#include "skill_record.h"

#include <cstdio>
#include <cstring>

#include "bullet.h"
#include "hooks.h"

namespace {
skill_record g_records[SKILL_RECORD_COUNT];
int32_t g_last = 0;

bool valid(int32_t index) { return index >= 0 && index < SKILL_RECORD_COUNT; }
}  // namespace

void record_cleanup() {
    for (skill_record& r : g_records) {
        r.name[0] = '\0';
        r.active = 0;
        r.damage = 0;
        r.heal = 0;
    }
}

int32_t record_next_id(battlefield* bf, int32_t caster, const char* name) {
    for (int32_t j = 0; j < SKILL_RECORD_COUNT; ++j) {
        int32_t i = (g_last + 1 + j) % SKILL_RECORD_COUNT;
        skill_record& r = g_records[i];
        if (r.name[0] != '\0') continue;
        std::snprintf(r.name, sizeof r.name, "%s", name ? name : "");
        r.damage = 0;
        r.heal = 0;
        r.active = 1;
        r.battlefield = bf;
        r.caster = caster;
        g_last = i;
        skillShowRecord(bf, i, caster, r.name);
        return i;
    }
    return -1;
}

void record_reduce(int32_t index, int64_t damage, int64_t heal) {
    if (!valid(index) || g_records[index].active <= 0) return;
    skill_record& r = g_records[index];
    r.active -= 1;
    r.damage += damage;
    r.heal += heal;
    skillUpdateRecord(r.battlefield, index, r.damage, r.heal);
    if (r.active == 0) {
        skillFinishRecord(r.battlefield, index);
        r.name[0] = '\0';
        r.damage = 0;
        r.heal = 0;
    }
}

void record_clean(int32_t index) {
    if (!valid(index) || g_records[index].active <= 0) return;
    skillFinishRecord(g_records[index].battlefield, index);
}

void bullet_set_record(bullet* b, int32_t index) {
    b->record = index;
    if (valid(index)) g_records[index].active += 1;
}

skill_record* record_get(int32_t index) { return valid(index) ? &g_records[index] : nullptr; }
