/*
 * Applies a text field's own options from a UI file's JSON entry. The base widget options are
 * applied first, then the placeholder, text, font, touch and text areas, length limit, password
 * mode and alignment, and last the colour, opacity, anchor and flip options.
 */
#include "cocostudio/DictionaryHelper.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "ui/UITextField.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

void TextFieldReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    // Size, position, common props and layout parameter come first, and the colour part waits
    // until the end, so the field's own options sit between the two halves.
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    // The cast is unchecked: the caller must pass a TextField.
    auto* field = static_cast<TextField*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // The placeholder is set only when the key exists, so a missing key keeps the field's own
    // placeholder.
    if (dict->checkObjectExist_json(options, "placeHolder"))
        field->setPlaceHolder(dict->getStringValue_json(options, "placeHolder", "input words here"));
    field->setText(dict->getStringValue_json(options, "text", "Text Tield"));
    field->setFontSize(dict->getIntValue_json(options, "fontSize", 20));
    field->setFontName(dict->getStringValue_json(options, "fontName", "微软雅黑"));
    // Both keys must be present; areaFromOptions turns a side outside 0..16384 into 0.
    if (dict->checkObjectExist_json(options, "touchSizeWidth") && dict->checkObjectExist_json(options, "touchSizeHeight"))
        field->setTouchSize(areaFromOptions(options, "touchSizeWidth", "touchSizeHeight"));
    bool maxLengthEnabled = dict->getBooleanValue_json(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLengthEnabled);
    // The length is read only when the limit is enabled, with 10 passed as the default.
    if (maxLengthEnabled) field->setMaxLength(dict->getIntValue_json(options, "maxLength", 10));
    bool password = dict->getBooleanValue_json(options, "passwordEnable");
    field->setPasswordEnabled(password);
    // The mask text is read only when password mode is on, with "*" passed as the default.
    if (password) field->setPasswordStyleText(dict->getStringValue_json(options, "passwordStyleText", "*"));
    if (dict->checkObjectExist_json(options, "areaWidth") && dict->checkObjectExist_json(options, "areaHeight"))
        field->setTextAreaSize(areaFromOptions(options, "areaWidth", "areaHeight"));
    // The -1 default stands for a missing key. Only 0, 1 and 2 change the alignment, so 3 or -1
    // leaves the field as it was.
    int h = dict->getIntValue_json(options, "hAlignment", -1);
    if (h >= 0 && h <= 2) field->setTextHorizontalAlignment(TextHAlignment(h));
    int v = dict->getIntValue_json(options, "vAlignment", -1);
    if (v >= 0 && v <= 2) field->setTextVerticalAlignment(TextVAlignment(v));
    setColorPropsFromJsonDictionary(widget, options);
}

} // namespace cocostudio
