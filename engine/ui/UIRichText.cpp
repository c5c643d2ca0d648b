#include "ui/UIRichText.h"

#include <algorithm>
#include <vector>

#include "2d/CCFontAtlasCache.h"
#include "2d/CCLabel.h"
#include "base/CCTouch.h"
#include "2d/CCSprite.h"
#include "base/ccUTF8.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {
namespace ui {

namespace {
// Whether the element is of the class its type names.
bool isOfItsType(RichElement* element)
{
    switch (element->getType()) {
    case RichElement::Type::TEXT:
        return dynamic_cast<RichElementText*>(element) != nullptr;
    case RichElement::Type::IMAGE:
        return dynamic_cast<RichElementImage*>(element) != nullptr;
    case RichElement::Type::CUSTOM:
        return dynamic_cast<RichElementCustomNode*>(element) != nullptr;
    }
    return false;
}
} // namespace

namespace {

// Byte length of the UTF-8 character that starts with `lead`; 0 when no character starts so.
size_t utf8CharLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// The characters of a text as utf8_substr counts them, by lead byte: where each one starts (the
// text's size closes the list), and whether every lead byte starts a character.
struct Utf8Chars {
    explicit Utf8Chars(const std::string& text)
    {
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t len = utf8CharLength(static_cast<unsigned char>(text[pos]));
            if (len == 0) {
                valid = false;
                break;
            }
            starts.push_back(pos);
            pos = std::min(text.size(), pos + len);
        }
        starts.push_back(text.size());
    }
    size_t count() const { return starts.size() - 1; }

    std::vector<size_t> starts;
    bool valid = true;
};

// A rest of up to this many characters is measured whole, as every ordinary text is; a longer
// one on prefixes of at least the second number of characters.
const size_t kWholeMeasureChars = 1024;
const size_t kFirstPrefixChars = 32;

} // namespace

std::string utf8_substr(const std::string& str, unsigned long start, unsigned long length)
{
    if (length == 0) return "";
    const unsigned long end = length == static_cast<unsigned long>(-1) || start > ~0UL - length
                                  ? ~0UL
                                  : start + length;
    size_t from = std::string::npos;
    size_t to = str.size();
    size_t pos = 0;
    unsigned long index = 0;
    // The whole text is walked: a bad lead byte anywhere makes the result empty.
    while (pos < str.size()) {
        size_t len = utf8CharLength(static_cast<unsigned char>(str[pos]));
        if (len == 0) return "";
        if (index == start) from = pos;
        if (index == end) to = pos;
        pos = std::min(str.size(), pos + len);
        ++index;
    }
    if (from == std::string::npos || to <= from) return "";
    return str.substr(from, to - from);
}

bool nodeContaintPoints(Node* node, const Vec2& pt)
{
    if (!node) return false;
    Vec2 local = node->convertToNodeSpace(pt);
    const Size& size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

// ---------------------------------------------------------------- elements

bool RichElement::init(int tag, const Color3B& color, GLubyte opacity)
{
    _tapCallback = nullptr;
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

RichElementText* RichElementText::create(int tag, const Color3B& color, GLubyte opacity, const std::string& text,
                                         const std::string& fontName, float fontSize)
{
    auto* element = new RichElementText();
    element->init(tag, color, opacity, text, fontName, fontSize);
    element->autorelease();
    return element;
}

bool RichElementText::init(int tag, const Color3B& color, GLubyte opacity, const std::string& text,
                           const std::string& fontName, float fontSize)
{
    RichElement::init(tag, color, opacity);
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    return true;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, GLubyte opacity, const std::string& filePath)
{
    auto* element = new RichElementImage();
    element->init(tag, color, opacity, filePath);
    element->autorelease();
    return element;
}

bool RichElementImage::init(int tag, const Color3B& color, GLubyte opacity, const std::string& filePath)
{
    RichElement::init(tag, color, opacity);
    _filePath = filePath;
    return true;
}

RichElementCustomNode::~RichElementCustomNode() { CC_SAFE_RELEASE(_customNode); }

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, GLubyte opacity, Node* customNode)
{
    auto* element = new RichElementCustomNode();
    element->init(tag, color, opacity, customNode);
    element->autorelease();
    return element;
}

bool RichElementCustomNode::init(int tag, const Color3B& color, GLubyte opacity, Node* customNode)
{
    RichElement::init(tag, color, opacity);
    CC_SAFE_RETAIN(customNode);
    CC_SAFE_RELEASE(_customNode);
    _customNode = customNode;
    return true;
}

// ---------------------------------------------------------------- the widget

RichText::RichText()
    : _formatTextDirty(true), _leftSpaceWidth(0.0f), _verticalSpace(0.0f), _elementRenderersContainer(nullptr),
      _touchedRenderer(nullptr)
{
}

RichText::~RichText() { _richElements.clear(); }

RichText* RichText::create()
{
    auto* widget = new RichText();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool RichText::init() { return Widget::init(); }

void RichText::initRenderer()
{
    _elementRenderersContainer = Node::create();
    _elementRenderersContainer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_elementRenderersContainer, 0, -1);
}

void RichText::insertElement(RichElement* element, int index)
{
    if (!element) return;
    index = std::max(0, std::min(index, static_cast<int>(_richElements.size())));
    _richElements.insert(index, element);
    _formatTextDirty = true;
}

void RichText::pushBackElement(RichElement* element)
{
    if (!element) return;
    _richElements.pushBack(element);
    _formatTextDirty = true;
}

void RichText::removeElement(int index)
{
    if (index < 0 || index >= static_cast<int>(_richElements.size())) return;
    _richElements.erase(index);
    _formatTextDirty = true;
}

void RichText::removeElement(RichElement* element)
{
    _richElements.eraseObject(element);
    _formatTextDirty = true;
}

void RichText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_enabled) return;
    formatText();
    Widget::visit(renderer, parentTransform, parentFlags);
}

