// Events for scripts: the event dispatcher, the touch, keyboard and custom listeners whose
// callbacks are script functions registered with registerScriptHandler(function, cc.Handler.*),
// the events and touches the functions receive.
#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"

using namespace cocos2d;
using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

// Answers the script function id stored for this listener address and kind. Registration and
// cloning store and read ids under the same address. Cloning treats 0 as no function.
int handlerOf(void* listener, HandlerType kind)
{
    return ScriptHandlerMgr::getInstance()->getObjectHandler(listener, kind);
}

// Pushes the two arguments a single-touch handler receives, the touch and then the event, and
// answers their count for callHandler.
int pushTouchAndEvent(lua_State* L, Touch* touch, Event* event)
{
    object_to_luaval<Touch>(L, "cc.Touch", touch);
    object_to_luaval<Event>(L, "cc.Event", event);
    return 2;
}

// Builds the arguments of an all-at-once handler: a Lua array holding the touches at 1..n in the
// vector's order, then the event. An empty vector gives an empty table, still two arguments.
int pushTouchesAndEvent(lua_State* L, const std::vector<Touch*>& touches, Event* event)
{
    lua_createtable(L, static_cast<int>(touches.size()), 0);
    int i = 1;
    for (Touch* touch : touches) {
        object_to_luaval<Touch>(L, "cc.Touch", touch);
        // The table sits at -2 because the touch just pushed is at -1. rawseti pops the touch and
        // leaves the table on top for the next one.
        lua_rawseti(L, -2, i++);
    }
    object_to_luaval<Event>(L, "cc.Event", event);
    return 2;
}

// The listener's callbacks look their script function up at each call, so a function registered
// later (or removed) takes effect at once.
EventListenerTouchOneByOne* touchOneByOneCreate()
{
    auto* listener = EventListenerTouchOneByOne::create();
    // The began callback returns callHandler's result, so the script's answer becomes the
    // listener's answer on whether it takes the touch. That is why began is written out apart from
    // the other three phases, which return nothing.
    listener->onTouchBegan = [listener](Touch* touch, Event* event) {
        return lua_binding::callHandler(handlerOf(listener, HandlerType::EVENT_TOUCH_BEGAN),
                                        [&](lua_State* L) { return pushTouchAndEvent(L, touch, event); });
    };
    // forward makes one callback per kind. Each callback captures the listener pointer and its
    // kind, so the lookup at call time reads the right slot. Capturing the raw pointer adds no
    // reference to the listener.
    auto forward = [listener](HandlerType kind) {
        return [listener, kind](Touch* touch, Event* event) {
            lua_binding::callHandler(handlerOf(listener, kind),
                                     [&](lua_State* L) { return pushTouchAndEvent(L, touch, event); });
        };
    };
    listener->onTouchMoved = forward(HandlerType::EVENT_TOUCH_MOVED);
    listener->onTouchEnded = forward(HandlerType::EVENT_TOUCH_ENDED);
    listener->onTouchCancelled = forward(HandlerType::EVENT_TOUCH_CANCELLED);
    return listener;
}

// Same shape as the one-by-one listener, but every phase gets the whole touch vector and none
// returns a value.
EventListenerTouchAllAtOnce* touchAllAtOnceCreate()
{
    auto* listener = EventListenerTouchAllAtOnce::create();
    auto forward = [listener](HandlerType kind) {
        return [listener, kind](const std::vector<Touch*>& touches, Event* event) {
            lua_binding::callHandler(handlerOf(listener, kind),
                                     [&](lua_State* L) { return pushTouchesAndEvent(L, touches, event); });
        };
    };
    listener->onTouchesBegan = forward(HandlerType::EVENT_TOUCHES_BEGAN);
    listener->onTouchesMoved = forward(HandlerType::EVENT_TOUCHES_MOVED);
    listener->onTouchesEnded = forward(HandlerType::EVENT_TOUCHES_ENDED);
    listener->onTouchesCancelled = forward(HandlerType::EVENT_TOUCHES_CANCELLED);
    return listener;
}

