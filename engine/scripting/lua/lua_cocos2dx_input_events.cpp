// Events for scripts beyond touches and keys: mouse and accelerometer listeners and their events,
// focus listeners that call script functions, constructors of the engine's events, touches,
// dispatchers and schedulers, listener clones that carry copies of their script functions, script
// timers and components.
#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"

#include "base/CCEventAcceleration.h"
#include "base/CCEventFocus.h"
#include "base/CCEventListenerFocus.h"
#include "base/CCEventListenerMouse.h"
#include "base/CCTimerScriptHandler.h"
#include "ui/UIWidget.h"

using namespace cocos2d;
using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

// Gives the id of the script function registered for `owner` under `kind`. `copyHandlers` reads 0
// as "no function".
int handlerOf(void* owner, HandlerType kind) { return ScriptHandlerMgr::getInstance()->getObjectHandler(owner, kind); }

// Gives `copy` its own ids of the script functions `original` keeps under these kinds.
void copyHandlers(void* original, void* copy, std::initializer_list<HandlerType> kinds)
{
    // With no script engine running, the copy gets no functions at all.
    auto* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    if (engine == nullptr) return;
    for (HandlerType kind : kinds) {
        int handler = handlerOf(original, kind);
        if (handler != 0) {
            // The copy is given a newly allocated id for the same function rather than the
            // original's id, so its registration is separate from the original's.
            ScriptHandlerMgr::getInstance()->addObjectHandler(copy, engine->reallocateScriptHandler(handler), kind);
        }
    }
}

// Calls `autorelease` and returns the same pointer, so a `new` expression can be autoreleased and
// returned in one step.
template <class T>
T* autoreleased(T* object)
{
    object->autorelease();
    return object;
}

// ---- mouse

// Each callback looks its script function up when it runs, so a function registered later (or
// removed) takes effect at once. The function gets the event.
EventListenerMouse* mouseListenerCreate()
{
    auto* listener = EventListenerMouse::create();
    // Makes one callback per handler kind. It captures the listener pointer, not a function id,
    // because the id is looked up by listener and kind each time the callback fires.
    auto forward = [listener](HandlerType kind) {
        return [listener, kind](Event* event) {
            // The pusher puts the event on the stack as a cc.EventMouse and reports 1 argument for
            // the script function.
            lua_binding::callHandler(handlerOf(listener, kind), [event](lua_State* L) {
                object_to_luaval<Event>(L, "cc.EventMouse", event);
                return 1;
            });
        };
    };
    listener->onMouseDown = forward(HandlerType::EVENT_MOUSE_DOWN);
    listener->onMouseUp = forward(HandlerType::EVENT_MOUSE_UP);
    listener->onMouseMove = forward(HandlerType::EVENT_MOUSE_MOVE);
    listener->onMouseScroll = forward(HandlerType::EVENT_MOUSE_SCROLL);
    return listener;
}

EventListenerMouse* mouseListenerClone(EventListenerMouse* self)
{
    // The copy gets fresh callbacks bound to the copy itself. It therefore needs its own
    // registrations, which `copyHandlers` supplies for all four mouse kinds, after the enabled
    // state is copied.
    EventListenerMouse* copy = mouseListenerCreate();
    copy->setEnabled(self->isEnabled());
    copyHandlers(self, copy, {HandlerType::EVENT_MOUSE_DOWN, HandlerType::EVENT_MOUSE_UP, HandlerType::EVENT_MOUSE_MOVE,
                              HandlerType::EVENT_MOUSE_SCROLL});
    return copy;
}

// listener:registerScriptHandler(function, cc.Handler.EVENT_MOUSE_*)
int lua_EventListenerMouse_registerScriptHandler(lua_State* L)
{
    auto* self = lua_binding::selfOf<EventListenerMouse>(L);
    // The function is at stack index 2 and the handler kind at index 3. The count leaves self out.
    if (lua_binding_argc(L) != 2) lua_binding::raiseArgCount(L, lua_binding_argc(L), "2");
    int kind = 0;
    if (!luaval_to_int32(L, 3, &kind)) lua_binding::raiseArgError(L, 2, "number (a cc.Handler value)");
    // Only kinds from EVENT_MOUSE_DOWN to EVENT_MOUSE_SCROLL inclusive pass this check.
    if (kind < int(HandlerType::EVENT_MOUSE_DOWN) || kind > int(HandlerType::EVENT_MOUSE_SCROLL)) {
        lua_binding::raiseArgError(L, 2, "a cc.Handler value this listener has");
    }
    // Registers the function at stack index 2 (reported as argument 1) for this listener under the
    // checked kind. The callbacks set in `mouseListenerCreate` will find it on their next run.
    lua_binding::functionArg(L, 2, 1, self, HandlerType(kind));
    return 0;
}

