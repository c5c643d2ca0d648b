// Script modules whose native side is not offered on this platform yet. The Lua boot still calls
// each registration in its fixed place; these add nothing to the state, so scripts see the globals
// as absent (nil).
#include "LuaModules.h"

void battlefield_register_script(lua_State*) {}
