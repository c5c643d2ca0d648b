/*
 * Reads panels, and the readers built on them, from the editor's JSON. applyPanel sets the shared
 * widget part, size, clipping, background colours, background image and layout type.
 * applyScrollView adds inner size, direction and bounce on top of that, ListViewReader adds
 * gravity and margin on top of the scroll view, and PageViewReader uses the panel part alone. No
 * apply step sets colour and opacity, so each public reader calls setColorPropsFromJsonDictionary
 * once, after all of its own options. The early-format reader also uses
 * setBackGroundColorsFromOptions.
 */
#include "cocostudio/DictionaryHelper.h"
#include "int_convert.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "ui/UILayout.h"
#include "ui/UIListView.h"
#include "ui/UIScrollView.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

namespace {

// Reads an integer option as a colour byte. A missing key gives def, which is 0 unless told
// otherwise, so an absent background channel or opacity reads as 0.
GLubyte byteOf(DictionaryHelper* dict, const rapidjson::Value& options, const char* key, int def = 0)
{
    return held_from_double<GLubyte>(dict->getIntValue_json(options, key, def));
}

} // namespace

void LayoutReader::setBackGroundColorsFromOptions(Layout* panel, const rapidjson::Value& options)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    panel->setBackGroundColorVector(
        Vec2(dict->getFloatValue_json(options, "vectorX"), dict->getFloatValue_json(options, "vectorY")));
    int colorType = dict->getIntValue_json(options, "colorType");
    // Only 0 to 2 are accepted as colour types; anything else, say 5, falls back to 0.
    if (colorType < 0 || colorType > 2) colorType = 0;
    panel->setBackGroundColorType(Layout::BackGroundColorType(colorType));
    // Both the gradient pair and the single colour are set; the colour type chosen above decides
    // which one the panel draws.
    panel->setBackGroundColor(Color3B(byteOf(dict, options, "bgStartColorR"), byteOf(dict, options, "bgStartColorG"),
                                      byteOf(dict, options, "bgStartColorB")),
                              Color3B(byteOf(dict, options, "bgEndColorR"), byteOf(dict, options, "bgEndColorG"),
                                      byteOf(dict, options, "bgEndColorB")));
    panel->setBackGroundColor(Color3B(byteOf(dict, options, "bgColorR"), byteOf(dict, options, "bgColorG"),
                                      byteOf(dict, options, "bgColorB")));
    panel->setBackGroundColorOpacity(byteOf(dict, options, "bgColorOpacity"));
}

void LayoutReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    applyPanel(widget, options);
    setColorPropsFromJsonDictionary(widget, options);
}

void LayoutReader::applyPanel(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    auto* panel = static_cast<Layout*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    panel->setSize(sizeFromOptions(options));
    panel->setClippingEnabled(dict->getBooleanValue_json(options, "clipAble"));

    bool scale9 = dict->getBooleanValue_json(options, "backGroundScale9Enable");
    panel->setBackGroundImageScale9Enabled(scale9);
    setBackGroundColorsFromOptions(panel, options);

    const rapidjson::Value& image = dict->getSubDictionary_json(options, "backGroundImageData");
    std::string imagePath = getResourcePath(image, "path", resourceType(image));
    if (!imagePath.empty()) panel->setBackGroundImage(imagePath, resourceType(image));
    if (scale9) {
        panel->setBackGroundImageCapInsets(capInsetsFromOptions(options));
    }
    // Values below 0 or above Layout::Type::RELATIVE fall back to 0, so a layoutType of 9 gives
    // type 0.
    int layoutType = dict->getIntValue_json(options, "layoutType");
    if (layoutType < 0 || layoutType > int(Layout::Type::RELATIVE)) layoutType = 0;
    panel->setLayoutType(Layout::Type(layoutType));
    // The panel's colour tints its background image; white when the file gives none.
    panel->setBackGroundImageColor(Color3B(byteOf(dict, options, "colorR", 255), byteOf(dict, options, "colorG", 255),
                                           byteOf(dict, options, "colorB", 255)));
}

void LayoutReader::applyScrollView(Widget* widget, const rapidjson::Value& options)
{
    // The panel part runs first, so the shared widget part, background and layout type are in
    // place before the scroll options.
    applyPanel(widget, options);
    auto* scrollView = static_cast<ScrollView*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    scrollView->setInnerContainerSize(Size(dict->getFloatValue_json(options, "innerWidth"),
                                           dict->getFloatValue_json(options, "innerHeight")));
    int direction = dict->getIntValue_json(options, "direction");
    // An out-of-range direction, such as -1 or 7, becomes VERTICAL rather than 0.
    if (direction < 0 || direction > int(ScrollView::Direction::BOTH)) direction = int(ScrollView::Direction::VERTICAL);
    scrollView->setDirection(ScrollView::Direction(direction));
    scrollView->setBounceEnabled(dict->getBooleanValue_json(options, "bounceEnable"));
}

void ScrollViewReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    applyScrollView(widget, options);
    setColorPropsFromJsonDictionary(widget, options);
}

} // namespace cocostudio

namespace cocostudio {

void ListViewReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    applyScrollView(widget, options);
    auto* list = static_cast<ListView*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    int gravity = dict->getIntValue_json(options, "gravity");
    // A gravity outside 0 to CENTER_VERTICAL becomes CENTER_VERTICAL.
    if (gravity < 0 || gravity > int(ListView::Gravity::CENTER_VERTICAL)) gravity = int(ListView::Gravity::CENTER_VERTICAL);
    list->setGravity(ListView::Gravity(gravity));
    list->setItemsMargin(dict->getFloatValue_json(options, "itemMargin"));
    setColorPropsFromJsonDictionary(widget, options);
}

void PageViewReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    applyPanel(widget, options);
    setColorPropsFromJsonDictionary(widget, options);
}

} // namespace cocostudio
