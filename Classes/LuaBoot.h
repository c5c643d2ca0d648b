#pragma once
// Hands the client over to its scripts: a fresh Lua engine, the native modules registered in a
// fixed order, the globals `server_list`, `SYSTEM_MEMORY_SIZE` and `GAME_VERSION`, the patch
// server's redirect notice, and then the main script "src/tulsk.lua".
struct lua_State;

void lua_boot();

// Builds the globals from the kept results of the last version check (exposed for tests).
void lua_boot_set_globals(lua_State* L);
