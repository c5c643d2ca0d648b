// Resizes a node's content size over time. Resizes made by others while it runs are kept as an
// offset, so several of these (or other resizes) can work on one node together.
#pragma once

#include "2d/CCActionInterval.h"

class ContentSizeTo : public cocos2d::ActionInterval {
public:
    static ContentSizeTo* create(float duration, const cocos2d::Size& size);

    ContentSizeTo* clone() const override;
    ContentSizeTo* reverse() const override;
    void startWithTarget(cocos2d::Node* target) override;
    void update(float t) override;

private:
    cocos2d::Size _sizeDelta;
    cocos2d::Size _startSize;
    cocos2d::Size _endSize;
    cocos2d::Size _previousSize;
};
