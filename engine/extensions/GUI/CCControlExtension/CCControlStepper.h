#pragma once
// A stepper: a minus and a plus part side by side. A touch on a part steps the value once on its
// release and, held, repeats: every 0.15 s after a first 0.45 s, each third tick at first and each
// tick after twelve. The value stays within the minimum and maximum, or wraps round when asked.
#include "CCControl.h"

namespace cocos2d {
class Label;
class Sprite;

namespace extension {

class ControlStepper : public Control {
public:
    enum class Part { MINUS, PLUS, NONE };

    static ControlStepper* create(Sprite* minusSprite, Sprite* plusSprite);
    ControlStepper();
    virtual ~ControlStepper();
    bool initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite);

    virtual void setWraps(bool wraps);
    virtual void setMinimumValue(double minimumValue);
    virtual void setMaximumValue(double maximumValue);
    virtual void setValue(double value);
    virtual double getValue() const { return _value; }
    virtual void setStepValue(double stepValue);
    virtual void setValueWithSendingEvent(double value, bool send);
    virtual bool isContinuous() const { return _continuous; }
    void update(float dt) override;
    void updateLayoutUsingTouchLocation(const Vec2& location);
    void startAutorepeat();
    void stopAutorepeat();

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;
    virtual void onTouchEnded(Touch* touch, Event* event) override;

    Sprite* getMinusSprite() const { return _minusSprite; }
    void setMinusSprite(Sprite* sprite);
    Sprite* getPlusSprite() const { return _plusSprite; }
    void setPlusSprite(Sprite* sprite);
    Label* getMinusLabel() const { return _minusLabel; }
    void setMinusLabel(Label* label);
    Label* getPlusLabel() const { return _plusLabel; }
    void setPlusLabel(Label* label);

protected:
    double _value;
    bool _continuous;
    bool _autorepeat;
    bool _wraps;
    double _minimumValue;
    double _maximumValue;
    double _stepValue;
    bool _touchInsideFlag;
    Part _touchedPart;
    int _autorepeatCount;
    Sprite* _minusSprite;
    Sprite* _plusSprite;
    Label* _minusLabel;
    Label* _plusLabel;
};

} // namespace extension
} // namespace cocos2d
