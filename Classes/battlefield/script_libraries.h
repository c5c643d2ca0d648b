// The standard libraries of a skill script state.
#pragma once

struct lua_State;

// Gives the state every library luaL_openlibs gives it. The base, string, table, math and bit
// libraries are opened at once; "io", "os", "debug", "package" (with `require` and `module`) and
// "jit" are opened the first time a script reads or assigns one of their global names, and "ffi"
// is left to `require`, as luaL_openlibs leaves it. A battle makes one state per skill and skill
// scripts almost never reach those libraries, so most states never pay for them.
void script_open_libraries(lua_State* L);
