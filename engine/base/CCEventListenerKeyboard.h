/*
 * Declares the keyboard listener. Its init folds both key callbacks into one Event handler that
 * picks one by the event's pressed flag. checkAvailable demands at least one of them.
 */
#pragma once
#include <functional>

#include "base/CCEventKeyboard.h"
#include "base/CCEventListener.h"

namespace cocos2d {

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerKeyboard* create();

    virtual EventListenerKeyboard* clone() override;
    virtual bool checkAvailable() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard();
    bool init();
};

} // namespace cocos2d
