/*
 * Connects engine events to Lua. sendEvent picks a handler method by event type; each method looks
 * up the handler id that ScriptHandlerMgr keeps for the native object, pushes the arguments onto
 * the single LuaStack and calls executeFunctionByHandler, which also removes those arguments. A
 * handler method returns 0 when the event data, the object or the handler is missing, and
 * otherwise returns the script function's result as an int. getInstance makes the default engine
 * lazily; its init retains the stack and runs the compatibility scripts, and the destructor clears
 * every handler id before releasing the stack.
 */
#include "CCLuaEngine.h"

#include "LuaBasicConversions.h"
#include "2d/CCMenuItem.h"
#include "base/ccTypes.h"

namespace cocos2d {

LuaEngine* LuaEngine::_defaultEngine = nullptr;

LuaEngine* LuaEngine::getInstance()
{
    // Made on first use, and again after the destructor has reset _defaultEngine.
    if (!_defaultEngine) {
        _defaultEngine = new LuaEngine();
        _defaultEngine->init();
    }
    return _defaultEngine;
}

LuaEngine::~LuaEngine()
{
    // Handler ids name functions of this state only; nothing may call through them afterwards.
    ScriptHandlerMgr::getInstance()->clear();
    // _stack is cleared before the release, so from then on each method that tests _stack finds no
    // stack and returns early.
    if (_stack) {
        LuaStack* stack = _stack;
        _stack = nullptr;
        stack->release();
    }
    // Only the default instance resets the pointer, so the next getInstance makes a fresh engine
    // with a new Lua state.
    if (_defaultEngine == this) {
        _defaultEngine = nullptr;
    }
}

namespace {

// Runs the module the script loaders find under `name` as `require` would, but only when one is
// there: a missing module is no error. An error while it runs is logged by the stack.
const char* const kRunIfPresent = R"(
    local name = ...
    if package.loaded[name] then return end
    for _, loader in ipairs(package.loaders) do
        local chunk = loader(name)
        if type(chunk) == "function" then
            package.loaded[name] = chunk(name) or true
            return
        end
    end
)";

} // namespace

bool LuaEngine::init()
{
    // create() autoreleases the stack; this retain keeps it alive until the destructor's release.
    _stack = LuaStack::create();
    _stack->retain();
    // Script trees written for the engine 3.2 count on its compatibility scripts having run before
    // their own: the old constant names, the old class names, then the old functions.
    for (const char* stock : {"DeprecatedEnum.lua", "DeprecatedClass.lua", "Deprecated.lua"}) {
        // Each file is looked up through package.loaders, so a script tree without these files
        // loads nothing and the engine still starts.
        runScriptIfPresent(stock);
    }
    return true;
}

void LuaEngine::runScriptIfPresent(const char* name)
{
    lua_State* L = _stack->getLuaState();
    const int top = lua_gettop(L);
    // The snippet gets `name` as its vararg. It returns early when package.loaded already holds
    // the module. Otherwise it runs the first chunk a loader returns and stores that chunk's
    // result, or true, in package.loaded, so a second call does nothing. Loaders that return a
    // message string instead of a function are skipped.
    if (luaL_loadstring(L, kRunIfPresent) == 0) {
        lua_pushstring(L, name);
        _stack->executeFunction(1);
    }
    // Restores the top whether or not the snippet compiled; after a compile failure, this is where
    // the error message is dropped.
    lua_settop(L, top);
}

void LuaEngine::addSearchPath(const char* path)
{
    _stack->addSearchPath(path);
}

void LuaEngine::addLuaLoader(lua_CFunction func)
{
    _stack->addLuaLoader(func);
}

void LuaEngine::removeScriptObjectByObject(Ref* object)
{
    if (!_stack) {
        return;
    }
    // The object's Lua-side reference is removed first, then every handler id kept for the object.
    _stack->removeScriptObjectByObject(object);
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(object);
}

void LuaEngine::removeScriptHandler(int handler)
{
    if (_stack) {
        _stack->removeScriptHandler(handler);
    }
}

int LuaEngine::reallocateScriptHandler(int handler)
{
    // 0 is the id for no handler, the same value the event methods treat as nothing registered.
    return _stack ? _stack->reallocateScriptHandler(handler) : 0;
}

int LuaEngine::executeString(const char* codes)
{
    return _stack->executeString(codes);
}

int LuaEngine::executeScriptFile(const char* filename)
{
    lua_State* L = _stack->getLuaState();
    int top = lua_gettop(L);
    int ret = _stack->executeScriptFile(filename);
    lua_settop(L, top);
    return ret;
}

int LuaEngine::executeGlobalFunction(const char* functionName)
{
    return _stack->executeGlobalFunction(functionName);
}

bool LuaEngine::handleAssert(const char* msg)
{
    // Without a stack no script is running, so the assertion is not the script's to report.
    return _stack && _stack->handleAssert(msg);
}

