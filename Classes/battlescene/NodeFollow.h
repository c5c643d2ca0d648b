// An action that keeps its node glued to another node: at an offset in the followed node's
// space, optionally keeping the z order and the scale relation it had at the start. It ends on
// the step after the followed node has lost its parent.
#pragma once

#include "2d/CCActionInterval.h"
#include "math/Vec2.h"

class NodeFollow : public cocos2d::ActionInterval {
public:
    // Retains the followed node until the action is done.
    static NodeFollow* create(cocos2d::Node* followed, const cocos2d::Vec2& offset, bool removeWithFollowed,
                              bool followZ, bool followScale);

    ~NodeFollow() override;

    NodeFollow* clone() const override;
    NodeFollow* reverse() const override;
    bool isDone() const override;
    void startWithTarget(cocos2d::Node* target) override;
    void step(float dt) override;

    cocos2d::Node* getFollowed() const { return _followed; }

protected:
    NodeFollow() = default;
    bool init(cocos2d::Node* followed, const cocos2d::Vec2& offset, bool removeWithFollowed, bool followZ,
              bool followScale);

    cocos2d::Node* _followed = nullptr;
    cocos2d::Vec2 _offset;
    float _time = 0;
    bool _removeWithFollowed = false;
    bool _followZ = false;
    int32_t _zDelta = 0;
    bool _followScale = false;
    float _startScaleX = 1;
    float _startScaleY = 1;
    float _ratioX = 1;
    float _ratioY = 1;
};
