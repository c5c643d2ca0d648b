// A horizontal gauge of 62 x 10 points centred on its origin: a background, a fill whose width
// follows value / maximum (never below a fifth while shown), and optionally a trail that follows
// the fill with a delay.
#pragma once

#include <cstdint>

#include "2d/CCNode.h"
#include "extensions/GUI/CCScale9Sprite.h"

class HPBar : public cocos2d::Node {
public:
    static HPBar* createWithImageName(const char* image, bool trail);
    bool initWithImageName(const char* image, bool trail);
    // A maximum of 0 or less keeps the previous one.
    void setValue(int64_t value, int64_t max);

    int64_t getValue() const { return _value; }
    int64_t getMax() const { return _max; }
    cocos2d::extension::Scale9Sprite* getBackground() const { return _background; }
    cocos2d::extension::Scale9Sprite* getFill() const { return _fill; }
    cocos2d::extension::Scale9Sprite* getTrail() const { return _trail; }

    static constexpr float kWidth = 62;
    static constexpr float kHeight = 10;

private:
    int64_t _value = 0;
    int64_t _max = 100;
    cocos2d::extension::Scale9Sprite* _background = nullptr;
    cocos2d::extension::Scale9Sprite* _fill = nullptr;
    cocos2d::extension::Scale9Sprite* _trail = nullptr;
};
