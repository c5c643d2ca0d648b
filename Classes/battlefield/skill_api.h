// The native functions skill scripts see as globals.
#pragma once

#include "battle_types.h"

// Registers the skill-script functions and the action-name globals into L.
void skill_api_register(lua_State* L);
// Number of functions registered (54).
int skill_api_count();
