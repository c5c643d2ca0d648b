#pragma once
// Conversions between Lua values and native values for the bindings. Every `luaval_to_*` answers
// false (and leaves the output unchanged) when the Lua value has the wrong kind; none raises a Lua
// error. Every `*_to_luaval` pushes exactly one value.
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "tolua++.h"
#include "tolua_fix.h"
#include "base/CCRef.h"
#include "int_convert.h"

// Native type name (typeid) -> Lua class name ("cc.Sprite"), filled by the class registrations, so that
// an object pushed through a base-class pointer gets the table of its most derived bound class.
extern std::unordered_map<std::string, std::string> g_luaType;
// Short class name ("Sprite") -> Lua class name ("cc.Sprite").
extern std::unordered_map<std::string, std::string> g_typeCast;

// tolua++'s checks misread negative stack indices; every helper here makes them absolute first.
inline int luaval_abs_index(lua_State* L, int lo)
{
    return (lo > 0 || lo <= LUA_REGISTRYINDEX) ? lo : lua_gettop(L) + lo + 1;
}

// Logs a conversion error in debug terms (which argument, which function), except while a bound
// function runs (see LuaBindingCall).
void luaval_to_native_err(lua_State* L, const char* msg, tolua_Error* err, const char* funcName = "");

// Held on this thread while a bound function runs, entered through lua_binding::guardedCall. Its
// conversions stay quiet meanwhile: the binding logs one line of its own naming the method and the
// argument it could not take, and an overload set tries candidates that may not fit. It describes
// the innermost native frame only: while the engine runs script code (a handler, a callback, a
// script's metamethod) it is set aside (SetAside), so that the script's own calls are checked and
// reported as calls at the top level are.
class LuaBindingCall {
public:
    LuaBindingCall() { ++depth_; }
    ~LuaBindingCall() { --depth_; }
    LuaBindingCall(const LuaBindingCall&) = delete;
    LuaBindingCall& operator=(const LuaBindingCall&) = delete;
    static bool running() { return depth_ > 0; }

    // No binding is running while this lives; the one that was comes back with its end.
    class SetAside {
    public:
        SetAside() : saved_(depth_) { depth_ = 0; }
        ~SetAside() { depth_ = saved_; }
        SetAside(const SetAside&) = delete;
        SetAside& operator=(const SetAside&) = delete;

    private:
        int saved_;
    };

private:
    static thread_local int depth_;
};

bool luaval_is_usertype(lua_State* L, int lo, const char* type, int def);

bool luaval_to_boolean(lua_State* L, int lo, bool* outValue, const char* funcName = "");
bool luaval_to_number(lua_State* L, int lo, double* outValue, const char* funcName = "");
bool luaval_to_float(lua_State* L, int lo, float* outValue, const char* funcName = "");
// Integers by the two rules of int_convert.h. Quantities (sizes, counts, indices, tags, z-orders):
// truncated and held at the ends of the target's range, NaN as 0, so 3e9 as an int is INT_MAX and -1
// as an unsigned is 0.
bool luaval_to_int32(lua_State* L, int lo, int* outValue, const char* funcName = "");
bool luaval_to_uint32(lua_State* L, int lo, unsigned int* outValue, const char* funcName = "");
// Bit patterns (colours given as one number, flags, masks, GL enumerations): the low 32 bits of the
// truncated number, so -1 is 0xFFFFFFFF and 0xFF000000 is the same pattern as an int or an unsigned.
bool luaval_to_int32_bits(lua_State* L, int lo, int* outValue, const char* funcName = "");
bool luaval_to_uint32_bits(lua_State* L, int lo, unsigned int* outValue, const char* funcName = "");
// Quantities of other widths, held at their own type's ends.
bool luaval_to_uint16(lua_State* L, int lo, uint16_t* outValue, const char* funcName = "");
bool luaval_to_ushort(lua_State* L, int lo, unsigned short* outValue, const char* funcName = "");
bool luaval_to_long(lua_State* L, int lo, long* outValue, const char* funcName = "");
bool luaval_to_long_long(lua_State* L, int lo, long long* outValue, const char* funcName = "");
bool luaval_to_ssize(lua_State* L, int lo, ssize_t* outValue, const char* funcName = "");
bool luaval_to_std_string(lua_State* L, int lo, std::string* outValue, const char* funcName = "");

// Pushes a reference-counted engine object (the same userdata each time while it lives), typed by its
// most derived bound class, or nil.
template <class T>
void object_to_luaval(lua_State* L, const char* type, T* ret)
{
    static_assert(std::is_base_of<cocos2d::Ref, T>::value, "engine objects only");
    if (ret == nullptr) {
        lua_pushnil(L);
        return;
    }
    cocos2d::Ref* object = static_cast<cocos2d::Ref*>(ret);
    toluafix_pushusertype_ccobject(L, static_cast<int>(object->_ID), &object->_luaID, object, type);
}

// Reads an engine object of the given Lua class (or a subclass); nil reads as no object (null), as
// in the engine 3.2. False for another value, for an object of an unrelated class and for a
// destroyed object's userdata.
template <class T>
bool luaval_to_object(lua_State* L, int lo, const char* type, T** ret, const char* funcName = "")
{
    static_assert(std::is_base_of<cocos2d::Ref, T>::value, "engine objects only");
    if (L == nullptr || ret == nullptr) {
        return false;
    }
    lo = luaval_abs_index(L, lo);
    if (lua_isnil(L, lo)) {
        *ret = nullptr;
        return true;
    }
    tolua_Error err;
    if (!tolua_isusertype(L, lo, type, 0, &err)) {
        luaval_to_native_err(L, "#ferror:", &err, funcName);
        return false;
    }
    cocos2d::Ref* object = static_cast<cocos2d::Ref*>(tolua_tousertype(L, lo, nullptr));
    T* value = dynamic_cast<T*>(object);
    if (value == nullptr) {
        return false;
    }
    *ret = value;
    return true;
}

// The object held by the userdata at lo, without a type check (null for anything else).
template <class T>
T* luaval_to_object_unchecked(lua_State* L, int lo)
{
    // Only a userdata of a bound engine class holds an object pointer; anything else reads as null
    // instead of being taken apart as one.
    lo = luaval_abs_index(L, lo);
    tolua_Error err;
    if (!tolua_isusertype(L, lo, "cc.Ref", 0, &err)) {
        return nullptr;
    }
    cocos2d::Ref* object = static_cast<cocos2d::Ref*>(tolua_tousertype(L, lo, nullptr));
    return dynamic_cast<T*>(object);
}

#include <vector>
#include "base/CCValue.h"

// Engine values as Lua values: maps and vectors become tables (vectors indexed from 1).
void ccvalue_to_luaval(lua_State* L, const cocos2d::Value& value);
void ccvaluemap_to_luaval(lua_State* L, const cocos2d::ValueMap& map);
void ccvaluevector_to_luaval(lua_State* L, const cocos2d::ValueVector& vector);
bool luaval_to_ccvalue(lua_State* L, int lo, cocos2d::Value* outValue, const char* funcName = "");
bool luaval_to_ccvaluemap(lua_State* L, int lo, cocos2d::ValueMap* outValue, const char* funcName = "");
bool luaval_to_ccvaluevector(lua_State* L, int lo, cocos2d::ValueVector* outValue, const char* funcName = "");
// A table of strings (indexed from 1) as a vector; non-string entries are skipped.
bool luaval_to_std_vector_string(lua_State* L, int lo, std::vector<std::string>* ret, const char* funcName = "");
void std_vector_string_to_luaval(lua_State* L, const std::vector<std::string>& inValue);
