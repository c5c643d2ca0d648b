// The mouse and accelerometer events and their listeners.
#include "base/CCEventAcceleration.h"
#include "base/CCEventListenerMouse.h"

namespace cocos2d {

// The listener ids match the ones the event dispatcher files these event types under.
const std::string EventListenerMouse::LISTENER_ID = "__cc_mouse";
const std::string EventListenerAcceleration::LISTENER_ID = "__cc_acceleration";

EventMouse::EventMouse(MouseEventType mouseEventCode) : Event(Type::MOUSE), _mouseEventType(mouseEventCode) {}

void EventMouse::setCursorPosition(float x, float y)
{
    // The previous point is the last position set, but the first call resets it below so the first
    // delta is zero. Setting (10, 20) and then (15, 20) gives a start of (10, 20), a previous
    // point of (10, 20) and a point of (15, 20).
    _prevPoint = _point;
    _point = Vec2(x, y);
    if (!_startPointCaptured) {
        _startPoint = _point;
        _prevPoint = _point;
        _startPointCaptured = true;
    }
}

EventListenerMouse::EventListenerMouse() = default;

EventListenerMouse* EventListenerMouse::create()
{
    // The new object starts with a count of 1, and on success autorelease hands that reference to
    // the current pool, so a caller must retain it to keep it past the frame. On failure it was
    // never pooled and is deleted directly.
    auto* listener = new EventListenerMouse();
    if (listener->init()) {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

bool EventListenerMouse::init()
{
    // The lambda captures this, so dispatch uses whichever callbacks are set at that moment,
    // including ones set after create. An unset callback and MOUSE_NONE are skipped.
    return EventListener::init(Type::MOUSE, LISTENER_ID, [this](Event* event) {
        auto* mouse = static_cast<EventMouse*>(event);
        switch (mouse->getMouseEventType()) {
        case EventMouse::MouseEventType::MOUSE_DOWN:
            if (onMouseDown) onMouseDown(event);
            break;
        case EventMouse::MouseEventType::MOUSE_UP:
            if (onMouseUp) onMouseUp(event);
            break;
        case EventMouse::MouseEventType::MOUSE_MOVE:
            if (onMouseMove) onMouseMove(event);
            break;
        case EventMouse::MouseEventType::MOUSE_SCROLL:
            if (onMouseScroll) onMouseScroll(event);
            break;
        case EventMouse::MouseEventType::MOUSE_NONE:
            break;
        }
    });
}

EventListenerMouse* EventListenerMouse::clone()
{
    // Only the four callbacks and the enabled flag are carried over to the new listener.
    auto* copy = create();
    copy->onMouseDown = onMouseDown;
    copy->onMouseUp = onMouseUp;
    copy->onMouseMove = onMouseMove;
    copy->onMouseScroll = onMouseScroll;
    copy->setEnabled(isEnabled());
    return copy;
}

EventListenerAcceleration::EventListenerAcceleration() = default;

EventListenerAcceleration* EventListenerAcceleration::create(const std::function<void(Acceleration*, Event*)>& callback)
{
    auto* listener = new EventListenerAcceleration();
    if (listener->init(callback)) {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback)
{
    onAccelerationEvent = callback;
    return EventListener::init(Type::ACCELERATION, LISTENER_ID, [this](Event* event) {
        auto* accEvent = static_cast<EventAcceleration*>(event);
        // The callback receives a pointer to this local copy, so any change it makes does not
        // reach the event.
        Acceleration acc = accEvent->getAcceleration();
        if (onAccelerationEvent) onAccelerationEvent(&acc, event);
    });
}

EventListenerAcceleration* EventListenerAcceleration::clone()
{
    auto* copy = create(onAccelerationEvent);
    if (copy) copy->setEnabled(isEnabled());
    return copy;
}

} // namespace cocos2d
