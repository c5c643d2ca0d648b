#pragma once
// Script functions handed to the engine as callbacks: the function is kept under a handler id that
// belongs to an engine object (released with it), and called on the engine's Lua stack.
#include <functional>

#include "LuaBindingMethods.h"
#include "LuaScriptHandlerMgr.h"

namespace lua_binding {

// The handler id of the function at idx, kept for `owner` under `kind` (replacing an earlier one
// of that kind); raises a Lua error naming the binding when idx holds no function.
int functionArg(lua_State* L, int idx, int arg, void* owner, cocos2d::ScriptHandlerMgr::HandlerType kind);
// The same for a handler that is one of several of the owner (a custom kind is picked).
int customFunctionArg(lua_State* L, int idx, int arg, void* owner);

// Calls a handler with the arguments that push() puts on the engine's stack; answers whether the
// first result reads as a non-zero integer (LuaStack::resultAsInt: true, 1 and "1" do; 0, "x" and
// tables do not), false when there is none, or on error, which is logged.
bool callHandler(int handler, const std::function<int(lua_State*)>& push);

} // namespace lua_binding
