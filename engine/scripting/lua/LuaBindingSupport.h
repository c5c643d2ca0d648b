#pragma once
// Small helpers shared by the hand-written class bindings: take self, check argument counts, and
// register a class with its Lua name.
#include <initializer_list>
#include <typeinfo>

#include "LuaBasicConversions.h"

// Arguments after self.
inline int lua_binding_argc(lua_State* L)
{
    return lua_gettop(L) - 1;
}

// Raises the engine's "wrong number of arguments" error.
int lua_binding_argc_error(lua_State* L, const char* func, int argc, const char* expected);
// Raises the engine's "invalid arguments" error.
int lua_binding_args_error(lua_State* L, const char* func);

// Self of a method on an engine object: the object when slot 1 is a userdata of the class (or a
// subclass) and the object is alive; otherwise a Lua error is raised.
template <class T>
T* lua_binding_self(lua_State* L, const char* type, const char* func)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, type, 0, &err)) {
        tolua_error(L, "#ferror in function 'self'.", &err);
        return nullptr;
    }
    T* self = dynamic_cast<T*>(static_cast<cocos2d::Ref*>(tolua_tousertype(L, 1, nullptr)));
    if (!self) {
        luaL_error(L, "invalid 'cobj' in function '%s'", func);
    }
    return self;
}

// Self of a method on an engine singleton that is no reference-counted object (cc.Director,
// cc.FileUtils, ...): checked as the class, raising a Lua error otherwise.
template <class T>
T* lua_binding_plain_self(lua_State* L, const char* type)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, type, 0, &err)) {
        tolua_error(L, "#ferror in function 'self'.", &err);
        return nullptr;
    }
    T* self = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!self) {
        luaL_error(L, "invalid 'cobj' in function '%s' method", type);
    }
    return self;
}

// Registers class `name` ("Node") as Lua type `luaType` ("cc.Node") deriving from `base` ("cc.Ref"),
// and opens its table for tolua_function calls; close with tolua_endmodule.
template <class T>
void lua_binding_begin_class(lua_State* L, const char* name, const char* luaType, const char* base)
{
    tolua_usertype(L, luaType);
    tolua_cclass(L, name, luaType, base, nullptr);
    tolua_beginmodule(L, name);
    g_luaType[typeid(T).name()] = luaType;
    g_typeCast[name] = luaType;
}

// Maps a native class to an already registered Lua class (for classes bound by later code).
template <class T>
void lua_binding_map_type(const char* luaType)
{
    g_luaType[typeid(T).name()] = luaType;
}

// Opens the table of an existing class of a module ("ccui", "Widget") to add functions with
// tolua_function; close with lua_binding_close_class. Answers false (nothing opened) when the module
// or class does not exist in this state.
bool lua_binding_reopen_class(lua_State* L, const char* module, const char* name);
void lua_binding_close_class(lua_State* L);

// A name and its integer, for the constant tables scripts read (cc.CONTROL_STATE_NORMAL,
// ccui.BrightStyle.normal, ...).
struct LuaNamedInteger {
    const char* name;
    lua_Integer value;
};
// Sets each name to its integer in the table on the top of the stack.
void lua_binding_set_integers(lua_State* L, std::initializer_list<LuaNamedInteger> values);
// Sets field `table` of the table on the top of the stack to a new table of those names.
void lua_binding_set_integer_table(lua_State* L, const char* table,
                                   std::initializer_list<LuaNamedInteger> values);
