// A jump by a distance that also turns the node along its path, so that artwork pointing along
// +x faces the direction of motion (flying arrows). Moves made by others during the jump are
// kept, as with the engine's jump.
#pragma once

#include "2d/CCActionInterval.h"
#include "math/Vec2.h"

class JumpAndRotateBy : public cocos2d::ActionInterval {
public:
    // The delta, height and jumps are taken only when jumps is 0 or more; otherwise the action
    // stands still for its duration.
    static JumpAndRotateBy* create(float duration, const cocos2d::Vec2& delta, float height, int jumps);

    ~JumpAndRotateBy() override = default;

    JumpAndRotateBy* clone() const override;
    JumpAndRotateBy* reverse() const override;
    void startWithTarget(cocos2d::Node* target) override;
    void update(float t) override;

    // The rotation in degrees (clockwise) that faces a node along the move (dx, dy).
    static float headingDegrees(float dx, float dy);

protected:
    JumpAndRotateBy() = default;
    bool init(float duration, const cocos2d::Vec2& delta, float height, int jumps);

    float _startRotation = 0;
    cocos2d::Vec2 _startPosition;
    cocos2d::Vec2 _delta;
    float _height = 0;
    int32_t _jumps = 0;
    cocos2d::Vec2 _previousPosition;
};
