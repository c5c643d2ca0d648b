/*
 * Implements a push button with per-state tables of title text, title colour, title label and
 * nine-slice background. Its lookups fall back to the normal state. needsLayout() picks the
 * current state's label and background, sizes the background to the title plus margins or to its
 * preferred size, and sizes the button to the union of both. The touch handlers track a pushed
 * flag, highlight and zoom the button, and send drag and touch-up events. Each label and
 * background in the tables holds one reference, which the destructor drops.
 */
#include "CCControlButton.h"

#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLabelAtlas.h"
#include "2d/CCLabelBMFont.h"
#include "CCControlUtils.h"
#include "extensions/GUI/CCScale9Sprite.h"

namespace cocos2d {
namespace extension {

namespace {
// Room around the title when the background follows it.
const int kMarginLeftRight = 8;
// These are the default margins; setMargins() replaces them, and each is applied on both sides.
const int kMarginTopBottom = 2;

// The text of a label node of any of the engine's label kinds; null for other nodes.
const std::string* labelText(Node* node)
{
    // Any other node gives null, which makes initWithLabelAndBackgroundSprite refuse it.
    if (auto* l = dynamic_cast<Label*>(node)) return &l->getString();
    if (auto* l = dynamic_cast<LabelBMFont*>(node)) return &l->getString();
    if (auto* l = dynamic_cast<LabelAtlas*>(node)) return &l->getString();
    return nullptr;
}

// For a node that is not one of the three label kinds, nothing happens.
void setLabelText(Node* node, const std::string& text)
{
    if (auto* l = dynamic_cast<Label*>(node)) l->setString(text);
    else if (auto* l = dynamic_cast<LabelBMFont*>(node)) l->setString(text);
    else if (auto* l = dynamic_cast<LabelAtlas*>(node)) l->setString(text);
}

// The lookup tries the given state, then NORMAL, then a value-initialised result. For example, an
// unset HIGH_LIGHTED title falls back to the normal title, and with neither set it gives "" (or
// null for node tables).
template <class M>
typename M::mapped_type lookup(const M& table, Control::State state)
{
    auto it = table.find(static_cast<int>(state));
    if (it != table.end()) return it->second;
    it = table.find(static_cast<int>(Control::State::NORMAL));
    return it != table.end() ? it->second : typename M::mapped_type();
}
} // namespace

ControlButton* ControlButton::create()
{
    auto* button = new ControlButton();
    if (button->init()) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

ControlButton* ControlButton::create(Scale9Sprite* sprite)
{
    auto* button = new ControlButton();
    // A null sprite makes init fail, so null is returned.
    if (button->initWithBackgroundSprite(sprite)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

ControlButton* ControlButton::create(Node* label, Scale9Sprite* backgroundSprite)
{
    auto* button = new ControlButton();
    if (button->initWithLabelAndBackgroundSprite(label, backgroundSprite)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize)
{
    auto* button = new ControlButton();
    if (button->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

ControlButton::ControlButton()
    : _isPushed(false), _parentInited(false), _doesAdjustBackgroundImage(false), _zoomOnTouchDown(true), _scaleRatio(1.1f),
      _marginV(kMarginTopBottom), _marginH(kMarginLeftRight), _currentTitleColor(Color3B::WHITE), _titleLabel(nullptr),
      _backgroundSprite(nullptr), _labelAnchorPoint(0.5f, 0.5f)
{
}

ControlButton::~ControlButton()
{
    // These release the references taken by setTitleLabel() and setBackgroundSprite().
    CC_SAFE_RELEASE(_titleLabel);
    CC_SAFE_RELEASE(_backgroundSprite);
    // Each table entry holds the reference taken in its per-state setter.
    for (auto& e : _titleLabelDispatchTable) e.second->release();
    for (auto& e : _backgroundSpriteDispatchTable) e.second->release();
}

bool ControlButton::init()
{
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Helvetica", 12), Scale9Sprite::create());
}

bool ControlButton::initWithBackgroundSprite(Scale9Sprite* sprite)
{
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont("", "Arial", 30), sprite);
}

bool ControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName, float fontSize)
{
    return initWithLabelAndBackgroundSprite(Label::createWithSystemFont(title, fontName, fontSize), Scale9Sprite::create());
}

bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* backgroundSprite)
{
    // The label must be one of the three label kinds and the sprite must be non-null.
    // Control::init() runs before _parentInited is set, so its needsLayout() calls do nothing.
    if (!label || !labelText(label) || !backgroundSprite || !Control::init()) return false;
    _parentInited = true;
    _isPushed = false;
    setAdjustBackgroundImage(true);
    // A zero size turns background fitting on, so the background follows the title.
    setPreferredSize(Size::ZERO);
    _zoomOnTouchDown = true;
    _scaleRatio = 1.1f;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The current label and background are set directly here; the needsLayout() call at the end
    // replaces them with the table lookups for the state.
    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);
    setOpacity(255);
    setOpacityModifyRGB(true);
    // The title is the label's own text; an empty text leaves no NORMAL title entry.
    setTitleForState(*labelText(label), State::NORMAL);
    setTitleColorForState(label->getColor(), State::NORMAL);
    setTitleLabelForState(label, State::NORMAL);
    setBackgroundSpriteForState(backgroundSprite, State::NORMAL);
    setLabelAnchorPoint(Vec2(0.5f, 0.5f));
    needsLayout();
    return true;
}

void ControlButton::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    needsLayout();
}

void ControlButton::setSelected(bool selected)
{
    Control::setSelected(selected);
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted)
{
    // The state is set before the base setter's needsLayout() runs. Clearing the highlight gives
    // NORMAL even when the button is disabled or selected.
    _state = highlighted ? State::HIGH_LIGHTED : State::NORMAL;
    Control::setHighlighted(highlighted);
    // Any running zoom is stopped so that two scale actions never overlap.
    if (Action* zoom = getActionByTag(kZoomActionTag)) stopAction(zoom);
    needsLayout();
    if (_zoomOnTouchDown) {
        // The button grows only while it is highlighted, enabled and not selected; otherwise it
        // returns to 1. For example, a ratio of 1.1 gives 110%.
        const float scale = (isHighlighted() && isEnabled() && !isSelected()) ? _scaleRatio : 1.0f;
        Action* action = ScaleTo::create(0.05f, scale);
        action->setTag(kZoomActionTag);
        runAction(action);
    }
}

void ControlButton::setPreferredSize(const Size& size)
{
    // A size of 0 by 0 means the background follows the title. Any other size is pushed to every
    // background in the table.
    if (size.width == 0 && size.height == 0) {
        _doesAdjustBackgroundImage = true;
    } else {
        _doesAdjustBackgroundImage = false;
        for (auto& e : _backgroundSpriteDispatchTable) e.second->setPreferredSize(size);
    }
    _preferredSize = size;
    needsLayout();
}

void ControlButton::setAdjustBackgroundImage(bool adjust)
{
    _doesAdjustBackgroundImage = adjust;
    needsLayout();
}

void ControlButton::setMargins(int marginH, int marginV)
{
    _marginV = marginV;
    _marginH = marginH;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& anchor)
{
    _labelAnchorPoint = anchor;
    if (_titleLabel) _titleLabel->setAnchorPoint(anchor);
}

void ControlButton::setTitleLabel(Node* label)
{
    // Setting the same node is a no-op, so its only reference is never released before being
    // retained.
    if (label == _titleLabel) return;
    CC_SAFE_RETAIN(label);
    CC_SAFE_RELEASE(_titleLabel);
    _titleLabel = label;
}

void ControlButton::setBackgroundSprite(Scale9Sprite* sprite)
{
    if (sprite == _backgroundSprite) return;
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_backgroundSprite);
    _backgroundSprite = sprite;
}

std::string ControlButton::getTitleForState(State state)
{
    return lookup(_titleDispatchTable, state);
}

void ControlButton::setTitleForState(const std::string& title, State state)
{
    // The old entry is erased first, so an empty title removes the state's entry and lookups fall
    // back to NORMAL.
    _titleDispatchTable.erase(static_cast<int>(state));
    if (!title.empty()) _titleDispatchTable[static_cast<int>(state)] = title;
    // The button is laid out again only when the changed state is the current one.
    if (getState() == state) needsLayout();
}

Color3B ControlButton::getTitleColorForState(State state) const
{
    auto it = _titleColorDispatchTable.find(static_cast<int>(state));
    if (it != _titleColorDispatchTable.end()) return it->second;
    it = _titleColorDispatchTable.find(static_cast<int>(State::NORMAL));
    // With neither the state's colour nor NORMAL's set, the colour is white.
    return it != _titleColorDispatchTable.end() ? it->second : Color3B::WHITE;
}

void ControlButton::setTitleColorForState(const Color3B& color, State state)
{
    _titleColorDispatchTable[static_cast<int>(state)] = color;
    if (getState() == state) needsLayout();
}

Node* ControlButton::getTitleLabelForState(State state)
{
    return lookup(_titleLabelDispatchTable, state);
}

void ControlButton::setTitleLabelForState(Node* label, State state)
{
    // A null label is ignored.
    if (!label) return;
    const int key = static_cast<int>(state);
    // The retain comes before the old entry is released, so passing the label already stored keeps
    // it alive.
    label->retain();
    auto it = _titleLabelDispatchTable.find(key);
    if (it != _titleLabelDispatchTable.end()) {
        Node* previous = it->second;
        // Only a different node is removed from the children; the same node keeps its place.
        if (previous != label) removeChild(previous, true);
        previous->release();
        _titleLabelDispatchTable.erase(it);
    }
    _titleLabelDispatchTable[key] = label;  // keeps the reference taken above
    // The label stays hidden until needsLayout() shows the current state's one.
    label->setVisible(false);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The label is added once at z order 1, so it draws over the backgrounds, which are added at
    // the default order.
    if (label->getParent() != this) addChild(label, 1);
    if (getState() == state) needsLayout();
}

void ControlButton::setTitleTTFForState(const std::string& fontName, State state)
{
    // The new label takes the state's title, falling back to NORMAL's, at size 12.
    setTitleLabelForState(Label::createWithSystemFont(getTitleForState(state), fontName, 12), state);
}

std::string ControlButton::getTitleTTFForState(State state)
{
    // A node that is not a Label gives "".
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontName() : "";
}

void ControlButton::setTitleTTFSizeForState(float size, State state)
{
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state))) label->setSystemFontSize(size);
}

