#pragma once
// A widget showing one label, in a system font or a TTF file, sized to its text or scaled into a
// custom text area; optionally grows while pressed.
#include "ui/UIWidget.h"

namespace cocos2d {

class Label;
enum class TextHAlignment;
enum class TextVAlignment;

namespace ui {

class Text : public Widget {
public:
    enum class Type { SYSTEM, TTF };

    Text();
    virtual ~Text();
    static Text* create();
    static Text* create(const std::string& textContent, const std::string& fontName, int fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    ssize_t getStringLength() const;
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    // A font file that exists makes this a TTF text; any other name is a system font family.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    Type getType() const { return _type; }
    void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = 1);
    void enableGlow(const Color4B& glowColor);
    void disableEffect();

    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    std::string getDescription() const override { return "Label"; }

    bool init() override;
    virtual bool init(const std::string& textContent, const std::string& fontName, int fontSize);

protected:
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override {}
    void onSizeChanged() override;
    void adaptRenderers() override;
    void labelScaleChangedWithSize();
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    bool _touchScaleChangeEnabled;
    float _normalScaleValueX;
    float _normalScaleValueY;
    std::string _fontName;
    int _fontSize;
    float _onSelectedScaleOffset;
    Label* _labelRenderer;
    bool _labelRendererAdaptDirty;
    Type _type;
};

} // namespace ui
} // namespace cocos2d