void RichText::setAnchorPoint(const Vec2& pt)
{
    Widget::setAnchorPoint(pt);
    if (_elementRenderersContainer) _elementRenderersContainer->setAnchorPoint(pt);
}

Size RichText::getVirtualRendererSize() const
{
    return _elementRenderersContainer ? _elementRenderersContainer->getContentSize() : Size::ZERO;
}

void RichText::ignoreContentAdaptWithSize(bool ignore)
{
    if (_ignoreSize == ignore) return;
    _formatTextDirty = true;
    Widget::ignoreContentAdaptWithSize(ignore);
}

void RichText::formatText()
{
    if (!_formatTextDirty) return;
    _elementRenderersContainer->removeAllChildren();
    _elementRenders.clear();
    // The remembered tap node goes with the old layout.
    _tapRenderers.clear();
    _touchedRenderer = nullptr;
    addNewLine();
    // Copy: a custom node's code may change the element list while it is laid out.
    Vector<RichElement*> elements = _richElements;
    for (RichElement* element : elements) {
        // A bare element (a script may make one with new) has nothing to show.
        if (!isOfItsType(element)) continue;
        if (_ignoreSize) {
            // One line: every element as one node.
            Node* elementRenderer = nullptr;
            switch (element->_type) {
            case RichElement::Type::TEXT: {
                auto* text = static_cast<RichElementText*>(element);
                elementRenderer = makeTextLabel(text->_text, text->_fontName, text->_fontSize,
                                                FileUtils::getInstance()->isFileExist(text->_fontName), text);
                break;
            }
            case RichElement::Type::IMAGE:
                elementRenderer = Sprite::create(static_cast<RichElementImage*>(element)->_filePath);
                break;
            case RichElement::Type::CUSTOM:
                elementRenderer = static_cast<RichElementCustomNode*>(element)->_customNode;
                break;
            }
            // An element whose node cannot be made (missing image or font) takes no place.
            if (!elementRenderer) continue;
            elementRenderer->setColor(element->_color);
            elementRenderer->setOpacity(element->_opacity);
            pushToContainer(elementRenderer, element);
        } else {
            switch (element->_type) {
            case RichElement::Type::TEXT: {
                auto* text = static_cast<RichElementText*>(element);
                if (text->_text.empty()) break;
                handleTextRenderer(text->_text, text->_fontName, text->_fontSize, text->_color, text->_opacity, text);
                break;
            }
            case RichElement::Type::IMAGE:
                // Images keep their own colours in wrapped text.
                if (Sprite* image = Sprite::create(static_cast<RichElementImage*>(element)->_filePath)) {
                    handleCustomRenderer(image, element);
                }
                break;
            case RichElement::Type::CUSTOM:
                if (Node* node = static_cast<RichElementCustomNode*>(element)->_customNode) {
                    handleCustomRenderer(node, element);
                }
                break;
            }
        }
    }
    formarRenderers();
    _formatTextDirty = false;
}

