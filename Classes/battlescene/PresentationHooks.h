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

// Every hook of the core's list, defined by the file of the area that draws it (units, stage and
// bullets, records, rewards, resources).
#define BATTLE_HOOK(name, ret, params, args) ret name params;
#include "battlefield/hook_list.h"

// The path "sound/<name>.mp3" that playSound plays (empty for no name).
std::string soundPath(const char* name);

}  // namespace battlescene
