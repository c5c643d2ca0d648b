#include "ui/UIRichText.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "base/ccUTF8.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {
namespace ui {

namespace {

// Byte offset of character `index` of a UTF-8 text (its length when the text is shorter). A byte
// that cannot start a character counts as one character, so a broken text still splits somewhere.
size_t utf8Offset(const std::string& text, size_t index)
{
    size_t pos = 0;
    for (size_t n = 0; n < index && pos < text.size(); ++n) {
        unsigned char lead = static_cast<unsigned char>(text[pos]);
        size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        pos = std::min(text.size(), pos + len);
    }
    return pos;
}

Label* makeLabel(const std::string& text, const std::string& fontName, float fontSize, bool ttf)
{
    return ttf ? Label::createWithTTF(text, fontName, fontSize) : Label::createWithSystemFont(text, fontName, fontSize);
}

} // namespace

// ---------------------------------------------------------------- elements

bool RichElement::init(int tag, const Color3B& color, GLubyte opacity)
{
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
    : _formatTextDirty(true), _leftSpaceWidth(0.0f), _verticalSpace(0.0f), _elementRenderersContainer(nullptr)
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
    addNewLine();
    // Copy: a custom node's code may change the element list while it is laid out.
    Vector<RichElement*> elements = _richElements;
    for (RichElement* element : elements) {
        if (_ignoreSize) {
            // One line: every element as one node.
            Node* elementRenderer = nullptr;
            switch (element->_type) {
            case RichElement::Type::TEXT: {
                auto* text = static_cast<RichElementText*>(element);
                elementRenderer = makeLabel(text->_text, text->_fontName, text->_fontSize,
                                            FileUtils::getInstance()->isFileExist(text->_fontName));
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
            pushToContainer(elementRenderer);
        } else {
            switch (element->_type) {
            case RichElement::Type::TEXT: {
                auto* text = static_cast<RichElementText*>(element);
                handleTextRenderer(text->_text, text->_fontName, text->_fontSize, text->_color, text->_opacity);
                break;
            }
            case RichElement::Type::IMAGE: {
                auto* image = static_cast<RichElementImage*>(element);
                handleImageRenderer(image->_filePath, image->_color, image->_opacity);
                break;
            }
            case RichElement::Type::CUSTOM:
                if (Node* node = static_cast<RichElementCustomNode*>(element)->_customNode) handleCustomRenderer(node);
                break;
            }
        }
    }
    formarRenderers();
    _formatTextDirty = false;
}

void RichText::handleTextRenderer(const std::string& text, const std::string& fontName, float fontSize,
                                  const Color3B& color, GLubyte opacity)
{
    // Iterative: each pass places what fits on the current line and goes on with the rest.
    const bool ttf = FileUtils::getInstance()->isFileExist(fontName);
    std::string rest = text;
    while (true) {
        Label* textRenderer = makeLabel(rest, fontName, fontSize, ttf);
        if (!textRenderer) return;
        float textRendererWidth = textRenderer->getContentSize().width;
        _leftSpaceWidth -= textRendererWidth;
        if (_leftSpaceWidth >= 0.0f || textRendererWidth <= 0.0f) {
            textRenderer->setColor(color);
            textRenderer->setOpacity(opacity);
            pushToContainer(textRenderer);
            return;
        }
        // Too wide: keep the share of characters that fits, cut at a character boundary.
        float overstepPercent = (-_leftSpaceWidth) / textRendererWidth;
        long stringLength = StringUtils::getCharacterCountInUTF8String(rest);
        if (stringLength < 0) stringLength = static_cast<long>(rest.size());
        long leftLength = static_cast<long>(stringLength * (1.0f - overstepPercent));
        // On an empty line at least one character goes, or the text would never be placed.
        if (leftLength <= 0 && _elementRenders.back().empty()) leftLength = 1;
        size_t cut = utf8Offset(rest, static_cast<size_t>(std::max(0L, leftLength)));
        if (leftLength > 0) {
            if (Label* leftRenderer = makeLabel(rest.substr(0, cut), fontName, fontSize, ttf)) {
                leftRenderer->setColor(color);
                leftRenderer->setOpacity(opacity);
                pushToContainer(leftRenderer);
            }
        }
        addNewLine();
        rest = rest.substr(cut);
        if (rest.empty()) return;
    }
}

void RichText::handleImageRenderer(const std::string& filePath, const Color3B& color, GLubyte opacity)
{
    Sprite* imageRenderer = Sprite::create(filePath);
    // A missing image takes no place.
    if (!imageRenderer) return;
    imageRenderer->setColor(color);
    imageRenderer->setOpacity(opacity);
    handleCustomRenderer(imageRenderer);
}

void RichText::handleCustomRenderer(Node* renderer)
{
    Size imgSize = renderer->getContentSize();
    _leftSpaceWidth -= imgSize.width;
    if (_leftSpaceWidth < 0.0f && !_elementRenders.back().empty()) {
        addNewLine();
        pushToContainer(renderer);
        _leftSpaceWidth -= imgSize.width;
    } else {
        pushToContainer(renderer);
    }
}

void RichText::addNewLine()
{
    _leftSpaceWidth = _customSize.width;
    _elementRenders.emplace_back();
}

void RichText::pushToContainer(Node* renderer)
{
    if (_elementRenders.empty()) return;
    _elementRenders.back().pushBack(renderer);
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
        std::vector<float> maxHeights;
        for (const auto& row : _elementRenders) {
            float maxHeight = 0.0f;
            for (Node* l : row) maxHeight = std::max(l->getContentSize().height, maxHeight);
            maxHeights.push_back(maxHeight);
        }
        float nextPosY = _customSize.height;
        for (size_t i = 0; i < _elementRenders.size(); ++i) {
            float nextPosX = 0.0f;
            nextPosY -= maxHeights[i] + _verticalSpace;
            for (Node* l : _elementRenders[i]) {
                l->setAnchorPoint(Vec2::ZERO);
                l->setPosition(Vec2(nextPosX, nextPosY));
                _elementRenderersContainer->addChild(l, 1);
                nextPosX += l->getContentSize().width;
            }
        }
        _elementRenderersContainer->setContentSize(_contentSize);
    }
    _elementRenders.clear();

    setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
    updateContentSizeWithTextureSize(_contentSize);
    _elementRenderersContainer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

} // namespace ui
} // namespace cocos2d
