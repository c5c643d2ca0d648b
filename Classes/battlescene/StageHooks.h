// The hooks through which the battle core draws bullets, waves, effects on units and on the
// stage, shakes the stage and shows the skill damage records. Each makes temporary nodes that
// remove themselves; the core never waits for them.
#pragma once

#include "battlefield/hooks.h"

namespace battlescene {

// Bullets and waves
void bulletFire(bullet* b, role* from, role* to, float seconds, int32_t position);
void waveCreate(battlefield* bf, wave* w);

// Effects on units and on the stage
void roleAddEffect(role* r, const char* front, const char* back, float seconds, int32_t position, float scale,
                   int32_t follow, int32_t* outFirst, int32_t* outSecond);
void roleRemoveEffect(role* r, int32_t first, int32_t second);
void addStageEffect(battlefield* bf, const char* front, const char* back, float seconds, float scale, int32_t x,
                    int32_t y);
void shakeStage(battlefield* bf);

// Skill damage records
void skillShowRecord(battlefield* bf, int32_t record, int32_t caster, const char* name);
void skillUpdateRecord(battlefield* bf, int32_t record, int64_t damage, int64_t heal);
void skillFinishRecord(battlefield* bf, int32_t record);

// The tag of a unit's back effect node.
const int kBackEffectTag = 1000323;

} // namespace battlescene
