#include "script_libraries.h"

#include <cstring>

#include <lua.hpp>

// The globals table gets a metatable whose __index and __newindex open a deferred library when a
// script reads or assigns one of its global names while it is still closed (neither runs for a
// global that exists). So reading `io` finds the library, `io = x` leaves x, and package.loaded
// (the registry's "_LOADED") holds a library from the moment a script could see it there: opening
// "package" or "debug" opens every deferred library first. What differs from a state with every
// library open is only what inspects the globals table itself (pairs, next, rawget) before the
// library is used.
namespace {

struct deferred_library {
    const char* name;        // its key in package.loaded
    lua_CFunction open;
    const char* globals[3];  // the global names it sets
    bool opens_all;
};

const deferred_library kDeferred[] = {
    {LUA_IOLIBNAME, luaopen_io, {"io", nullptr, nullptr}, false},
    {LUA_OSLIBNAME, luaopen_os, {"os", nullptr, nullptr}, false},
    {LUA_DBLIBNAME, luaopen_debug, {"debug", nullptr, nullptr}, true},
    {LUA_LOADLIBNAME, luaopen_package, {"package", "require", "module"}, true},
    // The most expensive one by far: it starts the trace compiler.
    {LUA_JITLIBNAME, luaopen_jit, {"jit", nullptr, nullptr}, false},
};

bool is_open(lua_State* L, const deferred_library& lib) {
    bool open = false;
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, lib.name);
        open = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return open;
}

void open_one(lua_State* L, const deferred_library& lib) {
    if (is_open(L, lib)) return;
    // A value a script stored under one of the library's names with rawset stays; the library
    // itself is still opened (and registered) as it would have been at start.
    int saved = lua_gettop(L);
    for (const char* g : lib.globals) {
        if (!g) break;
        lua_pushstring(L, g);
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_pushstring(L, g);
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    lua_pushcfunction(L, lib.open);
    lua_pushstring(L, lib.name);
    lua_call(L, 1, 0);
    int i = saved;
    for (const char* g : lib.globals) {
        if (!g) break;
        ++i;
        if (lua_isnil(L, i)) continue;
        lua_pushstring(L, g);
        lua_pushvalue(L, i);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    lua_settop(L, saved);
}

// (light userdata: the deferred library)
int open_deferred(lua_State* L) {
    const deferred_library* lib = static_cast<const deferred_library*>(lua_touserdata(L, 1));
    if (!lib->opens_all) {
        open_one(L, *lib);
    } else if (!is_open(L, *lib)) {
        for (const deferred_library& each : kDeferred) open_one(L, each);
    }
    return 0;
}

// The state's globals table: the handlers' upvalue. A library opener stores its names into the
// running thread's globals, and a cast's coroutine has an environment of its own, so the openers
// run with the thread's globals pointed at the state's for the while.
const int kGlobals = lua_upvalueindex(1);

// Opens a library with the globals' metatable taken off, so that the library's own stores into
// the globals do not come back here; the metatable and the thread's globals are put back even when
// opening fails.
void open_for(lua_State* L, const deferred_library& lib) {
    if (!lib.opens_all && is_open(L, lib)) return;
    int base = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);  // base + 1: the thread's globals
    if (!lua_getmetatable(L, kGlobals)) lua_pushnil(L);  // base + 2
    lua_pushvalue(L, kGlobals);
    lua_replace(L, LUA_GLOBALSINDEX);
    lua_pushnil(L);
    lua_setmetatable(L, kGlobals);
    lua_pushcfunction(L, open_deferred);
    lua_pushlightuserdata(L, const_cast<deferred_library*>(&lib));
    int status = lua_pcall(L, 1, 0, 0);
    lua_pushvalue(L, base + 2);
    lua_setmetatable(L, kGlobals);
    lua_pushvalue(L, base + 1);
    lua_replace(L, LUA_GLOBALSINDEX);
    if (status != 0) lua_error(L);
    lua_settop(L, base);
}

// The deferred library that sets the global named by the value at idx, or NULL.
const deferred_library* library_of(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TSTRING) return nullptr;
    const char* key = lua_tostring(L, idx);
    for (const deferred_library& lib : kDeferred)
        for (const char* g : lib.globals)
            if (g && std::strcmp(g, key) == 0) return &lib;
    return nullptr;
}

// __index(globals, key)
int read_global(lua_State* L) {
    const deferred_library* lib = library_of(L, 2);
    if (!lib) return 0;
    open_for(L, *lib);
    lua_pushvalue(L, 2);
    lua_rawget(L, kGlobals);
    return 1;
}

// __newindex(globals, key, value)
int write_global(lua_State* L) {
    if (const deferred_library* lib = library_of(L, 2)) open_for(L, *lib);
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

}  // namespace

void script_open_libraries(lua_State* L) {
    static const luaL_Reg kEager[] = {
        {"", luaopen_base},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},  // also the metatable of every string
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_BITLIBNAME, luaopen_bit},
    };
    for (const luaL_Reg& lib : kEager) {
        lua_pushcfunction(L, lib.func);
        lua_pushstring(L, lib.name);
        lua_call(L, 1, 0);
    }
    luaL_findtable(L, LUA_REGISTRYINDEX, "_PRELOAD", 1);
    lua_pushcfunction(L, luaopen_ffi);
    lua_setfield(L, -2, LUA_FFILIBNAME);
    lua_pop(L, 1);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_createtable(L, 0, 2);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushcclosure(L, read_global, 1);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushcclosure(L, write_global, 1);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}
