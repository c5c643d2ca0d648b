#pragma once
#include "base/CCRef.h"

namespace cocos2d {

enum ccScriptType {
    kScriptTypeNone = 0,
    kScriptTypeLua,
    kScriptTypeJavascript
};

// What the engine asks of a script engine. The Lua layer implements it.
class ScriptEngineProtocol {
public:
    ScriptEngineProtocol() {}
    virtual ~ScriptEngineProtocol() {}

    virtual ccScriptType getScriptType() { return kScriptTypeNone; }
    // Called by `Ref`'s destructor when the object has a script value bound to it.
    virtual void removeScriptObjectByObject(Ref* object) = 0;
    virtual void removeScriptHandler(int handler) = 0;
    virtual int reallocateScriptHandler(int handler) { return handler; }
    virtual int executeString(const char* codes) = 0;
    virtual int executeScriptFile(const char* filename) = 0;
    virtual int executeGlobalFunction(const char* functionName) = 0;
};

// Holds the one script engine of the process.
class ScriptEngineManager {
public:
    ~ScriptEngineManager();

    ScriptEngineProtocol* getScriptEngine() { return _scriptEngine; }
    void setScriptEngine(ScriptEngineProtocol* scriptEngine);
    // Deletes the current script engine.
    void removeScriptEngine();

    static ScriptEngineManager* getInstance();
    static void destroyInstance();

private:
    ScriptEngineManager() : _scriptEngine(nullptr) {}
    ScriptEngineProtocol* _scriptEngine;
};

} // namespace cocos2d
