/*
 * Maps a touch on a hue ring to a hue, and a hue to a slider position on the ring. Both sprites
 * are added to the target node rather than to this control. _startPos keeps the ring's bottom-left
 * corner for both mappings. A hue of h degrees puts the slider at h - 180 degrees from the
 * positive x axis.
 */
#include "CCControlHuePicker.h"

#include <cmath>

#include "2d/CCSprite.h"
#include "CCControlUtils.h"

namespace cocos2d {
namespace extension {

ControlHuePicker* ControlHuePicker::create(Node* target, const Vec2& pos)
{
    auto* picker = new ControlHuePicker();
    if (picker->initWithTargetAndPos(target, pos)) {
        picker->autorelease();
        return picker;
    }
    delete picker;
    return nullptr;
}

ControlHuePicker::ControlHuePicker() : _hue(0), _huePercentage(0), _background(nullptr), _slider(nullptr) {}

ControlHuePicker::~ControlHuePicker()
{
    CC_SAFE_RELEASE(_background);
    CC_SAFE_RELEASE(_slider);
}

bool ControlHuePicker::initWithTargetAndPos(Node* target, const Vec2& pos)
{
    if (!Control::init()) return false;
    setBackground(ControlUtils::addSpriteToTargetWithPosAndAnchor("huePickerBackground.png", target, pos, Vec2(0, 0)));
    setSlider(ControlUtils::addSpriteToTargetWithPosAndAnchor("colourPicker.png", target, pos, Vec2(0.5f, 0.5f)));
    if (!_background || !_slider) return false;
    // The slider starts at the middle of the ring's left edge.
    _slider->setPosition(Vec2(pos.x, pos.y + _background->getBoundingBox().size.height * 0.5f));
    _startPos = pos;
    _hue = 0;
    _huePercentage = 0;
    return true;
}

void ControlHuePicker::setBackground(Sprite* sprite)
{
    if (!partGiven(sprite, "ControlHuePicker::setBackground") || sprite == _background) return;
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_background);
    _background = sprite;
}

void ControlHuePicker::setSlider(Sprite* sprite)
{
    if (!partGiven(sprite, "ControlHuePicker::setSlider") || sprite == _slider) return;
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_slider);
    _slider = sprite;
}

void ControlHuePicker::setHue(float hue)
{
    // setHuePercentage rewrites _hue from the percentage, which keeps both fields in step.
    _hue = hue;
    setHuePercentage(hue / 360.0f);
}

void ControlHuePicker::setHuePercentage(float percentage)
{
    _huePercentage = percentage;
    _hue = percentage * 360.0f;
    if (!_background || !_slider) return;
    // The slider runs round the ring, 15 points inside its outer edge.
    const Rect box = _background->getBoundingBox();
    const float centerX = _startPos.x + box.size.width * 0.5f;
    const float centerY = _startPos.y + box.size.height * 0.5f;
    // Example: hue 90 gives 0.25 and an angle of -90 degrees; on the drawn 160-point ring, limit
    // is 65, so the slider sits 65 points below the centre.
    const float limit = box.size.width * 0.5f - 15.0f;
    const float angle = (percentage * 360.0f - 180.0f) * float(M_PI) / 180.0f;
    _slider->setPosition(Vec2(centerX + limit * std::cos(angle), centerY + limit * std::sin(angle)));
}

void ControlHuePicker::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    // A disabled picker shows its slider at half opacity.
    if (_slider) _slider->setOpacity(enabled ? 255 : 128);
}

void ControlHuePicker::updateSliderPosition(const Vec2& location)
{
    const Rect box = _background->getBoundingBox();
    const float dx = location.x - (_startPos.x + box.size.width * 0.5f);
    const float dy = location.y - (_startPos.y + box.size.height * 0.5f);
    // atan2 plus 180 yields 0..360: a touch right of the centre gives 180, one below it 90, and
    // one left of it 360.
    setHue(std::atan2(dy, dx) * 180.0f / float(M_PI) + 180.0f);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

// The ring as the picker's sheet draws it: between 59 and 80 points from (-10, 0).
bool ControlHuePicker::checkSliderPosition(const Vec2& location)
{
    const double distance = std::sqrt(std::pow(location.x + 10.0, 2) + std::pow(location.y, 2.0));
    // Example: a touch at (60, 0) is 70 points away and moves the slider; one at (-10, 30) is 30
    // away and is ignored.
    if (distance < 80 && distance > 59) {
        updateSliderPosition(location);
        return true;
    }
    return false;
}

bool ControlHuePicker::onTouchBegan(Touch* touch, Event*)
{
    // updateSliderPosition reads _background without checking it, so no touch is claimed without
    // one; onTouchMoved runs only after this returned true.
    if (!isEnabled() || !isVisible() || !_background) return false;
    return checkSliderPosition(getTouchLocation(touch));
}

// A move off the band is ignored, and the slider keeps its last position.
void ControlHuePicker::onTouchMoved(Touch* touch, Event*) { checkSliderPosition(getTouchLocation(touch)); }

} // namespace extension
} // namespace cocos2d
