/*
 * Keeps a target node at an offset in another node's space, step by step, until that node leaves
 * its parent. The action has zero duration, but isDone stays false while the followed node is
 * held, so the action manager keeps calling step; startWithTarget records the scales and z gap
 * that step then preserves.
 */
#include "NodeFollow.h"

#include "2d/CCNode.h"

using cocos2d::Node;
using cocos2d::Vec2;

namespace {
// The followed node may have been shrunk to nothing when the action started; its scale then
// says nothing about how the offset should grow, so it counts as 1.
float usableScale(float s) { return s == 0.0f ? 1.0f : s; }
} // namespace

NodeFollow* NodeFollow::create(Node* followed, const Vec2& offset, bool removeWithFollowed, bool followZ,
                               bool followScale)
{
    auto* action = new NodeFollow();
    if (!action->init(followed, offset, removeWithFollowed, followZ, followScale)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool NodeFollow::init(Node* followed, const Vec2& offset, bool removeWithFollowed, bool followZ,
                      bool followScale)
{
    if (!initWithDuration(0)) return false;
    _followed = followed;
    if (_followed) _followed->retain();
    _offset = offset;
    _removeWithFollowed = removeWithFollowed;
    _followZ = followZ;
    _followScale = followScale;
    return true;
}

NodeFollow::~NodeFollow()
{
    if (_followed) _followed->release();
}

NodeFollow* NodeFollow::clone() const
{
    return NodeFollow::create(_followed, _offset, _removeWithFollowed, _followZ, _followScale);
}

NodeFollow* NodeFollow::reverse() const { return nullptr; }

bool NodeFollow::isDone() const { return _followed == nullptr; }

void NodeFollow::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _time = 0;
    if (!_followed) return;
    if (_followZ) _zDelta = target->getLocalZOrder() - _followed->getLocalZOrder();
    _startScaleX = _followed->getScaleX();
    _startScaleY = _followed->getScaleY();
    // Example: a target scale of 0.5 over a followed scale of 2 gives a ratio of 0.25, so when the
    // followed node grows to 4 the target is set to 1.
    _ratioX = target->getScaleX() / usableScale(_startScaleX);
    _ratioY = target->getScaleY() / usableScale(_startScaleY);
}

void NodeFollow::step(float dt)
{
    if (!_followed || !_target) return;
    if (!_followed->getParent()) {
        // Dropping the followed node makes isDone true, so the action manager removes the action.
        _followed->release();
        _followed = nullptr;
        if (_removeWithFollowed) {
            // Removing the target stops this action: nothing of it may be touched afterwards.
            _target->removeFromParentAndCleanup(true);
        }
        return;
    }
    // The position is left alone for the first steps, until 0.1 seconds have passed; the z order
    // and scale already follow.
    if (static_cast<double>(_time) >= 0.1) {
        // The offset scales with the followed node: an offset of (10, 0) recorded at scale 2
        // becomes (5, 0) at scale 1.
        Vec2 p(_offset.x * _followed->getScaleX() / usableScale(_startScaleX),
               _offset.y * _followed->getScaleY() / usableScale(_startScaleY));
        Vec2 world = _followed->convertToWorldSpace(p);
        Node* parent = _target->getParent();
        _target->setPosition(parent ? parent->convertToNodeSpace(world) : world);
    }
    if (_followZ) _target->setLocalZOrder(_zDelta + _followed->getLocalZOrder());
    if (_followScale) {
        _target->setScaleX(_followed->getScaleX() * _ratioX);
        _target->setScaleY(_followed->getScaleY() * _ratioY);
    }
    _time += dt;
}
