/*
 * A rotary knob made of a track, a ProgressTimer filled to the value, and a thumb sprite rotated
 * to match. A touch inside a circle round the timer's position begins a drag. Each move adds the
 * signed angle swept since the last touch, as a fraction of a turn times the range, through
 * setValue, which clamps the value and updates both sprites. The thumb is grey while held and
 * white after release.
 */
#include "CCControlPotentiometer.h"

#include <algorithm>
#include <cmath>

#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"

namespace cocos2d {
namespace extension {

ControlPotentiometer* ControlPotentiometer::create(const std::string& backgroundFile, const std::string& progressFile,
                                                   const std::string& thumbFile)
{
    Sprite* track = Sprite::create(backgroundFile);
    Sprite* thumb = Sprite::create(thumbFile);
    Sprite* progress = Sprite::create(progressFile);
    // Sprite::create gives autoreleased sprites; no knob is made if any file fails to load.
    if (!track || !thumb || !progress) return nullptr;
    auto* knob = new ControlPotentiometer();
    if (knob->initWithTrackSprite_ProgressTimer_ThumbSprite(track, ProgressTimer::create(progress), thumb)) {
        knob->autorelease();
        return knob;
    }
    delete knob;
    return nullptr;
}

ControlPotentiometer::ControlPotentiometer()
    : _thumbSprite(nullptr), _progressTimer(nullptr), _value(0), _minimumValue(0), _maximumValue(0)
{
}

ControlPotentiometer::~ControlPotentiometer()
{
    CC_SAFE_RELEASE(_thumbSprite);
    CC_SAFE_RELEASE(_progressTimer);
}

bool ControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* trackSprite, ProgressTimer* progressTimer,
                                                                       Sprite* thumbSprite)
{
    // The null checks also catch a failed ProgressTimer::create.
    if (!trackSprite || !progressTimer || !thumbSprite || !Control::init()) return false;
    setProgressTimer(progressTimer);
    setThumbSprite(thumbSprite);
    // The thumb is centred on the timer, the same point potentiometerMoved measures angles round.
    thumbSprite->setPosition(progressTimer->getPosition());
    addChild(thumbSprite, 2);
    addChild(progressTimer, 1);
    addChild(trackSprite);
    setContentSize(trackSprite->getContentSize());
    _minimumValue = 0.0f;
    _maximumValue = 1.0f;
    // This runs after the 0..1 range is set, so the percent below has a nonzero divisor; it also
    // sends VALUE_CHANGED once during init.
    setValue(_minimumValue);
    return true;
}

void ControlPotentiometer::setThumbSprite(Sprite* sprite)
{
    if (!partGiven(sprite, "ControlPotentiometer::setThumbSprite") || sprite == _thumbSprite) return;
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_thumbSprite);
    _thumbSprite = sprite;
}

void ControlPotentiometer::setProgressTimer(ProgressTimer* timer)
{
    if (!partGiven(timer, "ControlPotentiometer::setProgressTimer") || timer == _progressTimer) return;
    CC_SAFE_RETAIN(timer);
    CC_SAFE_RELEASE(_progressTimer);
    _progressTimer = timer;
}

void ControlPotentiometer::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_thumbSprite) _thumbSprite->setOpacity(enabled ? 255 : 128);
}

void ControlPotentiometer::setValue(float value)
{
    // NaN is the only value unequal to itself, so a NaN input keeps the current value.
    if (value != value) value = _value;
    value = std::max(_minimumValue, std::min(value, _maximumValue));
    _value = value;
    // Example: range 0..1 and value 0.25 give 25 percent of fill and a 90-degree thumb rotation.
    const float percent = (value - _minimumValue) / (_maximumValue - _minimumValue);
    if (_progressTimer) _progressTimer->setPercentage(percent * 100.0f);
    if (_thumbSprite) _thumbSprite->setRotation(percent * 360.0f);
    // Sent on every call, even when the value is unchanged.
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlPotentiometer::setMinimumValue(float minimumValue)
{
    _minimumValue = minimumValue;
    // Keeps min below max: min 5 with max 1 moves max to 6, and the value then goes to the new
    // maximum.
    if (_minimumValue >= _maximumValue) _maximumValue = _minimumValue + 1.0f;
    setValue(_maximumValue);
}

void ControlPotentiometer::setMaximumValue(float maximumValue)
{
    _maximumValue = maximumValue;
    // Mirror of setMinimumValue: max 0 with min 3 moves min to -1, and the value goes to the new
    // minimum.
    if (_maximumValue <= _minimumValue) _minimumValue = _maximumValue - 1.0f;
    setValue(_minimumValue);
}

bool ControlPotentiometer::isTouchInside(Touch* touch)
{
    if (!_progressTimer) return false;
    const float distance = distanceBetweenPointAndPoint(_progressTimer->getPosition(), getTouchLocation(touch));
    // Example: a 100 x 80 knob takes touches less than 40 points from the timer's position.
    return distance < std::min(getContentSize().width / 2, getContentSize().height / 2);
}

bool ControlPotentiometer::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    // The first move measures its angle from this touch-down point.
    _previousLocation = getTouchLocation(touch);
    potentiometerBegan(_previousLocation);
    return true;
}

void ControlPotentiometer::onTouchMoved(Touch* touch, Event*) { potentiometerMoved(getTouchLocation(touch)); }

void ControlPotentiometer::onTouchEnded(Touch*, Event*) { potentiometerEnded(Vec2::ZERO); }

float ControlPotentiometer::distanceBetweenPointAndPoint(const Vec2& point1, const Vec2& point2)
{
    const float dx = point1.x - point2.x;
    const float dy = point1.y - point2.y;
    return std::sqrt(dx * dx + dy * dy);
}

float ControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(const Vec2& beginLineA,
                                                                                             const Vec2& endLineA,
                                                                                             const Vec2& beginLineB,
                                                                                             const Vec2& endLineB)
{
    const float a = endLineA.x - beginLineA.x;
    const float b = endLineA.y - beginLineA.y;
    const float c = endLineB.x - beginLineB.x;
    const float d = endLineB.y - beginLineB.y;
    // atan2 takes x first here, so each term is a bearing measured clockwise from straight up; the
    // result is A's bearing minus B's, positive when A lies clockwise of B.
    return (std::atan2(a, b) - std::atan2(c, d)) * 180.0f / float(M_PI);
}

void ControlPotentiometer::potentiometerBegan(const Vec2&)
{
    setSelected(true);
    _thumbSprite->setColor(Color3B::GRAY);
}

void ControlPotentiometer::potentiometerMoved(const Vec2& location)
{
    const Vec2 centre = _progressTimer->getPosition();
    float angle = angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(centre, location, centre, _previousLocation);
    // Crossing twelve o'clock takes the short way round.
    if (angle > 180) angle -= 360;
    else if (angle < -180) angle += 360;
    // Example: a previous bearing of 350 and a new one of 10 give -340, which wraps to +20, so on
    // range 0..1 the value rises by 20 / 360, about 0.056.
    setValue(_value + angle / 360.0f * (_maximumValue - _minimumValue));
    _previousLocation = location;
}

void ControlPotentiometer::potentiometerEnded(const Vec2&)
{
    _thumbSprite->setColor(Color3B::WHITE);
    setSelected(false);
}

} // namespace extension
} // namespace cocos2d
