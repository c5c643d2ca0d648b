/*
 * Moves a node along parabolic hops over a straight delta and turns it along its path.
 * startWithTarget records the start, and each update places the node for progress t, shifting the
 * start by any move others made meanwhile, then sets the rotation from the step just taken.
 */
#include "JumpAndRotateBy.h"

#include <cmath>

#include "2d/CCNode.h"

using cocos2d::Node;
using cocos2d::Vec2;

JumpAndRotateBy* JumpAndRotateBy::create(float duration, const Vec2& delta, float height, int jumps)
{
    auto* action = new JumpAndRotateBy();
    action->init(duration, delta, height, jumps);
    action->autorelease();
    return action;
}

bool JumpAndRotateBy::init(float duration, const Vec2& delta, float height, int jumps)
{
    if (!initWithDuration(duration) || jumps < 0) return false;
    _delta = delta;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpAndRotateBy* JumpAndRotateBy::clone() const { return create(_duration, _delta, _height, _jumps); }

JumpAndRotateBy* JumpAndRotateBy::reverse() const
{
    return create(_duration, Vec2(-_delta.x, -_delta.y), _height, _jumps);
}

void JumpAndRotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target->getPosition();
    _startRotation = 0;
}

float JumpAndRotateBy::headingDegrees(float dx, float dy)
{
    // atan2 of (x, y) measures from +y toward +x, which is the engine's clockwise rotation plus 90.
    float product = std::atan2(dx, dy) * 180.0f;
    // A move (1, 0) gives 90 − 90 = 0; a move straight up (0, 1) gives 0 − 90 = −90.
    return static_cast<float>(product / 3.14159265 - 90.0);
}

void JumpAndRotateBy::update(float t)
{
    if (t <= 0 || !_target) return;
    // With 2 jumps, t = 0.25 gives frac 0.5, the peak of 4·frac·(1 − frac), and t = 0.5 gives frac
    // 0, back on the straight line.
    float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    float x = _delta.x * t;

    Vec2 current = _target->getPosition();
    _startPosition = _startPosition + (current - _previousPosition);
    Vec2 next = _startPosition + Vec2(x, y);
    _target->setPosition(next);

    float product = std::atan2(next.x - _previousPosition.x, next.y - _previousPosition.y) * 180.0f;
    _target->setRotation(static_cast<float>(_startRotation + (product / 3.14159265 - 90.0)));
    _previousPosition = next;
}
