/*
 * Declares the touch event: one phase code and the touches it carries, with room reserved for
 * MAX_TOUCHES. GLViewProtocol, a friend, may set the private fields directly as well as through
 * the setters.
 */
#pragma once
#include <vector>

#include "base/CCEvent.h"
#include "base/CCTouch.h"

namespace cocos2d {

#define TOUCH_PERF_DEBUG 0

class EventTouch : public Event {
public:
    static constexpr int MAX_TOUCHES = 15;

    enum class EventCode {
        BEGAN,
        MOVED,
        ENDED,
        CANCELLED
    };

    EventTouch();

    EventCode getEventCode() const { return _eventCode; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }
    // Copies the vector of pointers, not the Touch objects they point to.
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode;
    std::vector<Touch*> _touches;

    friend class GLViewProtocol;
};

} // namespace cocos2d
