// The small battle functions for scripts that need no running battle: the text measure, the
// player-name check, the clock, the gray shader and additive blending on nodes, and random looks.
#pragma once

#include <string>

struct lua_State;

// Whether a player name holds only ASCII letters and digits and CJK characters. False for
// malformed UTF-8.
bool isPlayerNameValid(const std::string& name);

// Lua: getUtfStringSize(text, fontFile, fontSize) -> width, height (nothing without text, font
// file or size).
int lua_getUtfStringSize(lua_State* L);
// Lua: isNameValid(name) -> true, or no value at all.
int lua_isNameValid(lua_State* L);
// Lua: getTick() -> wall-clock milliseconds with a fraction.
int lua_getTick(lua_State* L);
// Lua: setNodeGrayShader(node, [gray = true]).
int lua_setNodeGrayShader(lua_State* L);
// Lua: enableBlendAdditive(node) for sprites and armatures.
int lua_enableBlendAdditive(lua_State* L);
// Lua: randomHeroAppearance() -> a look table, from one process-wide generator seeded with the
// time on first use.
int lua_randomHeroAppearance(lua_State* L);