EventMouse* eventMouseNew(int type)
{
    // Any type outside MOUSE_NONE..MOUSE_SCROLL, such as -1 or 99, becomes MOUSE_NONE instead of
    // an out-of-range enum.
    if (type < int(EventMouse::MouseEventType::MOUSE_NONE) || type > int(EventMouse::MouseEventType::MOUSE_SCROLL)) {
        type = int(EventMouse::MouseEventType::MOUSE_NONE);
    }
    return autoreleased(new EventMouse(EventMouse::MouseEventType(type)));
}
int eventMouseType(EventMouse* self) { return int(self->getMouseEventType()); }

// ---- accelerometer

// EventListenerAcceleration:create(function(event, x, y, z, timestamp) ... end)
int lua_EventListenerAcceleration_create(lua_State* L)
{
    // The single argument, at stack index 2, must be the function that gets the acceleration
    // events.
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    if (!lua_isfunction(L, 2)) lua_binding::raiseArgError(L, 1, "function");
    auto* listener = new EventListenerAcceleration();
    EventListenerAcceleration* raw = listener;
    // Each event calls the registered function with 5 values: the event as cc.Event, then the x, y
    // and z values and the timestamp.
    listener->init([raw](Acceleration* acc, Event* event) {
        lua_binding::callHandler(handlerOf(raw, HandlerType::EVENT_ACC), [acc, event](lua_State* state) {
            object_to_luaval<Event>(state, "cc.Event", event);
            lua_pushnumber(state, acc->x);
            lua_pushnumber(state, acc->y);
            lua_pushnumber(state, acc->z);
            lua_pushnumber(state, acc->timestamp);
            return 5;
        });
    });
    listener->autorelease();
    // Registered after `init`. Because the callback looks its function up when it runs, the order
    // only has to be in place before the first event arrives.
    lua_binding::functionArg(L, 2, 1, listener, HandlerType::EVENT_ACC);
    object_to_luaval<EventListenerAcceleration>(L, "cc.EventListenerAcceleration", listener);
    return 1;
}

// Builds a new listener with a callback that looks up functions under the copy. It copies the
// enabled state and gives the copy its own id for the original's function. No argument count is
// checked.
int lua_EventListenerAcceleration_clone(lua_State* L)
{
    auto* self = lua_binding::selfOf<EventListenerAcceleration>(L);
    auto* copy = new EventListenerAcceleration();
    EventListenerAcceleration* raw = copy;
    std::function<void(Acceleration*, Event*)> forward = [raw](Acceleration* acc, Event* event) {
        lua_binding::callHandler(handlerOf(raw, HandlerType::EVENT_ACC), [acc, event](lua_State* state) {
            object_to_luaval<Event>(state, "cc.Event", event);
            lua_pushnumber(state, acc->x);
            lua_pushnumber(state, acc->y);
            lua_pushnumber(state, acc->z);
            lua_pushnumber(state, acc->timestamp);
            return 5;
        });
    };
    copy->init(forward);
    copy->autorelease();
    copy->setEnabled(self->isEnabled());
    copyHandlers(self, copy, {HandlerType::EVENT_ACC});
    object_to_luaval<EventListenerAcceleration>(L, "cc.EventListenerAcceleration", copy);
    return 1;
}

// ---- focus

EventListenerFocus* focusListenerCreate()
{
    auto* listener = EventListenerFocus::create();
    // The function gets the widget that lost focus and the one that gained it, with nil in place
    // of either that is null: 2 values in all.
    listener->onFocusChanged = [listener](ui::Widget* lost, ui::Widget* got) {
        lua_binding::callHandler(handlerOf(listener, HandlerType::EVENT_FOCUS), [lost, got](lua_State* L) {
            if (lost) object_to_luaval<ui::Widget>(L, "ccui.Widget", lost);
            else lua_pushnil(L);
            if (got) object_to_luaval<ui::Widget>(L, "ccui.Widget", got);
            else lua_pushnil(L);
            return 2;
        });
    };
    return listener;
}

