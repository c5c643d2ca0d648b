/*
 * Builds focus-change events and the listener that hears them. The listener's init wraps
 * onFocusChanged in a generic Event callback filed under one shared listener id. That callback
 * casts each event back to EventFocus and passes the widget losing focus first, then the widget
 * getting it. create and clone hand out autoreleased listeners.
 */
#include "base/CCEventFocus.h"

#include "base/CCEventListenerFocus.h"

namespace cocos2d {

EventFocus::EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus)
    : Event(Type::FOCUS), _widgetGetFocus(widgetGetFocus), _widgetLoseFocus(widgetLoseFocus)
{
}

// The same name the dispatcher files focus events under.
const std::string EventListenerFocus::LISTENER_ID = "__cc_focus_event";

EventListenerFocus::EventListenerFocus() {}

EventListenerFocus* EventListenerFocus::create()
{
    // Not yet autoreleased: a failed init must delete the object itself, as the lines below do.
    auto* ret = new EventListenerFocus();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool EventListenerFocus::init()
{
    auto listener = [this](Event* event) {
        auto* focusEvent = static_cast<EventFocus*>(event);
        if (onFocusChanged) {
            // Copy: the callback may replace itself or remove this listener.
            auto f = onFocusChanged;
            f(focusEvent->_widgetLoseFocus, focusEvent->_widgetGetFocus);
        }
    };
    // Every focus listener gets the same id, so all of them land in one group at the dispatcher.
    return EventListener::init(Type::FOCUS, LISTENER_ID, listener);
}

EventListenerFocus* EventListenerFocus::clone()
{
    // Only the callback carries over; the copy starts unregistered and paused like any freshly
    // initialised listener.
    EventListenerFocus* ret = EventListenerFocus::create();
    if (ret) ret->onFocusChanged = onFocusChanged;
    return ret;
}

} // namespace cocos2d
