/*
 * Builds widgets from the early export format by class name. createWidget looks the name up in a
 * fixed table that pairs each early name with a factory and a member apply step. It then creates
 * the widget and runs three passes: the base part, the class's own step, then colour. One
 * "useMergedTexture" flag, read through imageType, decides for all of a widget's images whether
 * they are sprite-frame names or files. applyScrollView builds on applyPanel, and applyPanel
 * reuses LayoutReader's background-colour reading.
 */
#include "cocostudio/WidgetReader/LegacyWidgetReader.h"

#include "base/CCDirector.h"
#include "cocostudio/CCSGUIReader.h"
#include "cocostudio/DictionaryHelper.h"
#include "int_convert.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

namespace {

using Apply = void (LegacyWidgetReader::*)(Widget*, const rapidjson::Value&);

// Factory in the table's shape: it returns W::create() as a Widget*, so every row has the same
// function-pointer type.
template <class W>
Widget* make()
{
    return W::create();
}

DictionaryHelper* dict() { return DictionaryHelper::getInstance(); }

// True when the key is present at all; used where an option should override the widget's own
// default only when given.
bool has(const rapidjson::Value& options, const char* key) { return dict()->checkObjectExist_json(options, key); }

// A missing key gives def, which is 0 unless told otherwise.
GLubyte byteOf(const rapidjson::Value& options, const char* key, int def = 0)
{
    return held_from_double<GLubyte>(dict()->getIntValue_json(options, key, def));
}

// Falls back to an empty string, so callers test empty() rather than null.
std::string text(const rapidjson::Value& options, const char* key)
{
    return dict()->getStringValue_json(options, key, "");
}

} // namespace

Widget* LegacyWidgetReader::createWidget(const std::string& className, const rapidjson::Value& options)
{
    // One row of the lookup table: the early class name, its factory, and the member step that
    // applies that class's own options.
    struct EarlyClass {
        const char* name;
        Widget* (*create)();
        Apply apply;
    };
    // The early class names and today's widgets; two names may stand for one widget ("DragPanel"
    // was the scroll view's first name, "TextButton" and "TextArea" the button's and label's).
    static const EarlyClass kEarlyClasses[] = {
        {"Button", make<Button>, &LegacyWidgetReader::applyButton},
        {"TextButton", make<Button>, &LegacyWidgetReader::applyButton},
        {"CheckBox", make<CheckBox>, &LegacyWidgetReader::applyCheckBox},
        {"Label", make<Text>, &LegacyWidgetReader::applyLabel},
        {"TextArea", make<Text>, &LegacyWidgetReader::applyLabel},
        {"LabelAtlas", make<TextAtlas>, &LegacyWidgetReader::applyLabelAtlas},
        {"LabelBMFont", make<TextBMFont>, &LegacyWidgetReader::applyLabelBMFont},
        {"LoadingBar", make<LoadingBar>, &LegacyWidgetReader::applyLoadingBar},
        {"ImageView", make<ImageView>, &LegacyWidgetReader::applyImageView},
        {"Panel", make<Layout>, &LegacyWidgetReader::applyPanel},
        {"ScrollView", make<ScrollView>, &LegacyWidgetReader::applyScrollView},
        {"DragPanel", make<ScrollView>, &LegacyWidgetReader::applyScrollView},
        {"Slider", make<Slider>, &LegacyWidgetReader::applySlider},
        {"TextField", make<TextField>, &LegacyWidgetReader::applyTextField},
    };
    // Linear scan in which the first row whose name matches exactly wins; an unknown name falls
    // through to null without creating anything.
    for (const EarlyClass& early : kEarlyClasses) {
        if (className != early.name) continue;
        Widget* widget = early.create();
        // A failed create returns null before any option is read.
        if (!widget) return nullptr;
        // What every widget has comes first, then the class's own options; colour, opacity,
        // anchor and flips come last; an anchor the file leaves out stays the widget's own (the
        // middle for widgets, the corner for panels).
        setPropsFromJsonDictionary(widget, options);
        (this->*early.apply)(widget, options);
        setColorPropsFromJsonDictionary(widget, options);
        return widget;
    }
    return nullptr;
}

Widget::TextureResType LegacyWidgetReader::imageType(const rapidjson::Value& options)
{
    // With useMergedTexture, every image of the widget is read as a sprite-frame name (PLIST);
    // otherwise each is a local file.
    return dict()->getBooleanValue_json(options, "useMergedTexture") ? Widget::TextureResType::PLIST
                                                                     : Widget::TextureResType::LOCAL;
}

std::string LegacyWidgetReader::imagePath(const rapidjson::Value& options, const char* key)
{
    return getResourcePath(options, key, imageType(options));
}

void LegacyWidgetReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    // ignoreSize is applied only when given, so the widget keeps its own default otherwise; it is
    // set before the size.
    if (has(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(dict()->getBooleanValue_json(options, "ignoreSize"));
    widget->setSize(Size(dict()->getFloatValue_json(options, "width"), dict()->getFloatValue_json(options, "height")));
    setCommonPropsFromJsonDictionary(widget, options);
}

void LegacyWidgetReader::applyButton(Widget* widget, const rapidjson::Value& options)
{
    auto* button = static_cast<Button*>(widget);
    // Scale-9 is switched on before the textures load; cap insets and scale-9 size follow them.
    bool scale9 = dict()->getBooleanValue_json(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    button->loadTextures(imagePath(options, "normal"), imagePath(options, "pressed"), imagePath(options, "disabled"),
                         imageType(options));
    if (scale9) {
        button->setCapInsets(capInsetsFromOptions(options));
        setScale9SizeFromOptions(button, options);
    }
    if (const char* title = dict()->getStringValue_json(options, "text")) button->setTitleText(title);
    // A missing channel gives 255, so each absent title channel is full.
    button->setTitleColor(Color3B(byteOf(options, "textColorR", 255), byteOf(options, "textColorG", 255),
                                  byteOf(options, "textColorB", 255)));
    // The integer font size is passed as a float. Size and name are set only when the file has
    // them, leaving the button's defaults otherwise.
    if (has(options, "fontSize")) button->setTitleFontSize(float(dict()->getIntValue_json(options, "fontSize")));
    if (has(options, "fontName")) button->setTitleFontName(text(options, "fontName"));
}

void LegacyWidgetReader::applyCheckBox(Widget* widget, const rapidjson::Value& options)
{
    auto* checkBox = static_cast<CheckBox*>(widget);
    // All five images share the one resource type from imageType.
    checkBox->loadTextures(imagePath(options, "backGroundBox"), imagePath(options, "backGroundBoxSelected"),
                           imagePath(options, "frontCross"), imagePath(options, "backGroundBoxDisabled"),
                           imagePath(options, "frontCrossDisabled"), imageType(options));
    checkBox->setSelectedState(dict()->getBooleanValue_json(options, "selectedState"));
}

void LegacyWidgetReader::applyImageView(Widget* widget, const rapidjson::Value& options)
{
    auto* imageView = static_cast<ImageView*>(widget);
    bool scale9 = dict()->getBooleanValue_json(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    imageView->loadTexture(imagePath(options, "fileName"), imageType(options));
    if (scale9) {
        setScale9SizeFromOptions(imageView, options);
        imageView->setCapInsets(capInsetsFromOptions(options));
    }
}

void LegacyWidgetReader::applyLabel(Widget* widget, const rapidjson::Value& options)
{
    auto* label = static_cast<Text*>(widget);
    label->setTouchScaleChangeEnabled(dict()->getBooleanValue_json(options, "touchScaleEnable"));
    label->setString(text(options, "text"));
    if (has(options, "fontSize")) label->setFontSize(dict()->getIntValue_json(options, "fontSize"));
    if (has(options, "fontName")) label->setFontName(text(options, "fontName"));
    // The text area is set only when both of its dimensions are present.
    if (has(options, "areaWidth") && has(options, "areaHeight"))
        label->setTextAreaSize(areaFromOptions(options, "areaWidth", "areaHeight"));
    // -1 stands for a missing key. Only 0 to 2 are applied, so a missing or out-of-range value,
    // say 3, leaves the label's alignment as it was.
    int h = dict()->getIntValue_json(options, "hAlignment", -1);
    if (h >= 0 && h <= 2) label->setTextHorizontalAlignment(TextHAlignment(h));
    int v = dict()->getIntValue_json(options, "vAlignment", -1);
    if (v >= 0 && v <= 2) label->setTextVerticalAlignment(TextVAlignment(v));
}

void LegacyWidgetReader::applyLabelAtlas(Widget* widget, const rapidjson::Value& options)
{
    auto* label = static_cast<TextAtlas*>(widget);
    // The atlas is set only when all five keys are present and the map file name is not empty;
    // otherwise the label is left untouched.
    bool complete = has(options, "stringValue") && has(options, "charMapFile") && has(options, "itemWidth") &&
                    has(options, "itemHeight") && has(options, "startCharMap") && !text(options, "charMapFile").empty();
    if (!complete) return;
    // The early files give the character cell in pixels of the map image; the label takes points.
    float scale = Director::getInstance()->getContentScaleFactor();
    // Guards the division below: a zero or negative factor is treated as 1.
    if (scale <= 0.0f) scale = 1.0f;
    // For example, an itemWidth of 48 at scale factor 2 gives 24 points. The map file is joined to
    // GUIReader's file path directly, so useMergedTexture has no effect on it.
    label->setProperty(
        text(options, "stringValue"), GUIReader::getInstance()->getFilePath() + text(options, "charMapFile"),
        i32_from_float(float(dict()->getIntValue_json(options, "itemWidth")) / scale),
        i32_from_float(float(dict()->getIntValue_json(options, "itemHeight")) / scale), text(options, "startCharMap"));
}

void LegacyWidgetReader::applyLabelBMFont(Widget* widget, const rapidjson::Value& options)
{
    auto* label = static_cast<TextBMFont*>(widget);
    std::string font = text(options, "fileName");
    // An empty font name leaves the font unset; the string is set either way.
    if (!font.empty()) label->setFntFile(GUIReader::getInstance()->getFilePath() + font);
    label->setString(text(options, "text"));
}

void LegacyWidgetReader::applyLoadingBar(Widget* widget, const rapidjson::Value& options)
{
    auto* bar = static_cast<LoadingBar*>(widget);
    bar->loadTexture(imagePath(options, "texture"), imageType(options));
    // A direction of 1 means RIGHT; any other value, including a missing key, gives LEFT.
    bar->setDirection(dict()->getIntValue_json(options, "direction") == 1 ? LoadingBar::Direction::RIGHT
                                                                          : LoadingBar::Direction::LEFT);
    bar->setPercent(float(dict()->getIntValue_json(options, "percent")));
}

void LegacyWidgetReader::applyPanel(Widget* widget, const rapidjson::Value& options)
{
    auto* panel = static_cast<Layout*>(widget);
    // A scroll view keeps its own clipping.
    if (!dynamic_cast<ScrollView*>(panel)) panel->setClippingEnabled(dict()->getBooleanValue_json(options, "clipAble"));
    bool scale9 = dict()->getBooleanValue_json(options, "backGroundScale9Enable");
    panel->setBackGroundImageScale9Enabled(scale9);
    LayoutReader::setBackGroundColorsFromOptions(panel, options);
    std::string image = imagePath(options, "backGroundImage");
    // An empty image name leaves the panel without a background image; with scale-9 the cap insets
    // are applied either way.
    if (!image.empty()) panel->setBackGroundImage(image, imageType(options));
    if (scale9) panel->setBackGroundImageCapInsets(capInsetsFromOptions(options));
}

void LegacyWidgetReader::applyScrollView(Widget* widget, const rapidjson::Value& options)
{
    // The panel part comes first, so background and scale-9 settings are in place before the inner
    // size and direction.
    applyPanel(widget, options);
    auto* scrollView = static_cast<ScrollView*>(widget);
    scrollView->setInnerContainerSize(
        Size(dict()->getFloatValue_json(options, "innerWidth"), dict()->getFloatValue_json(options, "innerHeight")));
    // Held, then range-checked: a direction no int can hold is out of range like any other.
    int direction = i32_from_float(dict()->getFloatValue_json(options, "direction"));
    // For example, 2.0 becomes 2, HORIZONTAL, while 7 or -1 becomes VERTICAL.
    if (direction < 0 || direction > int(ScrollView::Direction::BOTH)) direction = int(ScrollView::Direction::VERTICAL);
    scrollView->setDirection(ScrollView::Direction(direction));
    scrollView->setBounceEnabled(dict()->getBooleanValue_json(options, "bounceEnable"));
}

void LegacyWidgetReader::applySlider(Widget* widget, const rapidjson::Value& options)
{
    auto* slider = static_cast<Slider*>(widget);
    bool scale9 = dict()->getBooleanValue_json(options, "barTextureScale9Enable");
    slider->setScale9Enabled(scale9);
    // The bar loads only when its key is present. With scale-9 the slider then takes "length" as
    // its width and keeps the height that the loaded bar gave, which is why setSize follows
    // loadBarTexture.
    if (has(options, "barFileName")) {
        slider->loadBarTexture(imagePath(options, "barFileName"), imageType(options));
        if (scale9)
            slider->setSize(Size(dict()->getFloatValue_json(options, "length"), slider->getContentSize().height));
    }
    slider->loadSlidBallTextures(imagePath(options, "ballNormal"), imagePath(options, "ballPressed"),
                                 imagePath(options, "ballDisabled"), imageType(options));
    slider->setPercent(dict()->getIntValue_json(options, "percent"));
    slider->loadProgressBarTexture(imagePath(options, "progressBarFileName"), imageType(options));
}

void LegacyWidgetReader::applyTextField(Widget* widget, const rapidjson::Value& options)
{
    auto* field = static_cast<TextField*>(widget);
    // Placeholder, font size, font name and touch size override the field's defaults only when
    // given. The text is always set, and is empty when missing.
    if (has(options, "placeHolder")) field->setPlaceHolder(text(options, "placeHolder"));
    field->setText(text(options, "text"));
    if (has(options, "fontSize")) field->setFontSize(dict()->getIntValue_json(options, "fontSize"));
    if (has(options, "fontName")) field->setFontName(text(options, "fontName"));
    if (has(options, "touchSizeWidth") && has(options, "touchSizeHeight"))
        field->setTouchSize(areaFromOptions(options, "touchSizeWidth", "touchSizeHeight"));
    bool maxLengthEnabled = dict()->getBooleanValue_json(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLengthEnabled);
    // The maximum length is read only when limiting is on.
    if (maxLengthEnabled) field->setMaxLength(dict()->getIntValue_json(options, "maxLength"));
    bool password = dict()->getBooleanValue_json(options, "passwordEnable");
    field->setPasswordEnabled(password);
    // The style text is read only when passwords are on. Its c_str pointer stays valid for the
    // call, because the temporary string lives until the end of the full expression.
    if (password) field->setPasswordStyleText(text(options, "passwordStyleText").c_str());
}

} // namespace cocostudio
