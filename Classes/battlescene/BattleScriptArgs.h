// Reading the arguments of the battle functions that scripts call: battle messages (a Lua string
// or a length-prefixed byte block) and the fields of the tables that describe units and looks.
#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

// The bytes of a battle message argument. A string (a number counts as its text) gives its
// bytes; a userdata gives the bytes after its first 32-bit word, which holds their count, and only
// when that count fits the userdata (0 <= count <= size - 4). Anything else gives null and 0.
const char* readBinaryData(lua_State* L, int index, unsigned long* outLength);

// Fields of the table at the top of the stack. Integers beyond 32 bits are brought into range the
// way the engine's bindings do (32-bit patterns wrap, larger magnitudes clamp, NaN is 0).
// Missing or nil gives the default; a value of another kind raises a Lua error naming the field.
int32_t tableOptInt(lua_State* L, const char* key, int32_t def);
int64_t tableOptInt64(lua_State* L, const char* key, int64_t def);
double tableOptNumber(lua_State* L, const char* key, double def);
// Missing or nil gives def (which may be null); a value that is not a string raises a Lua error.
// The text stays valid while the table holds it.
const char* tableOptText(lua_State* L, const char* key, const char* def);
// Missing or not a number gives 0.
int32_t tableInt(lua_State* L, const char* key);
// A number is required: anything else raises a Lua error naming the field.
int32_t tableCheckInt(lua_State* L, const char* key);

// Copies text into a name field of size bytes, cut so that no UTF-8 character is split and the
// field always ends in a NUL.
void copyBattleName(char* field, size_t size, const char* text);
