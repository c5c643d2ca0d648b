#pragma once
#include <functional>

#include "base/CCEventListener.h"

namespace cocos2d {

namespace ui {
class Widget;
}

// Hears every move of the widgets' keyboard focus: (the widget losing it, the widget getting it).
class EventListenerFocus : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerFocus* create();

    virtual bool checkAvailable() override { return onFocusChanged != nullptr; }
    virtual EventListenerFocus* clone() override;

    std::function<void(ui::Widget*, ui::Widget*)> onFocusChanged;

    EventListenerFocus();
    bool init();
};

} // namespace cocos2d
