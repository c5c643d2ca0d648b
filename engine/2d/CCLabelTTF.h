#pragma once
#include "2d/CCNode.h"

namespace cocos2d {

class Label;

// The older system-font label: a node (anchored at its middle) whose one child is a Label with the
// text, anchored at its bottom-left; the node takes the label's size. Colour and opacity cascade to
// the label; a stroke is the label's outline, a shadow its shadow in black.
class LabelTTF : public Node {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& string, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::CENTER,
                            TextVAlignment vAlignment = TextVAlignment::TOP);

    bool initWithString(const std::string& string, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                        TextVAlignment vAlignment = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const;
    TextHAlignment getHorizontalAlignment() const;
    void setHorizontalAlignment(TextHAlignment alignment);
    TextVAlignment getVerticalAlignment() const;
    void setVerticalAlignment(TextVAlignment verticalAlignment);
    const Size& getDimensions() const;
    void setDimensions(const Size& dim);
    float getFontSize() const;
    void setFontSize(float fontSize);
    const std::string& getFontName() const;
    void setFontName(const std::string& fontName);

    // A black shadow of the given opacity (0..1); the blur is the label's.
    void enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool mustUpdateTexture = true);
    void disableShadow(bool mustUpdateTexture = true);
    void enableStroke(const Color3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);
    void setFontFillColor(const Color3B& tintColor, bool mustUpdateTexture = true);
    // Font, size, alignments, dimensions, fill colour, shadow and stroke in one record.
    void setTextDefinition(const FontDefinition& theDefinition);
    FontDefinition getTextDefinition() const;
    static LabelTTF* createWithFontDefinition(const std::string& string, const FontDefinition& textDefinition);
    bool initWithStringAndTextDefinition(const std::string& string, const FontDefinition& textDefinition);

    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const;
    // Mirrors the label by scaling it by -1 (about its bottom-left corner, as the engine does).
    void setFlippedX(bool flippedX);
    void setFlippedY(bool flippedY);

    Label* getRenderLabel() const { return _renderLabel; }

    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    virtual const Size& getContentSize() const override;
    virtual Rect getBoundingBox() const override;
    virtual std::string getDescription() const override;

    LabelTTF();
    virtual ~LabelTTF();

protected:
    Label* _renderLabel;
    bool _contentDirty;
    // The fill colour, shadow and stroke last given (the label keeps them as its effects).
    Color3B _fillColor = Color3B::WHITE;
    FontShadow _shadow;
    FontStroke _stroke;
};

} // namespace cocos2d
