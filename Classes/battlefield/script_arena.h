// The memory of one skill script state. A battle makes one Lua state per skill and closes them all
// at its end; taking every small block of a state from a few larger pieces makes a state cheap to
// make (no trip through the C heap for each of its hundreds of small objects) and cheap to close
// (a handful of pieces go back, not every object one by one). The pieces come from the C heap,
// whose per-thread arenas keep freed memory for reuse: LuaJIT's own allocator maps and unmaps
// memory for every state, and with battles on several threads of one process each unmapping stops
// every other thread to flush its address translations.
#pragma once

#include <cstddef>

struct lua_State;

struct script_arena;

// A new Lua state whose memory comes from an arena of its own; NULL when out of memory.
lua_State* script_arena_newstate();

// Closes a state made by script_arena_newstate and gives back all of its memory.
void script_arena_close(lua_State* L);

// Bytes the state's arena holds from the C heap (pieces and large blocks), for tests.
size_t script_arena_reserved(lua_State* L);
