/*
 * Reads the options every widget shares from a UI file's JSON entry, and supplies helpers that the
 * class readers use for sizes, insets and resource paths. setPropsFromJsonDictionary sets the size
 * and position types and their percents, then the size, then the common props, and then builds a
 * linear or relative layout parameter. setColorPropsFromJsonDictionary is a separate step that
 * class readers call last. Every read goes through the DictionaryHelper singleton.
 */
#include "cocostudio/WidgetReader/WidgetReader.h"

#include "base/CCDirector.h"
#include "cocostudio/CCSGUIReader.h"
#include "cocostudio/DictionaryHelper.h"
#include "int_convert.h"
#include "ui/UILayoutParameter.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

Size WidgetReader::sizeFromOptions(const rapidjson::Value& options)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // When adaptScreen is set, it wins: "width" and "height" are not read at all.
    if (dict->getBooleanValue_json(options, "adaptScreen")) return Director::getInstance()->getWinSize();
    return Size(dict->getFloatValue_json(options, "width"), dict->getFloatValue_json(options, "height"));
}

Size WidgetReader::areaFromOptions(const rapidjson::Value& options, const char* widthKey, const char* heightKey)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // For example, 100 stays 100, while -5 and 20000 become 0. NaN fails both comparisons, so it
    // also becomes 0.
    auto side = [](float v) { return v >= 0.0f && v <= 16384.0f ? v : 0.0f; };
    return Size(side(dict->getFloatValue_json(options, widthKey)), side(dict->getFloatValue_json(options, heightKey)));
}

Rect WidgetReader::capInsetsFromOptions(const rapidjson::Value& options)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // The four keys fill Rect(x, y, width, height) in that order.
    return Rect(dict->getFloatValue_json(options, "capInsetsX"), dict->getFloatValue_json(options, "capInsetsY"),
                dict->getFloatValue_json(options, "capInsetsWidth"),
                dict->getFloatValue_json(options, "capInsetsHeight"));
}

void WidgetReader::setScale9SizeFromOptions(Widget* widget, const rapidjson::Value& options)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // One key alone leaves the widget's size unchanged.
    if (dict->checkObjectExist_json(options, "scale9Width") && dict->checkObjectExist_json(options, "scale9Height"))
        widget->setSize(
            Size(dict->getFloatValue_json(options, "scale9Width"), dict->getFloatValue_json(options, "scale9Height")));
}

Widget::TextureResType WidgetReader::resourceType(const rapidjson::Value& dict)
{
    int type = DictionaryHelper::getInstance()->getIntValue_json(dict, "resourceType");
    return type == 1 ? Widget::TextureResType::PLIST : Widget::TextureResType::LOCAL;
}

std::string WidgetReader::getResourcePath(const rapidjson::Value& dict, const char* key, Widget::TextureResType texType)
{
    const char* fileName = DictionaryHelper::getInstance()->getStringValue_json(dict, key);
    // A null or empty name gives ""; otherwise a local entry would yield just the folder path.
    if (!fileName || !*fileName) return "";
    // Sprite-frame names are not file paths, so they get no folder prefix.
    if (texType == Widget::TextureResType::PLIST) return fileName;
    return GUIReader::getInstance()->getFilePath() + fileName;
}

void WidgetReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // The flag is set only when the key exists, so the widget keeps its own setting otherwise.
    if (dict->checkObjectExist_json(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(dict->getBooleanValue_json(options, "ignoreSize"));

    // Only 1 selects percent; any other value, including a missing key, gives absolute. The same
    // rule holds for the position type.
    widget->setSizeType(dict->getIntValue_json(options, "sizeType") == 1 ? Widget::SizeType::PERCENT
                                                                          : Widget::SizeType::ABSOLUTE);
    widget->setPositionType(dict->getIntValue_json(options, "positionType") == 1 ? Widget::PositionType::PERCENT
                                                                                  : Widget::PositionType::ABSOLUTE);
    // Both percents are set whatever the chosen types are.
    widget->setSizePercent(Vec2(dict->getFloatValue_json(options, "sizePercentX"),
                                dict->getFloatValue_json(options, "sizePercentY")));
    widget->setPositionPercent(Vec2(dict->getFloatValue_json(options, "positionPercentX"),
                                    dict->getFloatValue_json(options, "positionPercentY")));
    widget->setSize(sizeFromOptions(options));
    // Tag, name, position, scale and the other common props are set after the size.
    setCommonPropsFromJsonDictionary(widget, options);

    const rapidjson::Value& layoutDic = dict->getSubDictionary_json(options, "layoutParameter");
    // When the entry is not an object, the widget's layout parameter is left as it was.
    if (!layoutDic.IsObject()) return;
    LayoutParameter* parameter = nullptr;
    // Type 1 builds a linear parameter and type 2 a relative one; any other type sets none.
    switch (dict->getIntValue_json(layoutDic, "type")) {
    case 1: {
        auto* linear = LinearLayoutParameter::create();
        int gravity = dict->getIntValue_json(layoutDic, "gravity");
        // A gravity out of range becomes 0; for example, -1 or 99 becomes 0.
        if (gravity < 0 || gravity > int(LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL)) gravity = 0;
        linear->setGravity(LinearLayoutParameter::LinearGravity(gravity));
        parameter = linear;
        break;
    }
    case 2: {
        auto* relative = RelativeLayoutParameter::create();
        relative->setRelativeName(dict->getStringValue_json(layoutDic, "relativeName", ""));
        relative->setRelativeToWidgetName(dict->getStringValue_json(layoutDic, "relativeToName", ""));
        int align = dict->getIntValue_json(layoutDic, "align");
        // An align value out of range becomes 0, as with gravity.
        if (align < 0 || align > int(RelativeLayoutParameter::RelativeAlign::LOCATION_BELOW_RIGHTALIGN)) align = 0;
        relative->setAlign(RelativeLayoutParameter::RelativeAlign(align));
        parameter = relative;
        break;
    }
    default: break;
    }
    // With no parameter built, the margins are not read and the widget keeps its parameter.
    if (!parameter) return;
    // The Margin order is left, top, right, bottom, and the bottom comes from "marginDown".
    parameter->setMargin(Margin(dict->getFloatValue_json(layoutDic, "marginLeft"),
                                dict->getFloatValue_json(layoutDic, "marginTop"),
                                dict->getFloatValue_json(layoutDic, "marginRight"),
                                dict->getFloatValue_json(layoutDic, "marginDown")));
    widget->setLayoutParameter(parameter);
}

void WidgetReader::setCommonPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // Tag, action tag, touch, name, position and z order are always set, so missing keys overwrite
    // them with the reader's values. Scale, rotation and visibility change only when their keys
    // are present.
    widget->setTag(dict->getIntValue_json(options, "tag"));
    widget->setActionTag(dict->getIntValue_json(options, "actiontag"));
    widget->setTouchEnabled(dict->getBooleanValue_json(options, "touchAble"));
    // A missing name becomes "default".
    widget->setName(dict->getStringValue_json(options, "name", "default"));
    widget->setPosition(Vec2(dict->getFloatValue_json(options, "x"), dict->getFloatValue_json(options, "y")));
    if (dict->checkObjectExist_json(options, "scaleX")) widget->setScaleX(dict->getFloatValue_json(options, "scaleX"));
    if (dict->checkObjectExist_json(options, "scaleY")) widget->setScaleY(dict->getFloatValue_json(options, "scaleY"));
    if (dict->checkObjectExist_json(options, "rotation"))
        widget->setRotation(dict->getFloatValue_json(options, "rotation"));
    if (dict->checkObjectExist_json(options, "visible"))
        widget->setVisible(dict->getBooleanValue_json(options, "visible"));
    widget->setLocalZOrder(dict->getIntValue_json(options, "ZOrder"));
}

void WidgetReader::setColorPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // Opacity changes only when its key is present.
    if (dict->checkObjectExist_json(options, "opacity"))
        widget->setOpacity(held_from_double<GLubyte>(dict->getIntValue_json(options, "opacity")));
    // A missing channel counts as 255, so an entry with no colour keys sets the colour to white.
    auto channel = [&](const char* key) {
        return held_from_double<GLubyte>(
            dict->checkObjectExist_json(options, key) ? dict->getIntValue_json(options, key) : 255);
    };
    widget->setColor(Color3B(channel("colorR"), channel("colorG"), channel("colorB")));
    // The anchor is applied after the colour and before the flips.
    setAnchorPointForWidget(widget, options);
    widget->setFlippedX(dict->getBooleanValue_json(options, "flipX"));
    widget->setFlippedY(dict->getBooleanValue_json(options, "flipY"));
}

void WidgetReader::setAnchorPointForWidget(Widget* widget, const rapidjson::Value& options)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // The anchor starts from the current one, so a single key changes only that axis.
    Vec2 anchor = widget->getAnchorPoint();
    if (dict->checkObjectExist_json(options, "anchorPointX")) anchor.x = dict->getFloatValue_json(options, "anchorPointX");
    if (dict->checkObjectExist_json(options, "anchorPointY")) anchor.y = dict->getFloatValue_json(options, "anchorPointY");
    // With neither key present, the anchor is unchanged and setAnchorPoint is not called.
    if (anchor != widget->getAnchorPoint()) widget->setAnchorPoint(anchor);
}

} // namespace cocostudio
