#include "2d/CCAction.h"

#include "2d/CCActionInterval.h"
#include "2d/CCNode.h"
#include "base/ccMacros.h"

namespace cocos2d {

Action::Action() : _originalTarget(nullptr), _target(nullptr), _tag(Action::INVALID_TAG) {}

Action::~Action() {}

std::string Action::description() const
{
    return "<Action | Tag = " + std::to_string(_tag) + ">";
}

Action* Action::clone() const { return nullptr; }

Action* Action::reverse() const { return nullptr; }

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* aTarget) { _originalTarget = _target = aTarget; }

void Action::stop() { _target = nullptr; }

void Action::step(float dt) { CC_UNUSED_PARAM(dt); }

void Action::update(float time) { CC_UNUSED_PARAM(time); }

FiniteTimeAction* FiniteTimeAction::reverse() const { return nullptr; }

FiniteTimeAction* FiniteTimeAction::clone() const { return nullptr; }

// ---------------------------------------------------------------- Speed

Speed::Speed() : _speed(0.0f), _innerAction(nullptr) {}

Speed::~Speed() { CC_SAFE_RELEASE(_innerAction); }

Speed* Speed::create(ActionInterval* action, float speed)
{
    auto* ret = new Speed();
    if (ret->initWithAction(action, speed)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool Speed::initWithAction(ActionInterval* action, float speed)
{
    if (!action) return false;
    action->retain();
    _innerAction = action;
    _speed = speed;
    return true;
}

Speed* Speed::clone() const { return Speed::create(_innerAction->clone(), _speed); }

void Speed::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Speed::stop()
{
    _innerAction->stop();
    Action::stop();
}

void Speed::step(float dt) { _innerAction->step(dt * _speed); }

bool Speed::isDone() const { return _innerAction->isDone(); }

Speed* Speed::reverse() const { return Speed::create(_innerAction->reverse(), _speed); }

void Speed::setInnerAction(ActionInterval* action)
{
    if (_innerAction != action) {
        CC_SAFE_RETAIN(action);
        CC_SAFE_RELEASE(_innerAction);
        _innerAction = action;
    }
}

} // namespace cocos2d
