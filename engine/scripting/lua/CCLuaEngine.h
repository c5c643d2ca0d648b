#pragma once
// The engine's script engine for Lua: one `LuaStack` (one Lua state) per engine instance.
#include "base/CCScriptSupport.h"
#include "CCLuaStack.h"
#include "CCLuaValue.h"
#include "LuaScriptHandlerMgr.h"
#include "tolua_fix.h"

namespace cocos2d {

class LuaEngine : public ScriptEngineProtocol {
public:
    // The current engine, made (with a new Lua state) when there is none: also after the previous one
    // was removed from the script engine manager, which deletes it.
    static LuaEngine* getInstance();
    static LuaEngine* defaultEngine() { return getInstance(); }

    ~LuaEngine() override;

    ccScriptType getScriptType() override { return kScriptTypeLua; }
    LuaStack* getLuaStack() { return _stack; }

    virtual void addSearchPath(const char* path);
    virtual void addLuaLoader(lua_CFunction func);

    void removeScriptObjectByObject(Ref* object) override;
    void removeScriptHandler(int handler) override;
    int reallocateScriptHandler(int handler) override;
    int executeString(const char* codes) override;
    // `require` of the name; the stack is then cleaned.
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;
    int sendEvent(ScriptEvent* evt) override;
    bool handleAssert(const char* msg) override;

    // Calls the node's NODE handler with the event's name.
    int handleNodeEvent(void* data);
    int handleScheduler(void* data);
    int handleMenuClickedEvent(void* data);
    int handleControlEvent(void* data);
    // A layer's script functions: touches (one at a time or all at once), keys and accelerometer.
    int handleTouchEvent(void* data);
    int handleTouchesEvent(void* data);
    int handleKeypadEvent(void* data);
    int handleAccelerometerEvent(void* data);

    // Calls the handler registered for the object and kind, if any, with the object's event name.
    int executeEvent(int handler, const char* eventName, Ref* eventSource = nullptr,
                     const char* eventSourceClassName = nullptr);
    int executeSchedule(int handler, float dt, Node* node = nullptr);

private:
    LuaEngine() = default;
    bool init();
    // Runs the script the loaders find under `name` ("Deprecated.lua") once, like `require`; nothing
    // when there is none. An error in it is logged and the engine goes on.
    void runScriptIfPresent(const char* name);

    static LuaEngine* _defaultEngine;
    LuaStack* _stack = nullptr;
};

} // namespace cocos2d
