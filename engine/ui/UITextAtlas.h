#pragma once
// A widget showing text from a character map image (fixed-size cells, the first cell showing a
// given character), sized to the text or scaled into a custom size.
#include "ui/UIWidget.h"

namespace cocos2d {

class LabelAtlas;

namespace ui {

class TextAtlas : public Widget {
public:
    TextAtlas();
    ~TextAtlas() override;
    static TextAtlas* create();
    static TextAtlas* create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);

    // The map's first cell shows the first character of `startCharMap`.
    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& value);
    const std::string& getString() const;
    // In bytes, as the character map counts one byte a cell.
    ssize_t getStringLength() const;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    std::string getDescription() const override { return "LabelAtlas"; }
    void adaptRenderers() override;
    void ignoreContentAdaptWithSize(bool ignore) override;

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void labelAtlasScaleChangedWithSize();
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    LabelAtlas* _labelAtlasRenderer;
    std::string _stringValue;
    std::string _charMapFileName;
    int _itemWidth;
    int _itemHeight;
    std::string _startCharMap;
    bool _labelAtlasRendererAdaptDirty;
};

} // namespace ui
} // namespace cocos2d
