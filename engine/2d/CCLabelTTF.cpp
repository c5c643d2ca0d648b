/*
 * Wraps a child Label that does all the text layout and drawing, and adapts the older system-font
 * label calls onto it. Every setter that can change the text's size forwards to the label and
 * raises _contentDirty; the next visit then copies the label's content size onto this node.
 * getContentSize and getBoundingBox copy that size on every call, so callers see the current size
 * before any visit. The node keeps its own copies of the fill colour, shadow and stroke, and
 * getTextDefinition reads those back instead of asking the label.
 */
#include "2d/CCLabelTTF.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "int_convert.h"

namespace cocos2d {

// The Label is created in the initializer list, before the body runs, so it already exists when
// the body anchors it and adds it as this node's only child.
LabelTTF::LabelTTF() : _renderLabel(Label::create()), _contentDirty(false)
{
    // With the child anchored at its bottom-left and left at position zero, its box starts at this
    // node's origin and fills the content size that visit copies from it.
    _renderLabel->setAnchorPoint(Vec2(0, 0));
    addChild(_renderLabel);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Cascading lets setColor and setOpacity on this node reach the child label.
    _cascadeColorEnabled = true;
    _cascadeOpacityEnabled = true;
}

LabelTTF::~LabelTTF() {}

LabelTTF* LabelTTF::create()
{
    // Nothing is initialised here, so the label starts with whatever the default Label holds until
    // setters are called.
    auto* label = new LabelTTF();
    label->autorelease();
    return label;
}

LabelTTF* LabelTTF::create(const std::string& string, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* label = new LabelTTF();
    if (label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    // The object was never autoreleased, so it is deleted directly instead of released.
    delete label;
    return nullptr;
}

bool LabelTTF::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    _renderLabel->setString(string);
    _renderLabel->setSystemFontSize(fontSize);
    // Dimensions are truncated to whole units: 120.9 x 40.5 becomes 120 x 40.
    _renderLabel->setDimensions(unsigned(dimensions.width), unsigned(dimensions.height));
    _renderLabel->setAlignment(hAlignment, vAlignment);
    _renderLabel->setSystemFontName(fontName);
    _contentDirty = true;
    return true;
}

void LabelTTF::setString(const std::string& text)
{
    _renderLabel->setString(text);
    _contentDirty = true;
}

const std::string& LabelTTF::getString() const { return _renderLabel->getString(); }
TextHAlignment LabelTTF::getHorizontalAlignment() const { return _renderLabel->getHorizontalAlignment(); }
TextVAlignment LabelTTF::getVerticalAlignment() const { return _renderLabel->getVerticalAlignment(); }
const Size& LabelTTF::getDimensions() const { return _renderLabel->getDimensions(); }
float LabelTTF::getFontSize() const { return _renderLabel->getSystemFontSize(); }
const std::string& LabelTTF::getFontName() const { return _renderLabel->getSystemFontName(); }

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment)
{
    _renderLabel->setHorizontalAlignment(alignment);
    _contentDirty = true;
}

void LabelTTF::setVerticalAlignment(TextVAlignment verticalAlignment)
{
    _renderLabel->setVerticalAlignment(verticalAlignment);
    _contentDirty = true;
}

void LabelTTF::setDimensions(const Size& dim)
{
    _renderLabel->setDimensions(unsigned(dim.width), unsigned(dim.height));
    _contentDirty = true;
}

void LabelTTF::setFontSize(float fontSize)
{
    _renderLabel->setSystemFontSize(fontSize);
    _contentDirty = true;
}

void LabelTTF::setFontName(const std::string& fontName)
{
    _renderLabel->setSystemFontName(fontName);
    _contentDirty = true;
}

// The trailing bool is ignored; the label redraws on its own schedule.
void LabelTTF::enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool)
{
    Color4B black(0, 0, 0, 255);
    // Opacity is clamped to 0..1 and scaled: 0.5 gives 127 after truncation, 1.7 gives 255, -0.2
    // gives 0. The blur is truncated too, so 2.8 becomes 2.
    black.a = GLubyte(std::max(0.0f, std::min(1.0f, shadowOpacity)) * 255);
    _renderLabel->enableShadow(black, shadowOffset, int(shadowBlur));
    _contentDirty = true;
    _shadow._shadowEnabled = true;
    _shadow._shadowOffset = shadowOffset;
    _shadow._shadowOpacity = shadowOpacity;
    _shadow._shadowBlur = shadowBlur;
}

// Clears the label's effects through disableEffect and marks only the shadow record as off; the
// bool is ignored.
void LabelTTF::disableShadow(bool)
{
    _renderLabel->disableEffect();
    _contentDirty = true;
    _shadow._shadowEnabled = false;
}

