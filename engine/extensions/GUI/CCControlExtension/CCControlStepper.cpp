/*
 * Shows a minus and a plus sprite side by side, each with a text label, and steps a double value
 * between a minimum and a maximum. A touch picks a half in updateLayoutUsingTouchLocation, which
 * also shades it. While held, an optional scheduled update repeats the step, slowly at first and
 * then on every tick. On release inside, one more step is applied. Every change goes through
 * setValueWithSendingEvent. It clamps the value or wraps it to the other end, greys a label whose
 * end is reached (unless wrapping) and sends VALUE_CHANGED when asked.
 */
#include "CCControlStepper.h"

#include <climits>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "CCControlUtils.h"

namespace cocos2d {
namespace extension {

namespace {
const char* const kLabelFont = "CourierNewPSMT";
const Color3B kLabelColorEnabled(55, 55, 55);
const Color3B kLabelColorDisabled(147, 147, 147);
// Seconds between autorepeat ticks; the first tick waits three times this.
const float kAutorepeatDeltaTime = 0.15f;
// Ticks before autorepeat steps on every tick instead of every third.
const int kAutorepeatIncreaseTimeIncrement = 12;

template <class T>
void replace(T*& slot, T* value)
{
    // Same pointer returns early. Otherwise the new object is retained before the old one is
    // released.
    if (slot == value) return;
    CC_SAFE_RETAIN(value);
    CC_SAFE_RELEASE(slot);
    slot = value;
}
} // namespace

ControlStepper* ControlStepper::create(Sprite* minusSprite, Sprite* plusSprite)
{
    auto* stepper = new ControlStepper();
    if (stepper->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite)) {
        stepper->autorelease();
        return stepper;
    }
    delete stepper;
    return nullptr;
}

ControlStepper::ControlStepper()
    : _value(0), _continuous(false), _autorepeat(false), _wraps(false), _minimumValue(0), _maximumValue(0), _stepValue(0),
      _touchInsideFlag(false), _touchedPart(Part::NONE), _autorepeatCount(0), _minusSprite(nullptr), _plusSprite(nullptr),
      _minusLabel(nullptr), _plusLabel(nullptr)
{
}

ControlStepper::~ControlStepper()
{
    // Stops the autorepeat callback before the parts it touches are released.
    unscheduleAllSelectors();
    CC_SAFE_RELEASE(_minusSprite);
    CC_SAFE_RELEASE(_plusSprite);
    CC_SAFE_RELEASE(_minusLabel);
    CC_SAFE_RELEASE(_plusLabel);
}

bool ControlStepper::initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite)
{
    if (!minusSprite || !plusSprite || !Control::init()) return false;
    _autorepeat = true;
    _continuous = true;
    _minimumValue = 0;
    _maximumValue = 100;
    _value = 0;
    _stepValue = 1;
    _wraps = false;
    ignoreAnchorPointForPosition(false);

    const Size minusSize = minusSprite->getContentSize();
    const Size plusSize = plusSprite->getContentSize();
    setMinusSprite(minusSprite);
    minusSprite->setPosition(Vec2(minusSize.width / 2, minusSize.height / 2));
    addChild(minusSprite);
    setMinusLabel(Label::createWithSystemFont("-", kLabelFont, 40));
    // The value starts at the minimum, so minus starts greyed and plus does not.
    _minusLabel->setColor(kLabelColorDisabled);
    _minusLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _minusLabel->setPosition(Vec2(minusSize.width / 2, minusSize.height / 2));
    minusSprite->addChild(_minusLabel);

    setPlusSprite(plusSprite);
    // Plus sits just right of minus; the minus width is later the dividing x for touches.
    plusSprite->setPosition(Vec2(minusSize.width + plusSize.width / 2, minusSize.height / 2));
    addChild(plusSprite);
    setPlusLabel(Label::createWithSystemFont("+", kLabelFont, 40));
    _plusLabel->setColor(kLabelColorEnabled);
    _plusLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _plusLabel->setPosition(Vec2(plusSize.width / 2, plusSize.height / 2));
    plusSprite->addChild(_plusLabel);

    const Rect box = ControlUtils::RectUnion(minusSprite->getBoundingBox(), plusSprite->getBoundingBox());
    // The width is the sum of both widths; the height is taken from the union of both boxes.
    setContentSize(Size(minusSize.width + plusSize.width, box.size.height));
    return true;
}

void ControlStepper::setMinusSprite(Sprite* sprite)
{
    if (partGiven(sprite, "ControlStepper::setMinusSprite")) replace(_minusSprite, sprite);
}
void ControlStepper::setPlusSprite(Sprite* sprite)
{
    if (partGiven(sprite, "ControlStepper::setPlusSprite")) replace(_plusSprite, sprite);
}
void ControlStepper::setMinusLabel(Label* label)
{
    if (partGiven(label, "ControlStepper::setMinusLabel")) replace(_minusLabel, label);
}
void ControlStepper::setPlusLabel(Label* label)
{
    if (partGiven(label, "ControlStepper::setPlusLabel")) replace(_plusLabel, label);
}