Label* RichText::makeTextLabel(const std::string& text, const std::string& fontName, float fontSize, bool ttf,
                               RichElementText* element)
{
    if (!ttf) return Label::createWithSystemFont(text, fontName, fontSize);
    Label* label = Label::createWithTTF(text, fontName, fontSize);
    if (label) setTextOutLine(label, element);
    return label;
}

void RichText::setTextOutLine(Node* renderer, RichElementText* element)
{
    auto* label = dynamic_cast<Label*>(renderer);
    if (!label || !element) return;
    if (element->_outlineEnabled && element->_outlineSize > 0) {
        label->enableOutline(element->_outlineColor, element->_outlineSize);
    }
}

void RichText::handleTextRenderer(const std::string& text, const std::string& fontName, float fontSize,
                                  const Color3B& color, GLubyte opacity, RichElementText* element)
{
    const bool ttf = FileUtils::getInstance()->isFileExist(fontName);
    auto place = [&](Label* label) {
        if (!label) return;  // a font that does not load takes no place
        label->setColor(color);
        label->setOpacity(opacity);
        pushToContainer(label, element);
    };
    // TTF texts are measured with the estimate, system-font texts with one label of the element
    // that is set to each piece measured (and placed itself when it holds the last row).
    const TTFConfig config(fontName.c_str(), static_cast<int>(fontSize), GlyphCollection::DYNAMIC, nullptr, false,
                           element->_outlineEnabled ? element->_outlineSize : -1);
    Label* measuring = nullptr;
    auto widthOf = [&](const std::string& piece) {
        if (ttf) return FontAtlasCache::getUtf8StringSize(piece, config).width;
        if (!measuring) measuring = Label::createWithSystemFont(piece, fontName, fontSize);
        else measuring->setString(piece);
        return measuring->getContentSize().width;
    };

    // The rows are cut from the one text by character offsets, never from copies of what is left.
    // A text with a byte that starts no character is only ever handled whole: its first cut
    // leaves nothing (see utf8_substr).
    const Utf8Chars chars(text);
    size_t first = 0;  // the character the rest begins with
    while (true) {
        const size_t restChars = chars.valid ? chars.count() - first : 0;
        const size_t restStart = chars.valid ? chars.starts[first] : 0;
        // The rest is measured whole when it is short. A longer one is measured on its prefixes,
        // doubled until one is wider than the room left (a row needs no more), so that each row
        // costs time and memory in proportion to itself, not to the text after it.
        std::string piece;
        float width = 0.0f;
        if (restChars <= kWholeMeasureChars) {
            piece = chars.valid ? text.substr(restStart) : text;
            width = widthOf(piece);
        } else {
            size_t n = kFirstPrefixChars;
            while (true) {
                piece = text.substr(restStart, chars.starts[first + n] - restStart);
                width = widthOf(piece);
                if (width > _leftSpaceWidth || n == restChars) break;
                n = std::min(restChars, n * 2);
            }
        }
        if (!ttf && !measuring) return;
        _leftSpaceWidth -= width;
        if (_leftSpaceWidth >= 0.0f) {
            // Only the whole rest can fit: a prefix is measured on only when it is too wide.
            place(ttf ? makeTextLabel(piece, fontName, fontSize, true, element) : measuring);
            return;
        }
        // Too wide: keep the share of characters that fits. Clamped at 0 (the row may already be
        // over-full, after a wide custom node), and an empty row takes at least one character so
        // that a row narrower than one character still makes progress.
        const long count = StringUtils::getCharacterCountInUTF8String(piece);
        float share = static_cast<float>(count) * (1.0f + _leftSpaceWidth / width);
        long keep = share > 0.0f ? static_cast<long>(std::min(share, static_cast<float>(count))) : 0;
        if (keep < 1 && _elementRenders.back().empty()) keep = 1;
        const size_t next = std::min(chars.count(), first + static_cast<size_t>(std::max(0L, keep)));
        if (keep >= 1) {
            std::string left = chars.valid ? text.substr(restStart, chars.starts[next] - restStart) : std::string();
            place(makeTextLabel(left, fontName, fontSize, ttf, element));
        }
        addNewLine();
        if (!chars.valid || next == chars.count()) return;
        first = next;
    }
}

