#include "LuaBindingSupport.h"

int lua_binding_argc_error(lua_State* L, const char* func, int argc, const char* expected)
{
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %s\n", func, argc, expected);
}

int lua_binding_args_error(lua_State* L, const char* func)
{
    return luaL_error(L, "invalid arguments in function '%s'", func);
}