void ControlStepper::setWraps(bool wraps)
{
    _wraps = wraps;
    // While wrapping, neither end blocks a step, so both labels show as enabled. Turning wrapping
    // off lets setValue recolour them.
    if (_wraps) {
        if (_minusLabel) _minusLabel->setColor(kLabelColorEnabled);
        if (_plusLabel) _plusLabel->setColor(kLabelColorEnabled);
    }
    setValue(_value);
}

// A minimum not below the maximum (or a maximum not above the minimum, or a step that is not
// positive) is refused: the stepper keeps what it had.
void ControlStepper::setMinimumValue(double minimumValue)
{
    if (!(minimumValue < _maximumValue)) return;
    _minimumValue = minimumValue;
    setValue(_value);
}

void ControlStepper::setMaximumValue(double maximumValue)
{
    if (!(maximumValue > _minimumValue)) return;
    _maximumValue = maximumValue;
    setValue(_value);
}

void ControlStepper::setStepValue(double stepValue)
{
    if (!(stepValue > 0)) return;
    _stepValue = stepValue;
}

void ControlStepper::setValue(double value) { setValueWithSendingEvent(value, true); }

void ControlStepper::setValueWithSendingEvent(double value, bool send)
{
    if (value != value) value = _value;
    // A value past an end jumps to the far end when wrapping, not by the overshoot. Example: range
    // 0..100 with wrapping, and 0 minus 1 gives 100.
    if (value < _minimumValue) value = _wraps ? _maximumValue : _minimumValue;
    else if (value > _maximumValue) value = _wraps ? _minimumValue : _maximumValue;
    _value = value;
    if (!_wraps) {
        if (_minusLabel) _minusLabel->setColor(value == _minimumValue ? kLabelColorDisabled : kLabelColorEnabled);
        if (_plusLabel) _plusLabel->setColor(value == _maximumValue ? kLabelColorDisabled : kLabelColorEnabled);
    }
    if (send) sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlStepper::startAutorepeat()
{
    // Starts at -1 so the first tick counts as 0 and steps.
    _autorepeatCount = -1;
    schedule(static_cast<SEL_SCHEDULE>(&ControlStepper::update), kAutorepeatDeltaTime, CC_REPEAT_FOREVER,
             kAutorepeatDeltaTime * 3);
}

void ControlStepper::stopAutorepeat() { unschedule(static_cast<SEL_SCHEDULE>(&ControlStepper::update)); }

void ControlStepper::update(float)
{
    ++_autorepeatCount;
    // Example: ticks 0, 3, 6 and 9 step, and from tick 12 on every tick steps. With 0.15 s ticks
    // after a 0.45 s delay, that is a step every 0.45 s, then every 0.15 s.
    if (_autorepeatCount < kAutorepeatIncreaseTimeIncrement && _autorepeatCount % 3 != 0) return;
    // When _continuous is off, repeated steps change the value without sending events.
    if (_touchedPart == Part::MINUS) setValueWithSendingEvent(_value - _stepValue, _continuous);
    else if (_touchedPart == Part::PLUS) setValueWithSendingEvent(_value + _stepValue, _continuous);
}

void ControlStepper::updateLayoutUsingTouchLocation(const Vec2& location)
{
    const float minusWidth = _minusSprite->getContentSize().width;
    // A half is chosen only while the value can still move that way, even when wrapping. At an end
    // the touched part is NONE and autorepeat steps nothing.
    if (location.x < minusWidth && _value > _minimumValue) {
        _touchedPart = Part::MINUS;
        _minusSprite->setColor(Color3B::GRAY);
        _plusSprite->setColor(Color3B::WHITE);
    } else if (location.x >= minusWidth && _value < _maximumValue) {
        _touchedPart = Part::PLUS;
        _minusSprite->setColor(Color3B::WHITE);
        _plusSprite->setColor(Color3B::GRAY);
    } else {
        _touchedPart = Part::NONE;
        _minusSprite->setColor(Color3B::WHITE);
        _plusSprite->setColor(Color3B::WHITE);
    }
}

bool ControlStepper::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    _touchInsideFlag = true;
    if (_autorepeat) startAutorepeat();
    return true;
}

void ControlStepper::onTouchMoved(Touch* touch, Event*)
{
    if (isTouchInside(touch)) {
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        // Coming back inside restarts autorepeat with a fresh delay and count.
        if (!_touchInsideFlag) {
            _touchInsideFlag = true;
            if (_autorepeat) startAutorepeat();
        }
    } else {
        // Leaving the control drops the part and stops autorepeat; the touch stays tracked.
        _touchInsideFlag = false;
        _touchedPart = Part::NONE;
        _minusSprite->setColor(Color3B::WHITE);
        _plusSprite->setColor(Color3B::WHITE);
        if (_autorepeat) stopAutorepeat();
    }
}

void ControlStepper::onTouchEnded(Touch* touch, Event*)
{
    _minusSprite->setColor(Color3B::WHITE);
    _plusSprite->setColor(Color3B::WHITE);
    if (_autorepeat) stopAutorepeat();
    if (isTouchInside(touch)) {
        const Vec2 location = getTouchLocation(touch);
        // Release inside always adds one step by the x side, whatever _touchedPart was. So a held
        // press gives its repeated steps plus this one.
        setValue(_value + (location.x < _minusSprite->getContentSize().width ? -_stepValue : _stepValue));
    }
}

} // namespace extension
} // namespace cocos2d
