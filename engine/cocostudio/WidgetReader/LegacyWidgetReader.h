#pragma once
// Widgets of the UI editor's exports older than 0.2.5 (no "version", or one below it). Their
// options name images directly ("normal", "fileName", "backGroundImage", ...; sprite-frame names
// when "useMergedTexture" is set), know no size or position types and no layout parameters, and
// their class names are the editor's early ones ("Panel", "DragPanel", "TextButton", ...).
#include <string>

#include "cocostudio/WidgetReader/WidgetReader.h"

namespace cocostudio {

class LegacyWidgetReader : public WidgetReader {
public:
    // The widget an early class name stands for, with its options applied (autoreleased), or null
    // when the name is none of the early classes.
    cocos2d::ui::Widget* createWidget(const std::string& className, const rapidjson::Value& options);

    // Reads everything as the base part of the early format; used only through createWidget.
    void setPropsFromJsonDictionary(cocos2d::ui::Widget* widget, const rapidjson::Value& options) override;

private:
    // The image an option names: a sprite-frame name as it stands when the widget's images come
    // from loaded sheets, else a file under the UI file's folder; "" when the option is empty.
    std::string imagePath(const rapidjson::Value& options, const char* key);
    static cocos2d::ui::Widget::TextureResType imageType(const rapidjson::Value& options);

    // Each class's own options, applied between the base part and the colour part.
    void applyButton(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void applyCheckBox(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void applyImageView(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void applyLabel(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void applyLabelAtlas(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void applyLabelBMFont(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void applyLoadingBar(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void applyPanel(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void applyScrollView(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void applySlider(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void applyTextField(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
};

} // namespace cocostudio