EventListenerKeyboard* keyboardCreate()
{
    auto* listener = EventListenerKeyboard::create();
    auto forward = [listener](HandlerType kind) {
        // Key codes reach the script as plain integers, the enum's underlying value, followed by
        // the event.
        return [listener, kind](EventKeyboard::KeyCode key, Event* event) {
            lua_binding::callHandler(handlerOf(listener, kind), [&](lua_State* L) {
                lua_pushinteger(L, static_cast<lua_Integer>(key));
                object_to_luaval<Event>(L, "cc.Event", event);
                return 2;
            });
        };
    };
    listener->onKeyPressed = forward(HandlerType::EVENT_KEYBOARD_PRESSED);
    listener->onKeyReleased = forward(HandlerType::EVENT_KEYBOARD_RELEASED);
    return listener;
}

// listener:registerScriptHandler(function, kind): kind is one of the listener's cc.Handler values.
template <class T>
int lua_Listener_registerScriptHandler(lua_State* L)
{
    // self is stack index 1. The two counted arguments are the function at index 2 and the kind at
    // index 3.
    T* self = lua_binding::selfOf<T>(L);
    if (lua_binding_argc(L) != 2) {
        lua_binding::raiseArgCount(L, lua_binding_argc(L), "2");
    }
    int kind = 0;
    // Reported as argument 2 because argument numbers leave out self.
    if (!luaval_to_int32(L, 3, &kind)) {
        lua_binding::raiseArgError(L, 2, "number (a cc.Handler value)");
    }
    // Inclusive range test on the enum's integer values. It relies on each listener's kinds being
    // consecutive in HandlerType; for the keyboard, only PRESSED, RELEASED and any value between
    // them pass.
    auto accepts = [kind](HandlerType first, HandlerType last) {
        return kind >= static_cast<int>(first) && kind <= static_cast<int>(last);
    };
    bool valid = false;
    // Chosen at compile time for each instantiation. Every T other than the two touch listeners is
    // checked against the keyboard kinds.
    if constexpr (std::is_same<T, EventListenerTouchOneByOne>::value) {
        valid = accepts(HandlerType::EVENT_TOUCH_BEGAN, HandlerType::EVENT_TOUCH_CANCELLED);
    } else if constexpr (std::is_same<T, EventListenerTouchAllAtOnce>::value) {
        valid = accepts(HandlerType::EVENT_TOUCHES_BEGAN, HandlerType::EVENT_TOUCHES_CANCELLED);
    } else {
        valid = accepts(HandlerType::EVENT_KEYBOARD_PRESSED, HandlerType::EVENT_KEYBOARD_RELEASED);
    }
    if (!valid) {
        lua_binding::raiseArgError(L, 2, "a cc.Handler value this listener has");
    }
    // Stores the function at stack index 2 (argument 1) under this listener and kind, where
    // handlerOf finds it at the next event.
    lua_binding::functionArg(L, 2, 1, self, static_cast<HandlerType>(kind));
    return 0;
}

// EventListenerCustom:create(name, function(event) ... end)
int lua_EventListenerCustom_create(lua_State* L)
{
    // Called on the class, so index 1 is the class table and the name and function sit at indices
    // 2 and 3.
    if (lua_binding_argc(L) != 2) {
        lua_binding::raiseArgCount(L, lua_binding_argc(L), "2");
    }
    std::string name;
    if (!luaval_to_std_string(L, 2, &name)) {
        lua_binding::raiseArgError(L, 1, "string");
    }
    if (!lua_isfunction(L, 3)) {
        lua_binding::raiseArgError(L, 2, "function");
    }
    // Made with new and then init, so the pointer exists for the callback to capture before init
    // receives that callback. autorelease then leaves its lifetime to the pool and to whatever
    // retains it.
    auto* listener = new EventListenerCustom();
    EventListenerCustom* raw = listener;
    listener->init(name, [raw](EventCustom* event) {
        // Looked up at each event, so this finds the function stored below under the same pointer
        // and EVENT_CUSTIOM.
        lua_binding::callHandler(handlerOf(raw, HandlerType::EVENT_CUSTIOM), [event](lua_State* state) {
            // Pushed as cc.EventCustom so the script can call getEventName. The handler gets this
            // single argument.
            object_to_luaval<Event>(state, "cc.EventCustom", event);
            return 1;
        });
    });
    listener->autorelease();
    lua_binding::functionArg(L, 3, 2, listener, HandlerType::EVENT_CUSTIOM);
    object_to_luaval<EventListenerCustom>(L, "cc.EventListenerCustom", listener);
    return 1;
}

