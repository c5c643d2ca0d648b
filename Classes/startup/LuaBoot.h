#pragma once
// Hands the client over to its scripts: a fresh Lua engine, the native modules registered in a
// fixed order, the globals `server_list`, `SYSTEM_MEMORY_SIZE` and `GAME_VERSION`, the patch
// server's redirect notice, and then the main script "src/tulsk.lua".
#include <functional>

struct lua_State;

void lua_boot();

// Builds the globals from the kept results of the last version check (exposed for tests).
void lua_boot_set_globals(lua_State* L);

// Called with each registration's name and the state it gets, just before the boot runs it
// (tests watch the order); an empty function stops it.
void lua_boot_set_step_observer(std::function<void(const char*, lua_State*)> observer);
