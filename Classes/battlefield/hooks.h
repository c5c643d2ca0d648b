// The presentation hooks: the only way the core draws, plays sounds, reads files and fills skill
// texts. The core calls the free functions below; each forwards to the table installed with
// battle_hooks_install (the battle presentation installs its own, tests and tools the headless or
// the recording one). An empty table entry, or no table, gives the quiet default: drawing does
// nothing, out-values are 0, files are missing, the writable directory is ".".
// The hooks are called on the main thread only; none may change the simulation's state.
#pragma once

#include <lua.hpp>

#include "battle_types.h"

struct battle_hooks {
    // Units
    void (*roleSetPosition)(role* r, int32_t x, int32_t y);
    void (*roleStartMove)(role* r);
    void (*roleStopMove)(role* r);
    void (*roleStartFreeze)(role* r);
    void (*roleStopFreeze)(role* r);
    void (*roleSetHP)(role* r, int64_t hp, int64_t hpMax);
    void (*roleChangePower)(role* r);
    void (*roleAddBuffer)(role* r, buffer* b);
    void (*roleRemoveBuffer)(role* r, buffer* b);
    void (*roleHit)(role* r, bullet* b);
    void (*roleShowHurt)(role* r, int64_t value, int32_t result);
    void (*roleShowHealth)(role* r, int64_t value, int32_t result);
    void (*roleCastSpell)(role* r, const char* action, float speed);
    void (*roleScale)(role* r, float scale, float seconds);
    void (*roleTmpScale)(role* r, float factor, float seconds);
    void (*roleEnter)(role* r);
    void (*roleLeave)(role* r, int32_t dead);
    void (*roleChangeDisplay)(role* r, int32_t body, int32_t scaleDelta);
    void (*roleAddEffect)(role* r, const char* front, const char* back, float seconds,
                          int32_t position, float scale, int32_t follow, int32_t* outFirst,
                          int32_t* outSecond);
    void (*roleRemoveEffect)(role* r, int32_t first, int32_t second);
    void (*roleDropReward)(role* r, int32_t type, int32_t id, int32_t value);
    // Bullets, waves and the stage
    void (*bulletFire)(bullet* b, role* from, role* to, float seconds, int32_t position);
    void (*waveCreate)(battlefield* bf, wave* w);
    void (*addStageEffect)(battlefield* bf, const char* front, const char* back, float seconds,
                           float scale, int32_t x, int32_t y);
    void (*shakeStage)(battlefield* bf);
    void (*playSound)(battlefield* bf, const char* name);
    void (*prepareSound)(const char* name);
    void (*prepareAnimation)(const char* name);
    // Skills and records
    void (*fillSkillInfo)(battlefield* bf, skill* s);
    void (*kingSkillCooldown)(battlefield* bf, int32_t index, float seconds);
    void (*skillShowRecord)(battlefield* bf, int32_t record, int32_t caster, const char* name);
    void (*skillUpdateRecord)(battlefield* bf, int32_t record, int64_t damage, int64_t heal);
    void (*skillFinishRecord)(battlefield* bf, int32_t record);
    // Files: a malloc'd buffer the core frees, or NULL when missing.
    unsigned char* (*readFileData)(const char* path, size_t* outSize);
    const char* (*getWritableDir)();
};

// Installs a table for the calling thread's battles (copied by pointer: it must outlive its use);
// NULL restores the defaults.
void battle_hooks_install(const battle_hooks* hooks);
const battle_hooks* battle_hooks_installed();

void roleSetPosition(role* r, int32_t x, int32_t y);
void roleStartMove(role* r);
void roleStopMove(role* r);
void roleStartFreeze(role* r);
void roleStopFreeze(role* r);
void roleSetHP(role* r, int64_t hp, int64_t hpMax);
void roleChangePower(role* r);
void roleAddBuffer(role* r, buffer* b);
void roleRemoveBuffer(role* r, buffer* b);
void roleHit(role* r, bullet* b);
void roleShowHurt(role* r, int64_t value, int32_t result);
void roleShowHealth(role* r, int64_t value, int32_t result);
void roleCastSpell(role* r, const char* action, float speed);
void roleScale(role* r, float scale, float seconds);
void roleTmpScale(role* r, float factor, float seconds);
void roleEnter(role* r);
void roleLeave(role* r, int32_t dead);
void roleChangeDisplay(role* r, int32_t body, int32_t scaleDelta);
void roleAddEffect(role* r, const char* front, const char* back, float seconds, int32_t position,
                   float scale, int32_t follow, int32_t* outFirst, int32_t* outSecond);
void roleRemoveEffect(role* r, int32_t first, int32_t second);
void roleDropReward(role* r, int32_t type, int32_t id, int32_t value);
void bulletFire(bullet* b, role* from, role* to, float seconds, int32_t position);
void waveCreate(battlefield* bf, wave* w);
void addStageEffect(battlefield* bf, const char* front, const char* back, float seconds,
                    float scale, int32_t x, int32_t y);
void shakeStage(battlefield* bf);
void playSound(battlefield* bf, const char* name);
void prepareSound(const char* name);
void prepareAnimation(const char* name);
void fillSkillInfo(battlefield* bf, skill* s);
void kingSkillCooldown(battlefield* bf, int32_t index, float seconds);
void skillShowRecord(battlefield* bf, int32_t record, int32_t caster, const char* name);
void skillUpdateRecord(battlefield* bf, int32_t record, int64_t damage, int64_t heal);
void skillFinishRecord(battlefield* bf, int32_t record);
unsigned char* readFileData(const char* path, size_t* outSize);
const char* getWritableDir();

// What the core hands to lua_reader: a done flag (0), then the script path (NUL-terminated).
struct lua_reader_data {
    char done;
    char path[255];
};

// When set, skill and buffer scripts are loaded with lua_load through this reader (data: a
// lua_reader_data, chunk name: the path); otherwise the path is loaded as a plain file. Like the
// hook table, it belongs to the calling thread (the battles of a thread read their scripts
// through it).
extern __thread lua_Reader lua_reader;
