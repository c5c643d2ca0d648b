/*
 * Shows text in a bitmap font through a Label child. The string is always stored, but it reaches
 * the renderer only once setFntFile has loaded a font. setFntFile then replays the stored string,
 * so text and font may arrive in either order. Sizing takes the content size from the renderer,
 * and adaptRenderers does one rescale each time the flag is dirty.
 */
#include "ui/UITextBMFont.h"

#include "2d/CCLabel.h"

namespace cocos2d {
namespace ui {

namespace {
const int LABELBMFONT_RENDERER_Z = -1;
}

TextBMFont::TextBMFont() : _labelBMFontRenderer(nullptr), _fntFileHasInit(false), _labelBMFontRendererAdaptDirty(true)
{
}

TextBMFont::~TextBMFont() {}

TextBMFont* TextBMFont::create()
{
    auto* widget = new TextBMFont();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& filename)
{
    TextBMFont* widget = create();
    if (!widget) return nullptr;
    widget->setFntFile(filename);
    widget->setString(text);
    return widget;
}

void TextBMFont::initRenderer()
{
    _labelBMFontRenderer = Label::create();
    _labelBMFontRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_labelBMFontRenderer, LABELBMFONT_RENDERER_Z, -1);
}

void TextBMFont::setFntFile(const std::string& fileName)
{
    // An empty name is ignored and keeps any font already loaded.
    if (fileName.empty()) return;
    _fntFileName = fileName;
    // A font that cannot be loaded leaves the text waiting, as if no font had been given.
    _fntFileHasInit = _labelBMFontRenderer->setBMFontFilePath(fileName);
    // The renderer takes the widget's current colour and opacity after each font load.
    _labelBMFontRenderer->setColor(getColor());
    _labelBMFontRenderer->setOpacity(getOpacity());
    setString(_stringValue);
}

void TextBMFont::setString(const std::string& value)
{
    _stringValue = value;
    // Without a loaded font, only the stored string changes; the size and the renderer stay as
    // they were.
    if (!_fntFileHasInit) return;
    _labelBMFontRenderer->setString(value);
    updateContentSizeWithTextureSize(_labelBMFontRenderer->getContentSize());
    _labelBMFontRendererAdaptDirty = true;
}

// This counts the renderer's text, which lags behind _stringValue while no font is loaded, so it
// can differ from getString.
ssize_t TextBMFont::getStringLength() const { return _labelBMFontRenderer->getStringLength(); }

void TextBMFont::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::adaptRenderers()
{
    if (!_labelBMFontRendererAdaptDirty) return;
    labelBMFontScaleChangedWithSize();
    _labelBMFontRendererAdaptDirty = false;
}

void TextBMFont::ignoreContentAdaptWithSize(bool ignore)
{
    Widget::ignoreContentAdaptWithSize(ignore);
    _labelBMFontRendererAdaptDirty = true;
}

Size TextBMFont::getVirtualRendererSize() const
{
    return _labelBMFontRenderer ? _labelBMFontRenderer->getContentSize() : Size::ZERO;
}

Node* TextBMFont::getVirtualRenderer() { return _labelBMFontRenderer; }

void TextBMFont::labelBMFontScaleChangedWithSize()
{
    if (_ignoreSize) {
        _labelBMFontRenderer->setScale(1.0f);
    } else {
        Size textureSize = _labelBMFontRenderer->getContentSize();
        // A zero width or height keeps scale 1 instead of dividing by zero.
        if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
            _labelBMFontRenderer->setScale(1.0f);
        } else {
            _labelBMFontRenderer->setScaleX(_contentSize.width / textureSize.width);
            _labelBMFontRenderer->setScaleY(_contentSize.height / textureSize.height);
        }
    }
    _labelBMFontRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

Widget* TextBMFont::createCloneInstance() { return TextBMFont::create(); }

void TextBMFont::copySpecialProperties(Widget* widget)
{
    auto* label = dynamic_cast<TextBMFont*>(widget);
    if (!label) return;
    // The font goes first, so the string that follows is shown at once if the font loads.
    setFntFile(label->_fntFileName);
    setString(label->_stringValue);
}

} // namespace ui
} // namespace cocos2d