// EventCustom:new(name): an event for dispatcher:dispatchEvent.
EventCustom* eventCustomNew(const std::string& name)
{
    // Autoreleased, so it lives only as long as the pool or something that retains it keeps it.
    auto* event = new EventCustom(name);
    event->autorelease();
    return event;
}

// One-argument forms of the target calls, so a script can leave out the recursive flag. The member
// bound beside each form takes the flag.
void removeListenersForTarget(EventDispatcher* self, Node* target) { self->removeEventListenersForTarget(target); }
void pauseListenersForTarget(EventDispatcher* self, Node* target) { self->pauseEventListenersForTarget(target); }
void resumeListenersForTarget(EventDispatcher* self, Node* target) { self->resumeEventListenersForTarget(target); }
// The script's integer is cast straight to EventListener::Type.
void removeListenersForType(EventDispatcher* self, int type)
{
    self->removeEventListenersForType(static_cast<EventListener::Type>(type));
}
void dispatchCustom(EventDispatcher* self, const std::string& name) { self->dispatchCustomEvent(name); }

// A script's dispatch nested past the dispatcher's bound (a listener dispatching its own event)
// raises a Lua error naming the event; the listener that made it sees the error as its own, and
// the dispatches under way go on.
template <lua_CFunction Dispatch>
int boundedDispatch(lua_State* L)
{
    EventDispatcher* self = lua_binding::selfOf<EventDispatcher>(L);
    // Below the bound, the real dispatch runs with the stack untouched. At or past the bound,
    // nothing is dispatched.
    if (self->getDispatchDepth() < EventDispatcher::kMaxDispatchDepth) return Dispatch(L);
    std::string name = "an event";
    // Argument 2 is a name string for dispatchCustomEvent or an event object for dispatchEvent.
    // Only an EventCustom yields a name; other events keep "an event".
    if (lua_type(L, 2) == LUA_TSTRING) {
        name = lua_tostring(L, 2);
    } else if (lua_binding::isEngineObject(L, 2)) {
        // The userdata holds a Ref pointer, so the cast picks out custom events from any event
        // type.
        if (auto* custom = dynamic_cast<EventCustom*>(*static_cast<Ref**>(lua_touserdata(L, 2))))
            name = custom->getEventName();
    }
    // luaL_error does not return. It raises in the calling script, which is how the listener that
    // called dispatch comes to see the error.
    return luaL_error(L, "EventDispatcher: \"%s\" not dispatched: %d dispatches are already nested inside listeners",
                      name.c_str(), self->getDispatchDepth());
}

// A copy of a script listener with copies of its script functions (each copy owns its own).
template <class T>
T* cloneScriptListener(T* self, T* (*create)(), std::initializer_list<HandlerType> kinds)
{
    // create() installs forwarding callbacks bound to the copy, so the copy looks up its own
    // handlers and not self's.
    T* copy = create();
    // Only the enabled flag and, for one-by-one listeners, swallowing are carried over.
    copy->setEnabled(self->isEnabled());
    if constexpr (std::is_same<T, EventListenerTouchOneByOne>::value) {
        copy->setSwallowTouches(self->isSwallowTouches());
    }
    auto* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    // Kinds with no function on self are skipped. With no script engine, no kind is copied and the
    // copy has no handlers.
    for (HandlerType kind : kinds) {
        int handler = handlerOf(self, kind);
        if (handler != 0 && engine != nullptr) {
            // Stored under the copy's address with the id reallocateScriptHandler returns, not
            // with self's id.
            ScriptHandlerMgr::getInstance()->addObjectHandler(copy, engine->reallocateScriptHandler(handler), kind);
        }
    }
    return copy;
}

