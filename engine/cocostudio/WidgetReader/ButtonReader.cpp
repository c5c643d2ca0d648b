/*
 * Reads a button's options from the editor's JSON in a fixed order. The shared widget part comes
 * first, then scale-9 and the normal, pressed and disabled images, each from its own
 * sub-dictionary with its own resource type. Cap insets, scale-9 size and the title follow, and
 * colour and opacity come last through setColorPropsFromJsonDictionary.
 */
#include "cocostudio/DictionaryHelper.h"
#include "int_convert.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "ui/UIButton.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

void ButtonReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    auto* button = static_cast<Button*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    bool scale9 = dict->getBooleanValue_json(options, "scale9Enable");
    button->setScale9Enabled(scale9);

    const rapidjson::Value& normal = dict->getSubDictionary_json(options, "normalData");
    button->loadTextureNormal(getResourcePath(normal, "path", resourceType(normal)), resourceType(normal));
    const rapidjson::Value& pressed = dict->getSubDictionary_json(options, "pressedData");
    button->loadTexturePressed(getResourcePath(pressed, "path", resourceType(pressed)), resourceType(pressed));
    const rapidjson::Value& disabled = dict->getSubDictionary_json(options, "disabledData");
    button->loadTextureDisabled(getResourcePath(disabled, "path", resourceType(disabled)), resourceType(disabled));

    // Cap insets and scale-9 size are applied only when scale-9 is on, and only after all three
    // textures are loaded.
    if (scale9) {
        button->setCapInsets(capInsetsFromOptions(options));
        setScale9SizeFromOptions(button, options);
    }
    if (const char* text = dict->getStringValue_json(options, "text")) button->setTitleText(text);
    // A missing colour channel reads as 255, so a file giving only textColorR 0 yields the title
    // colour (0, 255, 255).
    auto channel = [&](const char* key) {
        return held_from_double<GLubyte>(
            dict->checkObjectExist_json(options, key) ? dict->getIntValue_json(options, key) : 255);
    };
    button->setTitleColor(Color3B(channel("textColorR"), channel("textColorG"), channel("textColorB")));
    if (dict->checkObjectExist_json(options, "fontSize"))
        button->setTitleFontSize(float(dict->getIntValue_json(options, "fontSize")));
    if (const char* font = dict->getStringValue_json(options, "fontName")) button->setTitleFontName(font);
    setColorPropsFromJsonDictionary(widget, options);
}

} // namespace cocostudio
