/*
 * Builds the on/off switch control and the node that draws it. ControlSwitch keeps a retained
 * ControlSwitchSprite and turns touches into slider positions. A press records the finger's offset
 * from the slider, a move drags the slider by that offset, and a release calls setOn, which runs a
 * tagged SlideTo action toward the on or off position. ControlSwitchSprite clamps every slider
 * position and lays out its images, labels and thumb from it, clipped by the mask. The tagged
 * slide is stopped before each new slide and on every drag, so two movements never fight over the
 * position.
 */
#include "CCControlSwitch.h"

#include "2d/CCActionInterval.h"
#include "2d/CCClippingNode.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"

namespace cocos2d {
namespace extension {

namespace {
// The tag given to every slide run on the switch sprite, so setOn and onTouchMoved can find and
// stop a slide still running before they move the slider themselves.
const int kSlideActionTag = 0x5317c4;

// Moves the switch's images from one slider position to another.
class SlideTo : public ActionInterval {
public:
    static SlideTo* create(float duration, float from, float to)
    {
        auto* action = new SlideTo();
        action->initWithDuration(duration);
        action->_from = from;
        action->_to = to;
        action->autorelease();
        return action;
    }
    // t runs from 0 to 1 over the duration and the position follows it linearly: from -40 to 0, t
    // = 0.5 gives -20. On a target that is not a ControlSwitchSprite the step does nothing.
    void update(float t) override
    {
        if (auto* sprite = dynamic_cast<ControlSwitchSprite*>(_target)) sprite->setSliderXPosition(_from + (_to - _from) * t);
    }
    SlideTo* clone() const override { return create(_duration, _from, _to); }
    // The reverse slide swaps the start and end positions and keeps the duration.
    SlideTo* reverse() const override { return create(_duration, _to, _from); }

private:
    float _from = 0;
    float _to = 0;
};
} // namespace

// Deletes the half-built node and returns null when init fails, as it does for any missing sprite.
ControlSwitchSprite* ControlSwitchSprite::create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                                 Label* onLabel, Label* offLabel)
{
    auto* sprite = new ControlSwitchSprite();
    if (sprite->init(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool ControlSwitchSprite::init(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite, Label* onLabel,
                               Label* offLabel)
{
    // The labels may be null but the four sprites may not; Node::init runs only once all four are
    // present.
    if (!maskSprite || !onSprite || !offSprite || !thumbSprite || !Node::init()) return false;
    _maskSprite = maskSprite;
    _onSprite = onSprite;
    _offSprite = offSprite;
    _thumbSprite = thumbSprite;
    _onLabel = onLabel;
    _offLabel = offLabel;
    _onPosition = 0;
    // At the off position the thumb, placed at the on width plus the slider, is centred half its
    // own width from the left edge. With an on image 100 wide and a thumb 30 wide, the off
    // position is -100 + 15 = -85 and the thumb sits at x 15.
    _offPosition = -onSprite->getContentSize().width + thumbSprite->getContentSize().width / 2;
    // Starts in the on position, matching ControlSwitch's initial _on of true.
    _sliderXPosition = _onPosition;
    setContentSize(maskSprite->getContentSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));

    // The images and labels show only where the mask is opaque; the thumb lies on top.
    auto* clipper = ClippingNode::create(maskSprite);
    // Only mask pixels more than half opaque let the images and labels through.
    clipper->setAlphaThreshold(0.5f);
    clipper->addChild(onSprite);
    clipper->addChild(offSprite);
    if (onLabel) clipper->addChild(onLabel);
    if (offLabel) clipper->addChild(offLabel);
    addChild(clipper);
    addChild(thumbSprite);
    // Places every child for the initial on position.
    needsLayout();
    return true;
}

void ControlSwitchSprite::setSliderXPosition(float x)
{
    // Clamps to the range off..on. With an off position of -85, x = 10 becomes 0 and x = -200
    // becomes -85.
    if (x <= _offPosition) x = _offPosition;
    else if (x >= _onPosition) x = _onPosition;
    _sliderXPosition = x;
    needsLayout();
}

void ControlSwitchSprite::needsLayout()
{
    const float onWidth = _onSprite->getContentSize().width;
    const Size mask = _maskSprite->getContentSize();
    _maskSprite->setPosition(Vec2(mask.width / 2, mask.height / 2));
    // The on image's left edge sits at the slider position and the off image begins where the on
    // image ends, so both move as one strip, with the thumb on their seam.
    _onSprite->setPosition(Vec2(onWidth / 2 + _sliderXPosition, _onSprite->getContentSize().height / 2));
    _offSprite->setPosition(
        Vec2(onWidth + _offSprite->getContentSize().width / 2 + _sliderXPosition, _offSprite->getContentSize().height / 2));
    _thumbSprite->setPosition(Vec2(onWidth + _sliderXPosition, mask.height / 2));
    // Each label is pushed a sixth of the thumb's width away from the thumb: the on label to the
    // left, the off label to the right. A thumb 30 wide gives 5 points.
    const float labelShift = _thumbSprite->getContentSize().width / 6;
    if (_onLabel) {
        _onLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        _onLabel->setPosition(Vec2(_onSprite->getPositionX() - labelShift, _onSprite->getContentSize().height / 2));
    }
    if (_offLabel) {
        _offLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        _offLabel->setPosition(Vec2(_offSprite->getPositionX() + labelShift, _offSprite->getContentSize().height / 2));
    }
}

// Sets the opacity on each image and label directly (the mask excepted), so the whole switch fades
// together; ControlSwitch::setEnabled uses this to show 128 when disabled.
void ControlSwitchSprite::setOpacity(GLubyte opacity)
{
    Node::setOpacity(opacity);
    for (Sprite* s : {_onSprite, _offSprite, _thumbSprite}) s->setOpacity(opacity);
    if (_onLabel) _onLabel->setOpacity(opacity);
    if (_offLabel) _offLabel->setOpacity(opacity);
}

ControlSwitch* ControlSwitch::create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite)
{
    return create(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

ControlSwitch* ControlSwitch::create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite, Label* onLabel,
                                     Label* offLabel)
{
    auto* control = new ControlSwitch();
    if (control->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel)) {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

// A new switch starts on.
ControlSwitch::ControlSwitch() : _switchSprite(nullptr), _initialTouchXPosition(0), _moved(false), _on(true) {}

// Releases the extra retain taken in initWithMaskSprite; the pointer stays null when init failed
// before that point.
ControlSwitch::~ControlSwitch() { CC_SAFE_RELEASE(_switchSprite); }

bool ControlSwitch::initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite)
{
    return initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

bool ControlSwitch::initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                       Label* onLabel, Label* offLabel)
{
    if (!Control::init()) return false;
    _on = true;
    // Returns null when any of the four sprites is missing, and init then fails.
    _switchSprite = ControlSwitchSprite::create(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel);
    if (!_switchSprite) return false;
    // Retained on top of the child reference, so the pointer stays valid until the destructor's
    // release.
    _switchSprite->retain();
    const Size size = _switchSprite->getContentSize();
    // The sprite is anchored at its centre, so this fills the control's content rectangle exactly.
    _switchSprite->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(_switchSprite);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

void ControlSwitch::setOn(bool isOn) { setOn(isOn, false); }

// Sends VALUE_CHANGED on every call, even when the state does not change and even without a
// sprite. An animated call starts from the current position, so a half-finished slide carries on
// smoothly toward the new side.
void ControlSwitch::setOn(bool isOn, bool animated)
{
    _on = isOn;
    if (!_switchSprite) {
        sendActionsForControlEvents(EventType::VALUE_CHANGED);
        return;
    }
    const float target = _on ? _switchSprite->getOnPosition() : _switchSprite->getOffPosition();
    _switchSprite->stopActionByTag(kSlideActionTag);
    if (animated) {
        Action* slide = SlideTo::create(0.2f, _switchSprite->getSliderXPosition(), target);
        slide->setTag(kSlideActionTag);
        _switchSprite->runAction(slide);
    } else {
        _switchSprite->setSliderXPosition(target);
    }
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

// Stores the flag and dims the whole switch to half opacity when disabled.
void ControlSwitch::setEnabled(bool enabled)
{
    _enabled = enabled;
    if (_switchSprite) _switchSprite->setOpacity(enabled ? 255 : 128);
}

Vec2 ControlSwitch::locationFromTouch(Touch* touch)
{
    // A null touch is logged and read as the origin.
    if (touch == nullptr) {
        CCLOG("ControlSwitch::locationFromTouch: the touch is null");
        return Vec2::ZERO;
    }
    return convertToNodeSpace(touch->getLocation());
}

bool ControlSwitch::onTouchBegan(Touch* touch, Event*)
{
    // Returning false declines the touch, so no move or end calls follow for it.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    _moved = false;
    const Vec2 location = locationFromTouch(touch);
    // Keeps the finger's distance from the slider, so a drag moves the slider exactly as far as
    // the finger. A touch at x 60 with the slider at -20 stores 80; a move to x 50 then sets the
    // slider to -30.
    _initialTouchXPosition = location.x - _switchSprite->getSliderXPosition();
    // The thumb is grey while pressed; onTouchEnded turns it white again.
    _switchSprite->getThumbSprite()->setColor(Color3B::GRAY);
    _switchSprite->needsLayout();
    return true;
}

void ControlSwitch::onTouchMoved(Touch* touch, Event*)
{
    const Vec2 location = locationFromTouch(touch);
    _moved = true;
    // Stops any slide still running so it cannot pull the slider away from the finger.
    _switchSprite->stopActionByTag(kSlideActionTag);
    _switchSprite->setSliderXPosition(location.x - _initialTouchXPosition);
}

void ControlSwitch::onTouchEnded(Touch* touch, Event*)
{
    const Vec2 location = locationFromTouch(touch);
    _switchSprite->getThumbSprite()->setColor(Color3B::WHITE);
    // After a drag, the side is chosen by where the finger lifts against the middle of the switch.
    // On a switch 100 wide, lifting at x 50 or more turns it on and below 50 turns it off. Without
    // a drag, the state simply toggles.
    if (hasMoved()) setOn(!(location.x < _switchSprite->getContentSize().width / 2), true);
    else setOn(!_on, true);
}

// A cancelled touch is treated as a release: the thumb turns white and the switch settles or
// toggles.
void ControlSwitch::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

} // namespace extension
} // namespace cocos2d
