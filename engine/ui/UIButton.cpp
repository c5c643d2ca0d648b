/*
 * Implements a push button built from three image renderers (normal, pressed, disabled) and a
 * centred title label, all protected children. Loading an image records its file name, so
 * switching nine-slice mode can rebuild the renderers and reload the same images. A size change
 * only marks each image dirty; adaptRenderers later refits them through fitImage and keeps the
 * resulting scales, which the press animations use as their rest scale. A button with no normal
 * image sizes itself to its title, and a click plays an optional sound shared by all buttons.
 */
#include "ui/UIButton.h"

#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {
namespace ui {

namespace {
// All three images share one depth below the title; the press-state handlers keep only the right
// one visible.
const int NORMAL_RENDERER_Z = -2;
const int PRESSED_RENDERER_Z = -2;
const int DISABLED_RENDERER_Z = -2;
const int TITLE_RENDERER_Z = -1;
const float ZOOM_ACTION_TIME_STEP = 0.05f;
const float PRESSED_ZOOM = 0.1f;
} // namespace

// One callback for every Button; null means buttons play no sound.
void (*Button::g_sound_cb)() = nullptr;

// Replaces any earlier callback; passing nullptr turns sound off for every button.
void Button::addSoundCallback(void (*callback)()) { g_sound_cb = callback; }

void Button::sound()
{
    // Both the shared callback and this button's own sound setting are needed for a sound.
    if (g_sound_cb && isSoundEnabled()) g_sound_cb();
}

void Button::releaseUpEvent()
{
    // Only a touch the button accepted and that ends inside it gets here: that is a click.
    sound();
    // The sound is played before the base class handles the release.
    Widget::releaseUpEvent();
}

// Only the three image renderers take the program; the title keeps its own.
void Button::setGLProgram(GLProgram* program)
{
    for (Node* image : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisableRenderer}) {
        if (image) image->setGLProgram(program);
    }
}

// The dirty flags start true so the first adaptRenderers fits every image; the title starts with a
// system font.
Button::Button()
    : _buttonNormalRenderer(nullptr), _buttonClickedRenderer(nullptr), _buttonDisableRenderer(nullptr),
      _titleRenderer(nullptr), _prevIgnoreSize(true), _scale9Enabled(false), _capInsetsNormal(Rect::ZERO),
      _capInsetsPressed(Rect::ZERO), _capInsetsDisabled(Rect::ZERO), _normalTexType(TextureResType::LOCAL),
      _pressedTexType(TextureResType::LOCAL), _disabledTexType(TextureResType::LOCAL),
      _normalTextureSize(Size::ZERO), _pressedTextureSize(Size::ZERO), _disabledTextureSize(Size::ZERO),
      _pressedActionEnabled(false), _normalTextureScaleXInSize(1.0f), _normalTextureScaleYInSize(1.0f),
      _pressedTextureScaleXInSize(1.0f), _pressedTextureScaleYInSize(1.0f), _normalTextureLoaded(false),
      _pressedTextureLoaded(false), _disabledTextureLoaded(false), _normalTextureAdaptDirty(true),
      _pressedTextureAdaptDirty(true), _disabledTextureAdaptDirty(true), _fontName("Thonburi"), _fontSize(10),
      _ttfTitle(false)
{
}

Button::~Button() {}

