/*
 * Keeps, for each engine object pointer, a vector of (kind, handler id) pairs in one map owned by
 * a singleton made on first use, and exposes the manager to scripts. Replacing a kind,
 * unregistering it and removing all of an object's handlers release the dropped ids through
 * whichever script engine is current; clear() and destroying the manager drop them without
 * release. Custom kinds are handed out upward from EVENT_CUSTOM_BEGAN and stay below
 * EVENT_CUSTOM_ENDED. The script functions check their arguments with tolua and then call the same
 * methods native code uses.
 */
#include "LuaScriptHandlerMgr.h"

#include "CCLuaEngine.h"
#include "LuaBasicConversions.h"
#include "LuaBindingSupport.h"
#include "base/CCConsole.h"
#include "base/CCScriptSupport.h"

namespace cocos2d {

namespace {
// Made by the first getInstance; destroyInstance deletes it and resets this, so a later
// getInstance makes a fresh, empty manager.
ScriptHandlerMgr* s_scriptHandlerMgr = nullptr;

// Releases a handler id in the current script engine, if any; never creates an engine for it.
void releaseHandler(int handler)
{
    // 0 is the no-handler id that getObjectHandler answers, so it is never passed on to the
    // engine.
    if (handler == 0) {
        return;
    }
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (engine) {
        engine->removeScriptHandler(handler);
    }
}
} // namespace

ScriptHandlerMgr::~ScriptHandlerMgr() = default;

ScriptHandlerMgr* ScriptHandlerMgr::getInstance()
{
    if (!s_scriptHandlerMgr) {
        s_scriptHandlerMgr = new ScriptHandlerMgr();
    }
    return s_scriptHandlerMgr;
}

void ScriptHandlerMgr::destroyInstance()
{
    delete s_scriptHandlerMgr;
    s_scriptHandlerMgr = nullptr;
}

void ScriptHandlerMgr::addObjectHandler(void* object, int handler, HandlerType handlerType)
{
    // A null object records nothing.
    if (!object) {
        return;
    }
    // Dropping the old pair of this kind first keeps at most one pair per object and kind, and
    // releases the id that pair held.
    removeObjectHandler(object, handlerType);
    // operator[] makes the object's vector when it has none yet.
    _mapObjectHandlers[object].push_back(HandlerPair(handlerType, handler));
}

void ScriptHandlerMgr::removeObjectHandler(void* object, HandlerType handlerType)
{
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) {
        return;
    }
    VecHandlerPairs& pairs = found->second;
    // Only the first pair of the kind is removed; the break is also needed because erase
    // invalidates the iterator.
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        if (it->first == handlerType) {
            int handler = it->second;
            pairs.erase(it);
            releaseHandler(handler);
            break;
        }
    }
    // A vector left empty is erased, so every object in the map holds at least one pair.
    if (pairs.empty()) {
        _mapObjectHandlers.erase(found);
    }
}

int ScriptHandlerMgr::getObjectHandler(void* object, HandlerType handlerType)
{
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) {
        return 0;
    }
    for (const HandlerPair& pair : found->second) {
        if (pair.first == handlerType) {
            return pair.second;
        }
    }
    return 0;
}

void ScriptHandlerMgr::removeObjectAllHandlers(void* object)
{
    auto found = _mapObjectHandlers.find(object);
    if (found == _mapObjectHandlers.end()) {
        return;
    }
    // The pairs are moved out and the entry erased before any id is released, so the loop walks a
    // local vector rather than one the map still holds.
    VecHandlerPairs pairs;
    pairs.swap(found->second);
    _mapObjectHandlers.erase(found);
    for (const HandlerPair& pair : pairs) {
        releaseHandler(pair.second);
    }
}

ScriptHandlerMgr::HandlerType ScriptHandlerMgr::addCustomHandler(void* object, int handler)
{
    // next ends one past the highest custom kind the object holds: with 10000 and 10002 held it is
    // 10003 (gaps are not refilled); with none it is EVENT_CUSTOM_BEGAN.
    int next = static_cast<int>(HandlerType::EVENT_CUSTOM_BEGAN);
    auto found = _mapObjectHandlers.find(object);
    if (found != _mapObjectHandlers.end()) {
        for (const HandlerPair& pair : found->second) {
            int kind = static_cast<int>(pair.first);
            if (kind >= next && kind < static_cast<int>(HandlerType::EVENT_CUSTOM_ENDED)) {
                next = kind + 1;
            }
        }
    }
    HandlerType type = static_cast<HandlerType>(next);
    // When 10999 is already held, next reaches EVENT_CUSTOM_ENDED: the new id is released instead
    // of kept, and EVENT_CUSTOM_ENDED is answered.
    if (next < static_cast<int>(HandlerType::EVENT_CUSTOM_ENDED)) {
        addObjectHandler(object, handler, type);
    } else {
        releaseHandler(handler);
    }
    return type;
}

} // namespace cocos2d

