#include "utils/MathBit.h"

#include <cmath>

#include "int_convert.h"
#include "proto/BattleSlice.h"
#include "LuaScriptAccess.h"

namespace {

constexpr int kMaxFlag = 1024;

int argumentAsInt(lua_State* L, int index, int fallback)
{
    if (lua_isnoneornil(L, index) || !lua_isnumber(L, index)) return fallback;
    return i32_from_double(lua_tonumber(L, index));
}

// The byte holding flag k of the block at index 1, or null when k or the block is out of range.
// Flag k is bit (7 - k mod 8) of byte (k div 8): flags count from the top bit of byte 0.
unsigned char* flagByte(lua_State* L, int k)
{
    if (k < 1 || k > kMaxFlag) return nullptr;
    BattleSlice* block = zw_to_battleslice(L, 1);
    if (!block || k / 8 >= block->length) return nullptr;
    return reinterpret_cast<unsigned char*>(block->data) + k / 8;
}

} // namespace

int MathBit_getFlag(lua_State* L)
{
    const int k = argumentAsInt(L, 2, 0);
    const unsigned char* byte = flagByte(L, k);
    lua_pushinteger(L, byte ? (*byte >> (7 - k % 8)) & 1 : -1);
    return 1;
}

int MathBit_setFlag(lua_State* L)
{
    const int k = argumentAsInt(L, 2, 0);
    const int value = argumentAsInt(L, 3, -1);
    if (unsigned char* byte = flagByte(L, k)) {
        const unsigned char bit = static_cast<unsigned char>(1u << (7 - k % 8));
        if (value >= 1)
            *byte |= bit;
        else
            *byte &= static_cast<unsigned char>(~bit);
    }
    // The block itself goes back (nil when the first argument is no block).
    if (zw_to_battleslice(L, 1))
        lua_pushvalue(L, 1);
    else
        lua_pushnil(L);
    return 1;
}

void MathBit_register_script(lua_State* L)
{
    if (!L) return;
    lua_script::registerFunction(L, "MathBit_getFlag", MathBit_getFlag);
    lua_script::registerFunction(L, "MathBit_setFlag", MathBit_setFlag);
}
