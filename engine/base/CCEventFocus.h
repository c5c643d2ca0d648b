#pragma once
#include <functional>
#include <string>

#include "base/CCEvent.h"
#include "base/CCEventListener.h"

namespace cocos2d {

namespace ui {
class Widget;
}

// The focus moved from one widget to another (either may be null).
class EventFocus : public Event {
public:
    EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus)
        : Event(Type::FOCUS), _widgetLoseFocus(widgetLoseFocus), _widgetGetFocus(widgetGetFocus)
    {
    }
    ui::Widget* getWidgetLoseFocus() const { return _widgetLoseFocus; }
    ui::Widget* getWidgetGetFocus() const { return _widgetGetFocus; }

private:
    ui::Widget* _widgetLoseFocus;
    ui::Widget* _widgetGetFocus;
};

// Hears focus changes: onFocusChanged(widget that lost the focus, widget that got it).
class EventListenerFocus : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerFocus* create();

    EventListenerFocus* clone() override;
    // Needs its callback.
    bool checkAvailable() override { return static_cast<bool>(onFocusChanged); }

    std::function<void(ui::Widget*, ui::Widget*)> onFocusChanged;

    EventListenerFocus();
    bool init();
};

} // namespace cocos2d
