#pragma once
// Readers of the per-widget "options" of the editor's UI files. The base reader sets what every
// widget has (size and position with their types, tag, action tag, name, touch, scale, rotation,
// visibility, z order, layout parameters, then colour, opacity, anchor and flips); each class's
// reader adds its own options between the two halves, as the editor's runtime does.
#include <string>

#include <rapidjson/document.h>

#include "ui/UIWidget.h"

namespace cocostudio {

class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() {}
    virtual void setPropsFromJsonDictionary(cocos2d::ui::Widget* widget, const rapidjson::Value& options) = 0;
};

class WidgetReader : public WidgetReaderProtocol {
public:
    void setPropsFromJsonDictionary(cocos2d::ui::Widget* widget, const rapidjson::Value& options) override;

protected:
    // Tag, action tag, touch, name, position, scale, rotation, visibility and z order, named alike
    // in every version of the files.
    void setCommonPropsFromJsonDictionary(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    // Colour, opacity, anchor point and flips: applied last, after the class's own options.
    void setColorPropsFromJsonDictionary(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    void setAnchorPointForWidget(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
    // An image path of a resource entry: under the UI file's folder for a local file, as it stands
    // for a sprite-frame name; "" when the entry has no text at `key`.
    std::string getResourcePath(const rapidjson::Value& dict, const char* key,
                                cocos2d::ui::Widget::TextureResType texType);
    // The resource type of an entry, 0 (local file) or 1 (sprite frame); anything else reads as 0.
    static cocos2d::ui::Widget::TextureResType resourceType(const rapidjson::Value& dict);
    // A text or touch area read from a file: a side that is negative, not finite or beyond any
    // screen becomes 0 (no area), since the renderers take it as a whole unsigned number.
    static cocos2d::Size areaFromOptions(const rapidjson::Value& options, const char* widthKey, const char* heightKey);
    // Reads the size from "width"/"height", or the window's when "adaptScreen" is set.
    static cocos2d::Size sizeFromOptions(const rapidjson::Value& options);
    // The nine-slice insets of "capInsetsX"/"capInsetsY"/"capInsetsWidth"/"capInsetsHeight".
    static cocos2d::Rect capInsetsFromOptions(const rapidjson::Value& options);
    // A nine-slice size given by "scale9Width"/"scale9Height", set only when both are there.
    static void setScale9SizeFromOptions(cocos2d::ui::Widget* widget, const rapidjson::Value& options);
};

} // namespace cocostudio
