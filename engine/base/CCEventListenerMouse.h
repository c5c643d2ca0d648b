/*
 * Declares the mouse listener under one shared id, with one callback per kind of mouse event.
 * checkAvailable returns true unconditionally, so a listener with every callback unset is still
 * accepted for adding.
 */
#pragma once
#include <functional>
#include <string>

#include "base/CCEventListener.h"
#include "base/CCEventMouse.h"

namespace cocos2d {

// Hears mouse events: one callback per kind, each optional.
class EventListenerMouse : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerMouse* create();

    EventListenerMouse* clone() override;
    bool checkAvailable() override { return true; }

    std::function<void(Event*)> onMouseDown;
    std::function<void(Event*)> onMouseUp;
    std::function<void(Event*)> onMouseMove;
    std::function<void(Event*)> onMouseScroll;

    EventListenerMouse();
    bool init();
};

} // namespace cocos2d
