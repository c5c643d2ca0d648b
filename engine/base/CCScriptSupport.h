#pragma once
#include <vector>

#include "base/CCEventKeyboard.h"
#include "base/CCEventTouch.h"
#include "base/CCRef.h"

namespace cocos2d {

enum ccScriptType {
    kScriptTypeNone = 0,
    kScriptTypeLua,
    kScriptTypeJavascript
};

// Node life-cycle events delivered to a script handler (as the texts "enter", "exit",
// "enterTransitionFinish", "exitTransitionStart" and "cleanup").
enum {
    kNodeOnEnter,
    kNodeOnExit,
    kNodeOnEnterTransitionDidFinish,
    kNodeOnExitTransitionDidStart,
    kNodeOnCleanup
};

enum ScriptEventType {
    kNodeEvent = 0,
    kMenuClickedEvent,
    kCallFuncEvent,
    kScheduleEvent,
    kTouchEvent,
    kTouchesEvent,
    kKeypadEvent,
    kAccelerometerEvent,
    kControlEvent,
    kCommonEvent,
    kComponentEvent
};

// The object an event is about, and an event-specific value (for kNodeEvent: an int* action).
struct BasicScriptData {
    void* nativeObject;
    void* value;
    BasicScriptData(void* inObject, void* inValue = nullptr) : nativeObject(inObject), value(inValue) {}
};

// A scheduled script function's tick.
struct SchedulerScriptData {
    int handler;
    float elapse;
    void* node;
    SchedulerScriptData(int inHandler, float inElapse, void* inNode = nullptr)
        : handler(inHandler), elapse(inElapse), node(inNode) {}
};

// An event of a script handler that an object keeps itself (an edit box's "began", ...): the
// handler gets the event's name and the object, as a value of the named script class.
struct CommonScriptData {
    int handler;
    const char* eventName;
    Ref* eventSource;
    const char* eventSourceClassName;
    CommonScriptData(int inHandler, const char* inName, Ref* inSource = nullptr, const char* inClassName = nullptr)
        : handler(inHandler), eventName(inName), eventSource(inSource), eventSourceClassName(inClassName) {}
};

// A layer's touch, for the script function registered for the layer's touches (one touch at a
// time), and its touches (all at once).
struct TouchScriptData {
    EventTouch::EventCode actionType;
    void* nativeObject;
    Touch* touch;
    TouchScriptData(EventTouch::EventCode inActionType, void* inNativeObject, Touch* inTouch)
        : actionType(inActionType), nativeObject(inNativeObject), touch(inTouch)
    {}
};

struct TouchesScriptData {
    EventTouch::EventCode actionType;
    void* nativeObject;
    const std::vector<Touch*>& touches;
    TouchesScriptData(EventTouch::EventCode inActionType, void* inNativeObject, const std::vector<Touch*>& inTouches)
        : actionType(inActionType), nativeObject(inNativeObject), touches(inTouches)
    {}
};

// A key released over a layer, for the layer's keypad function.
struct KeypadScriptData {
    EventKeyboard::KeyCode actionType;
    void* nativeObject;
    KeypadScriptData(EventKeyboard::KeyCode inActionType, void* inNativeObject)
        : actionType(inActionType), nativeObject(inNativeObject)
    {}
};

struct ScriptEvent {
    ScriptEventType type;
    void* data;
    ScriptEvent(ScriptEventType inType, void* inData) : type(inType), data(inData) {}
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
    // Delivers an engine event to the script side; answers the script's result (0 when none).
    virtual int sendEvent(ScriptEvent* evt) { (void)evt; return 0; }
    virtual bool handleAssert(const char* msg) { (void)msg; return false; }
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

    // Tells the script engine, if one is installed, that a node entered, left or was cleaned up
    // (action is one of kNodeOnEnter ... kNodeOnCleanup). Safe to call without a script engine.
    static void sendNodeEventToLua(Node* node, int action);

private:
    ScriptEngineManager() : _scriptEngine(nullptr) {}
    ScriptEngineProtocol* _scriptEngine;
};

} // namespace cocos2d
