#pragma once
// An on/off switch: the on and off images side by side, seen through the mask's shape, slide under
// the thumb. A tap toggles it; a drag moves the images with the finger and, on release, settles on
// the side where the thumb is. Either way it slides there in 0.2 s and says VALUE_CHANGED.
#include "CCControl.h"

namespace cocos2d {
class Label;
class Sprite;

namespace extension {

class ControlSwitchSprite;

class ControlSwitch : public Control {
public:
    static ControlSwitch* create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite);
    static ControlSwitch* create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite, Label* onLabel,
                                 Label* offLabel);

    ControlSwitch();
    virtual ~ControlSwitch();
    bool initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite);
    bool initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite, Label* onLabel,
                            Label* offLabel);

    void setOn(bool isOn);
    void setOn(bool isOn, bool animated);
    bool isOn() const { return _on; }
    bool hasMoved() const { return _moved; }
    virtual void setEnabled(bool enabled) override;
    // The touch in the switch's space.
    Vec2 locationFromTouch(Touch* touch);

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;
    virtual void onTouchEnded(Touch* touch, Event* event) override;
    virtual void onTouchCancelled(Touch* touch, Event* event) override;

    ControlSwitchSprite* getSwitchSprite() const { return _switchSprite; }

protected:
    ControlSwitchSprite* _switchSprite;
    float _initialTouchXPosition;
    bool _moved;
    bool _on;
};

// What the switch shows; the slider position runs from the off position (negative) to 0 (on).
class ControlSwitchSprite : public Node {
public:
    static ControlSwitchSprite* create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                       Label* onLabel, Label* offLabel);
    bool init(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite, Label* onLabel, Label* offLabel);

    // Clamped to the off and on positions.
    void setSliderXPosition(float x);
    float getSliderXPosition() const { return _sliderXPosition; }
    float getOnPosition() const { return _onPosition; }
    float getOffPosition() const { return _offPosition; }
    void needsLayout();
    Sprite* getThumbSprite() const { return _thumbSprite; }
    Sprite* getOnSprite() const { return _onSprite; }
    Sprite* getOffSprite() const { return _offSprite; }
    virtual void setOpacity(GLubyte opacity) override;

protected:
    float _sliderXPosition = 0;
    float _onPosition = 0;
    float _offPosition = 0;
    Sprite* _maskSprite = nullptr;
    Sprite* _onSprite = nullptr;
    Sprite* _offSprite = nullptr;
    Sprite* _thumbSprite = nullptr;
    Label* _onLabel = nullptr;
    Label* _offLabel = nullptr;
};

} // namespace extension
} // namespace cocos2d
