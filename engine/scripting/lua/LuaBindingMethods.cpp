/*
 * Gives the binding layer helpers for naming Lua values in messages, recognising engine objects,
 * rejecting calls and registering classes. Errors name the running binding through boundName, and
 * argument numbers count from 1 after self, so argument n sits in slot n + 1. isEngineObject keeps
 * its answer per metatable in a registry table keyed by the address of a static char. Class
 * registration passes every method through addFunction together with its qualified Lua name.
 */
#include "LuaBindingMethods.h"

#include <algorithm>

namespace lua_binding {

const char* luaKindOf(lua_State* L, int idx)
{
    // An index above the stack top means the argument was not given at all.
    if (lua_gettop(L) < idx) {
        return "nothing";
    }
    if (lua_type(L, idx) == LUA_TUSERDATA) {
        tolua_Error err;
        if (tolua_isusertype(L, idx, "cc.Ref", 0, &err)) {
            // A cc.Ref userdata holding a null pointer is reported as destroyed.
            if (tolua_tousertype(L, idx, nullptr) == nullptr) {
                return "a destroyed object";
            }
        }
        const char* type = tolua_typename(L, idx); // pushes the name
        // The pushed name is popped at once, so the stack is left as it was found.
        lua_pop(L, 1);
        return type;
    }
    return lua_typename(L, lua_type(L, idx));
}

namespace {
// Registry key of the table metatable -> whether its class derives from cc.Ref.
char kEngineClassCache;
} // namespace

bool isEngineObject(lua_State* L, int idx)
{
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) {
        return false;
    }
    // For idx -1 with the metatable now at top 5, the userdata is at 4.
    idx = idx > 0 ? idx : lua_gettop(L) + idx; // the metatable was pushed above it
    lua_pushlightuserdata(L, &kEngineClassCache);
    lua_rawget(L, LUA_REGISTRYINDEX); /* mt cache */
    // The cache table is made on first use and stored in the registry; either way it ends on top,
    // above the metatable.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &kEngineClassCache);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(L, -2);
    lua_rawget(L, -2); /* mt cache known */
    // A stored boolean is an earlier answer, and false is stored too, so classes outside cc.Ref
    // are not checked again either.
    if (lua_isboolean(L, -1)) {
        bool known = lua_toboolean(L, -1) != 0;
        lua_pop(L, 3);
        return known;
    }
    lua_pop(L, 1);
    tolua_Error err;
    bool engineObject = tolua_isusertype(L, idx, "cc.Ref", 0, &err) != 0;
    // Records the answer under the metatable, then pops the cache and the metatable so the stack
    // is as it was on entry.
    lua_pushvalue(L, -2);
    lua_pushboolean(L, engineObject);
    lua_rawset(L, -3);
    lua_pop(L, 2);
    return engineObject;
}

void raiseArgCount(lua_State* L, int argc, const std::string& expected)
{
    rejectCount(L, boundName(L), argc, expected);
}

void raiseArgError(lua_State* L, int arg, const char* expected)
{
    // arg counts from 1 after self, so its value is in slot arg + 1.
    rejectArgument(L, boundName(L), arg, luaKindOf(L, arg + 1), expected);
}

void raiseSelfError(lua_State* L, const char* expected)
{
    const char* got = luaKindOf(L, 1);
    luaL_error(L, "invalid 'self' in function '%s': %s, expected %s (call it with ':')", boundName(L), got,
               expected ? expected : "an object");
    // luaL_error does not return; abort only keeps the [[noreturn]] declaration true for the
    // compiler.
    abort();
}

void raiseDeadSelf(lua_State* L)
{
    luaL_error(L, "invalid 'cobj' in function '%s': the object was already destroyed", boundName(L));
    abort();
}

std::string describeArities(std::initializer_list<int> arities)
{
    // Sorting and dropping repeats make {2, 1, 2} read "1 or 2" and {3, 1, 2} read "1, 2 or 3".
    std::vector<int> sorted(arities);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string text;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0) {
            text += (i + 1 == sorted.size()) ? " or " : ", ";
        }
        text += std::to_string(sorted[i]);
    }
    return text;
}

void addMethods(lua_State* L, const char* luaType, std::initializer_list<Method> methods)
{
    for (const Method& m : methods) {
        // The qualified name, such as cc.Node:setPosition, is what the closure reports in its
        // messages.
        std::string qualified = std::string(luaType) + ":" + m.name;
        addFunction(L, m.name, m.function, qualified.c_str());
    }
}

void definePlainClass(lua_State* L, const char* name, const char* luaType, const char* base,
                      std::initializer_list<Method> methods)
{
    tolua_usertype(L, luaType);
    tolua_cclass(L, name, luaType, base, nullptr);
    tolua_beginmodule(L, name);
    addMethods(L, luaType, methods);
    tolua_endmodule(L);
    g_typeCast[name] = luaType;
}

void detachPlainObject(lua_State* L, void* object, const char* luaType)
{
    // A null object has no script values to detach.
    if (object == nullptr) {
        return;
    }
    luaL_getmetatable(L, luaType);
    // The stored pointer of the found userdata is cleared, so later method calls on it see null.
    if (auto* ud = static_cast<void**>(toluafix_forget_userdata(L, -1, object, nullptr))) {
        *ud = nullptr;
    }
    lua_pop(L, 1);
}

void extendClass(lua_State* L, const char* name, const char* luaType, std::initializer_list<Method> methods)
{
    tolua_beginmodule(L, name);
    addMethods(L, luaType, methods);
    tolua_endmodule(L);
}

} // namespace lua_binding
