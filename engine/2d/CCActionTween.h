#pragma once
// Tweens a named property of its target from one value to another: each step calls the target's
// updateTweenAction(value, key). The target must be an ActionTweenDelegate (the extension scroll
// view is one, for "zoomScale"); on any other node the action runs its time and changes nothing.
#include <string>

#include "2d/CCActionInterval.h"

namespace cocos2d {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() {}
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    bool initWithDuration(float duration, const std::string& key, float from, float to);

    virtual void startWithTarget(Node* target) override;
    virtual void update(float dt) override;
    virtual ActionTween* reverse() const override;
    virtual ActionTween* clone() const override;

protected:
    ActionTween() : _from(0), _to(0), _delta(0) {}

    std::string _key;
    float _from;
    float _to;
    float _delta;
};

} // namespace cocos2d
