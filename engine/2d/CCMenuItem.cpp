/*
 * Builds the touchable items a Menu drives. MenuItem keeps the callback and the enabled and
 * selected flags, and Menu calls selected, unselected and activate on it as a touch moves and
 * ends. MenuItemSprite shows one of up to three child images for the normal, selected and disabled
 * states, and MenuItemImage builds those images from file names or sprite frames. MenuItemLabel
 * wraps a label node that grows while selected and turns grey while disabled. Each item's content
 * size follows its normal image or its label.
 */
#include "2d/CCMenuItem.h"

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "base/CCScriptSupport.h"

namespace cocos2d {

// ---- MenuItem

MenuItem* MenuItem::create()
{
    return create(ccMenuCallback());
}

MenuItem* MenuItem::create(const ccMenuCallback& callback)
{
    auto* item = new MenuItem();
    // initWithCallback always returns true, so this create never fails.
    item->initWithCallback(callback);
    item->autorelease();
    return item;
}

MenuItem::MenuItem() : _selected(false), _enabled(false) {}
MenuItem::~MenuItem() {}

bool MenuItem::initWithCallback(const ccMenuCallback& callback)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector)
{
    // Wraps the member-function pair in a callback that captures the target as a plain pointer
    // without retaining it. A null target or selector clears the callback.
    if (target && selector) _callback = [target, selector](Ref* sender) { (target->*selector)(sender); };
    else _callback = nullptr;
}

Rect MenuItem::rect() const
{
    // The box in the parent's space: position (100,50), size 40x20 and anchor (0.5,0.5) give a box
    // with origin (80,40).
    return Rect(_position.x - _contentSize.width * _anchorPoint.x, _position.y - _contentSize.height * _anchorPoint.y,
                _contentSize.width, _contentSize.height);
}

void MenuItem::activate()
{
    // A disabled item ignores activation, so neither the callback nor the script event runs.
    if (!_enabled) return;
    // The callback may drop the last reference to this item (by removing it).
    retain();
    if (_callback) _callback(this);
    // Script tap handlers registered on the item hear about it too.
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        BasicScriptData data(this);
        ScriptEvent event(kMenuClickedEvent, &data);
        engine->sendEvent(&event);
    }
    release();
}

void MenuItem::selected() { _selected = true; }
void MenuItem::unselected() { _selected = false; }
void MenuItem::setEnabled(bool value) { _enabled = value; }

std::string MenuItem::getDescription() const
{
    return "<MenuItem | tag = " + std::to_string(_tag) + ">";
}

