#pragma once
#include <functional>
#include <string>

#include "base/CCEventListener.h"

namespace cocos2d {

class EventCustom;

// Hears the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    virtual bool checkAvailable() override;
    virtual EventListenerCustom* clone() override;

    // The name of the events it hears.
    const std::string& getEventName() const { return _listenerID; }

    EventListenerCustom();
    bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);

protected:
    std::function<void(EventCustom*)> _onCustomEvent;
};

} // namespace cocos2d
