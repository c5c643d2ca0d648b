/*
 * Builds a horizontal slider from a background, a progress sprite, a thumb and a selected thumb,
 * all retained and added as children. Touches flow through locationFromTouch, which clamps x to
 * the background width, then through sliderBegan, sliderMoved and sliderEnded. These turn that x
 * into a value with valueForLocation and store it with setValue. setValue clamps the value, calls
 * needsLayout to move both thumbs and trim the progress image, and sends VALUE_CHANGED. The
 * allowed range limits only values coming from touches. setValue itself clamps to the full minimum
 * to maximum range.
 */
#include "CCControlSlider.h"

#include <algorithm>

#include "2d/CCSprite.h"
#include "CCControlUtils.h"

namespace cocos2d {
namespace extension {

namespace {
// Same pointer returns early. Otherwise the new sprite is retained before the old one is released.
void replaceSprite(Sprite*& slot, Sprite* sprite)
{
    if (slot == sprite) return;
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(slot);
    slot = sprite;
}
} // namespace

ControlSlider* ControlSlider::create(const std::string& bgFile, const std::string& progressFile, const std::string& thumbFile)
{
    Sprite* bg = Sprite::create(bgFile);
    Sprite* progress = Sprite::create(progressFile);
    Sprite* thumb = Sprite::create(thumbFile);
    // Null if any of the three images fails to load. The loaded sprites are then handed to the
    // sprite-based create.
    return bg && progress && thumb ? create(bg, progress, thumb) : nullptr;
}

ControlSlider* ControlSlider::create(const std::string& bgFile, const std::string& progressFile, const std::string& thumbFile,
                                     const std::string& selectedThumbFile)
{
    Sprite* bg = Sprite::create(bgFile);
    Sprite* progress = Sprite::create(progressFile);
    Sprite* thumb = Sprite::create(thumbFile);
    Sprite* selected = Sprite::create(selectedThumbFile);
    return bg && progress && thumb && selected ? create(bg, progress, thumb, selected) : nullptr;
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb)
{
    auto* slider = new ControlSlider();
    // On failure the slider is deleted directly, since it was never autoreleased.
    if (slider->initWithSprites(background, progress, thumb)) {
        slider->autorelease();
        return slider;
    }
    delete slider;
    return nullptr;
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb)
{
    auto* slider = new ControlSlider();
    if (slider->initWithSprites(background, progress, thumb, selectedThumb)) {
        slider->autorelease();
        return slider;
    }
    delete slider;
    return nullptr;
}

ControlSlider::ControlSlider()
    : _value(0), _minimumValue(0), _maximumValue(0), _minimumAllowedValue(0), _maximumAllowedValue(0), _thumbSprite(nullptr),
      _selectedThumbSprite(nullptr), _progressSprite(nullptr), _backgroundSprite(nullptr)
{
}

ControlSlider::~ControlSlider()
{
    CC_SAFE_RELEASE(_thumbSprite);
    CC_SAFE_RELEASE(_selectedThumbSprite);
    CC_SAFE_RELEASE(_progressSprite);
    CC_SAFE_RELEASE(_backgroundSprite);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb)
{
    if (!thumb) return false;
    // The default selected thumb shares the thumb's texture and texture rect, and is tinted grey
    // below.
    Sprite* selected = Sprite::createWithTexture(thumb->getTexture(), thumb->getTextureRect());
    if (!selected) return false;
    selected->setColor(Color3B::GRAY);
    return initWithSprites(background, progress, thumb, selected);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb)
{
    if (!background || !progress || !thumb || !selectedThumb || !Control::init()) return false;
    ignoreAnchorPointForPosition(false);
    setBackgroundSprite(background);
    setProgressSprite(progress);
    setThumbSprite(thumb);
    setSelectedThumbSprite(selectedThumb);

    // The slider is as large as the union of the background and thumb boxes, so a thumb taller
    // than the track sets the height.
    const Rect box = ControlUtils::RectUnion(background->getBoundingBox(), thumb->getBoundingBox());
    setContentSize(Size(box.size.width, box.size.height));
    const Size size = getContentSize();
    background->setAnchorPoint(Vec2(0.5f, 0.5f));
    background->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(background);
    // The left anchor at x 0 makes the progress grow rightwards as needsLayout widens its texture
    // rect.
    progress->setAnchorPoint(Vec2(0.0f, 0.5f));
    progress->setPosition(Vec2(0.0f, size.height / 2));
    addChild(progress);
    thumb->setPosition(Vec2(0.0f, size.height / 2));
    addChild(thumb);
    selectedThumb->setPosition(Vec2(0.0f, size.height / 2));
    // Only one thumb is shown at a time; sliderBegan and sliderEnded swap them.
    selectedThumb->setVisible(false);
    addChild(selectedThumb);

    _minimumValue = 0.0f;
    _maximumValue = 1.0f;
    _minimumAllowedValue = _minimumValue;
    _maximumAllowedValue = _maximumValue;
    // This lays out the parts and sends a first VALUE_CHANGED during init.
    setValue(_minimumValue);
    return true;
}

void ControlSlider::setBackgroundSprite(Sprite* sprite)
{
    if (partGiven(sprite, "ControlSlider::setBackgroundSprite")) replaceSprite(_backgroundSprite, sprite);
}
void ControlSlider::setProgressSprite(Sprite* sprite)
{
    if (partGiven(sprite, "ControlSlider::setProgressSprite")) replaceSprite(_progressSprite, sprite);
}
void ControlSlider::setThumbSprite(Sprite* sprite)
{
    if (partGiven(sprite, "ControlSlider::setThumbSprite")) replaceSprite(_thumbSprite, sprite);
}
void ControlSlider::setSelectedThumbSprite(Sprite* sprite)
{
    if (partGiven(sprite, "ControlSlider::setSelectedThumbSprite")) replaceSprite(_selectedThumbSprite, sprite);
}

void ControlSlider::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_thumbSprite) _thumbSprite->setOpacity(enabled ? 255 : 128);
}

