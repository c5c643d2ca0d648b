#pragma once
// The hue ring of the colour picker: its sprites live in a target node (the picker's sheet); a
// touch on the ring sets the hue from the touch's angle round the ring's centre.
#include "CCControl.h"

namespace cocos2d {
class Sprite;

namespace extension {

class ControlHuePicker : public Control {
public:
    static ControlHuePicker* create(Node* target, const Vec2& pos);
    ControlHuePicker();
    virtual ~ControlHuePicker();
    virtual bool initWithTargetAndPos(Node* target, const Vec2& pos);

    // In degrees, 0..360.
    virtual void setHue(float hue);
    virtual float getHue() const { return _hue; }
    // 0..1 of a turn.
    virtual void setHuePercentage(float percentage);
    virtual float getHuePercentage() const { return _huePercentage; }
    virtual void setEnabled(bool enabled) override;

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;

    Sprite* getBackground() const { return _background; }
    void setBackground(Sprite* sprite);
    Sprite* getSlider() const { return _slider; }
    void setSlider(Sprite* sprite);
    const Vec2& getStartPos() const { return _startPos; }

protected:
    void updateSliderPosition(const Vec2& location);
    bool checkSliderPosition(const Vec2& location);

    float _hue;
    float _huePercentage;
    Sprite* _background;
    Sprite* _slider;
    Vec2 _startPos;
};

} // namespace extension
} // namespace cocos2d
