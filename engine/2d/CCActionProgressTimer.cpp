/*
 * Implements two interval actions that move a ProgressTimer's percentage in a straight line.
 * create builds each action and autoreleases it. startWithTarget fixes the start value, and each
 * update writes _from + (_to - _from) * time to the target. ProgressTo reads its start from the
 * timer at start time, so the same action can run again from wherever the timer now stands.
 * ProgressFromTo fixes both ends at creation, and that is what lets reverse just swap them.
 */
#include "2d/CCActionProgressTimer.h"

#include "2d/CCProgressTimer.h"

namespace cocos2d {

namespace {

// Hands a new action to autorelease when its init succeeded. Otherwise it deletes the action and
// answers null, so create never returns a half-built action.
template <class T>
T* autoreleased(T* action, bool ok)
{
    if (ok) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

} // namespace

ProgressTo* ProgressTo::create(float duration, float percent)
{
    auto* action = new ProgressTo();
    return autoreleased(action, action->initWithDuration(duration, percent));
}

bool ProgressTo::initWithDuration(float duration, float percent)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _to = percent;
    return true;
}

ProgressTo* ProgressTo::clone() const { return ProgressTo::create(_duration, _to); }

ProgressTo* ProgressTo::reverse() const { return nullptr; }

void ProgressTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    // A target that is not a ProgressTimer starts from 0, and update then has nothing to move on
    // it.
    _from = timer ? timer->getPercentage() : 0;
    // A full timer starts over from empty.
    if (_from == 100) {
        _from = 0;
    }
}

void ProgressTo::update(float time)
{
    // Run on anything but a ProgressTimer, the action simply has nothing to move.
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) {
        // Example: _from 20, _to 80 and time 0.5 give 20 + 60 * 0.5 = 50.
        timer->setPercentage(_from + (_to - _from) * time);
    }
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage)
{
    auto* action = new ProgressFromTo();
    return autoreleased(action, action->initWithDuration(duration, fromPercentage, toPercentage));
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage)
{
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _from = fromPercentage;
    _to = toPercentage;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const { return ProgressFromTo::create(_duration, _from, _to); }

// Reverse runs the same duration back from _to to _from.
ProgressFromTo* ProgressFromTo::reverse() const { return ProgressFromTo::create(_duration, _to, _from); }

void ProgressFromTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

void ProgressFromTo::update(float time)
{
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target)) {
        timer->setPercentage(_from + (_to - _from) * time);
    }
}

} // namespace cocos2d
