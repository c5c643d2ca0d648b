#include "LuaBasicConversions.h"

#include <cmath>
#include <climits>
#include <cstdint>

#include "base/CCConsole.h"

std::unordered_map<std::string, std::string> g_luaType;
std::unordered_map<std::string, std::string> g_typeCast;

void luaval_to_native_err(lua_State* L, const char* msg, tolua_Error* err, const char* funcName)
{
    if (L == nullptr || err == nullptr || msg == nullptr || msg[0] == '\0') {
        return;
    }
    if (msg[0] == '#') {
        const char* expected = err->type ? err->type : "?";
        const char* provided = tolua_typename(L, err->index);
        lua_pop(L, 1); // tolua_typename leaves the name on the stack
        if (msg[1] == 'f') {
            int narg = err->index;
            if (err->array) {
                cocos2d::log("%s\n     %s argument #%d is array of '%s'; array of '%s' expected.\n", msg + 2,
                             funcName, narg, provided, expected);
            } else {
                cocos2d::log("%s\n     %s argument #%d is '%s'; '%s' expected.\n", msg + 2, funcName, narg,
                             provided, expected);
            }
        }
    }
}

bool luaval_is_usertype(lua_State* L, int lo, const char* type, int def)
{
    lo = luaval_abs_index(L, lo);
    if (def && lua_gettop(L) < lo) {
        return true;
    }
    if (lua_isnil(L, lo) || lua_isuserdata(L, lo)) {
        tolua_Error err;
        return lua_isnil(L, lo) || tolua_isusertype(L, lo, type, def, &err);
    }
    return false;
}

int lua_number_to_int32(lua_Number v)
{
    if (std::isnan(v)) {
        return 0;
    }
    // Within the 32-bit patterns (signed or unsigned), keep the low 32 bits: 0x80000000 and
    // 0xFFFFFFFF read as INT_MIN and -1, as scripts that pass colours and flags expect.
    if (v >= -2147483648.0 && v < 4294967296.0) {
        return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(v)));
    }
    return v < 0 ? INT_MIN : INT_MAX;
}

unsigned int lua_number_to_uint32(lua_Number v)
{
    return static_cast<unsigned int>(lua_number_to_int32(v));
}

long long lua_number_to_int64(lua_Number v)
{
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 9223372036854775807.0) {
        return LLONG_MAX;
    }
    if (v <= -9223372036854775808.0) {
        return LLONG_MIN;
    }
    return static_cast<long long>(v);
}

namespace {

bool checkNumber(lua_State* L, int lo, const char* funcName)
{
    if (L == nullptr) {
        return false;
    }
    lo = luaval_abs_index(L, lo);
    tolua_Error err;
    if (!tolua_isnumber(L, lo, 0, &err)) {
        luaval_to_native_err(L, "#ferror:", &err, funcName);
        return false;
    }
    return true;
}

} // namespace

bool luaval_to_boolean(lua_State* L, int lo, bool* outValue, const char* funcName)
{
    if (L == nullptr || outValue == nullptr) {
        return false;
    }
    lo = luaval_abs_index(L, lo);
    tolua_Error err;
    if (!tolua_isboolean(L, lo, 0, &err)) {
        luaval_to_native_err(L, "#ferror:", &err, funcName);
        return false;
    }
    *outValue = tolua_toboolean(L, lo, 0) != 0;
    return true;
}

bool luaval_to_number(lua_State* L, int lo, double* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = tolua_tonumber(L, lo, 0);
    return true;
}

bool luaval_to_float(lua_State* L, int lo, float* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = static_cast<float>(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_int32(lua_State* L, int lo, int* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = lua_number_to_int32(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_uint32(lua_State* L, int lo, unsigned int* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = lua_number_to_uint32(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_uint16(lua_State* L, int lo, uint16_t* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = static_cast<uint16_t>(lua_number_to_uint32(tolua_tonumber(L, lo, 0)));
    return true;
}

bool luaval_to_ushort(lua_State* L, int lo, unsigned short* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = static_cast<unsigned short>(lua_number_to_uint32(tolua_tonumber(L, lo, 0)));
    return true;
}

bool luaval_to_long(lua_State* L, int lo, long* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = static_cast<long>(lua_number_to_int64(tolua_tonumber(L, lo, 0)));
    return true;
}

bool luaval_to_long_long(lua_State* L, int lo, long long* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = lua_number_to_int64(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_ssize(lua_State* L, int lo, ssize_t* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = static_cast<ssize_t>(lua_number_to_int64(tolua_tonumber(L, lo, 0)));
    return true;
}

bool luaval_to_std_string(lua_State* L, int lo, std::string* outValue, const char* funcName)
{
    if (L == nullptr || outValue == nullptr) {
        return false;
    }
    lo = luaval_abs_index(L, lo);
    tolua_Error err;
    if (!tolua_isstring(L, lo, 0, &err)) {
        luaval_to_native_err(L, "#ferror:", &err, funcName);
        return false;
    }
    size_t len = 0;
    const char* text = lua_tolstring(L, lo, &len);
    outValue->assign(text ? text : "", text ? len : 0);
    return true;
}