float ControlButton::getTitleTTFSizeForState(State state)
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getSystemFontSize() : 0;
}

void ControlButton::setTitleBMFontForState(const std::string& fntFile, State state)
{
    Label* label = Label::createWithBMFont(fntFile, getTitleForState(state));
    // When the font file cannot make a label, the state keeps its current one.
    if (label) setTitleLabelForState(label, state);
}

std::string ControlButton::getTitleBMFontForState(State state)
{
    auto* label = dynamic_cast<Label*>(getTitleLabelForState(state));
    return label ? label->getBMFontFilePath() : "";
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state)
{
    return lookup(_backgroundSpriteDispatchTable, state);
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, State state)
{
    if (!sprite) return;
    const int key = static_cast<int>(state);
    const Size oldPreferredSize = _preferredSize;
    sprite->retain();
    auto it = _backgroundSpriteDispatchTable.find(key);
    if (it != _backgroundSpriteDispatchTable.end()) {
        Scale9Sprite* previous = it->second;
        if (previous != sprite) removeChild(previous, true);
        previous->release();
        _backgroundSpriteDispatchTable.erase(it);
    }
    _backgroundSpriteDispatchTable[key] = sprite;  // keeps the reference taken above
    sprite->setVisible(false);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (sprite->getParent() != this) addChild(sprite);
    // A non-zero preferred size is applied to the new sprite.
    if (_preferredSize.width != 0 || _preferredSize.height != 0) {
        if (oldPreferredSize.equals(_preferredSize)) {
            // Forces the new sprite to lay its slices out again.
            sprite->setPreferredSize(Size(oldPreferredSize.width + 1, oldPreferredSize.height + 1));
        }
        sprite->setPreferredSize(_preferredSize);
    }
    if (getState() == state) needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state)
{
    // When no sprite can be made from the frame, the state keeps its current background.
    if (Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(spriteFrame)) setBackgroundSpriteForState(sprite, state);
}

