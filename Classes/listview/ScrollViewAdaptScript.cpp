/*
 * Looks up script functions by handler id on the main Lua state, calls them protected, and frees
 * ids when done. ScriptRef holds one registry reference; moving leaves the source with no state,
 * so only the new owner releases it.
 */
#include "listview/ScrollViewAdaptScript.h"

#include <utility>

#include "tolua_fix.h"
#include "utils/LuaBridge.h"

namespace listview {

bool callHandler(int handler, const std::function<int(lua_State*)>& pushArgs, int nresults,
                 const std::function<void(lua_State*)>& readResults)
{
    if (handler < 1) return false;
    lua_State* L = zw_main_lua_state();
    if (!L) return false;
    LuaGuard guard(L);
    // Stack room is checked before anything is pushed; a state that cannot grow answers false.
    if (!lua_checkstack(L, 8)) return false;
    toluafix_get_function_by_refid(L, handler);
    if (!lua_isfunction(L, -1)) return false;
    int nargs = pushArgs ? pushArgs(L) : 0;
    // No message handler: the list's calls drop their errors.
    if (!zw_call_lua_func(L, nargs, nresults, 0)) return false;
    if (readResults) readResults(L);
    return true;
}

void releaseHandler(int handler)
{
    if (handler < 1) return;
    // Null while the Lua engine is being torn down; its state then goes with all its functions.
    lua_State* L = zw_main_lua_state();
    if (L) toluafix_remove_function_by_refid(L, handler);
}

ScriptRef::ScriptRef(lua_State* L, int index, lua_State* releaser)
{
    if (!L) return;
    lua_pushvalue(L, index);
    _ref = luaL_ref(L, LUA_REGISTRYINDEX);
    // _L is set only for a real reference, so valid() is false and reset() skips luaL_unref when
    // luaL_ref gave LUA_NOREF or LUA_REFNIL (a nil value).
    if (_ref != LUA_NOREF && _ref != LUA_REFNIL) _L = releaser ? releaser : L;
}

ScriptRef::ScriptRef(ScriptRef&& other) noexcept : _L(other._L), _ref(other._ref)
{
    other._L = nullptr;
    other._ref = LUA_NOREF;
}

ScriptRef& ScriptRef::operator=(ScriptRef&& other) noexcept
{
    if (this != &other) {
        // The old reference goes first; reset leaves these fields empty, so the swaps hand other
        // an empty reference.
        reset();
        std::swap(_L, other._L);
        std::swap(_ref, other._ref);
    }
    return *this;
}

void ScriptRef::reset()
{
    if (_L) luaL_unref(_L, LUA_REGISTRYINDEX, _ref);
    _L = nullptr;
    _ref = LUA_NOREF;
}

} // namespace listview
