/*
 * Holds one process-wide ScriptEngineManager, created lazily by getInstance and deleted by
 * destroyInstance. The manager owns the installed script engine and deletes it when it is replaced
 * or removed. sendNodeEventToLua wraps a node and its action in a kNodeEvent and passes it to that
 * engine, or does nothing when none is installed.
 */
#include "base/CCScriptSupport.h"

namespace cocos2d {

static ScriptEngineManager* s_scriptEngineManager = nullptr;

ScriptEngineManager::~ScriptEngineManager()
{
    removeScriptEngine();
}

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* scriptEngine)
{
    // Installing the engine already held returns here, because removeScriptEngine would otherwise
    // delete the object about to be stored.
    if (_scriptEngine == scriptEngine) {
        return;
    }
    removeScriptEngine();
    _scriptEngine = scriptEngine;
}

void ScriptEngineManager::removeScriptEngine()
{
    if (_scriptEngine) {
        ScriptEngineProtocol* engine = _scriptEngine;
        // Cleared before the delete, so code reached from the engine's destructor finds no engine
        // installed.
        _scriptEngine = nullptr;
        delete engine;
    }
}

ScriptEngineManager* ScriptEngineManager::getInstance()
{
    if (!s_scriptEngineManager) {
        s_scriptEngineManager = new ScriptEngineManager();
    }
    return s_scriptEngineManager;
}

void ScriptEngineManager::sendNodeEventToLua(Node* node, int action)
{
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    if (!engine || !node) {
        return;
    }
    // data points at the local action, so it is valid only while sendEvent runs.
    BasicScriptData data(node, &action);
    ScriptEvent event(kNodeEvent, &data);
    engine->sendEvent(&event);
}

void ScriptEngineManager::destroyInstance()
{
    delete s_scriptEngineManager;
    s_scriptEngineManager = nullptr;
}

} // namespace cocos2d
