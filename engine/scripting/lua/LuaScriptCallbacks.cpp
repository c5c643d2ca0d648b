/*
 * Turns a script function argument into a handler id that ScriptHandlerMgr files under an engine
 * object, and later calls such an id on the LuaEngine's stack. functionArg and customFunctionArg
 * share refFunction's check-and-reference step and differ only in how the id is filed: under a
 * given kind, or under the next free custom kind.
 */
#include "LuaScriptCallbacks.h"

#include "CCLuaEngine.h"

namespace lua_binding {

namespace {

int refFunction(lua_State* L, int idx, int arg)
{
    if (!lua_isfunction(L, idx)) {
        raiseArgError(L, arg, "function");
    }
    return toluafix_ref_function(L, idx, 0);
}

} // namespace

int functionArg(lua_State* L, int idx, int arg, void* owner, cocos2d::ScriptHandlerMgr::HandlerType kind)
{
    int handler = refFunction(L, idx, arg);
    cocos2d::ScriptHandlerMgr::getInstance()->addObjectHandler(owner, handler, kind);
    return handler;
}

int customFunctionArg(lua_State* L, int idx, int arg, void* owner)
{
    int handler = refFunction(L, idx, arg);
    cocos2d::ScriptHandlerMgr::getInstance()->addCustomHandler(owner, handler);
    return handler;
}

bool callHandler(int handler, const std::function<int(lua_State*)>& push)
{
    auto* engine = dynamic_cast<cocos2d::LuaEngine*>(cocos2d::ScriptEngineManager::getInstance()->getScriptEngine());
    // Without a LuaEngine, or with id 0, push is never called, so nothing is put on the stack and
    // the answer is false.
    if (engine == nullptr || handler == 0) {
        return false;
    }
    cocos2d::LuaStack* stack = engine->getLuaStack();
    lua_State* L = stack->getLuaState();
    int top = lua_gettop(L);
    int argc = push(L);
    bool result = false;
    stack->executeFunction(handler, argc, 1, [&result](lua_State* state, int n) {
        if (n > 0) {
            result = cocos2d::LuaStack::resultAsInt(state, -1) != 0;
        }
    });
    // Resetting to the saved top drops the pushed arguments and any result left behind, so the
    // stack is as it was found.
    lua_settop(L, top);
    return result;
}

} // namespace lua_binding
