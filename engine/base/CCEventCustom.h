/*
 * An event identified by a name, which dispatch also uses as its listener ID, carrying an untyped
 * user data pointer that it stores as given.
 */
#pragma once
#include <string>

#include "base/CCEvent.h"

namespace cocos2d {

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName);

    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    const std::string& getEventName() const { return _eventName; }

protected:
    void* _userData;
    std::string _eventName;
};

} // namespace cocos2d
