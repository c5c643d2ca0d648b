#include "LuaClassInheritance.h"

extern "C" {
#include <lauxlib.h>
}

#include <string>
#include <vector>

namespace {

// Far more than any real class hierarchy; stops a metatable cycle from hanging a lookup.
const int kMaxInheritanceDepth = 64;

// The __index of a class metatable. Upvalue 1 is tolua's own handler, which answers for instances
// (userdata) and is kept for them. A class table indexed as a table (cc.Sprite.getTag) is looked
// up along its metatables, which are its base classes' tables, nearest first.
int classIndex(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TTABLE) {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_call(L, 2, 1);
        return 1;
    }
    lua_pushvalue(L, 1);
    for (int depth = 0; depth < kMaxInheritanceDepth; ++depth) {
        if (!lua_getmetatable(L, -1)) {
            break;
        }
        lua_remove(L, -2);
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1)) {
            return 1;
        }
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    return 1;
}

} // namespace

void lua_binding_resolve_inherited_methods(lua_State* L)
{
    const int top = lua_gettop(L);
    // Every bound class has a metatable in the registry under its Lua type name whose __index is
    // tolua's class handler; the root class's tells which function that is.
    luaL_getmetatable(L, "cc.Ref");
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_pushstring(L, "__index");
    lua_rawget(L, -2);
    lua_CFunction toluaIndex = lua_tocfunction(L, -1);
    if (toluaIndex == classIndex && lua_getupvalue(L, -1, 1) != nullptr) {
        toluaIndex = lua_tocfunction(L, -1);  // called before: tolua's handler is the upvalue
    }
    lua_settop(L, top);
    if (toluaIndex == nullptr || toluaIndex == classIndex) {
        return;
    }

    // Collect first: the registry must not change while it is traversed.
    std::vector<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            lua_pushstring(L, "__index");
            lua_rawget(L, -2);
            if (lua_tocfunction(L, -1) == toluaIndex) {
                names.emplace_back(lua_tostring(L, -3));
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    for (const std::string& name : names) {
        luaL_getmetatable(L, name.c_str());
        lua_pushstring(L, "__index");
        lua_pushcfunction(L, toluaIndex);
        lua_pushcclosure(L, classIndex, 1);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
}