void ControlButton::needsLayout()
{
    // The method does nothing until initWithLabelAndBackgroundSprite sets _parentInited.
    if (!_parentInited) return;
    // The outgoing label and background are hidden; only the ones chosen for the state are shown
    // at the end.
    if (_titleLabel) _titleLabel->setVisible(false);
    if (_backgroundSprite) _backgroundSprite->setVisible(false);
    setLabelAnchorPoint(_labelAnchorPoint);

    // The label and the background of the current state.
    _currentTitle = getTitleForState(_state);
    _currentTitleColor = getTitleColorForState(_state);
    setTitleLabel(getTitleLabelForState(_state));
    // An empty title keeps the label's own text.
    if (_titleLabel && !_currentTitle.empty()) setLabelText(_titleLabel, _currentTitle);
    if (_titleLabel) {
        _titleLabel->setColor(_currentTitleColor);
        _titleLabel->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    }
    setBackgroundSprite(getBackgroundSpriteForState(_state));
    if (_backgroundSprite) _backgroundSprite->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));

    const Size titleSize = _titleLabel ? _titleLabel->getBoundingBox().size : Size::ZERO;
    if (_backgroundSprite) {
        if (_doesAdjustBackgroundImage) {
            // For example, a 60 by 20 title with margins 8 and 2 gives a 76 by 24 background.
            _backgroundSprite->setContentSize(Size(titleSize.width + _marginH * 2, titleSize.height + _marginV * 2));
        } else {
            Size preferred = _backgroundSprite->getPreferredSize();
            // A preferred side of zero or less takes the title's side.
            if (preferred.width <= 0) preferred.width = titleSize.width;
            if (preferred.height <= 0) preferred.height = titleSize.height;
            _backgroundSprite->setContentSize(preferred);
        }
    }

    // The button is as large as the union of its label and background.
    const Rect titleRect = _titleLabel ? _titleLabel->getBoundingBox() : Rect::ZERO;
    const Rect backgroundRect = _backgroundSprite ? _backgroundSprite->getBoundingBox() : Rect::ZERO;
    // Both nodes are centred on the same point, so the union is the larger of each side. In the
    // example above, it is 76 by 24.
    const Rect all = ControlUtils::RectUnion(titleRect, backgroundRect);
    // Only the size is used; both nodes are then centred in the new size.
    setContentSize(Size(all.size.width, all.size.height));
    const Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    if (_titleLabel) {
        _titleLabel->setPosition(centre);
        _titleLabel->setVisible(true);
    }
    if (_backgroundSprite) {
        _backgroundSprite->setPosition(centre);
        _backgroundSprite->setVisible(true);
    }
}