void ControlSlider::setValue(float value)
{
    // A NaN has no place on the track: it keeps the value as it was.
    if (value != value) value = _value;
    // The event below is sent even when the value did not change.
    value = std::max(_minimumValue, std::min(value, _maximumValue));
    _value = value;
    needsLayout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float value)
{
    _minimumValue = value;
    _minimumAllowedValue = value;
    // A minimum at or above the maximum pushes the maximum one unit above it, so the range never
    // becomes empty. Example: maximum 1 and a new minimum 5 give a maximum of 6 and a value
    // clamped to 5. The allowed maximum is left as it was.
    if (_minimumValue >= _maximumValue) _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlSlider::setMaximumValue(float value)
{
    _maximumValue = value;
    _maximumAllowedValue = value;
    // Mirror of setMinimumValue: the minimum drops to one unit below a new maximum that is not
    // above it.
    if (_maximumValue <= _minimumValue) _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

bool ControlSlider::isTouchInside(Touch* touch)
{
    if (!getParent() || !_thumbSprite) return false;
    Vec2 location = getParent()->convertToNodeSpace(touch->getLocation());
    Rect box = getBoundingBox();
    // Example: a box spanning x 0..200 and a thumb 20 wide accept x from -10 to 210.
    box.size.width += _thumbSprite->getContentSize().width;
    box.origin.x -= _thumbSprite->getContentSize().width / 2;
    return box.containsPoint(location);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch)
{
    if (touch == nullptr) {
        CCLOG("ControlSlider::locationFromTouch: the touch is null");
        return Vec2::ZERO;
    }
    Vec2 location = convertToNodeSpace(touch->getLocation());
    const float width = _backgroundSprite ? _backgroundSprite->getContentSize().width : 0;
    // Only x is clamped; y passes through, since only x is read.
    location.x = std::max(0.0f, std::min(location.x, width));
    return location;
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    sliderBegan(locationFromTouch(touch));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*) { sliderMoved(locationFromTouch(touch)); }

// The ending location is not used; sliderEnded takes the value from the thumb's position instead.
void ControlSlider::onTouchEnded(Touch*, Event*) { sliderEnded(Vec2::ZERO); }

void ControlSlider::sliderBegan(const Vec2& location)
{
    setSelected(true);
    _thumbSprite->setVisible(false);
    _selectedThumbSprite->setVisible(true);
    // The value jumps to the touched point at once, not by the drag distance.
    setValue(valueForLocation(location));
}

void ControlSlider::sliderMoved(const Vec2& location) { setValue(valueForLocation(location)); }

void ControlSlider::sliderEnded(const Vec2&)
{
    // The thumb's x was set from the value, so this reads back about the same value, clamped to
    // the allowed range. It sends one more VALUE_CHANGED on release.
    if (isSelected()) setValue(valueForLocation(_thumbSprite->getPosition()));
    _thumbSprite->setVisible(true);
    _selectedThumbSprite->setVisible(false);
    setSelected(false);
}

float ControlSlider::valueForLocation(const Vec2& location) const
{
    const float width = _backgroundSprite->getContentSize().width;
    // Example: width 200, x 50 and range 0..1 give 0.25. A zero-width background gives the
    // minimum.
    const float percent = width > 0 ? location.x / width : 0.0f;
    const float value = _minimumValue + percent * (_maximumValue - _minimumValue);
    // Touch values stay within the allowed range even when the full range is wider.
    return std::max(std::min(value, _maximumAllowedValue), _minimumAllowedValue);
}

void ControlSlider::needsLayout()
{
    // Returns early until all four sprites are set. That also covers the constructor's equal 0..0
    // range, which would divide by zero below.
    if (!_thumbSprite || !_selectedThumbSprite || !_backgroundSprite || !_progressSprite) return;
    const float percent = (_value - _minimumValue) / (_maximumValue - _minimumValue);
    Vec2 pos = _thumbSprite->getPosition();
    pos.x = percent * _backgroundSprite->getContentSize().width;
    _thumbSprite->setPosition(pos);
    _selectedThumbSprite->setPosition(pos);
    // The progress shows the part of its image left of the thumb.
    Rect rect = _progressSprite->getTextureRect();
    // Example: value 0.25 on a 200-wide track puts the thumb at x 50 and shows 50 units of the
    // progress image.
    rect.size.width = pos.x;
    _progressSprite->setTextureRect(rect, _progressSprite->isTextureRectRotated(), rect.size);
}

} // namespace extension
} // namespace cocos2d
