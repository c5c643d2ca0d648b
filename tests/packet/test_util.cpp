/*
 * Converts between byte vectors and spaced hex text, and builds a LuaJIT state that has the
 * packet, bit-flag and byte-block bindings plus four test-only functions. LuaFixtureState owns its
 * state from construction to destruction. Successive calls to run share globals, but each call
 * leaves the stack at the height it found it.
 */
#include "test_util.h"

#include <cstdio>
#include <stdexcept>

#include "proto/BattleSlice.h"
#include "proto/DataCacheWrapperLua.h"
#include "utils/MathBit.h"

// Reads hex digits in pairs and skips every other character, so "0D FF 01" and "0dff01" both give
// 0D, FF, 01. A trailing unpaired digit throws.
Bytes hex(const std::string& text)
{
    Bytes out;
    unsigned value = 0;
    int digits = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else continue;
        value = value * 16 + unsigned(d);
        if (++digits == 2) {
            out.push_back(uint8_t(value));
            value = 0;
            digits = 0;
        }
    }
    if (digits) throw std::invalid_argument("odd hex text");
    return out;
}

std::string toHex(const uint8_t* bytes, size_t length)
{
    std::string out;
    char part[4];
    for (size_t i = 0; i < length; ++i) {
        // The four-byte buffer fits a space, two digits and the terminator. Only the first byte is
        // written without a leading space.
        std::snprintf(part, sizeof part, i ? " %02X" : "%02X", bytes[i]);
        out += part;
    }
    return out;
}

std::string toHex(const Bytes& bytes) { return toHex(bytes.data(), bytes.size()); }

namespace {
int mkblock(lua_State* L)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    zw_push_battleslice(L, text, int32_t(length));
    return 1;
}

int blockstr(lua_State* L)
{
    BattleSlice* block = zw_to_battleslice(L, 1);
    if (!block) return luaL_error(L, "not a block");
    lua_pushlstring(L, block->data, size_t(block->length));
    return 1;
}

int lightud(lua_State* L)
{
    // There is one static anchor, so every call pushes the same light userdata, which is never a
    // block.
    static int anchor;
    lua_pushlightuserdata(L, &anchor);
    return 1;
}

// A full userdata of 8 bytes whose length field claims more than it holds.
int badblock(lua_State* L)
{
    auto* p = static_cast<int32_t*>(lua_newuserdata(L, 8));
    p[0] = 100;
    p[1] = 0;
    return 1;
}
} // namespace

LuaFixtureState::LuaFixtureState() : L(luaL_newstate())
{
    luaL_openlibs(L);
    zw_register_pkg_interface(L);
    MathBit_register_script(L);
    lua_register(L, "mkblock", mkblock);
    lua_register(L, "blockstr", blockstr);
    lua_register(L, "lightud", lightud);
    lua_register(L, "badblock", badblock);
}

LuaFixtureState::~LuaFixtureState() { lua_close(L); }

std::string LuaFixtureState::run(const std::string& code)
{
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0)) {
        const char* text = lua_tostring(L, -1);
        error = text ? text : "(non-text error)";
    }
    // Restoring the saved top drops the error message, or whatever the chunk left on the stack, on
    // both paths.
    lua_settop(L, top);
    return error;
}
