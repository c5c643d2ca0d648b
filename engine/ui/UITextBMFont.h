#pragma once
// A widget showing text in a bitmap font (an AngelCode ".fnt" file), sized to the text or scaled
// into a custom size. Text set before the font waits for it.
#include "ui/UIWidget.h"

namespace cocos2d {

class Label;

namespace ui {

class TextBMFont : public Widget {
public:
    TextBMFont();
    ~TextBMFont() override;
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& filename);

    void setFntFile(const std::string& fileName);
    void setString(const std::string& value);
    const std::string& getString() const { return _stringValue; }
    ssize_t getStringLength() const;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    std::string getDescription() const override { return "TextBMFont"; }
    void adaptRenderers() override;
    void ignoreContentAdaptWithSize(bool ignore) override;

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void labelBMFontScaleChangedWithSize();
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    Label* _labelBMFontRenderer;
    bool _fntFileHasInit;
    std::string _fntFileName;
    std::string _stringValue;
    bool _labelBMFontRendererAdaptDirty;
};

} // namespace ui
} // namespace cocos2d
