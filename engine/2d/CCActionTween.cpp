/*
 * Builds and runs ActionTween. startWithTarget logs a warning when the target does not take
 * tweened values, then fixes _delta. update derives each value from _to and _delta and hands it to
 * updateTweenAction under _key.
 */
#include "2d/CCActionTween.h"

#include "2d/CCNode.h"
#include "base/CCConsole.h"

namespace cocos2d {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to)
{
    auto* action = new ActionTween();
    if (!action->initWithDuration(duration, key, from, to)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to)
{
    if (!ActionInterval::initWithDuration(duration)) return false;
    _key = key;
    _from = from;
    _to = to;
    return true;
}

ActionTween* ActionTween::clone() const { return create(_duration, _key, _from, _to); }

void ActionTween::startWithTarget(Node* target)
{
    if (!dynamic_cast<ActionTweenDelegate*>(target)) {
        log("ActionTween: the target of \"%s\" does not take tweened values", _key.c_str());
    }
    ActionInterval::startWithTarget(target);
    _delta = _to - _from;
}

void ActionTween::update(float dt)
{
    if (auto* delegate = dynamic_cast<ActionTweenDelegate*>(_target)) {
        // _to - _delta * (1 - dt) is _from at dt 0 and _to at dt 1. Example: from 10 to 30 at dt
        // 0.25 gives 30 - 20 * 0.75 = 15.
        delegate->updateTweenAction(_to - _delta * (1 - dt), _key);
    }
}

// Swaps the ends and keeps the key and duration.
ActionTween* ActionTween::reverse() const { return create(_duration, _key, _to, _from); }

} // namespace cocos2d
