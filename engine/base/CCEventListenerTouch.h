#pragma once
#include <functional>
#include <vector>

#include "base/CCEventListener.h"
#include "base/CCTouch.h"

namespace cocos2d {

// Touches one at a time: a touch whose began callback returns true is claimed, and only the
// claiming listener receives its moved, ended and cancelled. With swallowing, a claimed touch
// reaches no later listener.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchOneByOne* create();
    virtual ~EventListenerTouchOneByOne();

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() { return _needSwallow; }

    virtual EventListenerTouchOneByOne* clone() override;
    virtual bool checkAvailable() override;

    typedef std::function<bool(Touch*, Event*)> ccTouchBeganCallback;
    typedef std::function<void(Touch*, Event*)> ccTouchCallback;

    ccTouchBeganCallback onTouchBegan;
    ccTouchCallback onTouchMoved;
    ccTouchCallback onTouchEnded;
    ccTouchCallback onTouchCancelled;

    EventListenerTouchOneByOne();
    bool init();

private:
    std::vector<Touch*> _claimedTouches;
    bool _needSwallow;

    friend class EventDispatcher;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchAllAtOnce* create();
    virtual ~EventListenerTouchAllAtOnce();

    virtual EventListenerTouchAllAtOnce* clone() override;
    virtual bool checkAvailable() override;

    typedef std::function<void(const std::vector<Touch*>&, Event*)> ccTouchesCallback;

    ccTouchesCallback onTouchesBegan;
    ccTouchesCallback onTouchesMoved;
    ccTouchesCallback onTouchesEnded;
    ccTouchesCallback onTouchesCancelled;

    EventListenerTouchAllAtOnce();
    bool init();

private:
    friend class EventDispatcher;
};

} // namespace cocos2d
