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
#define BATTLE_HOOK(name, ret, params, args) ret(*name) params;
#include "hook_list.h"
};

// Installs a table for the calling thread's battles (copied by pointer: it must outlive its use);
// NULL restores the defaults.
void battle_hooks_install(const battle_hooks* hooks);
const battle_hooks* battle_hooks_installed();

// The core's side: each forwards to the installed table's entry, or gives the quiet default.
#define BATTLE_HOOK(name, ret, params, args) ret name params;
#include "hook_list.h"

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
