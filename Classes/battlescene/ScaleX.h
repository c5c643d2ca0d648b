#pragma once
// Stretches a node horizontally towards a goal at a constant speed. The owner moves the goal
// (`target`) whenever it likes while the action runs; the action never finishes by itself.
#include "2d/CCActionInterval.h"

class ScaleX : public cocos2d::ActionInterval {
public:
    // Speed in scale units per second; the goal starts at 0 and becomes the node's scale X when
    // the action starts.
    static ScaleX* createWithSpeed(float speed);

    ScaleX* clone() const override;
    // There is no way back from a moving goal.
    ScaleX* reverse() const override;
    bool isDone() const override;
    void startWithTarget(cocos2d::Node* node) override;
    // Moves the scale by dt x speed towards the goal and stops exactly on it.
    void step(float dt) override;

    // The horizontal scale to reach; written directly by the owner.
    float target = 0;
    float speed = 0;

protected:
    ScaleX() = default;
};
