#pragma once
#include <string>

#include "2d/CCLabel.h"
#include "2d/CCNode.h"

namespace cocos2d {

// The engine's older bitmap-font label: a node holding a bitmap-font Label at its bottom left,
// with the label's size, anchored at its middle. Colour and opacity reach the letters.
class LabelBMFont : public Node {
public:
    static LabelBMFont* create();
    // Null when the font cannot be loaded.
    static LabelBMFont* create(const std::string& str, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = Vec2::ZERO);

    bool initWithString(const std::string& str, const std::string& fntFile, float width = 0,
                        TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = Vec2::ZERO);

    virtual void setString(const std::string& newString);
    virtual const std::string& getString() const;
    void setFntFile(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getFntFile() const { return _fntFile; }
    void setAlignment(TextHAlignment alignment);
    void setWidth(float width);
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    // The sprite of letter `index` (see Label::getLetter).
    Sprite* getLetter(int index);
    // A tag names a letter, not a child: scripts written for the older label animate single
    // letters through it.
    virtual Node* getChildByTag(int tag) const override;
    Label* getLabel() const { return _label; }

    virtual std::string getDescription() const override;

    LabelBMFont();

protected:
    void takeLabelSize();

    Label* _label;
    std::string _fntFile;
};

} // namespace cocos2d
