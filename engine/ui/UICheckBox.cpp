/*
 * Implements the check box as five sprites (box, pressed box, cross, disabled box, disabled cross)
 * centred in the widget. The press-state hooks and setSelectedState switch which of them are
 * visible. Each loader records its image's name and type so a clone can reload them. Only the box
 * image sets the content size. Every loader and every size change marks the sprites dirty, and
 * adaptRenderers then stretches all five to the content size. A released touch toggles the
 * selection before calling the listener, and the shared sound plays when an accepted touch ends.
 */
#include "ui/UICheckBox.h"

#include "2d/CCSprite.h"

namespace cocos2d {
namespace ui {

namespace {
// All five renderers use this z, so among themselves they draw in the order they are added, and
// each cross draws above the box added before it.
const int RENDERER_Z = -1;
}

// _isSelected starts true so that init's setSelectedState(false) gets past its same-state check
// and really hides both crosses.
CheckBox::CheckBox()
    : _backGroundBoxRenderer(nullptr), _backGroundSelectedBoxRenderer(nullptr), _frontCrossRenderer(nullptr),
      _backGroundBoxDisabledRenderer(nullptr), _frontCrossDisabledRenderer(nullptr), _isSelected(true),
      _backGroundTexType(TextureResType::LOCAL), _backGroundSelectedTexType(TextureResType::LOCAL),
      _frontCrossTexType(TextureResType::LOCAL), _backGroundDisabledTexType(TextureResType::LOCAL),
      _frontCrossDisabledTexType(TextureResType::LOCAL), _renderersAdaptDirty(true)
{
}

CheckBox::~CheckBox() {}

CheckBox* CheckBox::create()
{
    auto* widget = new CheckBox();
    // On a failed init the object is deleted and null returned. On success it is autoreleased, so
    // the caller must retain it or add it to a parent to keep it.
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType)
{
    auto* widget = new CheckBox();
    if (widget->init(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType)) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool CheckBox::init()
{
    if (!Widget::init()) return false;
    // setSelectedState dereferences the cross sprites, so they must already exist at this point.
    setSelectedState(false);
    setTouchEnabled(true);
    return true;
}

bool CheckBox::init(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                    const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                    TextureResType texType)
{
    if (!init()) return false;
    // Each loader skips an empty name, so callers pass "" for the images they lack. Images that
    // fail to load do not make init fail.
    loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    return true;
}

void CheckBox::initRenderer()
{
    _backGroundBoxRenderer = Sprite::create();
    _backGroundSelectedBoxRenderer = Sprite::create();
    _frontCrossRenderer = Sprite::create();
    _backGroundBoxDisabledRenderer = Sprite::create();
    _frontCrossDisabledRenderer = Sprite::create();
    addProtectedChild(_backGroundBoxRenderer, RENDERER_Z, -1);
    addProtectedChild(_backGroundSelectedBoxRenderer, RENDERER_Z, -1);
    addProtectedChild(_frontCrossRenderer, RENDERER_Z, -1);
    addProtectedChild(_backGroundBoxDisabledRenderer, RENDERER_Z, -1);
    addProtectedChild(_frontCrossDisabledRenderer, RENDERER_Z, -1);
}

void CheckBox::loadImage(Sprite* renderer, const std::string& file, TextureResType texType)
{
    // LOCAL names an image file; any other type names a frame already in the sprite frame cache.
    if (texType == TextureResType::LOCAL) renderer->setTexture(file);
    else renderer->setSpriteFrame(file);
}

void CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType)
{
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

void CheckBox::loadTextureBackGround(const std::string& backGround, TextureResType texType)
{
    // An empty name changes nothing: the previous image, name and type stay.
    if (backGround.empty()) return;
    _backGroundFileName = backGround;
    _backGroundTexType = texType;
    loadImage(_backGroundBoxRenderer, backGround, texType);
    // Only the box image sets the widget's size. The other four images are stretched to that size
    // in adaptRenderers.
    updateContentSizeWithTextureSize(_backGroundBoxRenderer->getContentSize());
    // Defers the rescale to the next adaptRenderers.
    _renderersAdaptDirty = true;
}

void CheckBox::loadTextureBackGroundSelected(const std::string& backGroundSelected, TextureResType texType)
{
    if (backGroundSelected.empty()) return;
    _backGroundSelectedFileName = backGroundSelected;
    _backGroundSelectedTexType = texType;
    loadImage(_backGroundSelectedBoxRenderer, backGroundSelected, texType);
    _renderersAdaptDirty = true;
}

void CheckBox::loadTextureFrontCross(const std::string& cross, TextureResType texType)
{
    if (cross.empty()) return;
    _frontCrossFileName = cross;
    _frontCrossTexType = texType;
    loadImage(_frontCrossRenderer, cross, texType);
    _renderersAdaptDirty = true;
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& backGroundDisabled, TextureResType texType)
{
    if (backGroundDisabled.empty()) return;
    _backGroundDisabledFileName = backGroundDisabled;
    _backGroundDisabledTexType = texType;
    loadImage(_backGroundBoxDisabledRenderer, backGroundDisabled, texType);
    _renderersAdaptDirty = true;
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& frontCrossDisabled, TextureResType texType)
{
    if (frontCrossDisabled.empty()) return;
    _frontCrossDisabledFileName = frontCrossDisabled;
    _frontCrossDisabledTexType = texType;
    loadImage(_frontCrossDisabledRenderer, frontCrossDisabled, texType);
    _renderersAdaptDirty = true;
}

void CheckBox::setSelectedState(bool selected)
{
    // Besides skipping needless work, this check is why the constructor starts the state at true.
    if (selected == _isSelected) return;
    _isSelected = selected;
    // _bright picks the cross. Selected while bright shows only the normal cross; selected while
    // not bright shows only the disabled cross; unselected shows neither.
    _frontCrossRenderer->setVisible(_isSelected && _bright);
    _frontCrossDisabledRenderer->setVisible(_isSelected && !_bright);
}

// Shared by every check box; null until set, which keeps them silent.
void (*CheckBox::g_sound_cb)() = nullptr;

void CheckBox::addSoundCallback(void (*callback)()) { g_sound_cb = callback; }

void CheckBox::sound()
{
    if (g_sound_cb && isSoundEnabled()) g_sound_cb();
}

void CheckBox::onTouchEnded(Touch* touch, Event* unusedEvent)
{
    // The sound plays before the base class handles the end of the touch, so it comes before
    // whatever that handling triggers.
    sound();
    Widget::onTouchEnded(touch, unusedEvent);
}

void CheckBox::releaseUpEvent()
{
    // The state flips before the callback runs, so a listener that reads getSelectedState sees the
    // new value.
    Widget::releaseUpEvent();
    if (_isSelected) {
        setSelectedState(false);
        unSelectedEvent();
    } else {
        setSelectedState(true);
        selectedEvent();
    }
}

void CheckBox::selectedEvent()
{
    // retain keeps the box alive if the callback removes it from its parent. Copying the callback
    // keeps it alive if the listener is replaced while it runs.
    retain();
    if (_checkBoxEventCallback) {
        auto callback = _checkBoxEventCallback;
        callback(this, EventType::SELECTED);
    }
    release();
}

void CheckBox::unSelectedEvent()
{
    // Same guards as selectedEvent.
    retain();
    if (_checkBoxEventCallback) {
        auto callback = _checkBoxEventCallback;
        callback(this, EventType::UNSELECTED);
    }
    release();
}

void CheckBox::onPressStateChangedToNormal()
{
    _backGroundBoxRenderer->setVisible(true);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(false);
    // Back from the disabled look the cross shows the selection again.
    _frontCrossRenderer->setVisible(_isSelected);
    _frontCrossDisabledRenderer->setVisible(false);
}

void CheckBox::onPressStateChangedToPressed()
{
    _backGroundBoxRenderer->setVisible(false);
    _backGroundSelectedBoxRenderer->setVisible(true);
    _backGroundBoxDisabledRenderer->setVisible(false);
    // The cross is left as the normal state set it, so a selected box still shows its cross while
    // pressed.
    _frontCrossDisabledRenderer->setVisible(false);
}

void CheckBox::onPressStateChangedToDisabled()
{
    _backGroundBoxRenderer->setVisible(false);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(true);
    _frontCrossRenderer->setVisible(false);
    // The disabled cross follows the selection here, just as the normal cross does in the normal
    // state.
    _frontCrossDisabledRenderer->setVisible(_isSelected);
}

void CheckBox::onSizeChanged()
{
    Widget::onSizeChanged();
    // Only marks the sprites; they are rescaled in adaptRenderers.
    _renderersAdaptDirty = true;
}

void CheckBox::fitRenderer(Sprite* renderer)
{
    Size textureSize = renderer->getContentSize();
    // When size is ignored, or the sprite has no image (zero size), the natural scale is kept. The
    // zero check also avoids dividing by zero.
    if (_ignoreSize || textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        renderer->setScale(1.0f);
    } else {
        // Each axis is stretched on its own. For example, a 100x50 box with a 50x50 image gives
        // scaleX 2 and scaleY 1.
        renderer->setScaleX(_contentSize.width / textureSize.width);
        renderer->setScaleY(_contentSize.height / textureSize.height);
    }
    // Centred, because a sprite's anchor is in its middle by default.
    renderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

void CheckBox::adaptRenderers()
{
    if (!_renderersAdaptDirty) return;
    for (Sprite* r : {_backGroundBoxRenderer, _backGroundSelectedBoxRenderer, _frontCrossRenderer,
                      _backGroundBoxDisabledRenderer, _frontCrossDisabledRenderer}) {
        fitRenderer(r);
    }
    // Cleared only after all five sprites are fitted. Until the next load or resize, calls return
    // at once.
    _renderersAdaptDirty = false;
}

Size CheckBox::getVirtualRendererSize() const
{
    // Before the renderers exist this answers a zero size.
    return _backGroundBoxRenderer ? _backGroundBoxRenderer->getContentSize() : Size::ZERO;
}

Node* CheckBox::getVirtualRenderer() { return _backGroundBoxRenderer; }

// Only a blank box is made here; copySpecialProperties then fills it from the model.
Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

void CheckBox::copySpecialProperties(Widget* widget)
{
    auto* checkBox = dynamic_cast<CheckBox*>(widget);
    // A model that is not a check box copies nothing.
    if (!checkBox) return;
    // Names the model never loaded are empty and skipped, so this box keeps its own images for
    // them.
    loadTextureBackGround(checkBox->_backGroundFileName, checkBox->_backGroundTexType);
    loadTextureBackGroundSelected(checkBox->_backGroundSelectedFileName, checkBox->_backGroundSelectedTexType);
    loadTextureFrontCross(checkBox->_frontCrossFileName, checkBox->_frontCrossTexType);
    loadTextureBackGroundDisabled(checkBox->_backGroundDisabledFileName, checkBox->_backGroundDisabledTexType);
    loadTextureFrontCrossDisabled(checkBox->_frontCrossDisabledFileName, checkBox->_frontCrossDisabledTexType);
    // Copying the state runs the visibility update only if it differs from this box's state.
    setSelectedState(checkBox->_isSelected);
    _checkBoxEventCallback = checkBox->_checkBoxEventCallback;
}

} // namespace ui
} // namespace cocos2d
