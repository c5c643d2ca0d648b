/*
 * The number readers share one kind check, then narrow the double through the int_convert.h
 * helpers, so each reader differs only in its rounding rule. Errors funnel through
 * luaval_to_native_err, which the thread-local binding depth can silence. Conversion of a Lua
 * value to an engine Value walks tables recursively and picks vector or map by comparing the
 * table's length with its key count. Conversion of an engine Value to Lua mirrors this, and every
 * push leaves exactly one value on the stack.
 */
#include "LuaBasicConversions.h"

#include <cmath>
#include <climits>
#include <cstdint>

#include "base/CCConsole.h"

// Definitions of the name maps the header declares extern; nothing in this file fills them.
std::unordered_map<std::string, std::string> g_luaType;
std::unordered_map<std::string, std::string> g_typeCast;

// One counter per thread, starting at zero, so a binding running on one thread does not silence
// conversions on another.
thread_local int LuaBindingCall::depth_ = 0;

// Only messages beginning with "#f" produce output; msg + 2 drops those two characters, so
// "#ferror:" logs as "error:". Any other message is ignored, as is every message while a binding
// runs.
void luaval_to_native_err(lua_State* L, const char* msg, tolua_Error* err, const char* funcName)
{
    if (L == nullptr || err == nullptr || msg == nullptr || msg[0] == '\0' || LuaBindingCall::running()) {
        return;
    }
    if (msg[0] == '#') {
        const char* expected = err->type ? err->type : "?";
        const char* provided = tolua_typename(L, err->index);
        lua_pop(L, 1); // tolua_typename leaves the name on the stack
        if (msg[1] == 'f') {
            int narg = err->index;
            // The array flag from the tolua check only chooses the wording of the line.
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

// With def set, an argument past the top of the stack counts as a match, so optional trailing
// arguments pass: with top 2, lo 3 and def 1 the answer is true. Nil matches any type, and other
// non-userdata values are rejected without asking tolua.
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

namespace {

// Shared by every number reader, so they all log the same "#ferror:" line for a non-number.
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
    *outValue = i32_from_double(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_uint32(lua_State* L, int lo, unsigned int* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    // An unsigned argument keeps the low 32 bits, as 3.2 reads it: scripts give -1 for "as many as
    // there can be" (`animation:setLoops(-1)` loops for ever, `cc.Repeat:create(a, -1)` repeats as
    // long), and every count the engine must bound it bounds itself.
    *outValue = u32_bits_from_double(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_int32_bits(lua_State* L, int lo, int* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = i32_bits_from_double(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_uint32_bits(lua_State* L, int lo, unsigned int* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = u32_bits_from_double(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_uint16(lua_State* L, int lo, uint16_t* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = held_from_double<uint16_t>(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_ushort(lua_State* L, int lo, unsigned short* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = held_from_double<unsigned short>(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_long(lua_State* L, int lo, long* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = held_from_double<long>(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_long_long(lua_State* L, int lo, long long* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = held_from_double<long long>(tolua_tonumber(L, lo, 0));
    return true;
}

bool luaval_to_ssize(lua_State* L, int lo, ssize_t* outValue, const char* funcName)
{
    if (outValue == nullptr || !checkNumber(L, lo, funcName)) {
        return false;
    }
    *outValue = held_from_double<ssize_t>(tolua_tonumber(L, lo, 0));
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
    // The length comes from Lua, so embedded zero bytes are kept; a null pointer reads as an empty
    // string.
    size_t len = 0;
    const char* text = lua_tolstring(L, lo, &len);
    outValue->assign(text ? text : "", text ? len : 0);
    return true;
}

void ccvalue_to_luaval(lua_State* L, const cocos2d::Value& value)
{
    using cocos2d::Value;
    // BYTE and INTEGER push Lua integers, and FLOAT and DOUBLE push doubles; any other type
    // (including none) pushes nil, so exactly one value is always pushed.
    switch (value.getType()) {
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
        lua_pushinteger(L, value.asInt());
        break;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        lua_pushnumber(L, value.asDouble());
        break;
    case Value::Type::BOOLEAN:
        lua_pushboolean(L, value.asBool());
        break;
    case Value::Type::STRING: {
        std::string text = value.asString();
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case Value::Type::VECTOR:
        ccvaluevector_to_luaval(L, value.asValueVector());
        break;
    case Value::Type::MAP:
        ccvaluemap_to_luaval(L, value.asValueMap());
        break;
    default:
        lua_pushnil(L);
    }
}

void ccvaluemap_to_luaval(lua_State* L, const cocos2d::ValueMap& map)
{
    lua_newtable(L);
    // Key then value are pushed, so the table sits at -3; rawset pops both and bypasses
    // metamethods. This relies on ccvalue_to_luaval pushing exactly one value.
    for (const auto& entry : map) {
        lua_pushlstring(L, entry.first.data(), entry.first.size());
        ccvalue_to_luaval(L, entry.second);
        lua_rawset(L, -3);
    }
}

void ccvaluevector_to_luaval(lua_State* L, const cocos2d::ValueVector& vector)
{
    lua_newtable(L);
    int index = 1;
    for (const auto& value : vector) {
        ccvalue_to_luaval(L, value);
        // The value is at -1 and the table at -2; indices start at 1.
        lua_rawseti(L, -2, index++);
    }
}

namespace {
// Lua tables may nest themselves; deeper than this a value reads as nothing.
const int kMaxValueDepth = 64;

// Declared ahead because toMap and toVector call back into it.
bool toValue(lua_State* L, int lo, cocos2d::Value* out, int depth);

// Every key is counted with lua_next, and a table is an array only when its length is non-zero and
// equals that count: {10, 20, 30} has length 3 and 3 keys, so it is an array; {10, 20, x = 1} has
// 3 keys against length 2, so it is a map; {} has length 0, so it is a map. lo must be absolute,
// because the pushes move the top of the stack.
bool isArrayTable(lua_State* L, int lo)
{
    size_t len = lua_objlen(L, lo);
    size_t count = 0;
    lua_pushnil(L);
    while (lua_next(L, lo) != 0) {
        ++count;
        lua_pop(L, 1);
    }
    return len > 0 && len == count;
}

bool toMap(lua_State* L, int lo, cocos2d::ValueMap* out, int depth)
{
    out->clear();
    lua_pushnil(L);
    while (lua_next(L, lo) != 0) {
        // Only string and number keys are kept; boolean and table keys are skipped.
        if (lua_type(L, -2) == LUA_TSTRING || lua_type(L, -2) == LUA_TNUMBER) {
            // The number key is converted on a copy, because lua_tostring on the key itself would
            // turn it into a string in place and break lua_next. A key of 1 becomes "1".
            lua_pushvalue(L, -2);
            std::string key = lua_tostring(L, -1);
            lua_pop(L, 1);
            cocos2d::Value value;
            // A value that does not convert (a function, userdata or a table nested too deep)
            // drops the whole entry.
            if (toValue(L, lua_gettop(L), &value, depth + 1)) {
                (*out)[key] = value;
            }
        }
        // Pops only the value, leaving the key for the next lua_next call.
        lua_pop(L, 1);
    }
    return true;
}

bool toVector(lua_State* L, int lo, cocos2d::ValueVector* out, int depth)
{
    out->clear();
    size_t len = lua_objlen(L, lo);
    // Reads 1..length raw, ignoring __index. Elements that fail to convert are dropped and later
    // ones close up: {1, print, 3} becomes [1, 3].
    for (size_t i = 1; i <= len; ++i) {
        lua_rawgeti(L, lo, static_cast<int>(i));
        cocos2d::Value value;
        if (toValue(L, lua_gettop(L), &value, depth + 1)) {
            out->push_back(value);
        }
        lua_pop(L, 1);
    }
    return true;
}

bool toValue(lua_State* L, int lo, cocos2d::Value* out, int depth)
{
    if (depth > kMaxValueDepth) {
        return false;
    }
    // Every number becomes a double Value, even an integral one; nil, functions and userdata
    // answer false.
    switch (lua_type(L, lo)) {
    case LUA_TBOOLEAN:
        *out = cocos2d::Value(lua_toboolean(L, lo) != 0);
        return true;
    case LUA_TNUMBER:
        *out = cocos2d::Value(lua_tonumber(L, lo));
        return true;
    case LUA_TSTRING: {
        size_t len = 0;
        const char* s = lua_tolstring(L, lo, &len);
        *out = cocos2d::Value(std::string(s, len));
        return true;
    }
    case LUA_TTABLE:
        if (isArrayTable(L, lo)) {
            cocos2d::ValueVector vector;
            // Depth is passed on unchanged here; the children get depth + 1 inside toVector and
            // toMap.
            toVector(L, lo, &vector, depth);
            *out = cocos2d::Value(vector);
        } else {
            cocos2d::ValueMap map;
            toMap(L, lo, &map, depth);
            *out = cocos2d::Value(map);
        }
        return true;
    default:
        return false;
    }
}
} // namespace

bool luaval_to_ccvalue(lua_State* L, int lo, cocos2d::Value* outValue, const char* /*funcName*/)
{
    if (!L || !outValue) {
        return false;
    }
    return toValue(L, luaval_abs_index(L, lo), outValue, 0);
}

bool luaval_to_ccvaluemap(lua_State* L, int lo, cocos2d::ValueMap* outValue, const char* /*funcName*/)
{
    if (!L || !outValue) {
        return false;
    }
    lo = luaval_abs_index(L, lo);
    // Checked before toMap clears the output, so a non-table leaves it unchanged. A table is
    // always read as a map here, whatever isArrayTable would say: {"a", "b"} gives the keys "1"
    // and "2".
    if (!lua_istable(L, lo)) {
        return false;
    }
    return toMap(L, lo, outValue, 0);
}

bool luaval_to_ccvaluevector(lua_State* L, int lo, cocos2d::ValueVector* outValue, const char* /*funcName*/)
{
    if (!L || !outValue) {
        return false;
    }
    lo = luaval_abs_index(L, lo);
    // A table is always read as a vector here; a table with only named keys has length 0 and gives
    // an empty vector.
    if (!lua_istable(L, lo)) {
        return false;
    }
    return toVector(L, lo, outValue, 0);
}

bool luaval_to_std_vector_string(lua_State* L, int lo, std::vector<std::string>* ret, const char* /*funcName*/)
{
    if (!L || !ret) {
        return false;
    }
    lo = luaval_abs_index(L, lo);
    if (!lua_istable(L, lo)) {
        return false;
    }
    ret->clear();
    size_t len = lua_objlen(L, lo);
    for (size_t i = 1; i <= len; ++i) {
        lua_rawgeti(L, lo, static_cast<int>(i));
        // The type check is strict: a number entry is skipped rather than turned into text.
        if (lua_type(L, -1) == LUA_TSTRING) {
            size_t n = 0;
            const char* s = lua_tolstring(L, -1, &n);
            ret->emplace_back(s, n);
        }
        lua_pop(L, 1);
    }
    return true;
}

void std_vector_string_to_luaval(lua_State* L, const std::vector<std::string>& inValue)
{
    lua_newtable(L);
    int index = 1;
    for (const auto& text : inValue) {
        lua_pushlstring(L, text.data(), text.size());
        lua_rawseti(L, -2, index++);
    }
}