EventListenerFocus* focusListenerClone(EventListenerFocus* self)
{
    // Same cloning scheme as the mouse listener, for the single EVENT_FOCUS kind.
    EventListenerFocus* copy = focusListenerCreate();
    copy->setEnabled(self->isEnabled());
    copyHandlers(self, copy, {HandlerType::EVENT_FOCUS});
    return copy;
}

// listener:registerScriptHandler(function(widgetLostFocus, widgetGotFocus) ... end)
int lua_EventListenerFocus_registerScriptHandler(lua_State* L)
{
    auto* self = lua_binding::selfOf<EventListenerFocus>(L);
    // The one argument, at stack index 2, is the function to register under EVENT_FOCUS.
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    lua_binding::functionArg(L, 2, 1, self, HandlerType::EVENT_FOCUS);
    return 0;
}

// ---- custom listeners and the base class

EventListenerCustom* customListenerOf(EventDispatcher* dispatcher, const std::string& name, lua_State* L, int fnIndex,
                                      int arg)
{
    (void)dispatcher;
    // `dispatcher` is not used. When `L` is null, no function is registered here, which is the
    // clone path: the clone's ids come from `copyHandlers` instead.
    auto* listener = new EventListenerCustom();
    EventListenerCustom* raw = listener;
    listener->init(name, [raw](EventCustom* event) {
        // The callback looks up the function under EVENT_CUSTIOM, spelt as the enum has it, and
        // passes the event as cc.EventCustom.
        lua_binding::callHandler(handlerOf(raw, HandlerType::EVENT_CUSTIOM), [event](lua_State* state) {
            object_to_luaval<Event>(state, "cc.EventCustom", event);
            return 1;
        });
    });
    listener->autorelease();
    if (L) lua_binding::functionArg(L, fnIndex, arg, listener, HandlerType::EVENT_CUSTIOM);
    return listener;
}

int lua_EventListenerCustom_clone(lua_State* L)
{
    auto* self = lua_binding::selfOf<EventListenerCustom>(L);
    // No Lua state is passed, so no function is taken from the stack. Only the event name is
    // carried over before the original's functions are copied.
    EventListenerCustom* copy = customListenerOf(nullptr, self->getEventName(), nullptr, 0, 0);
    copy->setEnabled(self->isEnabled());
    copyHandlers(self, copy, {HandlerType::EVENT_CUSTIOM});
    object_to_luaval<EventListenerCustom>(L, "cc.EventListenerCustom", copy);
    return 1;
}

// dispatcher:addCustomEventListener(name, function(event) ... end): a custom listener at the
// fixed priority 1, answered.
int lua_EventDispatcher_addCustomEventListener(lua_State* L)
{
    auto* self = lua_binding::selfOf<EventDispatcher>(L);
    if (lua_binding_argc(L) != 2) lua_binding::raiseArgCount(L, lua_binding_argc(L), "2");
    std::string name;
    // The name is at stack index 2 and the function at index 3, reported as argument 2 in errors
    // and in the `customListenerOf` call.
    if (!luaval_to_std_string(L, 2, &name)) lua_binding::raiseArgError(L, 1, "string");
    if (!lua_isfunction(L, 3)) lua_binding::raiseArgError(L, 2, "function");
    EventListenerCustom* listener = customListenerOf(self, name, L, 3, 2);
    self->addEventListenerWithFixedPriority(listener, 1);
    object_to_luaval<EventListenerCustom>(L, "cc.EventListenerCustom", listener);
    return 1;
}

// cc.EventListener.clone(listener): the clone of the listener's own class, which copies its
// script functions too.
int lua_EventListener_clone(lua_State* L)
{
    // Called only to check that argument 1 is a cc.EventListener. Its result is discarded.
    lua_binding::selfOf<EventListener>(L);
    if (lua_binding_argc(L) != 0) lua_binding::raiseArgCount(L, lua_binding_argc(L), "0");
    lua_getmetatable(L, 1);
    lua_pushstring(L, "clone");
    // A raw lookup, so only a "clone" stored in the object's metatable itself counts, with no
    // `__index` chain followed.
    lua_rawget(L, -2);
    // Finding this very function would make it call itself without end, so that case, and any
    // non-function, ends in a script error instead.
    if (!lua_isfunction(L, -1) || lua_tocfunction(L, -1) == lua_EventListener_clone) {
        return luaL_error(L, "cc.EventListener:clone: this listener cannot be cloned");
    }
    lua_pushvalue(L, 1);
    // Calls the class's own clone with the listener as its only argument and returns its single
    // result. Errors from that call propagate to the script.
    lua_call(L, 1, 1);
    return 1;
}