void LabelTTF::enableStroke(const Color3B& strokeColor, float strokeSize, bool)
{
    // The outline is always fully opaque, and its size is truncated to an integer, so 1.9 gives 1.
    _renderLabel->enableOutline(Color4B(strokeColor.r, strokeColor.g, strokeColor.b, 255), int(strokeSize));
    _contentDirty = true;
    _stroke._strokeEnabled = true;
    _stroke._strokeColor = strokeColor;
    _stroke._strokeSize = strokeSize;
}

void LabelTTF::disableStroke(bool)
{
    _renderLabel->disableEffect();
    _contentDirty = true;
    _stroke._strokeEnabled = false;
}

void LabelTTF::setFontFillColor(const Color3B& tintColor, bool)
{
    // Unlike the other setters, this leaves _contentDirty unchanged; the colour is stored fully
    // opaque, and the Color3B copy is kept for getTextDefinition.
    _renderLabel->setTextColor(Color4B(tintColor.r, tintColor.g, tintColor.b, 255));
    _fillColor = tintColor;
}

// Each setter forwards to the label and marks the size dirty, so applying a definition resizes the
// node on the next visit.
void LabelTTF::setTextDefinition(const FontDefinition& definition)
{
    setFontName(definition._fontName);
    setFontSize(float(definition._fontSize));
    setHorizontalAlignment(definition._alignment);
    setVerticalAlignment(definition._vertAlignment);
    setDimensions(definition._dimensions);
    setFontFillColor(definition._fontFillColor);
    // The label drops its shadow and its stroke together: both go first, then the definition's
    // come back, so that dropping one cannot take away the other just given.
    if (_shadow._shadowEnabled || _stroke._strokeEnabled) {
        disableShadow();
        _shadow._shadowEnabled = false;
        _stroke._strokeEnabled = false;
    }
    // Called with the default trailing bool; the shadow is restored from the definition's own
    // fields.
    if (definition._shadow._shadowEnabled)
        enableShadow(definition._shadow._shadowOffset, definition._shadow._shadowOpacity,
                     definition._shadow._shadowBlur);
    if (definition._stroke._strokeEnabled)
        enableStroke(definition._stroke._strokeColor, definition._stroke._strokeSize);
}

FontDefinition LabelTTF::getTextDefinition() const
{
    FontDefinition definition;
    definition._fontName = getFontName();
    // The float size from the label goes back into the record through i32_from_float.
    definition._fontSize = i32_from_float(getFontSize());
    definition._alignment = getHorizontalAlignment();
    definition._vertAlignment = getVerticalAlignment();
    definition._dimensions = getDimensions();
    // Colour and effects come from this node's copies, not from the label, so they reflect the
    // last values given through this class.
    definition._fontFillColor = _fillColor;
    definition._shadow = _shadow;
    definition._stroke = _stroke;
    return definition;
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& string, const FontDefinition& textDefinition)
{
    auto* label = new LabelTTF();
    if (label->initWithStringAndTextDefinition(string, textDefinition)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& string, const FontDefinition& textDefinition)
{
    // initWithString sets the text and basic layout; setTextDefinition then reapplies those fields
    // and adds the colour, shadow and stroke.
    if (!initWithString(string, textDefinition._fontName, float(textDefinition._fontSize), textDefinition._dimensions,
                        textDefinition._alignment, textDefinition._vertAlignment)) {
        return false;
    }
    setTextDefinition(textDefinition);
    return true;
}

void LabelTTF::setBlendFunc(const BlendFunc& blendFunc) { _renderLabel->setBlendFunc(blendFunc); }
const BlendFunc& LabelTTF::getBlendFunc() const { return _renderLabel->getBlendFunc(); }

// The label's scale is overwritten: false sets it back to 1, discarding any other scale the label
// had on that axis.
void LabelTTF::setFlippedX(bool flippedX) { _renderLabel->setScaleX(flippedX ? -1.0f : 1.0f); }
void LabelTTF::setFlippedY(bool flippedY) { _renderLabel->setScaleY(flippedY ? -1.0f : 1.0f); }

void LabelTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // The size is synced before Node::visit, so the transform built during the visit uses the
    // label's current size.
    if (_contentDirty) {
        setContentSize(_renderLabel->getContentSize());
        _contentDirty = false;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

// The size always follows the label, even before the first visit.
const Size& LabelTTF::getContentSize() const
{
    // setContentSize is called through a const_cast so a const query can update the size;
    // _contentDirty is left set, and the next visit copies the size again.
    const_cast<LabelTTF*>(this)->setContentSize(_renderLabel->getContentSize());
    return _contentSize;
}

Rect LabelTTF::getBoundingBox() const
{
    const_cast<LabelTTF*>(this)->setContentSize(_renderLabel->getContentSize());
    // The size is synced first so Node::getBoundingBox measures the label's current extent.
    return Node::getBoundingBox();
}

std::string LabelTTF::getDescription() const
{
    // std::to_string prints six decimals, so a size of 24 shows as 24.000000.
    return "<LabelTTF | FontName = " + getFontName() + ", FontSize = " + std::to_string(getFontSize()) +
           ", Label = '" + getString() + "'>";
}

} // namespace cocos2d