// ---- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled)
{
    return create(normal, selected, disabled, ccMenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const ccMenuCallback& callback)
{
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const ccMenuCallback& callback)
{
    auto* item = new MenuItemSprite();
    item->initWithNormalSprite(normal, selected, disabled, callback);
    item->autorelease();
    return item;
}

MenuItemSprite::MenuItemSprite() : _normalImage(nullptr), _selectedImage(nullptr), _disabledImage(nullptr) {}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const ccMenuCallback& callback)
{
    MenuItem::initWithCallback(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    // Content size follows the normal image; with no normal image it keeps its previous value.
    if (_normalImage) setContentSize(_normalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::setNormalImage(Node* image)
{
    // Passing the current image again changes nothing; a null image just removes the current one.
    if (image == _normalImage) return;
    if (image) {
        // Anchor (0,0) puts the image's corner at the item's origin, so the image covers the
        // item's content box.
        addChild(image, 0);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (_normalImage) removeChild(_normalImage, true);
    _normalImage = image;
    // Only the normal image sets the content size, so the touch area follows it even when the
    // other images differ in size.
    if (_normalImage) setContentSize(_normalImage->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    if (image == _selectedImage) return;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (_selectedImage) removeChild(_selectedImage, true);
    _selectedImage = image;
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    if (image == _disabledImage) return;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (_disabledImage) removeChild(_disabledImage, true);
    _disabledImage = image;
    updateImagesVisibility();
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    // With no normal image, the selection flag changes but no image's visibility does.
    if (_normalImage) {
        if (_disabledImage) _disabledImage->setVisible(false);
        // Without a selected image, the normal image stays up while the item is pressed.
        if (_selectedImage) {
            _normalImage->setVisible(false);
            _selectedImage->setVisible(true);
        } else {
            _normalImage->setVisible(true);
        }
    }
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    if (_normalImage) {
        _normalImage->setVisible(true);
        if (_selectedImage) _selectedImage->setVisible(false);
        if (_disabledImage) _disabledImage->setVisible(false);
    }
}

void MenuItemSprite::setEnabled(bool enabled)
{
    // Only a real change of state updates the images, so repeated calls leave a selection
    // highlight intact.
    if (_enabled != enabled) {
        MenuItem::setEnabled(enabled);
        updateImagesVisibility();
    }
}

void MenuItemSprite::updateImagesVisibility()
{
    if (_enabled) {
        if (_normalImage) _normalImage->setVisible(true);
        if (_selectedImage) _selectedImage->setVisible(false);
        if (_disabledImage) _disabledImage->setVisible(false);
    } else if (_disabledImage) {
        if (_normalImage) _normalImage->setVisible(false);
        if (_selectedImage) _selectedImage->setVisible(false);
        _disabledImage->setVisible(true);
    } else {
        if (_normalImage) _normalImage->setVisible(true);
        if (_selectedImage) _selectedImage->setVisible(false);
    }
}

// ---- MenuItemImage

MenuItemImage* MenuItemImage::create()
{
    auto* item = new MenuItemImage();
    item->init();
    item->autorelease();
    return item;
}

bool MenuItemImage::init()
{
    // Empty names create no sprites, so this item starts with no images.
    return initWithNormalImage("", "", "", ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected)
{
    return create(normal, selected, "", ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, const std::string& disabled)
{
    return create(normal, selected, disabled, ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, const ccMenuCallback& callback)
{
    return create(normal, selected, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const ccMenuCallback& callback)
{
    auto* item = new MenuItemImage();
    item->initWithNormalImage(normal, selected, disabled, callback);
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, const ccMenuCallback& callback)
{
    // An empty name leaves that state without an image.
    Node* n = normal.empty() ? nullptr : Sprite::create(normal);
    Node* s = selected.empty() ? nullptr : Sprite::create(selected);
    Node* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return initWithNormalSprite(n, s, d, callback);
}

// Each frame gets a fresh sprite, which replaces and removes the previous image for that state.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) { setNormalImage(Sprite::createWithSpriteFrame(frame)); }
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) { setSelectedImage(Sprite::createWithSpriteFrame(frame)); }
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) { setDisabledImage(Sprite::createWithSpriteFrame(frame)); }

// ---- MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, const ccMenuCallback& callback)
{
    auto* item = new MenuItemLabel();
    item->initWithLabel(label, callback);
    item->autorelease();
    return item;
}

MenuItemLabel* MenuItemLabel::create(Node* label)
{
    return create(label, ccMenuCallback());
}

MenuItemLabel::MenuItemLabel() : _originalScale(1.0f), _disabledColor(126, 126, 126), _label(nullptr) {}

bool MenuItemLabel::initWithLabel(Node* label, const ccMenuCallback& callback)
{
    MenuItem::initWithCallback(callback);
    _originalScale = 1.0f;
    _colorBackup = Color3B::WHITE;
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    // A null label just removes the current one, and the content size keeps its last value.
    if (label) {
        addChild(label);
        label->setAnchorPoint(Vec2(0, 0));
        setContentSize(label->getContentSize());
    }
    if (_label) removeChild(_label, true);
    _label = label;
}

void MenuItemLabel::setString(const std::string& text)
{
    // Only a Label node can take new text; any other node is left as it is.
    if (auto* l = dynamic_cast<Label*>(_label)) {
        l->setString(text);
        setContentSize(l->getContentSize());
    }
}

void MenuItemLabel::activate()
{
    if (_enabled) {
        // Stopping actions and restoring the scale saved by selected() puts the item back at its
        // resting size before the callback runs.
        stopAllActions();
        setScale(_originalScale);
        MenuItem::activate();
    }
}

void MenuItemLabel::selected()
{
    // A disabled label ignores selection, so it neither grows nor changes its saved scale.
    if (_enabled) {
        MenuItem::selected();
        // The scale in effect when the item is pressed is saved so unselected and activate can
        // restore it; a scale of 1 becomes 1.2 while held.
        _originalScale = getScale();
        setScale(_originalScale * 1.2f);
    }
}

void MenuItemLabel::unselected()
{
    if (_enabled) {
        MenuItem::unselected();
        setScale(_originalScale);
    }
}

void MenuItemLabel::setEnabled(bool enabled)
{
    if (_enabled != enabled) {
        if (!enabled) {
            // The current colour is saved only on a real change, so a second disable does not
            // overwrite the backup with the grey.
            _colorBackup = getColor();
            setColor(_disabledColor);
        } else {
            setColor(_colorBackup);
        }
    }
    MenuItem::setEnabled(enabled);
}

} // namespace cocos2d