// The kinds listed here must match those registerScriptHandler accepts for the type; a kind left
// out is not copied.
EventListenerTouchOneByOne* cloneOneByOne(EventListenerTouchOneByOne* self)
{
    return cloneScriptListener(self, &touchOneByOneCreate,
                               {HandlerType::EVENT_TOUCH_BEGAN, HandlerType::EVENT_TOUCH_MOVED,
                                HandlerType::EVENT_TOUCH_ENDED, HandlerType::EVENT_TOUCH_CANCELLED});
}

EventListenerTouchAllAtOnce* cloneAllAtOnce(EventListenerTouchAllAtOnce* self)
{
    return cloneScriptListener(self, &touchAllAtOnceCreate,
                               {HandlerType::EVENT_TOUCHES_BEGAN, HandlerType::EVENT_TOUCHES_MOVED,
                                HandlerType::EVENT_TOUCHES_ENDED, HandlerType::EVENT_TOUCHES_CANCELLED});
}

EventListenerKeyboard* cloneKeyboard(EventListenerKeyboard* self)
{
    return cloneScriptListener(self, &keyboardCreate,
                               {HandlerType::EVENT_KEYBOARD_PRESSED, HandlerType::EVENT_KEYBOARD_RELEASED});
}

// A free-function wrapper over getLocation, bound through LUA_OVERLOADS like the other wrappers.
Vec2 touchLocation(Touch* self) { return self->getLocation(); }

} // namespace