// ---- constructors

// A dispatcher of a script's own starts disabled, as in 3.2 (the director enables its own).
EventDispatcher* dispatcherNew()
{
    auto* dispatcher = autoreleased(new EventDispatcher());
    dispatcher->setEnabled(false);
    return dispatcher;
}
// Each of these constructors autoreleases the new object, so it lives only while something retains
// it.
Scheduler* schedulerNew() { return autoreleased(new Scheduler()); }
Touch* touchNew() { return autoreleased(new Touch()); }
EventTouch* eventTouchNew() { return autoreleased(new EventTouch()); }
void eventTouchSetCode(EventTouch* self, int code)
{
    // Codes outside BEGAN..CANCELLED are ignored and leave the event's code as it was.
    if (code >= int(EventTouch::EventCode::BEGAN) && code <= int(EventTouch::EventCode::CANCELLED)) {
        self->setEventCode(EventTouch::EventCode(code));
    }
}
EventKeyboard* eventKeyboardNew(int keyCode, bool isPressed)
{
    return autoreleased(new EventKeyboard(EventKeyboard::KeyCode(keyCode), isPressed));
}
// The key code goes out as a plain integer.
int eventKeyboardKeyCode(EventKeyboard* self) { return int(self->getKeyCode()); }

// ---- timers

// cc.TimerScriptHandler:create(function(elapsed) ... end, interval)
int lua_TimerScriptHandler_create(lua_State* L)
{
    // The function is at stack index 2 and the interval at index 3.
    if (lua_binding_argc(L) != 2) lua_binding::raiseArgCount(L, lua_binding_argc(L), "2");
    if (!lua_isfunction(L, 2)) lua_binding::raiseArgError(L, 1, "function");
    if (!lua_isnumber(L, 3)) lua_binding::raiseArgError(L, 2, "number");
    auto* timer = new TimerScriptHandler();
    timer->autorelease();
    // Registering the function returns its id. `initWithScriptHandler` needs that id, so
    // registration must come before initialisation.
    int handler = lua_binding::functionArg(L, 2, 1, timer, HandlerType::SCHEDULE);
    timer->initWithScriptHandler(handler, float(lua_tonumber(L, 3)));
    object_to_luaval<TimerScriptHandler>(L, "cc.TimerScriptHandler", timer);
    return 1;
}

// Forwards interval, repeat count and delay, in that order, to `setupTimerWithInterval`.
void timerSetup(Timer* self, float seconds, unsigned int repeat, float delay)
{
    self->setupTimerWithInterval(seconds, repeat, delay);
}

} // namespace

// The focus listener's class is registered with the ui module; scripts' listeners call their
// functions, and their clones carry copies of them.
int register_cc_focus_listener_scripts(lua_State* L)
{
    // Declares the "cc" module and then enters it, so that `extendClass` works inside it.
    // `tolua_endmodule` closes it again.
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    lua_binding::extendClass(L, "EventListenerFocus", "cc.EventListenerFocus", {
        {"create", LUA_FN(&focusListenerCreate)},
        {"registerScriptHandler", lua_EventListenerFocus_registerScriptHandler},
        {"clone", LUA_OVERLOADS(LUA_W(focusListenerClone))},
    });
    tolua_endmodule(L);
    return 1;
}

