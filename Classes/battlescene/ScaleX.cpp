/*
 * A never-ending interval action that moves its node's horizontal scale towards a public goal each
 * frame. startWithTarget seeds the goal with the current scale, so the node stays still until the
 * owner writes a new goal.
 */
#include "ScaleX.h"

#include "2d/CCNode.h"

using namespace cocos2d;

ScaleX* ScaleX::createWithSpeed(float speed)
{
    auto* action = new ScaleX();
    action->initWithDuration(0);
    action->speed = speed;
    action->autorelease();
    return action;
}

ScaleX* ScaleX::clone() const { return createWithSpeed(speed); }

ScaleX* ScaleX::reverse() const { return nullptr; }

bool ScaleX::isDone() const { return false; }

void ScaleX::startWithTarget(Node* node)
{
    ActionInterval::startWithTarget(node);
    target = node ? node->getScaleX() : 0.0f;
}

void ScaleX::step(float dt)
{
    if (!_target) return;
    float current = _target->getScaleX();
    // Exact equality ends the step early; the clamps below land the scale exactly on the goal, so
    // this check holds once the goal is reached.
    if (current == target) return;
    if (target > current) {
        current += dt * speed;
        if (current > target) current = target;
    } else {
        current -= dt * speed;
        if (current < target) current = target;
    }
    _target->setScaleX(current);
}
