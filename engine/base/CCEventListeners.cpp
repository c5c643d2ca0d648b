/*
 * Defines the event constructors, Touch's location getters and the listeners' factories, checks
 * and clones. Each create allocates, runs init and autoreleases, and deletes the object when init
 * fails. init stores a type, an id and a generic Event callback in the base, which is what the
 * dispatcher calls. Listeners with typed callbacks wrap them in a lambda that casts the event
 * back. Each clone copies the callbacks onto a new autoreleased listener, which starts
 * unregistered and paused.
 */
#include "base/CCEvent.h"
#include "base/CCEventCustom.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListener.h"
#include "base/CCEventListenerCustom.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCEventTouch.h"
#include "base/CCDirector.h"
#include "base/ccMacros.h"

namespace cocos2d {

// ---------------------------------------------------------------- events

Event::Event(Type type) : _type(type), _isStopped(false), _currentTarget(nullptr) {}

Event::~Event() {}

EventCustom::EventCustom(const std::string& eventName)
    : Event(Type::CUSTOM), _userData(nullptr), _eventName(eventName)
{
}

// Room for MAX_TOUCHES pointers is reserved up front; the phase starts at BEGAN.
EventTouch::EventTouch() : Event(Type::TOUCH), _eventCode(EventCode::BEGAN) { _touches.reserve(MAX_TOUCHES); }

EventKeyboard::EventKeyboard(KeyCode keyCode, bool isPressed)
    : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed)
{
}

// The stored screen point is converted through the Director on every call, never cached. So the
// result follows the view's state when asked, not when the touch was recorded.
Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(_point); }

Vec2 Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(_prevPoint); }

Vec2 Touch::getStartLocation() const { return Director::getInstance()->convertToGL(_startPoint); }

// The difference of two converted locations, each recomputed on this call.
Vec2 Touch::getDelta() const { return getLocation() - getPreviousLocation(); }

// ---------------------------------------------------------------- listeners

EventListener::EventListener()
    : _type(Type::UNKNOWN), _isRegistered(false), _fixedPriority(0), _node(nullptr), _paused(true),
      _isEnabled(true)
{
}

EventListener::~EventListener() {}

// Resets registration, pause and enable along with storing, so an initialised listener always
// starts unregistered, paused and enabled.
bool EventListener::init(Type t, const ListenerID& listenerID, const std::function<void(Event*)>& callback)
{
    _onEvent = callback;
    _type = t;
    _listenerID = listenerID;
    _isRegistered = false;
    _paused = true;
    _isEnabled = true;
    return true;
}

// One id per listener kind: the dispatcher groups every listener of a kind in the vectors filed
// under its id.
const std::string EventListenerTouchOneByOne::LISTENER_ID = "__cc_touch_one_by_one";
const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__cc_touch_all_at_once";
const std::string EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";

EventListenerTouchOneByOne::EventListenerTouchOneByOne() : _needSwallow(false) {}

EventListenerTouchOneByOne::~EventListenerTouchOneByOne() {}

bool EventListenerTouchOneByOne::init()
{
    // No generic callback: touch listeners are reached through their typed callbacks by the
    // dispatcher's touch path.
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* ret = new EventListenerTouchOneByOne();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    // A listener that cannot claim a touch would never hear anything.
    if (onTouchBegan == nullptr) {
        CCLOG("EventListenerTouchOneByOne: onTouchBegan is not set");
        return false;
    }
    return true;
}

// Copies the claimed touches and the swallow setting as well as the callbacks, so the copy claims
// the touches this one holds.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    auto* ret = new EventListenerTouchOneByOne();
    ret->init();
    ret->autorelease();
    ret->onTouchBegan = onTouchBegan;
    ret->onTouchMoved = onTouchMoved;
    ret->onTouchEnded = onTouchEnded;
    ret->onTouchCancelled = onTouchCancelled;
    ret->_claimedTouches = _claimedTouches;
    ret->_needSwallow = _needSwallow;
    return ret;
}

EventListenerTouchAllAtOnce::EventListenerTouchAllAtOnce() {}

EventListenerTouchAllAtOnce::~EventListenerTouchAllAtOnce() {}

bool EventListenerTouchAllAtOnce::init()
{
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    auto* ret = new EventListenerTouchAllAtOnce();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

// Accepted when at least one of the four phase callbacks is set.
bool EventListenerTouchAllAtOnce::checkAvailable()
{
    if (onTouchesBegan == nullptr && onTouchesMoved == nullptr && onTouchesEnded == nullptr &&
        onTouchesCancelled == nullptr) {
        CCLOG("EventListenerTouchAllAtOnce: no callback is set");
        return false;
    }
    return true;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    auto* ret = new EventListenerTouchAllAtOnce();
    ret->init();
    ret->autorelease();
    ret->onTouchesBegan = onTouchesBegan;
    ret->onTouchesMoved = onTouchesMoved;
    ret->onTouchesEnded = onTouchesEnded;
    ret->onTouchesCancelled = onTouchesCancelled;
    return ret;
}

EventListenerKeyboard::EventListenerKeyboard() {}

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* ret = new EventListenerKeyboard();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerKeyboard::checkAvailable()
{
    if (onKeyPressed == nullptr && onKeyReleased == nullptr) {
        CCLOG("EventListenerKeyboard: no callback is set");
        return false;
    }
    return true;
}

// Goes through create, so the wrapping lambda already exists; it reads the callbacks when an event
// arrives, so assigning them afterwards takes effect.
EventListenerKeyboard* EventListenerKeyboard::clone()
{
    auto* ret = EventListenerKeyboard::create();
    ret->onKeyPressed = onKeyPressed;
    ret->onKeyReleased = onKeyReleased;
    return ret;
}

bool EventListenerKeyboard::init()
{
    // Captures this and reads onKeyPressed or onKeyReleased at each event, not at init. A listener
    // whose matching callback is unset simply ignores that event.
    auto listener = [this](Event* event) {
        auto* keyboardEvent = static_cast<EventKeyboard*>(event);
        if (keyboardEvent->_isPressed) {
            if (onKeyPressed != nullptr) onKeyPressed(keyboardEvent->_keyCode, event);
        } else {
            if (onKeyReleased != nullptr) onKeyReleased(keyboardEvent->_keyCode, event);
        }
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, listener);
}

EventListenerCustom::EventListenerCustom() {}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    auto* ret = new EventListenerCustom();
    if (ret->init(eventName, callback)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

// The callback is stored before the wrapper is built. The id is the event name, so listeners for
// the same name share one group.
bool EventListenerCustom::init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback)
{
    _onCustomEvent = callback;
    auto listener = [this](Event* event) {
        if (_onCustomEvent != nullptr) {
            // Copy: the callback may remove this listener.
            auto f = _onCustomEvent;
            f(static_cast<EventCustom*>(event));
        }
    };
    return EventListener::init(Type::CUSTOM, listenerId, listener);
}

EventListenerCustom* EventListenerCustom::clone()
{
    // The same event name and callback go through create again, giving a fresh autoreleased
    // listener.
    return EventListenerCustom::create(_listenerID, _onCustomEvent);
}

// Fails only when no callback was given to create or init.
bool EventListenerCustom::checkAvailable() { return _onCustomEvent != nullptr; }

} // namespace cocos2d