Button* Button::create()
{
    auto* widget = new Button();
    // On failed init the button is deleted and null returned; on success it is autoreleased.
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType)
{
    auto* widget = new Button();
    if (widget->init(normalImage, selectedImage, disableImage, texType)) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool Button::init()
{
    if (!Widget::init()) return false;
    // Without this the button would not receive touches.
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normalImage, const std::string& selectedImage, const std::string& disableImage,
                  TextureResType texType)
{
    if (!init()) return false;
    // Empty names are skipped by the loaders, so any of the three images may be left out.
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

void Button::initRenderer()
{
    _buttonNormalRenderer = Sprite::create();
    _buttonClickedRenderer = Sprite::create();
    _buttonDisableRenderer = Sprite::create();
    _titleRenderer = Label::create();
    // The middle anchor is what lets updateTitleLocation centre the title by setting its position
    // to half the content size.
    _titleRenderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addProtectedChild(_buttonNormalRenderer, NORMAL_RENDERER_Z, -1);
    addProtectedChild(_buttonClickedRenderer, PRESSED_RENDERER_Z, -1);
    addProtectedChild(_buttonDisableRenderer, DISABLED_RENDERER_Z, -1);
    addProtectedChild(_titleRenderer, TITLE_RENDERER_Z, -1);
}

// ---------------------------------------------------------------- images

void Button::setScale9Enabled(bool able)
{
    // Returning early keeps the renderers and their images when the mode does not change.
    if (_scale9Enabled == able) return;
    // Clearing the style makes setBright at the end apply the current state afresh to the new
    // renderers.
    _brightStyle = BrightStyle::NONE;
    _scale9Enabled = able;
    removeProtectedChild(_buttonNormalRenderer);
    removeProtectedChild(_buttonClickedRenderer);
    removeProtectedChild(_buttonDisableRenderer);
    if (_scale9Enabled) {
        _buttonNormalRenderer = extension::Scale9Sprite::create();
        _buttonClickedRenderer = extension::Scale9Sprite::create();
        _buttonDisableRenderer = extension::Scale9Sprite::create();
    } else {
        _buttonNormalRenderer = Sprite::create();
        _buttonClickedRenderer = Sprite::create();
        _buttonDisableRenderer = Sprite::create();
    }
    addProtectedChild(_buttonNormalRenderer, NORMAL_RENDERER_Z, -1);
    addProtectedChild(_buttonClickedRenderer, PRESSED_RENDERER_Z, -1);
    addProtectedChild(_buttonDisableRenderer, DISABLED_RENDERER_Z, -1);
    // The flags are cleared and the images reloaded from the stored names; an image never loaded
    // has an empty name, is skipped and stays unloaded.
    _normalTextureLoaded = _pressedTextureLoaded = _disabledTextureLoaded = false;
    loadTextureNormal(_normalFileName, _normalTexType);
    loadTexturePressed(_clickedFileName, _pressedTexType);
    loadTextureDisabled(_disabledFileName, _disabledTexType);
    if (_scale9Enabled) {
        // Entering nine-slice forces size-following off, but that call also overwrites
        // _prevIgnoreSize with false, so the earlier setting is put back for restoring on leaving:
        // with ignore true before, it is true again afterwards.
        bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    // Insets stored while nine-slice was off are applied to the new renderers here.
    setCapInsetsNormalRenderer(_capInsetsNormal);
    setCapInsetsPressedRenderer(_capInsetsPressed);
    setCapInsetsDisabledRenderer(_capInsetsDisabled);
    _normalTextureAdaptDirty = _pressedTextureAdaptDirty = _disabledTextureAdaptDirty = true;
    // Reapplies the visibility of the current state to the new renderers.
    setBright(_bright);
}

void Button::ignoreContentAdaptWithSize(bool ignore)
{
    // A nine-slice button takes the widget's size: it cannot go back to the image's own.
    if (!_scale9Enabled || !ignore) {
        // With nine-slice on, only false gets through; a true request is dropped and
        // _prevIgnoreSize is left as it was.
        Widget::ignoreContentAdaptWithSize(ignore);
        _prevIgnoreSize = ignore;
    }
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

// The casts rely on the renderers matching _scale9Enabled, which setScale9Enabled keeps true by
// rebuilding them on every switch. LOCAL loads a file; any other type loads a sprite frame by
// name.
void Button::loadImage(Node* image, const std::string& name, TextureResType texType, const Rect& capInsets)
{
    if (_scale9Enabled) {
        auto* scale9 = static_cast<extension::Scale9Sprite*>(image);
        if (texType == TextureResType::LOCAL) scale9->initWithFile(name);
        else scale9->initWithSpriteFrameName(name);
        scale9->setCapInsets(capInsets);
    } else {
        auto* sprite = static_cast<Sprite*>(image);
        if (texType == TextureResType::LOCAL) sprite->setTexture(name);
        else sprite->setSpriteFrame(name);
    }
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType)
{
    // An empty name leaves the current image in place, so an image cannot be cleared this way.
    if (normal.empty()) return;
    _normalFileName = normal;
    _normalTexType = texType;
    loadImage(_buttonNormalRenderer, normal, texType, _capInsetsNormal);
    // The natural size is what fitImage scales from and what getVirtualRendererSize reports.
    _normalTextureSize = _buttonNormalRenderer->getContentSize();
    updateFlipped();
    // Only the normal image drives the widget's content size.
    updateContentSizeWithTextureSize(_normalTextureSize);
    _normalTextureLoaded = true;
    _normalTextureAdaptDirty = true;
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType)
{
    if (selected.empty()) return;
    _clickedFileName = selected;
    _pressedTexType = texType;
    loadImage(_buttonClickedRenderer, selected, texType, _capInsetsPressed);
    _pressedTextureSize = _buttonClickedRenderer->getContentSize();
    updateFlipped();
    // This flag decides whether pressing swaps to this image or alters the normal one instead.
    _pressedTextureLoaded = true;
    _pressedTextureAdaptDirty = true;
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType)
{
    if (disabled.empty()) return;
    _disabledFileName = disabled;
    _disabledTexType = texType;
    loadImage(_buttonDisableRenderer, disabled, texType, _capInsetsDisabled);
    _disabledTextureSize = _buttonDisableRenderer->getContentSize();
    updateFlipped();
    _disabledTextureLoaded = true;
    _disabledTextureAdaptDirty = true;
}

void Button::setCapInsets(const Rect& capInsets)
{
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets)
{
    // Stored even when nine-slice is off, so that turning it on later applies these insets.
    _capInsetsNormal = capInsets;
    if (_scale9Enabled) static_cast<extension::Scale9Sprite*>(_buttonNormalRenderer)->setCapInsets(capInsets);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets)
{
    _capInsetsPressed = capInsets;
    if (_scale9Enabled) static_cast<extension::Scale9Sprite*>(_buttonClickedRenderer)->setCapInsets(capInsets);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets)
{
    _capInsetsDisabled = capInsets;
    if (_scale9Enabled) static_cast<extension::Scale9Sprite*>(_buttonDisableRenderer)->setCapInsets(capInsets);
}

void Button::setFlippedX(bool flippedX)
{
    // The base class records the flag in _flippedX, which updateFlipped then copies to the images.
    Widget::setFlippedX(flippedX);
    updateFlipped();
}

void Button::setFlippedY(bool flippedY)
{
    Widget::setFlippedY(flippedY);
    updateFlipped();
}

void Button::updateFlipped()
{
    for (Node* image : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisableRenderer}) {
        // Renderers for which the cast fails are left unflipped.
        if (auto* sprite = dynamic_cast<Sprite*>(image)) {
            sprite->setFlippedX(_flippedX);
            sprite->setFlippedY(_flippedY);
        }
    }
}

// ---------------------------------------------------------------- looks

void Button::onPressStateChangedToNormal()
{
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisableRenderer->setVisible(false);
    // With a pressed image and the action enabled, the normal image zooms back to its fitted scale
    // over 0.05 s while the pressed one snaps to its own. Without a pressed image, the grey tint
    // or the enlargement from pressing is undone at once.
    if (_pressedTextureLoaded) {
        if (_pressedActionEnabled) {
            _buttonNormalRenderer->stopAllActions();
            _buttonClickedRenderer->stopAllActions();
            _buttonNormalRenderer->runAction(
                ScaleTo::create(ZOOM_ACTION_TIME_STEP, _normalTextureScaleXInSize, _normalTextureScaleYInSize));
            _buttonClickedRenderer->setScale(_pressedTextureScaleXInSize, _pressedTextureScaleYInSize);
        }
    } else if (_scale9Enabled) {
        _buttonNormalRenderer->setColor(Color3B::WHITE);
    } else {
        _buttonNormalRenderer->stopAllActions();
        _buttonNormalRenderer->setScale(_normalTextureScaleXInSize, _normalTextureScaleYInSize);
    }
}

void Button::onPressStateChangedToPressed()
{
    if (_pressedTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisableRenderer->setVisible(false);
        if (_pressedActionEnabled) {
            _buttonNormalRenderer->stopAllActions();
            _buttonClickedRenderer->stopAllActions();
            // A button with a pressed image sinks in while held instead of growing.
            _buttonClickedRenderer->runAction(ScaleTo::create(ZOOM_ACTION_TIME_STEP,
                                                              _pressedTextureScaleXInSize - PRESSED_ZOOM,
                                                              _pressedTextureScaleYInSize - PRESSED_ZOOM));
            // The hidden normal image is set to the same sunk scale, so returning to normal
            // animates from there; with a fitted scale of 1.0 both end at 0.9.
            _buttonNormalRenderer->setScale(_pressedTextureScaleXInSize - PRESSED_ZOOM,
                                            _pressedTextureScaleYInSize - PRESSED_ZOOM);
        }
    } else {
        // Without a pressed image the normal one shows the press: greyed (nine-slice) or enlarged.
        _buttonNormalRenderer->setVisible(true);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisableRenderer->setVisible(false);
        if (_scale9Enabled) {
            _buttonNormalRenderer->setColor(Color3B::GRAY);
        } else {
            _buttonNormalRenderer->stopAllActions();
            // The enlargement is immediate: a fitted scale of 1.0 becomes 1.1.
            _buttonNormalRenderer->setScale(_normalTextureScaleXInSize + PRESSED_ZOOM,
                                            _normalTextureScaleYInSize + PRESSED_ZOOM);
        }
    }
}

void Button::onPressStateChangedToDisabled()
{
    _buttonNormalRenderer->setVisible(false);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisableRenderer->setVisible(true);
    // Scales are reset so a press cut short by disabling leaves no image zoomed.
    _buttonNormalRenderer->setScale(_normalTextureScaleXInSize, _normalTextureScaleYInSize);
    _buttonClickedRenderer->setScale(_pressedTextureScaleXInSize, _pressedTextureScaleYInSize);
}

// ---------------------------------------------------------------- size

void Button::onSizeChanged()
{
    // Refitting is deferred: the flags make adaptRenderers redo each image once, however many size
    // changes came before.
    Widget::onSizeChanged();
    updateTitleLocation();
    _normalTextureAdaptDirty = true;
    _pressedTextureAdaptDirty = true;
    _disabledTextureAdaptDirty = true;
}

void Button::adaptRenderers()
{
    // Each image is refitted only when dirty, and its flag is cleared so repeated calls cost
    // nothing.
    if (_normalTextureAdaptDirty) {
        normalTextureScaleChangedWithSize();
        _normalTextureAdaptDirty = false;
    }
    if (_pressedTextureAdaptDirty) {
        pressedTextureScaleChangedWithSize();
        _pressedTextureAdaptDirty = false;
    }
    if (_disabledTextureAdaptDirty) {
        disabledTextureScaleChangedWithSize();
        _disabledTextureAdaptDirty = false;
    }
}

void Button::updateTitleLocation()
{
    if (_titleRenderer) _titleRenderer->setPosition(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
}

Size Button::getVirtualRendererSize() const
{
    // A button with only a title is as large as its title.
    if (!_normalTextureLoaded && _titleRenderer && !_titleRenderer->getString().empty()) {
        return _titleRenderer->getContentSize();
    }
    // Size::ZERO when no image was loaded and there is no title text.
    return _normalTextureSize;
}

Node* Button::getVirtualRenderer()
{
    // Enabled and highlighted gives the pressed renderer, enabled otherwise the normal one,
    // disabled the disabled one.
    if (_bright) {
        if (_brightStyle == BrightStyle::HIGHLIGHT) return _buttonClickedRenderer;
        return _buttonNormalRenderer;
    }
    return _buttonDisableRenderer;
}

namespace {
// Scales `image` of natural size `textureSize` to fill `size`; answers the scale used.
Vec2 fitImage(Node* image, bool scale9, bool ignoreSize, const Size& textureSize, const Size& size)
{
    // The answered scale stays (1, 1) unless a plain sprite is stretched, so press zooms on other
    // paths start from 1.
    Vec2 scale(1.0f, 1.0f);
    if (ignoreSize) {
        // With size-following ignored a sprite shows at natural size; a nine-slice image keeps its
        // preferred size.
        if (!scale9) image->setScale(1.0f);
    } else if (scale9) {
        static_cast<extension::Scale9Sprite*>(image)->setPreferredSize(size);
    } else if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        image->setScale(1.0f);
    } else {
        // A 100 x 40 image in a 200 x 60 button gets scale (2, 1.5) and is placed at (100, 30).
        scale = Vec2(size.width / textureSize.width, size.height / textureSize.height);
        image->setScaleX(scale.x);
        image->setScaleY(scale.y);
    }
    image->setPosition(size.width / 2.0f, size.height / 2.0f);
    return scale;
}
} // namespace

void Button::normalTextureScaleChangedWithSize()
{
    Vec2 s = fitImage(_buttonNormalRenderer, _scale9Enabled, _ignoreSize, _normalTextureSize, _contentSize);
    // These become the rest scales the press handlers zoom from and back to.
    _normalTextureScaleXInSize = s.x;
    _normalTextureScaleYInSize = s.y;
}

void Button::pressedTextureScaleChangedWithSize()
{
    Vec2 s = fitImage(_buttonClickedRenderer, _scale9Enabled, _ignoreSize, _pressedTextureSize, _contentSize);
    _pressedTextureScaleXInSize = s.x;
    _pressedTextureScaleYInSize = s.y;
}

void Button::disabledTextureScaleChangedWithSize()
{
    // The disabled scale is not kept, since no press handling changes that image's scale.
    fitImage(_buttonDisableRenderer, _scale9Enabled, _ignoreSize, _disabledTextureSize, _contentSize);
}

// ---------------------------------------------------------------- title

void Button::setTitleText(const std::string& text)
{
    _titleRenderer->setString(text);
    // A title-only button follows its title's size.
    if (!_normalTextureLoaded) updateContentSizeWithTextureSize(getVirtualRendererSize());
}

const std::string& Button::getTitleText() const { return _titleRenderer->getString(); }

void Button::setTitleColor(const Color3B& color) { _titleRenderer->setColor(color); }

const Color3B& Button::getTitleColor() const { return _titleRenderer->getColor(); }

void Button::setTitleFontSize(float size)
{
    if (_ttfTitle) {
        TTFConfig config = _titleRenderer->getTTFConfig();
        // The TTF size is an integer, so 12.7 becomes 12; a system font takes the float as given.
        config.fontSize = static_cast<int>(size);
        _titleRenderer->setTTFConfig(config);
    } else {
        _titleRenderer->setSystemFontSize(size);
    }
    // Kept so that a later change of font name reapplies the same size.
    _fontSize = size;
}

void Button::setTitleFontName(const std::string& fontName)
{
    // A name that exists as a file is used as a TTF font; any other name is taken as a system
    // font.
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        TTFConfig config = _titleRenderer->getTTFConfig();
        config.fontFilePath = fontName;
        config.fontSize = static_cast<int>(_fontSize);
        _titleRenderer->setTTFConfig(config);
        _ttfTitle = true;
    } else {
        _titleRenderer->setSystemFontName(fontName);
        _titleRenderer->setSystemFontSize(_fontSize);
        _ttfTitle = false;
    }
    _fontName = fontName;
}

// ---------------------------------------------------------------- cloning

Widget* Button::createCloneInstance() { return Button::create(); }

void Button::copySpecialProperties(Widget* widget)
{
    auto* button = dynamic_cast<Button*>(widget);
    // A source that is not a Button is ignored and nothing is copied.
    if (!button) return;
    _prevIgnoreSize = button->_prevIgnoreSize;
    // The mode is set before the images so they load into the right kind of renderer.
    setScale9Enabled(button->_scale9Enabled);
    loadTextureNormal(button->_normalFileName, button->_normalTexType);
    loadTexturePressed(button->_clickedFileName, button->_pressedTexType);
    loadTextureDisabled(button->_disabledFileName, button->_disabledTexType);
    setCapInsetsNormalRenderer(button->_capInsetsNormal);
    setCapInsetsPressedRenderer(button->_capInsetsPressed);
    setCapInsetsDisabledRenderer(button->_capInsetsDisabled);
    // Font name comes before size because the size path depends on _ttfTitle, and text comes last
    // so a title-only clone sizes itself with the final font.
    setTitleFontName(button->getTitleFontName());
    setTitleFontSize(button->getTitleFontSize());
    setTitleText(button->getTitleText());
    setTitleColor(button->getTitleColor());
    setPressedActionEnabled(button->_pressedActionEnabled);
}

} // namespace ui
} // namespace cocos2d
