#include "LuaBindingSupport.h"

int lua_binding_argc_error(lua_State* L, const char* func, int argc, const char* expected)
{
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %s\n", func, argc, expected);
}

int lua_binding_args_error(lua_State* L, const char* func)
{
    return luaL_error(L, "invalid arguments in function '%s'", func);
}

bool lua_binding_reopen_class(lua_State* L, const char* module, const char* name)
{
    lua_getglobal(L, module);
    bool ok = lua_istable(L, -1);
    if (ok) {
        lua_getfield(L, -1, name);
        ok = lua_istable(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    if (!ok) {
        return false;
    }
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_beginmodule(L, module);
    tolua_beginmodule(L, name);
    return true;
}

void lua_binding_close_class(lua_State* L)
{
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

void lua_binding_set_integers(lua_State* L, std::initializer_list<LuaNamedInteger> values)
{
    for (const LuaNamedInteger& v : values) {
        lua_pushstring(L, v.name);
        lua_pushinteger(L, v.value);
        lua_rawset(L, -3);
    }
}

void lua_binding_set_integer_table(lua_State* L, const char* table,
                                   std::initializer_list<LuaNamedInteger> values)
{
    lua_createtable(L, 0, static_cast<int>(values.size()));
    lua_binding_set_integers(L, values);
    lua_setfield(L, -2, table);
}
