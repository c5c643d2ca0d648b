// Hooks for running battles without a presentation (tests and tools): files come from a data
// directory, the trace goes to a writable directory, drawing does nothing but still gives the
// out-values the core reads (effect node ids). The directories are the calling thread's, like
// the battle context the table is installed in.
#pragma once

#include "hooks.h"

// The headless table. Files are read from <dataDir>/<path>; scripts through lua_reader likewise.
const battle_hooks* headless_hooks();
void headless_hooks_set_dirs(const char* dataDir, const char* writableDir);
// Sets the directories, installs the table and the script reader.
void headless_hooks_install(const char* dataDir, const char* writableDir);
// The reader that loads scripts from the data directory (what headless_hooks_install sets).
const char* headless_lua_reader(lua_State* L, void* data, size_t* size);