int LuaEngine::sendEvent(ScriptEvent* evt)
{
    if (!evt || !_stack) {
        return 0;
    }
    switch (evt->type) {
    case kNodeEvent:
        return handleNodeEvent(evt->data);
    case kScheduleEvent:
        return handleScheduler(evt->data);
    case kMenuClickedEvent:
        return handleMenuClickedEvent(evt->data);
    case kControlEvent:
        return handleControlEvent(evt->data);
    case kTouchEvent:
        return handleTouchEvent(evt->data);
    case kTouchesEvent:
        return handleTouchesEvent(evt->data);
    case kKeypadEvent:
        return handleKeypadEvent(evt->data);
    case kAccelerometerEvent:
        return handleAccelerometerEvent(evt->data);
    case kCommonEvent: {
        auto* common = static_cast<CommonScriptData*>(evt->data);
        // An event without a name is dropped, so executeEvent always has a string to push first.
        if (!common || !common->eventName) return 0;
        return executeEvent(common->handler, common->eventName, common->eventSource, common->eventSourceClassName);
    }
    default:
        return 0;
    }
}

int LuaEngine::handleNodeEvent(void* data)
{
    auto* basic = static_cast<BasicScriptData*>(data);
    // `value` points at an int holding one of the kNode* codes.
    if (!basic || !basic->nativeObject || !basic->value) {
        return 0;
    }
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(basic->nativeObject,
                                                                    ScriptHandlerMgr::HandlerType::NODE);
    // 0 means no NODE handler is registered for this object.
    if (handler == 0) {
        return 0;
    }
    const char* name = nullptr;
    switch (*static_cast<int*>(basic->value)) {
    case kNodeOnEnter:
        name = "enter";
        break;
    case kNodeOnExit:
        name = "exit";
        break;
    case kNodeOnEnterTransitionDidFinish:
        name = "enterTransitionFinish";
        break;
    case kNodeOnExitTransitionDidStart:
        name = "exitTransitionStart";
        break;
    case kNodeOnCleanup:
        name = "cleanup";
        break;
    // Codes other than the five named ones call nothing.
    default:
        return 0;
    }
    _stack->pushString(name);
    // The name is the only argument, so a node's handler sees "enter", "exit" and so on and can
    // switch on it.
    return _stack->executeFunctionByHandler(handler, 1);
}

int LuaEngine::handleScheduler(void* data)
{
    auto* schedule = static_cast<SchedulerScriptData*>(data);
    if (!schedule) {
        return 0;
    }
    // The node is passed on, but executeSchedule does not use it; the script gets only the elapsed
    // time.
    return executeSchedule(schedule->handler, schedule->elapse, static_cast<Node*>(schedule->node));
}

// The tap handler of a menu item gets the item's tag and the item.
int LuaEngine::handleMenuClickedEvent(void* data)
{
    auto* basic = static_cast<BasicScriptData*>(data);
    if (!basic || !basic->nativeObject) {
        return 0;
    }
    auto* item = static_cast<MenuItem*>(basic->nativeObject);
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(item, ScriptHandlerMgr::HandlerType::MENU_CLICKED);
    if (handler == 0) {
        return 0;
    }
    // Arguments go in call order: the tag first, then the item as a cc.MenuItem userdata.
    _stack->pushInt(item->getTag());
    _stack->pushObject(item, "cc.MenuItem");
    // The stack is left as it was: the tap may come from a script's own call to activate().
    return _stack->executeFunctionByHandler(handler, 2);
}

// A control's handler of one event (as registered for it) gets the control and the event.
int LuaEngine::handleControlEvent(void* data)
{
    auto* basic = static_cast<BasicScriptData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) {
        return 0;
    }
    const int event = *static_cast<int*>(basic->value);
    int index = 0;
    // Control events are single bits, and the loop finds which of the first nine bits `event` is.
    // For example, 4 (bit 2) maps to CONTROL_TOUCH_DOWN + 2. A value with no bit set, or with more
    // than one, reaches index 9 and is ignored.
    while (index < 9 && event != (1 << index)) {
        ++index;
    }
    if (index == 9) {
        return 0;
    }
    // The nine control handler kinds must follow CONTROL_TOUCH_DOWN in HandlerType in the same
    // order as the event bits.
    auto kind = static_cast<ScriptHandlerMgr::HandlerType>(static_cast<int>(ScriptHandlerMgr::HandlerType::CONTROL_TOUCH_DOWN) + index);
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(basic->nativeObject, kind);
    if (handler == 0) {
        return 0;
    }
    // The control is pushed as cc.Ref, followed by the raw event bit.
    _stack->pushObject(static_cast<Ref*>(basic->nativeObject), "cc.Ref");
    _stack->pushInt(event);
    return _stack->executeFunctionByHandler(handler, 2);
}

namespace {

const char* touchEventName(EventTouch::EventCode code)
{
    switch (code) {
    case EventTouch::EventCode::BEGAN:
        return "began";
    case EventTouch::EventCode::MOVED:
        return "moved";
    case EventTouch::EventCode::ENDED:
        return "ended";
    default:
        // Any code other than the three above, cancelled included, is reported as "cancelled".
        return "cancelled";
    }
}

} // namespace