int lua_register_cocos2dx_InputEvents(lua_State* L)
{
    using namespace lua_binding;
    // Gives scripts a constructor for dispatchers and the `addCustomEventListener` helper defined
    // above.
    extendClass(L, "EventDispatcher", "cc.EventDispatcher", {
        {"new", LUA_FN(&dispatcherNew)},
        {"addCustomEventListener", lua_EventDispatcher_addCustomEventListener},
    });
    // The base class `clone` forwards to whatever `clone` the object's own metatable holds.
    // cc.EventListenerCustom, cc.EventListenerMouse and cc.EventListenerAcceleration supply theirs
    // below, and cc.EventListenerFocus supplies its own in `register_cc_focus_listener_scripts`.
    extendClass(L, "EventListener", "cc.EventListener", {
        {"clone", lua_EventListener_clone},
    });
    extendClass(L, "EventListenerCustom", "cc.EventListenerCustom", {
        {"clone", lua_EventListenerCustom_clone},
    });
    // `create` installs the forwarding callbacks. Scripts then attach functions through
    // `registerScriptHandler`, and `clone` carries copies of them.
    defineClass<EventListenerMouse>(L, "EventListenerMouse", "cc.EventListenerMouse", "cc.EventListener", {
        {"create", LUA_FN(&mouseListenerCreate)},
        {"registerScriptHandler", lua_EventListenerMouse_registerScriptHandler},
        {"clone", LUA_OVERLOADS(LUA_W(mouseListenerClone))},
    });
    defineClass<EventMouse>(L, "EventMouse", "cc.EventMouse", "cc.Event", {
        {"new", LUA_FN(&eventMouseNew)},
        {"getMouseEventType", LUA_OVERLOADS(LUA_W(eventMouseType))},
        {"setScrollData", LUA_FN(&EventMouse::setScrollData)},
        {"getScrollX", LUA_FN(&EventMouse::getScrollX)},
        {"getScrollY", LUA_FN(&EventMouse::getScrollY)},
        {"setCursorPosition", LUA_FN(&EventMouse::setCursorPosition)},
        {"getCursorX", LUA_FN(&EventMouse::getCursorX)},
        {"getCursorY", LUA_FN(&EventMouse::getCursorY)},
        {"setMouseButton", LUA_FN(&EventMouse::setMouseButton)},
        {"getMouseButton", LUA_FN(&EventMouse::getMouseButton)},
        {"getLocation", LUA_FN(&EventMouse::getLocation)},
        {"getPreviousLocation", LUA_FN(&EventMouse::getPreviousLocation)},
        {"getStartLocation", LUA_FN(&EventMouse::getStartLocation)},
        {"getDelta", LUA_FN(&EventMouse::getDelta)},
    });
    // Both entries are raw Lua C functions, since each reads the stack directly.
    defineClass<EventListenerAcceleration>(L, "EventListenerAcceleration", "cc.EventListenerAcceleration",
                                           "cc.EventListener", {
        {"create", lua_EventListenerAcceleration_create},
        {"clone", lua_EventListenerAcceleration_clone},
    });
    extendClass(L, "EventTouch", "cc.EventTouch", {
        {"new", LUA_FN(&eventTouchNew)},
        {"setEventCode", LUA_OVERLOADS(LUA_W(eventTouchSetCode))},
    });
    extendClass(L, "EventKeyboard", "cc.EventKeyboard", {
        {"new", LUA_FN(&eventKeyboardNew)},
        {"getKeyCode", LUA_OVERLOADS(LUA_W(eventKeyboardKeyCode))},
        {"isPressed", LUA_FN(&EventKeyboard::isPressed)},
    });
    extendClass(L, "Touch", "cc.Touch", {
        {"new", LUA_FN(&touchNew)},
        {"getID", LUA_FN(&Touch::getID)},
    });
    extendClass(L, "Scheduler", "cc.Scheduler", {
        {"new", LUA_FN(&schedulerNew)},
    });
    // `setupTimerWithInterval` goes through `timerSetup`, and the other Timer members are bound
    // directly.
    defineClass<Timer>(L, "Timer", "cc.Timer", "cc.Ref", {
        {"getInterval", LUA_FN(&Timer::getInterval)},
        {"setInterval", LUA_FN(&Timer::setInterval)},
        {"setupTimerWithInterval", LUA_OVERLOADS(LUA_W(timerSetup))},
        {"trigger", LUA_FN(&Timer::trigger)},
        {"cancel", LUA_FN(&Timer::cancel)},
        {"update", LUA_FN(&Timer::update)},
    });
    // `create` registers the script function and sets the interval, and `getScriptHandler` gives
    // back the id it was registered under.
    defineClass<TimerScriptHandler>(L, "TimerScriptHandler", "cc.TimerScriptHandler", "cc.Timer", {
        {"create", lua_TimerScriptHandler_create},
        {"getScriptHandler", LUA_FN(&TimerScriptHandler::getScriptHandler)},
    });
    // Reports one result to the caller.
    return 1;
}
