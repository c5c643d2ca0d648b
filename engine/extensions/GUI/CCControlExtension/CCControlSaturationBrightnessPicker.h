#pragma once
// The saturation and brightness disc of the colour picker: tinted with the hue, whitened to the
// right and darkened to the bottom. A touch within the disc picks the saturation (1 at the left
// edge of its square) and the brightness (1 at the top).
#include "CCControl.h"
#include "CCControlUtils.h"

namespace cocos2d {
class Sprite;

namespace extension {

class ControlSaturationBrightnessPicker : public Control {
public:
    static ControlSaturationBrightnessPicker* create(Node* target, const Vec2& pos);
    ControlSaturationBrightnessPicker();
    virtual ~ControlSaturationBrightnessPicker();
    virtual bool initWithTargetAndPos(Node* target, const Vec2& pos);

    // Tints the disc with the hue of `hsv` at full saturation and brightness.
    virtual void updateWithHSV(HSV hsv);
    // Puts the slider where `hsv`'s saturation and brightness are.
    virtual void updateDraggerWithHSV(HSV hsv);
    virtual void setEnabled(bool enabled) override;
    float getSaturation() const { return _saturation; }
    float getBrightness() const { return _brightness; }

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;

    Sprite* getBackground() const { return _background; }
    Sprite* getOverlay() const { return _overlay; }
    Sprite* getShadow() const { return _shadow; }
    Sprite* getSlider() const { return _slider; }
    const Vec2& getStartPos() const { return _startPos; }

protected:
    void updateSliderPosition(Vec2 location);
    bool checkSliderPosition(const Vec2& location);

    float _saturation;
    float _brightness;
    Sprite* _background;
    Sprite* _overlay;
    Sprite* _shadow;
    Sprite* _slider;
    Vec2 _startPos;
    int _boxPos;
    int _boxSize;
};

} // namespace extension
} // namespace cocos2d
