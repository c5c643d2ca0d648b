/*
 * Reads and writes Lua table fields and globals from native code so that an error raised by a
 * __index or __newindex metamethod is logged instead of unwinding through the caller. Each access
 * first asks mayRunMetamethod; when no metamethod can run it uses raw access, and otherwise it
 * calls readIndexed or writeIndexed under pcall. On failure a read leaves nil and a write leaves
 * nothing, and both answer false. The raw helpers bypass metamethods altogether.
 */
#include "LuaScriptAccess.h"

#include <string>

#include "LuaBasicConversions.h"
#include "base/CCConsole.h"

namespace lua_script {

namespace {

// Pseudo-indices such as the registry, globals and upvalues are kept as they are; with 5 values on
// the stack, -2 becomes 4.
int absIndex(lua_State* L, int index)
{
    return (index > 0 || index <= LUA_REGISTRYINDEX) ? index : lua_gettop(L) + index + 1;
}

// Run protected: (t, k) -> t[k].
int readIndexed(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

// Run protected: (t, k, v) -> t[k] = v.
int writeIndexed(lua_State* L)
{
    lua_settable(L, 1);
    return 0;
}

// How a key reads in a message: a string quoted, anything else by its kind.
std::string describeKey(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TSTRING) {
        return std::string("'") + lua_tostring(L, index) + "'";
    }
    if (lua_type(L, index) == LUA_TNUMBER) {
        // The number is copied before lua_tostring, which turns the value in its slot into a
        // string; converting the key itself would change it.
        lua_pushvalue(L, index);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    return std::string("a key of type ") + lua_typename(L, lua_type(L, index));
}

// Logs the error on the top of the stack (and pops it).
void logFailure(lua_State* L, const char* action, const std::string& key)
{
    const char* message = lua_tostring(L, -1);
    cocos2d::log("[LUA ERROR] %s %s: %s", action, key.c_str(), message ? message : "(error object is not a string)");
    lua_pop(L, 1);
}

// Whether reading or writing t[k] may run a metamethod: t is no table, or a table with a
// metatable whose raw slot for k is empty.
bool mayRunMetamethod(lua_State* L, int table, int key)
{
    // A non-table, a userdata for one, can still have __index, so it always takes the protected
    // path.
    if (!lua_istable(L, table)) {
        return true;
    }
    // A table with no metatable cannot run a metamethod, so raw access gives the same result.
    if (!lua_getmetatable(L, table)) {
        return false;
    }
    lua_pop(L, 1);
    lua_pushvalue(L, key);
    // __index and __newindex run only when the raw slot is nil; a key already present is read and
    // written raw even when the table has a metatable.
    lua_rawget(L, table);
    const bool empty = lua_isnil(L, -1);
    lua_pop(L, 1);
    return empty;
}

} // namespace

bool getTable(lua_State* L, int index)
{
    index = absIndex(L, index);
    // The key must already be on top; it is replaced by the value, or by nil when the lookup
    // raised, so the stack depth is unchanged either way.
    const int key = lua_gettop(L);
    if (!mayRunMetamethod(L, index, key)) {
        lua_rawget(L, index);
        return true;
    }
    lua_pushcfunction(L, readIndexed);
    lua_pushvalue(L, index);
    lua_pushvalue(L, key);
    if (pcall(L, 2, 1, 0) != 0) {
        logFailure(L, "reading", describeKey(L, key));
        lua_pop(L, 1);
        lua_pushnil(L);
        return false;
    }
    lua_remove(L, key);
    return true;
}

bool getField(lua_State* L, int index, const char* key)
{
    index = absIndex(L, index);
    lua_pushstring(L, key);
    return getTable(L, index);
}

bool getGlobal(lua_State* L, const char* name) { return getField(L, LUA_GLOBALSINDEX, name); }

// Takes the value from the top of the stack and consumes it whether it is stored or not.
bool setField(lua_State* L, int index, const char* key)
{
    index = absIndex(L, index);
    lua_pushstring(L, key);
    const int keyIndex = lua_gettop(L);
    if (!mayRunMetamethod(L, index, keyIndex)) {
        lua_insert(L, -2); // key value
        lua_rawset(L, index);
        return true;
    }
    lua_pushcfunction(L, writeIndexed);
    lua_pushvalue(L, index);
    lua_pushvalue(L, keyIndex);
    // keyIndex - 1 is the value the caller pushed before the key was added.
    lua_pushvalue(L, keyIndex - 1);
    const bool ok = pcall(L, 3, 0, 0) == 0;
    if (!ok) {
        logFailure(L, "writing", describeKey(L, keyIndex));
    }
    lua_pop(L, 2); // value key
    return ok;
}

void rawGetField(lua_State* L, int index, const char* key)
{
    index = absIndex(L, index);
    lua_pushstring(L, key);
    lua_rawget(L, index);
}

void rawSetField(lua_State* L, int index, const char* key)
{
    index = absIndex(L, index);
    lua_pushstring(L, key);
    lua_insert(L, -2);
    lua_rawset(L, index);
}

void rawGetGlobal(lua_State* L, const char* name) { rawGetField(L, LUA_GLOBALSINDEX, name); }

void rawSetGlobal(lua_State* L, const char* name) { rawSetField(L, LUA_GLOBALSINDEX, name); }

void registerFunction(lua_State* L, const char* name, lua_CFunction function)
{
    lua_pushcfunction(L, function);
    rawSetGlobal(L, name);
}

void registerModule(lua_State* L, const char* name, const luaL_Reg* functions)
{
    // Looks for the module in _LOADED, then among the globals, and otherwise makes a new global
    // table; it records the table in _LOADED and leaves it on top of the stack for the functions
    // below.
    luaL_findtable(L, LUA_REGISTRYINDEX, "_LOADED", 16);
    rawGetField(L, -1, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        rawGetGlobal(L, name);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            rawSetGlobal(L, name);
        }
        lua_pushvalue(L, -1);
        rawSetField(L, -3, name);
    }
    lua_remove(L, -2); // _LOADED
    for (; functions && functions->name; ++functions) {
        lua_pushcfunction(L, functions->func);
        rawSetField(L, -2, functions->name);
    }
}

int pcall(lua_State* L, int nargs, int nresults, int errfunc)
{
    // The SetAside lives exactly as long as lua_pcall runs and ends on return, whether the call
    // failed or not.
    LuaBindingCall::SetAside scriptRuns;
    return lua_pcall(L, nargs, nresults, errfunc);
}

} // namespace lua_script
