#include "battlescene/BattleScriptArgs.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <lua.hpp>

#include "LuaBasicConversions.h"
#include "proto/BattleSlice.h"
#include "LuaScriptAccess.h"

const char* readBinaryData(lua_State* L, int index, unsigned long* outLength)
{
    *outLength = 0;
    switch (lua_type(L, index)) {
    case LUA_TSTRING:
    case LUA_TNUMBER: {
        size_t size = 0;
        const char* bytes = lua_tolstring(L, index, &size);
        *outLength = size;
        return bytes;
    }
    case LUA_TUSERDATA:
        // A block whose length word claims more than it holds is refused, never read past.
        if (const BattleSlice* slice = zw_to_battleslice(L, index)) {
            *outLength = static_cast<unsigned long>(slice->length);
            return slice->data;
        }
        return nullptr;
    default:
        return nullptr;
    }
}

namespace {

// Pushes t[key] of the table at the top of the stack; the caller pops it.
int pushField(lua_State* L, const char* key)
{
    lua_script::getField(L, -1, key);
    return lua_type(L, -1);
}

void fieldError(lua_State* L, const char* key, const char* wanted)
{
    luaL_error(L, "field '%s': %s expected, got %s", key, wanted, luaL_typename(L, -1));
}

} // namespace

double tableOptNumber(lua_State* L, const char* key, double def)
{
    int type = pushField(L, key);
    double value = def;
    if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(L, -1))) {
        value = lua_tonumber(L, -1);
    } else if (type != LUA_TNIL) {
        fieldError(L, key, "number");
    }
    lua_pop(L, 1);
    return value;
}

int32_t tableOptInt(lua_State* L, const char* key, int32_t def)
{
    int type = pushField(L, key);
    int32_t value = def;
    if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(L, -1))) {
        value = i32_from_double(lua_tonumber(L, -1));
    } else if (type != LUA_TNIL) {
        fieldError(L, key, "number");
    }
    lua_pop(L, 1);
    return value;
}

int64_t tableOptInt64(lua_State* L, const char* key, int64_t def)
{
    int type = pushField(L, key);
    int64_t value = def;
    if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(L, -1))) {
        value = i64_from_double(lua_tonumber(L, -1));
    } else if (type != LUA_TNIL) {
        fieldError(L, key, "number");
    }
    lua_pop(L, 1);
    return value;
}

const char* tableOptText(lua_State* L, const char* key, const char* def)
{
    int type = pushField(L, key);
    const char* value = def;
    if (type == LUA_TSTRING) {
        // The table keeps the string alive after the pop. A number is refused: its text would be
        // made on the stack only and die with the pop.
        value = lua_tostring(L, -1);
    } else if (type != LUA_TNIL) {
        fieldError(L, key, "string");
    }
    lua_pop(L, 1);
    return value;
}

int32_t tableInt(lua_State* L, const char* key)
{
    int32_t value = 0;
    if (pushField(L, key) == LUA_TNUMBER) value = i32_from_double(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

int32_t tableCheckInt(lua_State* L, const char* key)
{
    int type = pushField(L, key);
    if (!(type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(L, -1)))) {
        fieldError(L, key, "number");
    }
    int32_t value = i32_from_double(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

void copyBattleName(char* field, size_t size, const char* text)
{
    if (size == 0) return;
    size_t n = text ? std::strlen(text) : 0;
    if (n > size - 1) {
        n = size - 1;
        // Step back over continuation bytes so the last character is whole.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    if (n) std::memcpy(field, text, n);
    field[n] = '\0';
}
