// The "ccs" module for scripts: the armature data manager, armatures, bones, their animation and
// the scene reader.
#include <memory>

#include "CCLuaEngine.h"
#include "LuaBindingTemplates.h"
#include "LuaScriptHandlerMgr.h"
#include "lua_cocos2dx_manual.h"
#include "lua_cocos2dx_studio.h"
#include "cocostudio/CocoStudio.h"

using namespace cocos2d;
using namespace cocostudio;

namespace {

// Lua type name of the manager, used both to check self in each method and to push the singleton
// from getInstance.
const char* const kManagerType = "ccs.ArmatureDataManager";

ArmatureDataManager* managerSelf(lua_State* L)
{
    // Every method below reads its self from stack index 1, so script arguments start at index 2.
    return lua_binding_self<ArmatureDataManager>(L, kManagerType, "ArmatureDataManager");
}

// A script function kept for one asynchronous load. It is registered under a key of its own, so
// that a Lua engine replaced before the load ends (a soft restart) has already dropped it: the
// function of a state that is gone is never called.
std::function<void(float)> luaLoadCallback(lua_State* L, int lo)
{
    // The one-byte allocation exists only for its address, which serves as the handler key. The
    // lambda holds the shared_ptr, so the address stays allocated while any copy of the callback
    // lives and no other object can reuse it as a key.
    auto key = std::make_shared<char>(0);
    // Takes a registry reference to the function at stack index lo.
    int handler = toluafix_ref_function(L, lo, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(key.get(), handler, ScriptHandlerMgr::HandlerType::ARMATURE_EVENT);
    return [key](float percent) {
        ScriptHandlerMgr* mgr = ScriptHandlerMgr::getInstance();
        // The handler is looked up on each call rather than captured. A zero result means it has
        // been dropped, and then nothing is called.
        int h = mgr->getObjectHandler(key.get(), ScriptHandlerMgr::HandlerType::ARMATURE_EVENT);
        if (h) {
            LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
            stack->pushFloat(percent);
            stack->executeFunctionByHandler(h, 1);
            // Clears what the call left on the stack.
            stack->clean();
        }
        // Runs whether or not the function was called. After the first call the key has no
        // handler, so any later call finds zero and does nothing.
        mgr->removeObjectHandler(key.get(), ScriptHandlerMgr::HandlerType::ARMATURE_EVENT);
    };
}

int lua_ArmatureDataManager_getInstance(lua_State* L)
{
    object_to_luaval<ArmatureDataManager>(L, kManagerType, ArmatureDataManager::getInstance());
    return 1;
}

int lua_ArmatureDataManager_destroyInstance(lua_State*)
{
    ArmatureDataManager::destroyInstance();
    return 0;
}

// addArmatureFileInfo(configFilePath) or addArmatureFileInfo(imagePath, plistPath, configFilePath)
int lua_ArmatureDataManager_addArmatureFileInfo(lua_State* L)
{
    ArmatureDataManager* self = managerSelf(L);
    // Dispatch is by argument count first. A string that fails to convert makes the form fall
    // through to the error.
    int argc = lua_binding_argc(L);
    std::string a, b, c;
    if (argc == 1 && luaval_to_std_string(L, 2, &a)) {
        self->addArmatureFileInfo(a);
        return 0;
    }
    if (argc == 3 && luaval_to_std_string(L, 2, &a) && luaval_to_std_string(L, 3, &b) &&
        luaval_to_std_string(L, 4, &c)) {
        self->addArmatureFileInfo(a, b, c);
        return 0;
    }
    // Reached when the count is neither 1 nor 3, or when an argument is not a string.
    return lua_binding_args_error(L, "ccs.ArmatureDataManager:addArmatureFileInfo");
}

// addArmatureFileInfoAsync(configFilePath, handler) or
// addArmatureFileInfoAsync(imagePath, plistPath, configFilePath, handler); handler(percent)
int lua_ArmatureDataManager_addArmatureFileInfoAsync(lua_State* L)
{
    ArmatureDataManager* self = managerSelf(L);
    int argc = lua_binding_argc(L);
    tolua_Error err;
    std::string a, b, c;
    // The two-argument form takes the path at index 2 and the function at index 3.
    if (argc == 2 && luaval_to_std_string(L, 2, &a) && toluafix_isfunction(L, 3, "LUA_FUNCTION", 0, &err)) {
        // The callback must be built here, while the function is still on the stack at index 3.
        self->addArmatureFileInfoAsync(a, luaLoadCallback(L, 3));
        return 0;
    }
    if (argc == 4 && luaval_to_std_string(L, 2, &a) && luaval_to_std_string(L, 3, &b) &&
        luaval_to_std_string(L, 4, &c) && toluafix_isfunction(L, 5, "LUA_FUNCTION", 0, &err)) {
        // In the four-argument form the function sits at index 5, after the three paths.
        self->addArmatureFileInfoAsync(a, b, c, luaLoadCallback(L, 5));
        return 0;
    }
    return lua_binding_args_error(L, "ccs.ArmatureDataManager:addArmatureFileInfoAsync");
}

int lua_ArmatureDataManager_removeArmatureFileInfo(lua_State* L)
{
    ArmatureDataManager* self = managerSelf(L);
    std::string path;
    // Exactly one string argument is accepted; anything else raises the argument error.
    if (lua_binding_argc(L) != 1 || !luaval_to_std_string(L, 2, &path))
        return lua_binding_args_error(L, "ccs.ArmatureDataManager:removeArmatureFileInfo");
    self->removeArmatureFileInfo(path);
    return 0;
}

// addSpriteFrameFromFile(plistPath, imagePath[, configFilePath]): the sheet always takes the
// manager's pixel format.
int lua_ArmatureDataManager_addSpriteFrameFromFile(lua_State* L)
{
    ArmatureDataManager* self = managerSelf(L);
    int argc = lua_binding_argc(L);
    std::string plist, image, config;
    // The third path is converted only when argc is 3. With two arguments, config keeps its
    // default-constructed value.
    if ((argc == 2 || argc == 3) && luaval_to_std_string(L, 2, &plist) && luaval_to_std_string(L, 3, &image) &&
        (argc == 2 || luaval_to_std_string(L, 4, &config))) {
        self->addSpriteFrameFromFile(plist, image, config, false);
        return 0;
    }
    return lua_binding_args_error(L, "ccs.ArmatureDataManager:addSpriteFrameFromFile");
}

int lua_ArmatureDataManager_isAutoLoadSpriteFile(lua_State* L)
{
    ArmatureDataManager* self = managerSelf(L);
    lua_pushboolean(L, self->isAutoLoadSpriteFile());
    return 1;
}

void registerArmatureDataManager(lua_State* L)
{
    // Opens class ccs.ArmatureDataManager with cc.Ref as its base. The functions below are added
    // into that class until tolua_endmodule.
    lua_binding_begin_class<ArmatureDataManager>(L, "ArmatureDataManager", kManagerType, "cc.Ref");
    lua_binding::addFunction(L, "getInstance", lua_ArmatureDataManager_getInstance);
    lua_binding::addFunction(L, "destroyInstance", lua_ArmatureDataManager_destroyInstance);
    lua_binding::addFunction(L, "addArmatureFileInfo", lua_ArmatureDataManager_addArmatureFileInfo);
    lua_binding::addFunction(L, "addArmatureFileInfoAsync", lua_ArmatureDataManager_addArmatureFileInfoAsync);
    lua_binding::addFunction(L, "removeArmatureFileInfo", lua_ArmatureDataManager_removeArmatureFileInfo);
    lua_binding::addFunction(L, "addSpriteFrameFromFile", lua_ArmatureDataManager_addSpriteFrameFromFile);
    lua_binding::addFunction(L, "isAutoLoadSpriteFile", lua_ArmatureDataManager_isAutoLoadSpriteFile);
    // Closes the class, so later registrations land back in module ccs.
    tolua_endmodule(L);
}

} // namespace

int register_all_cocos2dx_studio(lua_State* L)
{
    // Component bindings go into module cc, so that module is opened and closed before ccs.
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    register_cocos2dx_component(L);
    tolua_endmodule(L);
    tolua_module(L, "ccs", 0);
    tolua_beginmodule(L, "ccs");
    // The order matters. The manager and the armature classes must exist before
    // register_cocos2dx_studio_armature_data, because that function extends ccs.Armature,
    // ccs.Bone, ccs.ArmatureAnimation and ccs.ArmatureDataManager.
    registerArmatureDataManager(L);
    register_cocos2dx_studio_armature(L);
    register_cocos2dx_studio_armature_data(L);
    register_cocos2dx_studio_gui(L);
    lua_register_cocos2dx_studio_NamesRest(L);
    tolua_endmodule(L);
    return 1;
}
