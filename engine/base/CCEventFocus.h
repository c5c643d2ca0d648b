#pragma once
#include "base/CCEvent.h"

namespace cocos2d {

namespace ui {
class Widget;
}

// The keyboard focus moved from one widget to another (either may be null).
class EventFocus : public Event {
public:
    EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus);

    ui::Widget* _widgetGetFocus;
    ui::Widget* _widgetLoseFocus;
};

} // namespace cocos2d