void RichText::handleCustomRenderer(Node* renderer, RichElement* element)
{
    Size imgSize = renderer->getContentSize();
    _leftSpaceWidth -= imgSize.width;
    if (_leftSpaceWidth < 0.0f && !_elementRenders.back().empty()) {
        addNewLine();
        pushToContainer(renderer, element);
        _leftSpaceWidth -= imgSize.width;
    } else {
        pushToContainer(renderer, element);
    }
}

void RichText::addNewLine()
{
    _leftSpaceWidth = _customSize.width;
    _elementRenders.emplace_back();
}

void RichText::pushToContainer(Node* renderer, RichElement* element)
{
    if (_elementRenders.empty()) return;
    _elementRenders.back().pushBack(renderer);
    if (element && element->_tapCallback) {
        renderer->setUserData(element);
        _tapRenderers.pushBack(renderer);
    }
}

void RichText::formarRenderers()
{
    if (_ignoreSize) {
        float width = 0.0f;
        float height = 0.0f;
        for (Node* l : _elementRenders[0]) {
            l->setAnchorPoint(Vec2::ZERO);
            l->setPosition(Vec2(width, 0.0f));
            _elementRenderersContainer->addChild(l, 1);
            Size size = l->getContentSize();
            width += size.width;
            height = std::max(height, size.height);
        }
        _elementRenderersContainer->setContentSize(Size(width, height));
    } else {
        std::vector<float> rowHeights;
        float totalHeight = 0.0f;
        float blockWidth = 0.0f;
        for (const auto& row : _elementRenders) {
            float rowHeight = 0.0f;
            float rowWidth = 0.0f;
            for (Node* l : row) {
                rowHeight = std::max(l->getContentSize().height, rowHeight);
                rowWidth += l->getContentSize().width;
            }
            rowHeights.push_back(rowHeight);
            totalHeight += rowHeight;
            blockWidth = std::max(blockWidth, rowWidth);
        }
        // The height is that of the rows alone. They go down from the new height whatever the
        // height was before, the first at the top; the vertical space only separates rows.
        float nextPosY = totalHeight;
        for (size_t i = 0; i < _elementRenders.size(); ++i) {
            float nextPosX = 0.0f;
            nextPosY -= rowHeights[i] + (i > 0 ? _verticalSpace : 0.0f);
            for (Node* l : _elementRenders[i]) {
                l->setAnchorPoint(Vec2::ZERO);
                l->setPosition(Vec2(nextPosX, nextPosY));
                _elementRenderersContainer->addChild(l, 1);
                nextPosX += l->getContentSize().width;
            }
        }
        _elementRenderersContainer->setContentSize(Size(blockWidth, totalHeight));
        _customSize.height = totalHeight;
    }
    _elementRenders.clear();

    setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
    updateContentSizeWithTextureSize(_contentSize);
    _elementRenderersContainer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

// ---------------------------------------------------------------- taps

bool RichText::onTouchBegan(Touch* touch, Event* /*unusedEvent*/)
{
    const Vec2 location = touch->getLocation();
    for (Node* renderer : _tapRenderers) {
        if (nodeContaintPoints(renderer, location)) {
            _touchedRenderer = renderer;
            return true;
        }
    }
    return false;
}

void RichText::onTouchMoved(Touch* touch, Event* unusedEvent) { Widget::onTouchMoved(touch, unusedEvent); }

void RichText::onTouchCancelled(Touch* touch, Event* unusedEvent) { Widget::onTouchCancelled(touch, unusedEvent); }

void RichText::onTouchEnded(Touch* touch, Event* unusedEvent)
{
    Widget::onTouchEnded(touch, unusedEvent);
    // The node is only used while the layout that made it stands (a rebuild clears it), and its
    // element only while it is still one of ours.
    Node* renderer = _touchedRenderer;
    if (!renderer || !_tapRenderers.contains(renderer)) return;
    if (!nodeContaintPoints(renderer, touch->getLocation())) return;
    auto* element = static_cast<RichElement*>(renderer->getUserData());
    if (!element || !_richElements.contains(element) || !element->_tapCallback) return;
    // The callback may remove the element or replace its own callback.
    element->retain();
    auto callback = element->_tapCallback;
    callback();
    element->release();
}

} // namespace ui
} // namespace cocos2d