int lua_register_cocos2dx_Events(lua_State* L)
{
    using namespace lua_binding;
    // Both dispatch entries go through boundedDispatch, and they are the only methods registered
    // here that check nesting.
    defineClass<EventDispatcher>(
        L, "EventDispatcher", "cc.EventDispatcher", "cc.Ref",
        {
            {"addEventListenerWithSceneGraphPriority",
             LUA_FN(&EventDispatcher::addEventListenerWithSceneGraphPriority)},
            {"addEventListenerWithFixedPriority", LUA_FN(&EventDispatcher::addEventListenerWithFixedPriority)},
            {"removeEventListener", LUA_FN(&EventDispatcher::removeEventListener)},
            {"removeEventListenersForTarget",
             LUA_OVERLOADS(LUA_W(removeListenersForTarget), LUA_F(&EventDispatcher::removeEventListenersForTarget))},
            {"removeEventListenersForType", LUA_OVERLOADS(LUA_W(removeListenersForType))},
            {"removeCustomEventListeners", LUA_FN(&EventDispatcher::removeCustomEventListeners)},
            {"removeAllEventListeners", LUA_FN(&EventDispatcher::removeAllEventListeners)},
            {"pauseEventListenersForTarget",
             LUA_OVERLOADS(LUA_W(pauseListenersForTarget), LUA_F(&EventDispatcher::pauseEventListenersForTarget))},
            {"resumeEventListenersForTarget",
             LUA_OVERLOADS(LUA_W(resumeListenersForTarget), LUA_F(&EventDispatcher::resumeEventListenersForTarget))},
            {"setPriority", LUA_FN(&EventDispatcher::setPriority)},
            {"setEnabled", LUA_FN(&EventDispatcher::setEnabled)},
            {"isEnabled", LUA_FN(&EventDispatcher::isEnabled)},
            {"dispatchEvent", boundedDispatch<LUA_FN(&EventDispatcher::dispatchEvent)>},
            {"dispatchCustomEvent", boundedDispatch<LUA_OVERLOADS(LUA_W(dispatchCustom))>},
        });
    defineClass<EventListener>(L, "EventListener", "cc.EventListener", "cc.Ref", {
        {"setEnabled", LUA_FN(&EventListener::setEnabled)},
        {"isEnabled", LUA_FN(&EventListener::isEnabled)},
        {"checkAvailable", LUA_FN(&EventListener::checkAvailable)},
    });
    // create is the factory above, so listeners made from scripts are wired to script handlers,
    // and clone keeps that wiring.
    defineClass<EventListenerTouchOneByOne>(L, "EventListenerTouchOneByOne", "cc.EventListenerTouchOneByOne",
                                            "cc.EventListener", {
        {"create", LUA_FN(&touchOneByOneCreate)},
        {"registerScriptHandler", lua_Listener_registerScriptHandler<EventListenerTouchOneByOne>},
        {"setSwallowTouches", LUA_FN(&EventListenerTouchOneByOne::setSwallowTouches)},
        {"isSwallowTouches", LUA_FN(&EventListenerTouchOneByOne::isSwallowTouches)},
        {"clone", LUA_OVERLOADS(LUA_W(cloneOneByOne))},
    });
    defineClass<EventListenerTouchAllAtOnce>(L, "EventListenerTouchAllAtOnce", "cc.EventListenerTouchAllAtOnce",
                                             "cc.EventListener", {
        {"create", LUA_FN(&touchAllAtOnceCreate)},
        {"registerScriptHandler", lua_Listener_registerScriptHandler<EventListenerTouchAllAtOnce>},
        {"clone", LUA_OVERLOADS(LUA_W(cloneAllAtOnce))},
    });
    defineClass<EventListenerKeyboard>(L, "EventListenerKeyboard", "cc.EventListenerKeyboard", "cc.EventListener", {
        {"create", LUA_FN(&keyboardCreate)},
        {"registerScriptHandler", lua_Listener_registerScriptHandler<EventListenerKeyboard>},
        {"clone", LUA_OVERLOADS(LUA_W(cloneKeyboard))},
    });
    // Only create is bound; the handler is the function passed to create.
    defineClass<EventListenerCustom>(L, "EventListenerCustom", "cc.EventListenerCustom", "cc.EventListener", {
        {"create", lua_EventListenerCustom_create},
    });
    defineClass<Event>(L, "Event", "cc.Event", "cc.Ref", {
        {"getType", LUA_FN(&Event::getType)},
        {"stopPropagation", LUA_FN(&Event::stopPropagation)},
        {"isStopped", LUA_FN(&Event::isStopped)},
        {"getCurrentTarget", LUA_FN(&Event::getCurrentTarget)},
    });
    defineClass<EventTouch>(L, "EventTouch", "cc.EventTouch", "cc.Event", {
        {"getEventCode", LUA_FN(&EventTouch::getEventCode)},
        {"getTouches", LUA_FN(&EventTouch::getTouches)},
    });
    defineClass<EventCustom>(L, "EventCustom", "cc.EventCustom", "cc.Event", {
        {"new", LUA_FN(&eventCustomNew)},
        {"getEventName", LUA_FN(&EventCustom::getEventName)},
    });
    // Bound with no methods of its own. Its key code arrives as the keyboard handler's integer
    // argument.
    defineClass<EventKeyboard>(L, "EventKeyboard", "cc.EventKeyboard", "cc.Event", {});
    defineClass<Touch>(L, "Touch", "cc.Touch", "cc.Ref", {
        {"getLocation", LUA_OVERLOADS(LUA_W(touchLocation))},
        {"getPreviousLocation", LUA_FN(&Touch::getPreviousLocation)},
        {"getStartLocation", LUA_FN(&Touch::getStartLocation)},
        {"getDelta", LUA_FN(&Touch::getDelta)},
        {"getLocationInView", LUA_FN(&Touch::getLocationInView)},
        {"getPreviousLocationInView", LUA_FN(&Touch::getPreviousLocationInView)},
        {"getStartLocationInView", LUA_FN(&Touch::getStartLocationInView)},
        {"getId", LUA_FN(&Touch::getID)},
        {"setTouchInfo", LUA_FN(&Touch::setTouchInfo)},
    });
    // Answers 1 to its caller.
    return 1;
}
