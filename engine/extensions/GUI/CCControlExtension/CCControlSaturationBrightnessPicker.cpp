/*
 * Shows a colour disc made of four sprites added to the caller's target, not to the picker, and
 * turns a touch on the disc into a saturation and a brightness. updateWithHSV tints the background
 * with a hue. updateDraggerWithHSV moves the slider to a given saturation and brightness. Touches
 * go through checkSliderPosition, which accepts only points on the disc and then calls
 * updateSliderPosition. That method places the slider, clamped to the disc, and reads both values
 * from the slider's point clamped to the inner square of side _boxSize that starts _boxPos above
 * and to the right of _startPos.
 */
#include "CCControlSaturationBrightnessPicker.h"

#include <cmath>

#include "2d/CCSprite.h"

namespace cocos2d {
namespace extension {

namespace {
// Retains the new sprite before releasing the old one, so passing the sprite already held keeps it
// alive. A null sprite leaves the slot null, which makes init fail.
void keep(Sprite*& slot, Sprite* sprite)
{
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(slot);
    slot = sprite;
}
} // namespace

ControlSaturationBrightnessPicker* ControlSaturationBrightnessPicker::create(Node* target, const Vec2& pos)
{
    auto* picker = new ControlSaturationBrightnessPicker();
    if (picker->initWithTargetAndPos(target, pos)) {
        picker->autorelease();
        return picker;
    }
    delete picker;
    return nullptr;
}

ControlSaturationBrightnessPicker::ControlSaturationBrightnessPicker()
    : _saturation(0), _brightness(0), _background(nullptr), _overlay(nullptr), _shadow(nullptr), _slider(nullptr), _boxPos(0),
      _boxSize(0)
{
}

ControlSaturationBrightnessPicker::~ControlSaturationBrightnessPicker()
{
    CC_SAFE_RELEASE(_background);
    CC_SAFE_RELEASE(_overlay);
    CC_SAFE_RELEASE(_shadow);
    CC_SAFE_RELEASE(_slider);
}

bool ControlSaturationBrightnessPicker::initWithTargetAndPos(Node* target, const Vec2& pos)
{
    if (!Control::init()) return false;
    keep(_background, ControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerBackground.png", target, pos, Vec2(0, 0)));
    keep(_overlay, ControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerOverlay.png", target, pos, Vec2(0, 0)));
    keep(_shadow, ControlUtils::addSpriteToTargetWithPosAndAnchor("colourPickerShadow.png", target, pos, Vec2(0, 0)));
    keep(_slider, ControlUtils::addSpriteToTargetWithPosAndAnchor("colourPicker.png", target, pos, Vec2(0.5f, 0.5f)));
    // Any image that could not be loaded fails the init.
    if (!_background || !_overlay || !_shadow || !_slider) return false;
    _startPos = pos;
    // The square within the disc that the saturation and brightness are read from.
    _boxPos = 35;
    // Example: a background 200 wide gives a square of side 100.
    _boxSize = int(_background->getContentSize().width / 2);
    return true;
}

void ControlSaturationBrightnessPicker::updateWithHSV(HSV hsv)
{
    if (!_background) return;
    // Only the hue is kept, at full saturation and brightness. The 0..1 channels are scaled to
    // bytes below.
    const RGBA rgb = ControlUtils::RGBfromHSV(HSV{hsv.h, 1.0, 1.0});
    _background->setColor(Color3B(GLubyte(rgb.r * 255), GLubyte(rgb.g * 255), GLubyte(rgb.b * 255)));
}

void ControlSaturationBrightnessPicker::updateDraggerWithHSV(HSV hsv)
{
    // The inverse of the reading in updateSliderPosition. Example: _startPos (0,0), _boxSize 100,
    // s 1 and v 0.5 give (35, 85), which reads back as saturation 1 and brightness 0.5.
    updateSliderPosition(Vec2(float(_startPos.x + _boxPos + _boxSize * (1 - hsv.s)), float(_startPos.y + _boxPos + _boxSize * hsv.v)));
}

void ControlSaturationBrightnessPicker::updateSliderPosition(Vec2 location)
{
    if (!_background || !_slider) return;
    const Rect box = _background->getBoundingBox();
    const float centerX = _startPos.x + box.size.width * 0.5f;
    const float centerY = _startPos.y + box.size.height * 0.5f;
    const float dx = location.x - centerX;
    const float dy = location.y - centerY;
    const float dist = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx);
    const float limit = box.size.width * 0.5f;
    // The slider stays on the disc.
    if (dist > limit) {
        location.x = centerX + limit * std::cos(angle);
        location.y = centerY + limit * std::sin(angle);
    }
    _slider->setPosition(location);

    // The values come from the place clamped to the square.
    const float low = _startPos.x + _boxPos;
    const float lowY = _startPos.y + _boxPos;
    // The upper bound stops one unit short of the square's edge, so with _boxSize 100 the
    // saturation never falls below 0.01 and the brightness never reaches 1.
    location.x = std::fmax(low, std::fmin(location.x, low + _boxSize - 1));
    location.y = std::fmax(lowY, std::fmin(location.y, lowY + _boxSize - 1));
    _saturation = 1.0f - std::fabs((low - location.x) / float(_boxSize));
    _brightness = std::fabs((lowY - location.y) / float(_boxSize));
}

bool ControlSaturationBrightnessPicker::checkSliderPosition(const Vec2& location)
{
    const Rect box = _background->getBoundingBox();
    const float dx = location.x - (_startPos.x + box.size.width * 0.5f);
    const float dy = location.y - (_startPos.y + box.size.height * 0.5f);
    // A touch off the disc changes nothing and sends no event. For a first touch, this also
    // declines the touch.
    if (std::sqrt(dx * dx + dy * dy) <= box.size.width * 0.5f) {
        updateSliderPosition(location);
        sendActionsForControlEvents(EventType::VALUE_CHANGED);
        return true;
    }
    return false;
}

void ControlSaturationBrightnessPicker::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_slider) _slider->setOpacity(enabled ? 255 : 128);
}

bool ControlSaturationBrightnessPicker::onTouchBegan(Touch* touch, Event*)
{
    // A disabled or hidden picker declines the touch, so no later moves reach it.
    if (!isEnabled() || !isVisible() || !_background) return false;
    return checkSliderPosition(getTouchLocation(touch));
}

void ControlSaturationBrightnessPicker::onTouchMoved(Touch* touch, Event*) { checkSliderPosition(getTouchLocation(touch)); }

} // namespace extension
} // namespace cocos2d
