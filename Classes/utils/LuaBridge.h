#pragma once
// Small helpers shared by the native code that talks to the main Lua state.
#include <functional>

#include <lua.hpp>

class DataCacheWrapper;

// Restores the Lua stack top when it goes out of scope, on every way out.
class LuaGuard {
public:
    explicit LuaGuard(lua_State* L) : _top(L ? lua_gettop(L) : 0), _L(L) {}
    ~LuaGuard()
    {
        if (_L) lua_settop(_L, _top);
    }
    LuaGuard(const LuaGuard&) = delete;
    LuaGuard& operator=(const LuaGuard&) = delete;

private:
    int _top;
    lua_State* _L;
};

// lua_pcall with the same values; true when the call succeeded. A failed call's error value stays
// on the stack.
bool zw_call_lua_func(lua_State* L, int nargs, int nresults, int errfunc);
// Always false; the failure paths of the helpers return it.
bool zwraise_lua_error();
// True for nil, a string or a number.
bool zwlua_isstring(lua_State* L, int index);
// The text of a string or number value (numbers in Lua's own text form), else null.
const char* zwlua_tostring(lua_State* L, int index);
// Pushes the text, or nil for null.
void zwlua_pushstring(lua_State* L, const char* text);

// Hands one received packet (or nil for null) to the global Lua function `dispatch`, with the
// global `zwlua_error_func` as message handler. Errors stay inside; the stack is left as it was.
void dispatch(lua_State* L, DataCacheWrapper* packet);

// The main Lua state: the one the installed provider gives, else the engine's Lua engine's.
lua_State* zw_main_lua_state();
// Installs a provider of the main state (tests, tools); an empty one goes back to the engine's.
void zw_set_main_lua_state_provider(std::function<lua_State*()> provider);
