/*
 * Combines a hue ring and a saturation and brightness disc into one control whose colour is held
 * as HSV in _hsv. init builds the panel and both parts on a shared sheet node, then subscribes to
 * each part's VALUE_CHANGED. When a part changes, the picker rewrites its HSV fields, recomputes
 * the RGB colour and re-sends VALUE_CHANGED to its own targets. setColor goes the other way, from
 * RGB to HSV to both parts.
 */
#include "CCControlColourPicker.h"

#include "2d/CCSprite.h"
#include "CCControlHuePicker.h"
#include "CCControlSaturationBrightnessPicker.h"

namespace cocos2d {
namespace extension {

namespace {
// Each 0..1 component is scaled and truncated, so 0.5 becomes 127 and 1.0 becomes 255.
Color3B toColour(const RGBA& rgb)
{
    return Color3B(GLubyte(rgb.r * 255.0f), GLubyte(rgb.g * 255.0f), GLubyte(rgb.b * 255.0f));
}
} // namespace

ControlColourPicker* ControlColourPicker::create()
{
    auto* picker = new ControlColourPicker();
    if (picker->init()) {
        picker->autorelease();
        return picker;
    }
    delete picker;
    return nullptr;
}

ControlColourPicker::ControlColourPicker() : _hsv{0, 0, 0}, _colourPicker(nullptr), _huePicker(nullptr), _background(nullptr) {}

ControlColourPicker::~ControlColourPicker()
{
    CC_SAFE_RELEASE(_background);
    CC_SAFE_RELEASE(_huePicker);
    CC_SAFE_RELEASE(_colourPicker);
}

bool ControlColourPicker::init()
{
    // The frames must be in the cache before any sprite below is created by name.
    if (!Control::init() || !loadColourPickerFrames()) return false;
    // The parts' sprites all live in one sheet node.
    Node* sheet = Node::create();
    addChild(sheet);
    _hsv = HSV{0, 0, 0};
    setBackground(ControlUtils::addSpriteToTargetWithPosAndAnchor("menuColourPanelBackground.png", sheet, Vec2::ZERO,
                                                                  Vec2(0.5f, 0.5f)));
    if (!_background) return false;
    // The panel is centred at the origin, so with the drawn 196 x 176 frame the corner is (-98,
    // -88), the ring goes at (-90, -80) and the disc at (-70, -60).
    const Vec2 corner = _background->getPosition() -
                        Vec2(_background->getContentSize().width / 2, _background->getContentSize().height / 2);
    const float hueShift = 8;
    const float colourShift = 28;
    setHuePicker(ControlHuePicker::create(sheet, Vec2(corner.x + hueShift, corner.y + hueShift)));
    setcolourPicker(ControlSaturationBrightnessPicker::create(sheet, Vec2(corner.x + colourShift, corner.y + colourShift)));
    // If either part's sprites failed to load, the whole picker fails before any action is wired.
    if (!_huePicker || !_colourPicker) return false;
    _huePicker->addTargetWithActionForControlEvents(
        this, static_cast<Handler>(&ControlColourPicker::hueSliderValueChanged), EventType::VALUE_CHANGED);
    _colourPicker->addTargetWithActionForControlEvents(
        this, static_cast<Handler>(&ControlColourPicker::colourSliderValueChanged), EventType::VALUE_CHANGED);
    updateHueAndControlPicker();
    addChild(_huePicker);
    addChild(_colourPicker);
    setContentSize(_background->getContentSize());
    return true;
}

void ControlColourPicker::setHuePicker(ControlHuePicker* picker)
{
    if (!partGiven(picker, "ControlColourPicker::setHuePicker") || picker == _huePicker) return;
    // The picker keeps its own reference to each part and drops it in the destructor; a rejected
    // or unchanged part leaves the held one in place.
    CC_SAFE_RETAIN(picker);
    CC_SAFE_RELEASE(_huePicker);
    _huePicker = picker;
}

void ControlColourPicker::setcolourPicker(ControlSaturationBrightnessPicker* picker)
{
    if (!partGiven(picker, "ControlColourPicker::setcolourPicker") || picker == _colourPicker) return;
    CC_SAFE_RETAIN(picker);
    CC_SAFE_RELEASE(_colourPicker);
    _colourPicker = picker;
}

void ControlColourPicker::setBackground(Sprite* sprite)
{
    if (!partGiven(sprite, "ControlColourPicker::setBackground") || sprite == _background) return;
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_background);
    _background = sprite;
}

void ControlColourPicker::setColor(const Color3B& colour)
{
    Control::setColor(colour);
    // The bytes become 0..1 first, so 255 is 1.0.
    _hsv = ControlUtils::HSVfromRGB(RGBA{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 1.0});
    updateHueAndControlPicker();
}

void ControlColourPicker::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (_huePicker) _huePicker->setEnabled(enabled);
    if (_colourPicker) _colourPicker->setEnabled(enabled);
}

// Recolours the ring and disc for the current HSV but leaves the disc's dragger where it is;
// updateHueAndControlPicker also moves it.
void ControlColourPicker::updateControlPicker()
{
    if (!_huePicker || !_colourPicker) return;
    _huePicker->setHue(float(_hsv.h));
    _colourPicker->updateWithHSV(_hsv);
}

void ControlColourPicker::updateHueAndControlPicker()
{
    if (!_huePicker || !_colourPicker) return;
    _huePicker->setHue(float(_hsv.h));
    _colourPicker->updateWithHSV(_hsv);
    _colourPicker->updateDraggerWithHSV(_hsv);
}

void ControlColourPicker::hueSliderValueChanged(Ref* sender, EventType)
{
    auto* picker = dynamic_cast<ControlHuePicker*>(sender);
    if (!picker) return;
    _hsv.h = picker->getHue();
    // Control::setColor is called, not the picker's own setColor, so the result is not turned back
    // into HSV and the parts are not moved again.
    Control::setColor(toColour(ControlUtils::RGBfromHSV(_hsv)));
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
    // This runs after the targets are told, and gives the disc the new hue's colours.
    updateControlPicker();
}

void ControlColourPicker::colourSliderValueChanged(Ref* sender, EventType)
{
    auto* picker = dynamic_cast<ControlSaturationBrightnessPicker*>(sender);
    if (!picker) return;
    _hsv.s = picker->getSaturation();
    _hsv.v = picker->getBrightness();
    // Saturation and brightness change only the colour here; no part is refreshed.
    Control::setColor(toColour(ControlUtils::RGBfromHSV(_hsv)));
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

bool ControlColourPicker::onTouchBegan(Touch*, Event*) { return false; }

} // namespace extension
} // namespace cocos2d