bool ControlButton::onTouchBegan(Touch* touch, Event*)
{
    // Returning false lets the touch pass on, unswallowed, when it is outside the button or the
    // button is disabled, hidden, or under a hidden ancestor.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents()) return false;
    _isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch, Event*)
{
    // A disabled, unpushed or selected button only drops its highlight and sends no event.
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    // The highlight follows the touch: entering sends DRAG_ENTER, staying inside sends
    // DRAG_INSIDE, leaving sends DRAG_EXIT and staying out sends DRAG_OUTSIDE.
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

void ControlButton::onTouchEnded(Touch* touch, Event*)
{
    // The pushed flag and the highlight are cleared before the event, so handlers see a released
    // button.
    _isPushed = false;
    setHighlighted(false);
    // The touch's final point decides between inside and outside.
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

void ControlButton::onTouchCancelled(Touch*, Event*)
{
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

void ControlButton::setOpacity(GLubyte opacity)
{
    Control::setOpacity(opacity);
    // Every background in the table gets the opacity, including the hidden ones, so a state change
    // shows the same opacity.
    for (auto& e : _backgroundSpriteDispatchTable) e.second->setOpacity(opacity);
}

void ControlButton::updateDisplayedOpacity(GLubyte parentOpacity)
{
    Control::updateDisplayedOpacity(parentOpacity);
    for (auto& e : _backgroundSpriteDispatchTable) e.second->updateDisplayedOpacity(parentOpacity);
}

void ControlButton::setColor(const Color3B& color)
{
    Control::setColor(color);
    // Every background in the table gets the colour, so a state change shows the same tint.
    for (auto& e : _backgroundSpriteDispatchTable) e.second->setColor(color);
}

void ControlButton::updateDisplayedColor(const Color3B& parentColor)
{
    Control::updateDisplayedColor(parentColor);
    for (auto& e : _backgroundSpriteDispatchTable) e.second->updateDisplayedColor(parentColor);
}

} // namespace extension
} // namespace cocos2d
