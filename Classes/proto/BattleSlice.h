#pragma once
// A length-prefixed byte block: a signed 32-bit length in machine order, then that many bytes.
// As a Lua value it is a full userdata of length + 5 bytes (length, bytes, one spare byte).
#include <cstddef>
#include <cstdint>

struct lua_State;

struct BattleSlice {
    int32_t length;
    char data[1];  // length bytes follow (the struct is allocated to fit them)
};

// A heap block of length + 5 bytes holding a copy of the bytes; free it with battleslice_free.
BattleSlice* battleslice_new(const void* bytes, int32_t length);
void battleslice_free(BattleSlice* slice);

// Pushes a new full userdata holding a copy of the bytes (no metatable) and returns it.
BattleSlice* zw_push_battleslice(lua_State* L, const void* bytes, int32_t length);
// The value at index taken as a byte block: only a full userdata without the packet metatable whose
// length field fits its size (0 <= length <= size - 4). Anything else gives null.
BattleSlice* zw_to_battleslice(lua_State* L, int index);
