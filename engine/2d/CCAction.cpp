/*
 * Gives the base action its default behaviour and adds two wrappers driven each frame. The base
 * keeps a current and an original target: startWithTarget sets both and stop clears only the
 * current one, while the default clone and reverse return null and isDone reports true. Speed
 * forwards start, stop, step and isDone to an inner interval action it retains, and scales each
 * frame's delta by its factor. Follow retains a followed node and on each step moves its target so
 * that node sits at the screen's centre. It clamps that position to bounds computed once at init
 * from the world rectangle and the window size.
 */
#include "2d/CCAction.h"

#include <algorithm>

#include "2d/CCActionInterval.h"
#include "2d/CCNode.h"
#include "base/CCDirector.h"
#include "base/ccMacros.h"

namespace cocos2d {

Action::Action() : _originalTarget(nullptr), _target(nullptr), _tag(Action::INVALID_TAG) {}

Action::~Action() {}

std::string Action::description() const
{
    return "<Action | Tag = " + std::to_string(_tag) + ">";
}

// The base returns null, so a caller gets no copy unless a subclass overrides this.
Action* Action::clone() const { return nullptr; }

Action* Action::reverse() const { return nullptr; }

// True by default: an action that does not override this reports itself finished.
bool Action::isDone() const { return true; }

// Both targets are set, but stop later clears only _target, so getOriginalTarget still names the
// node after the action ends.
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
    // Deleted directly, not released: the object was never autoreleased and holds no inner action
    // yet.
    delete ret;
    return nullptr;
}

bool Speed::initWithAction(ActionInterval* action, float speed)
{
    if (!action) {
        CCLOG("Speed: the inner action is null; no action is made");
        return false;
    }
    // Retained here and released in the destructor, or when setInnerAction swaps in another
    // action.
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
    // The inner action is stopped before this one clears its own target.
    _innerAction->stop();
    Action::stop();
}

// Only the delta is scaled: with _speed 2, a 1/60 s frame advances the inner action by 1/30 s.
void Speed::step(float dt) { _innerAction->step(dt * _speed); }

bool Speed::isDone() const { return _innerAction->isDone(); }

Speed* Speed::reverse() const { return Speed::create(_innerAction->reverse(), _speed); }

void Speed::setInnerAction(ActionInterval* action)
{
    if (action == nullptr) {
        CCLOG("Speed::setInnerAction: the action is null; the current one is kept");
        return;
    }
    // The guard keeps a repeated set of the same action from touching its count. Retaining the new
    // action before releasing the old one keeps the order of the two steps correct.
    if (_innerAction != action) {
        CC_SAFE_RETAIN(action);
        CC_SAFE_RELEASE(_innerAction);
        _innerAction = action;
    }
}

// ---- Follow

Follow::Follow()
    : _followedNode(nullptr), _boundarySet(false), _boundaryFullyCovered(false), _leftBoundary(0),
      _rightBoundary(0), _topBoundary(0), _bottomBoundary(0)
{
}

Follow::~Follow() { CC_SAFE_RELEASE(_followedNode); }

Follow* Follow::create(Node* followedNode, const Rect& rect)
{
    auto* follow = new Follow();
    if (follow->initWithTarget(followedNode, rect)) {
        follow->autorelease();
        return follow;
    }
    delete follow;
    return nullptr;
}

bool Follow::initWithTarget(Node* followedNode, const Rect& rect)
{
    if (followedNode == nullptr) {
        CCLOG("Follow: the followed node is null; no action is made");
        return false;
    }
    followedNode->retain();
    _followedNode = followedNode;
    _worldRect = rect;
    // Rect::ZERO means no world bounds, and the view then follows the node anywhere.
    _boundarySet = !rect.equals(Rect::ZERO);
    _boundaryFullyCovered = false;

    // The window size is read once here, so the half-screen offset and the bounds keep the size
    // the window had at init.
    Size winSize = Director::getInstance()->getWinSize();
    _fullScreenSize = Vec2(winSize.width, winSize.height);
    _halfScreenSize = _fullScreenSize * 0.5f;

    if (_boundarySet) {
        // The bounds limit the target's position, so they are negated world edges. With a 960-wide
        // screen over a world from x 0 to 2000, left is -1040 and right is 0.
        _leftBoundary = -((rect.origin.x + rect.size.width) - _fullScreenSize.x);
        _rightBoundary = -rect.origin.x;
        _topBoundary = -rect.origin.y;
        _bottomBoundary = -((rect.origin.y + rect.size.height) - _fullScreenSize.y);
        // A world narrower (lower) than the screen: keep it centred on that axis.
        if (_rightBoundary < _leftBoundary) {
            // A world 600 wide on a 960 screen gives left 360 and right 0. Both then become 180,
            // which centres the world.
            _rightBoundary = _leftBoundary = (_leftBoundary + _rightBoundary) / 2;
        }
        if (_topBoundary < _bottomBoundary) {
            _topBoundary = _bottomBoundary = (_topBoundary + _bottomBoundary) / 2;
        }
        if (_topBoundary == _bottomBoundary && _leftBoundary == _rightBoundary) {
            // Both axes are pinned, so step returns early and leaves the target where it is.
            _boundaryFullyCovered = true;
        }
    }
    return true;
}

Follow* Follow::clone() const { return Follow::create(_followedNode, _worldRect); }

Follow* Follow::reverse() const { return clone(); }

void Follow::step(float dt)
{
    CC_UNUSED_PARAM(dt);
    if (_target == nullptr) {
        return;
    }
    // Half the screen minus the node's position puts the node at the centre. A node at (1000, 300)
    // on a 960x640 screen gives (-520, 20) before clamping.
    Vec2 position = _halfScreenSize - _followedNode->getPosition();
    if (_boundarySet) {
        if (_boundaryFullyCovered) {
            return;
        }
        position.x = std::min(std::max(position.x, _leftBoundary), _rightBoundary);
        position.y = std::min(std::max(position.y, _bottomBoundary), _topBoundary);
    }
    _target->setPosition(position);
}

// Ends when the followed node stops running.
bool Follow::isDone() const { return !_followedNode->isRunning(); }

void Follow::stop()
{
    _target = nullptr;
    Action::stop();
}

} // namespace cocos2d
