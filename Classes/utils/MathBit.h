#pragma once
// Flag sets of up to 1024 yes/no flags kept by the scripts in byte blocks.
#include <lua.hpp>

// Registers the globals `MathBit_getFlag` and `MathBit_setFlag`.
void MathBit_register_script(lua_State* L);
int MathBit_getFlag(lua_State* L);
int MathBit_setFlag(lua_State* L);
