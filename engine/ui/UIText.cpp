/*
 * Wraps one Label child and keeps the widget's content size in step with it. Each setter that can
 * change the label's extent (text, font, area, alignment, outline) reads the label's size back
 * into the content size and marks the label dirty. adaptRenderers then rescales it once: at
 * natural size when the size is ignored, or stretched to the custom content size otherwise.
 * setFontName picks a system or TTF font, and that choice decides how setFontSize applies a size.
 * While pressed, the label grows by a fixed offset over its stored normal scale.
 */
#include "ui/UIText.h"

#include "2d/CCLabel.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {
namespace ui {

namespace {
const int LABEL_RENDERER_Z = -1;
}

// Defaults are a system font at size 10, a press growth of 0.5 over the normal scale, and a dirty
// label, so the first adaptRenderers places it.
Text::Text()
    : _touchScaleChangeEnabled(false), _normalScaleValueX(1.0f), _normalScaleValueY(1.0f), _fontName("Thonburi"),
      _fontSize(10), _onSelectedScaleOffset(0.5f), _labelRenderer(nullptr), _labelRendererAdaptDirty(true),
      _type(Type::SYSTEM)
{
}

Text::~Text() {}

Text* Text::create()
{
    // If init fails, the instance is deleted here. If it succeeds, it is autoreleased, so the
    // caller must retain it to keep it past the current frame.
    auto* widget = new Text();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

Text* Text::create(const std::string& textContent, const std::string& fontName, int fontSize)
{
    auto* widget = new Text();
    if (widget->init(textContent, fontName, fontSize)) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool Text::init() { return Widget::init(); }

bool Text::init(const std::string& textContent, const std::string& fontName, int fontSize)
{
    // The setters below all use _labelRenderer, so Widget::init must already have built it. The
    // name goes first because setFontName applies the current _fontSize and settles the font kind
    // that setFontSize then follows.
    if (!Widget::init()) return false;
    setFontName(fontName);
    setFontSize(fontSize);
    setString(textContent);
    return true;
}

void Text::initRenderer()
{
    _labelRenderer = Label::create();
    addProtectedChild(_labelRenderer, LABEL_RENDERER_Z, -1);
}

void Text::setString(const std::string& text)
{
    _labelRenderer->setString(text);
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

const std::string& Text::getString() const { return _labelRenderer->getString(); }

ssize_t Text::getStringLength() const { return _labelRenderer->getStringLength(); }

void Text::setFontSize(int size)
{
    // This branch follows the kind chosen by the last setFontName: a TTF label keeps its font file
    // and takes the new size through its config.
    if (_type == Type::SYSTEM) {
        _labelRenderer->setSystemFontSize(size);
    } else {
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontSize = size;
        _labelRenderer->setTTFConfig(config);
    }
    _fontSize = size;
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

void Text::setFontName(const std::string& name)
{
    // A name that is an existing file becomes a TTF config at the current size. Any other name is
    // treated as a system family and is sized again here so it matches _fontSize.
    if (FileUtils::getInstance()->isFileExist(name)) {
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = _fontSize;
        _labelRenderer->setTTFConfig(config);
        _type = Type::TTF;
    } else {
        _labelRenderer->setSystemFontName(name);
        _labelRenderer->setSystemFontSize(_fontSize);
        _type = Type::SYSTEM;
    }
    _fontName = name;
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

void Text::setTextAreaSize(const Size& size)
{
    _labelRenderer->setDimensions(static_cast<unsigned int>(size.width), static_cast<unsigned int>(size.height));
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

const Size& Text::getTextAreaSize() const { return _labelRenderer->getDimensions(); }

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _labelRenderer->setHorizontalAlignment(alignment);
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

TextHAlignment Text::getTextHorizontalAlignment() const { return _labelRenderer->getHorizontalAlignment(); }

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    _labelRenderer->setVerticalAlignment(alignment);
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

TextVAlignment Text::getTextVerticalAlignment() const { return _labelRenderer->getVerticalAlignment(); }

void Text::setTextColor(const Color4B& color) { _labelRenderer->setTextColor(color); }

const Color4B& Text::getTextColor() const { return _labelRenderer->getTextColor(); }

void Text::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius)
{
    _labelRenderer->enableShadow(shadowColor, offset, blurRadius);
}

void Text::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    _labelRenderer->enableOutline(outlineColor, outlineSize);
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

void Text::enableGlow(const Color4B& glowColor) { _labelRenderer->enableGlow(glowColor); }

void Text::disableEffect() { _labelRenderer->disableEffect(); }

void Text::onPressStateChangedToNormal()
{
    if (!_touchScaleChangeEnabled) return;
    _labelRenderer->setScaleX(_normalScaleValueX);
    _labelRenderer->setScaleY(_normalScaleValueY);
}

void Text::onPressStateChangedToPressed()
{
    if (!_touchScaleChangeEnabled) return;
    // With normal scales of 1 and 1 and the offset 0.5, a pressed label is drawn at 1.5 times its
    // size in both directions.
    _labelRenderer->setScaleX(_normalScaleValueX + _onSelectedScaleOffset);
    _labelRenderer->setScaleY(_normalScaleValueY + _onSelectedScaleOffset);
}

void Text::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelRendererAdaptDirty = true;
}

void Text::adaptRenderers()
{
    // The flag lets several setters in a row cost only one rescale.
    if (_labelRendererAdaptDirty) {
        labelScaleChangedWithSize();
        _labelRendererAdaptDirty = false;
    }
}

void Text::ignoreContentAdaptWithSize(bool ignore)
{
    Widget::ignoreContentAdaptWithSize(ignore);
    _labelRendererAdaptDirty = true;
}

Size Text::getVirtualRendererSize() const { return _labelRenderer ? _labelRenderer->getContentSize() : Size::ZERO; }

Node* Text::getVirtualRenderer() { return _labelRenderer; }

void Text::labelScaleChangedWithSize()
{
    // At natural size the stored normal scales also go back to 1, so press growth starts from the
    // unscaled label.
    if (_ignoreSize) {
        _labelRenderer->setScale(1.0f);
        _normalScaleValueX = _normalScaleValueY = 1.0f;
    } else {
        // The label's area is set to the widget's size first, and whatever size the label then
        // reports is stretched onto the content size. For example, content of 200 by 50 over a
        // label of 100 by 25 gives scales of 2 and 2. A zero width or height falls back to scale 1
        // instead of dividing by zero.
        _labelRenderer->setDimensions(static_cast<unsigned int>(_contentSize.width),
                                      static_cast<unsigned int>(_contentSize.height));
        Size textureSize = _labelRenderer->getContentSize();
        if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
            _labelRenderer->setScale(1.0f);
        } else {
            _normalScaleValueX = _contentSize.width / textureSize.width;
            _normalScaleValueY = _contentSize.height / textureSize.height;
            _labelRenderer->setScaleX(_normalScaleValueX);
            _labelRenderer->setScaleY(_normalScaleValueY);
        }
    }
    _labelRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copySpecialProperties(Widget* widget)
{
    // A model of another widget type copies nothing. The font name goes before the size for the
    // reason given in init, and the text area is applied last.
    auto* label = dynamic_cast<Text*>(widget);
    if (!label) return;
    setFontName(label->_fontName);
    setFontSize(label->getFontSize());
    setString(label->getString());
    setTouchScaleChangeEnabled(label->_touchScaleChangeEnabled);
    setTextHorizontalAlignment(label->getTextHorizontalAlignment());
    setTextVerticalAlignment(label->getTextVerticalAlignment());
    setTextAreaSize(label->getTextAreaSize());
}

} // namespace ui
} // namespace cocos2d
