#pragma once
#include <functional>
#include <string>

#include "base/CCEvent.h"
#include "base/CCEventListener.h"
#include "base/ccTypes.h"

namespace cocos2d {

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}
    const Acceleration& getAcceleration() const { return _acc; }

private:
    Acceleration _acc;
};

// Hears accelerometer readings. Linux has no accelerometer, so none arrive from the device; an
// event dispatched by hand reaches the listener as anywhere else.
class EventListenerAcceleration : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);

    EventListenerAcceleration* clone() override;
    // Needs its callback.
    bool checkAvailable() override { return static_cast<bool>(onAccelerationEvent); }

    std::function<void(Acceleration*, Event*)> onAccelerationEvent;

    EventListenerAcceleration();
    bool init(const std::function<void(Acceleration*, Event*)>& callback);
};

} // namespace cocos2d
