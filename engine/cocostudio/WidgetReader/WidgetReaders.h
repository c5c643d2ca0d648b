#pragma once
// The reader of each widget class's own options in the editor's UI files.
#include "cocostudio/WidgetReader/WidgetReader.h"

namespace cocos2d {
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace cocostudio {

#define TULSK_WIDGET_READER(CLASS, BASE)                                                                  \
    class CLASS : public BASE {                                                                           \
    public:                                                                                               \
        void setPropsFromJsonDictionary(cocos2d::ui::Widget* widget, const rapidjson::Value& options)     \
            override;                                                                                     \
    }

TULSK_WIDGET_READER(ButtonReader, WidgetReader);
TULSK_WIDGET_READER(CheckBoxReader, WidgetReader);
TULSK_WIDGET_READER(ImageViewReader, WidgetReader);
TULSK_WIDGET_READER(TextReader, WidgetReader);
TULSK_WIDGET_READER(LoadingBarReader, WidgetReader);
TULSK_WIDGET_READER(SliderReader, WidgetReader);
TULSK_WIDGET_READER(TextAtlasReader, WidgetReader);
TULSK_WIDGET_READER(TextBMFontReader, WidgetReader);
TULSK_WIDGET_READER(TextFieldReader, WidgetReader);

// A panel's background, clipping and layout type. Its subclasses apply the panel's part with the
// colour part left out (`applyPanel`), then their own options, then the colour part.
class LayoutReader : public WidgetReader {
public:
    void setPropsFromJsonDictionary(cocos2d::ui::Widget* widget, const rapidjson::Value& options) override;
    // The background's colour type, its plain and gradient colours, their direction and opacity
    // (named alike in every version of the files).
    static void setBackGroundColorsFromOptions(cocos2d::ui::Layout* panel, const rapidjson::Value& options);

protected:
    void applyPanel(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void applyScrollView(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
};

TULSK_WIDGET_READER(ScrollViewReader, LayoutReader);
TULSK_WIDGET_READER(ListViewReader, LayoutReader);
TULSK_WIDGET_READER(PageViewReader, LayoutReader);

#undef TULSK_WIDGET_READER

} // namespace cocostudio