using cocos2d::ScriptHandlerMgr;

namespace {

int lua_ScriptHandlerMgr_getInstance(lua_State* L)
{
    tolua_pushusertype(L, ScriptHandlerMgr::getInstance(), "ScriptHandlerMgr");
    return 1;
}

int lua_ScriptHandlerMgr_registerScriptHandler(lua_State* L)
{
    tolua_Error err;
    // Accepts exactly (manager, cc.Ref, function, number); tolua_error raises a Lua error on a
    // mismatch.
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !toluafix_isfunction(L, 3, "LUA_FUNCTION", 0, &err) || !tolua_isnumber(L, 4, 0, &err) ||
        !tolua_isnoobj(L, 5, &err)) {
        tolua_error(L, "#ferror in function 'registerScriptHandler'.", &err);
        return 0;
    }
    auto* mgr = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    auto* object = static_cast<cocos2d::Ref*>(tolua_tousertype(L, 2, nullptr));
    // A nil object gets past the checks above; it is logged, and the function returns before the
    // script function is referenced.
    if (mgr && lua_isnil(L, 2)) {
        // nil reads as no object, as everywhere; no object holds handlers.
        cocos2d::log("ScriptHandlerMgr:registerScriptHandler: the object is nil; no handler is registered");
        return 0;
    }
    if (!mgr || !object) {
        return luaL_error(L, "invalid object in function 'registerScriptHandler'");
    }
    // The function is referenced only once the object is known, so the early returns above leave
    // no id to release.
    int handler = toluafix_ref_function(L, 3, 0);
    // The number is the kind's integer value: 0 is NODE, 3 is SCHEDULE, 10000 is
    // EVENT_CUSTOM_BEGAN.
    auto type = static_cast<ScriptHandlerMgr::HandlerType>(i32_from_double(tolua_tonumber(L, 4, 0)));
    mgr->addObjectHandler(object, handler, type);
    return 0;
}

int lua_ScriptHandlerMgr_unregisterScriptHandler(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err)) {
        tolua_error(L, "#ferror in function 'unregisterScriptHandler'.", &err);
        return 0;
    }
    auto* mgr = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    auto* object = static_cast<cocos2d::Ref*>(tolua_tousertype(L, 2, nullptr));
    if (mgr && lua_isnil(L, 2)) {
        // nil reads as no object, as everywhere; no object holds handlers.
        cocos2d::log("ScriptHandlerMgr:unregisterScriptHandler: the object is nil; no handler is removed");
        return 0;
    }
    if (!mgr || !object) {
        return luaL_error(L, "invalid object in function 'unregisterScriptHandler'");
    }
    // As in registration, the number is the kind; removing a kind the object does not hold changes
    // nothing.
    auto type = static_cast<ScriptHandlerMgr::HandlerType>(i32_from_double(tolua_tonumber(L, 3, 0)));
    mgr->removeObjectHandler(object, type);
    return 0;
}

int lua_ScriptHandlerMgr_removeObjectAllHandlers(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        tolua_error(L, "#ferror in function 'removeObjectAllHandlers'.", &err);
        return 0;
    }
    auto* mgr = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    auto* object = static_cast<cocos2d::Ref*>(tolua_tousertype(L, 2, nullptr));
    // Unlike the two bindings above, a nil or unresolved object is ignored here, with no log and
    // no error.
    if (mgr && object) {
        mgr->removeObjectAllHandlers(object);
    }
    return 0;
}

} // namespace

// Declares the usertype, then the class inside the global module with its four functions; the two
// endmodule calls close the class and then the global module.
int tolua_ScriptHandlerMgr_open(lua_State* L)
{
    tolua_open(L);
    tolua_usertype(L, "ScriptHandlerMgr");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_cclass(L, "ScriptHandlerMgr", "ScriptHandlerMgr", "", nullptr);
    tolua_beginmodule(L, "ScriptHandlerMgr");
    lua_binding::addFunction(L, "getInstance", lua_ScriptHandlerMgr_getInstance);
    lua_binding::addFunction(L, "registerScriptHandler", lua_ScriptHandlerMgr_registerScriptHandler);
    lua_binding::addFunction(L, "unregisterScriptHandler", lua_ScriptHandlerMgr_unregisterScriptHandler);
    lua_binding::addFunction(L, "removeObjectAllHandlers", lua_ScriptHandlerMgr_removeObjectAllHandlers);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}