// The layer's touch function gets the event's name and the touch's location: ("began", x, y); its
// answer to "began" claims the touch.
int LuaEngine::handleTouchEvent(void* data)
{
    auto* touch = static_cast<TouchScriptData*>(data);
    if (!touch || !touch->nativeObject || !touch->touch) return 0;
    // Single-touch events look up the same TOUCHES handler kind as the all-at-once path.
    const int handler =
        ScriptHandlerMgr::getInstance()->getObjectHandler(touch->nativeObject, ScriptHandlerMgr::HandlerType::TOUCHES);
    if (handler == 0) return 0;
    const Vec2 location = touch->touch->getLocation();
    _stack->pushString(touchEventName(touch->actionType));
    _stack->pushFloat(location.x);
    _stack->pushFloat(location.y);
    return _stack->executeFunctionByHandler(handler, 3);
}

// All at once: ("began", {x1, y1, id1, x2, y2, id2, ...}).
int LuaEngine::handleTouchesEvent(void* data)
{
    auto* touches = static_cast<TouchesScriptData*>(data);
    if (!touches || !touches->nativeObject) return 0;
    const int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(touches->nativeObject,
                                                                          ScriptHandlerMgr::HandlerType::TOUCHES);
    if (handler == 0) return 0;
    lua_State* L = _stack->getLuaState();
    _stack->pushString(touchEventName(touches->actionType));
    // Pre-sizes the array part for three entries per touch. For example, two touches fill indexes
    // 1 to 6 as x1, y1, id1, x2, y2, id2.
    lua_createtable(L, int(touches->touches.size() * 3), 0);
    int i = 1;
    // With no touches the table stays empty, and the handler is still called.
    for (Touch* t : touches->touches) {
        const Vec2 location = t->getLocation();
        lua_pushnumber(L, location.x);
        lua_rawseti(L, -2, i++);
        lua_pushnumber(L, location.y);
        lua_rawseti(L, -2, i++);
        lua_pushnumber(L, t->getID());
        lua_rawseti(L, -2, i++);
    }
    // Two arguments: the name pushed before the table, and the table itself on top.
    return _stack->executeFunctionByHandler(handler, 2);
}

// The keypad function hears the back key ("backClicked", Escape here) and the menu key
// ("menuClicked"); other keys are not its.
int LuaEngine::handleKeypadEvent(void* data)
{
    auto* key = static_cast<KeypadScriptData*>(data);
    if (!key || !key->nativeObject) return 0;
    const char* name = nullptr;
    if (key->actionType == EventKeyboard::KeyCode::KEY_BACK) name = "backClicked";
    if (key->actionType == EventKeyboard::KeyCode::KEY_MENU) name = "menuClicked";
    // Only the back and menu keys have names; any other key returns 0 before a handler is looked
    // up.
    if (name == nullptr) return 0;
    const int handler =
        ScriptHandlerMgr::getInstance()->getObjectHandler(key->nativeObject, ScriptHandlerMgr::HandlerType::KEYPAD);
    if (handler == 0) return 0;
    _stack->pushString(name);
    return _stack->executeFunctionByHandler(handler, 1);
}

// The accelerometer function gets (x, y, z, timestamp).
int LuaEngine::handleAccelerometerEvent(void* data)
{
    auto* basic = static_cast<BasicScriptData*>(data);
    if (!basic || !basic->nativeObject || !basic->value) return 0;
    const int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(basic->nativeObject,
                                                                          ScriptHandlerMgr::HandlerType::ACCELEROMETER);
    if (handler == 0) return 0;
    auto* acc = static_cast<Acceleration*>(basic->value);
    // Four numbers in the order x, y, z, timestamp, each narrowed to float before it is pushed.
    _stack->pushFloat(float(acc->x));
    _stack->pushFloat(float(acc->y));
    _stack->pushFloat(float(acc->z));
    _stack->pushFloat(float(acc->timestamp));
    return _stack->executeFunctionByHandler(handler, 4);
}

int LuaEngine::executeEvent(int handler, const char* eventName, Ref* eventSource, const char* eventSourceClassName)
{
    if (!_stack || handler == 0) {
        return 0;
    }
    _stack->pushString(eventName);
    int numArgs = 1;
    if (eventSource) {
        // Without a class name the source is pushed as cc.Ref; without a source the handler gets
        // the event name alone.
        _stack->pushObject(eventSource, eventSourceClassName ? eventSourceClassName : "cc.Ref");
        numArgs = 2;
    }
    return _stack->executeFunctionByHandler(handler, numArgs);
}

int LuaEngine::executeSchedule(int handler, float dt, Node* /*node*/)
{
    if (!_stack || handler == 0) {
        return 0;
    }
    // The node argument is ignored; the handler gets dt as its only argument.
    _stack->pushFloat(dt);
    return _stack->executeFunctionByHandler(handler, 1);
}

} // namespace cocos2d
