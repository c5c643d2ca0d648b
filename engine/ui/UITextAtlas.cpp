/*
 * Shows a string through a character-map LabelAtlas child centred on the widget. setProperty and
 * setString store the requested values, push them to the renderer, and take the renderer's size as
 * the content size. adaptRenderers then rescales the renderer once, at natural size when the size
 * is ignored or stretched to the custom size otherwise. A clone copies the stored values, not the
 * renderer's state.
 */
#include "ui/UITextAtlas.h"

#include "2d/CCLabelAtlas.h"

namespace cocos2d {
namespace ui {

namespace {
const int LABELATLAS_RENDERER_Z = -1;
}

TextAtlas::TextAtlas()
    : _labelAtlasRenderer(nullptr), _itemWidth(0), _itemHeight(0), _labelAtlasRendererAdaptDirty(true)
{
}

TextAtlas::~TextAtlas() {}

TextAtlas* TextAtlas::create()
{
    auto* widget = new TextAtlas();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

TextAtlas* TextAtlas::create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap)
{
    // The widget is returned even when the map fails to load; it is then empty rather than null.
    TextAtlas* widget = create();
    if (widget) widget->setProperty(stringValue, charMapFile, itemWidth, itemHeight, startCharMap);
    return widget;
}

void TextAtlas::initRenderer()
{
    _labelAtlasRenderer = LabelAtlas::create();
    _labelAtlasRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_labelAtlasRenderer, LABELATLAS_RENDERER_Z, -1);
}

void TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap)
{
    // _stringValue keeps the requested text even if the map fails to load, so a clone retries the
    // load with it.
    _stringValue = stringValue;
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    // Only the first byte of startCharMap is used. It is read as unsigned so a byte above 127 does
    // not turn negative, and an empty string gives 0.
    const int first = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    // A map that cannot be loaded leaves the widget empty.
    if (!_labelAtlasRenderer->initWithString(stringValue, charMapFile, itemWidth, itemHeight, first)) {
        _labelAtlasRenderer->setString("");
    }
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::setString(const std::string& value)
{
    _stringValue = value;
    _labelAtlasRenderer->setString(value);
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
}

const std::string& TextAtlas::getString() const { return _labelAtlasRenderer->getString(); }

// This counts the renderer's bytes, so after a failed load it returns 0 even though _stringValue
// holds text.
ssize_t TextAtlas::getStringLength() const { return static_cast<ssize_t>(_labelAtlasRenderer->getString().size()); }

void TextAtlas::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::adaptRenderers()
{
    if (!_labelAtlasRendererAdaptDirty) return;
    labelAtlasScaleChangedWithSize();
    _labelAtlasRendererAdaptDirty = false;
}

void TextAtlas::ignoreContentAdaptWithSize(bool ignore)
{
    Widget::ignoreContentAdaptWithSize(ignore);
    _labelAtlasRendererAdaptDirty = true;
}

Size TextAtlas::getVirtualRendererSize() const
{
    return _labelAtlasRenderer ? _labelAtlasRenderer->getContentSize() : Size::ZERO;
}

Node* TextAtlas::getVirtualRenderer() { return _labelAtlasRenderer; }

void TextAtlas::labelAtlasScaleChangedWithSize()
{
    if (_ignoreSize) {
        _labelAtlasRenderer->setScale(1.0f);
    } else {
        Size textureSize = _labelAtlasRenderer->getContentSize();
        // A zero width or height, as with an empty string, keeps scale 1 rather than dividing by
        // zero. Otherwise, content of 120 by 40 over a map text of 60 by 40 gives scales of 2 and
        // 1.
        if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
            _labelAtlasRenderer->setScale(1.0f);
        } else {
            _labelAtlasRenderer->setScaleX(_contentSize.width / textureSize.width);
            _labelAtlasRenderer->setScaleY(_contentSize.height / textureSize.height);
        }
    }
    _labelAtlasRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

Widget* TextAtlas::createCloneInstance() { return TextAtlas::create(); }

void TextAtlas::copySpecialProperties(Widget* widget)
{
    auto* atlas = dynamic_cast<TextAtlas*>(widget);
    if (!atlas) return;
    setProperty(atlas->_stringValue, atlas->_charMapFileName, atlas->_itemWidth, atlas->_itemHeight,
                atlas->_startCharMap);
}

} // namespace ui
} // namespace cocos2d
