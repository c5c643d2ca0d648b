/*
 * Wraps a bitmap-font Label as a child placed at this node's bottom left, so the node can be
 * anchored at its middle while the label lays out its letters. Each setter forwards to the inner
 * label and then copies its content size onto this node; letter lookups, including getChildByTag,
 * go straight to the label's letter sprites.
 */
#include "2d/CCLabelBMFont.h"

#include <algorithm>

#include "2d/CCSprite.h"

namespace cocos2d {

LabelBMFont* LabelBMFont::create()
{
    auto* l = new LabelBMFont();
    l->init();
    l->autorelease();
    return l;
}

LabelBMFont* LabelBMFont::create(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset)
{
    auto* l = new LabelBMFont();
    // Node::init runs first; a font that cannot be loaded deletes the half-built node and returns
    // null.
    if (!l->init() || !l->initWithString(str, fntFile, width, alignment, imageOffset)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

// The inner label is created before init and stays the only child this node adds itself.
LabelBMFont::LabelBMFont() : _label(Label::create())
{
    _label->setAnchorPoint(Vec2::ZERO);
    addChild(_label);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

bool LabelBMFont::initWithString(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset)
{
    // A font that fails to load leaves the label and the stored file name unchanged.
    if (!_label->setBMFontFilePath(fntFile, imageOffset)) return false;
    _fntFile = fntFile;
    // Negative widths clamp to 0, which the label treats as no wrapping width.
    _label->setMaxLineWidth(unsigned(std::max(0.0f, width)));
    _label->setAlignment(alignment);
    _label->setString(str);
    takeLabelSize();
    return true;
}

void LabelBMFont::takeLabelSize()
{
    // Keeps the node's size equal to the label's so the middle anchor centres the text; every
    // setter that changes layout calls it.
    setContentSize(_label->getContentSize());
}

void LabelBMFont::setString(const std::string& newString)
{
    _label->setString(newString);
    takeLabelSize();
}

const std::string& LabelBMFont::getString() const
{
    return _label->getString();
}

void LabelBMFont::setFntFile(const std::string& fntFile, const Vec2& imageOffset)
{
    if (_label->setBMFontFilePath(fntFile, imageOffset)) {
        _fntFile = fntFile;
        takeLabelSize();
    }
}

void LabelBMFont::setAlignment(TextHAlignment alignment)
{
    _label->setAlignment(alignment);
    takeLabelSize();
}

void LabelBMFont::setWidth(float width)
{
    _label->setMaxLineWidth(unsigned(std::max(0.0f, width)));
    takeLabelSize();
}

void LabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    _label->setLineBreakWithoutSpace(breakWithoutSpace);
    takeLabelSize();
}

Sprite* LabelBMFont::getLetter(int index)
{
    return _label->getLetter(index);
}

// Looks the tag up as a letter index, so it returns null for a tag outside the string, a newline
// or a character the font lacks, never an ordinary child.
Node* LabelBMFont::getChildByTag(int tag) const { return _label->getLetter(tag); }

std::string LabelBMFont::getDescription() const
{
    return "<LabelBMFont | Tag = " + std::to_string(_tag) + ", Label = '" + _label->getString() + "'>";
}

} // namespace cocos2d
