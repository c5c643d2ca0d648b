// The battle presentation's side of the core's hooks: one table, installed on the main thread
// before a battle is built, whose entries turn the core's reports into changes of the scene.
// Each area of the presentation keeps its hooks in its own file, in the namespace battlescene
// (the core's forwarding functions own the plain names), and the table below lists them all.
#pragma once

#include <string>

#include <lua.hpp>

#include "battlefield/hooks.h"

// The presentation's table (entries of areas not built yet are empty: the core's quiet default).
const battle_hooks* battlescene_hooks();
// Installs the table and the script reader `luaReadFile` for the calling thread's battles.
void battlescene_install_hooks();

// The chunk reader of skill and buffer scripts: `data` is the core's lua_reader_data. Tries the
// encoded form (the extension replaced by ".lcode"), then the path, then the path plus "c".
const char* luaReadFile(lua_State* L, void* data, size_t* size);

namespace battlescene {

// Units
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

// Files, sounds, skill texts
unsigned char* readFileData(const char* path, size_t* outSize);
const char* getWritableDir();
void prepareSound(const char* name);
void prepareAnimation(const char* name);
void playSound(battlefield* bf, const char* name);
void kingSkillCooldown(battlefield* bf, int32_t index, float seconds);
void fillSkillInfo(battlefield* bf, skill* s);

// The path "sound/<name>.mp3" that playSound plays (empty for no name).
std::string soundPath(const char* name);

}  // namespace battlescene
