// cc.utils: cc.utils:captureScreen(function(succeeded, outputFile) ... end, "shot.png") saves the
// next frame drawn and calls the function once with the outcome; cc.utils:findChildren(node, name)
// answers the descendants a name finds, as a table.
#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "CCLuaEngine.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCNode.h"
#include "base/ccUtils.h"

using namespace cocos2d;

namespace {

// Where the two arguments start: after the utils table when called with ':'. Another count
// rejects the call.
int twoArgs(lua_State* L)
{
    const int first = lua_istable(L, 1) ? 2 : 1;
    const int argc = lua_gettop(L) - first + 1;
    if (argc != 2) lua_binding::raiseArgCount(L, argc, "2");
    return first;
}

int lua_utils_captureScreen(lua_State* L)
{
    const int first = twoArgs(L);
    if (!lua_isfunction(L, first)) lua_binding::raiseArgError(L, 1, "function");
    std::string filename;
    if (!luaval_to_std_string(L, first + 1, &filename)) lua_binding::raiseArgError(L, 2, "string");
    const int handler = toluafix_ref_function(L, first, 0);
    utils::captureScreen(
        [handler](bool succeeded, const std::string& outputFile) {
            lua_binding::callHandler(handler, [succeeded, &outputFile](lua_State* state) {
                lua_pushboolean(state, succeeded);
                lua_pushlstring(state, outputFile.data(), outputFile.size());
                return 2;
            });
            if (auto* engine = dynamic_cast<LuaEngine*>(ScriptEngineManager::getInstance()->getScriptEngine()))
                engine->removeScriptHandler(handler);
        },
        filename);
    return 0;
}

int lua_utils_findChildren(lua_State* L)
{
    const int first = twoArgs(L);
    Node* node = luaval_to_object_unchecked<Node>(L, first);
    if (node == nullptr) lua_binding::raiseArgError(L, 1, "cc.Node");
    std::string name;
    if (!luaval_to_std_string(L, first + 1, &name)) lua_binding::raiseArgError(L, 2, "string");
    return lua_binding::pushObjectList<Node>(L, utils::findChildren(*node, name));
}

} // namespace

int lua_register_cocos2dx_utils(lua_State* L)
{
    lua_newtable(L);
    lua_binding::addMethods(L, "cc.utils",
                            {
                                {"captureScreen", lua_utils_captureScreen},
                                {"findChildren", lua_utils_findChildren},
                            });
    lua_setfield(L, -2, "utils");
    return 1;
}
