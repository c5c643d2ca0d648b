/*
 * Applies a text label's own options from a UI file's JSON entry, between the base widget options
 * and the colour part. The font name is first tried as a file beside the UI file. The two helpers
 * keep alignment numbers outside 0..2 from reaching the label.
 */
#include "cocostudio/CCSGUIReader.h"
#include "cocostudio/DictionaryHelper.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "platform/CCFileUtils.h"
#include "ui/UIText.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

namespace {

// Alignment numbers of the files; anything else keeps the label's alignment.
bool horizontal(int value, TextHAlignment* out)
{
    // For example, 2 is accepted and written, while 3 or -1 returns false and leaves *out
    // untouched.
    if (value < 0 || value > 2) return false;
    *out = TextHAlignment(value);
    return true;
}

// The same rule applies to vertical alignment: only 0, 1 and 2 are written to *out.
bool vertical(int value, TextVAlignment* out)
{
    if (value < 0 || value > 2) return false;
    *out = TextVAlignment(value);
    return true;
}

} // namespace

void TextReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    // The base options come first; the colour part is applied at the end.
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    // The cast is unchecked: the caller must pass a Text.
    auto* label = static_cast<Text*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    label->setTouchScaleChangeEnabled(dict->getBooleanValue_json(options, "touchScaleEnable"));
    label->setString(dict->getStringValue_json(options, "text", "Text Label"));
    label->setFontSize(dict->getIntValue_json(options, "fontSize", 20));
    // A font file shipped beside the UI file wins over a system family of that name.
    std::string fontName = dict->getStringValue_json(options, "fontName", "微软雅黑");
    // For example, a folder of "ui/" and a name of "Marker.ttf" give "ui/Marker.ttf". If that file
    // is missing, the bare name is passed instead.
    std::string fontPath = GUIReader::getInstance()->getFilePath() + fontName;
    label->setFontName(FileUtils::getInstance()->isFileExist(fontPath) ? fontPath : fontName);
    if (dict->checkObjectExist_json(options, "areaWidth") && dict->checkObjectExist_json(options, "areaHeight"))
        label->setTextAreaSize(areaFromOptions(options, "areaWidth", "areaHeight"));
    // The variable is left unset on purpose; it is read only when horizontal() returned true and
    // wrote it.
    TextHAlignment h;
    // The key must exist, so a missing key never changes the label's alignment.
    if (dict->checkObjectExist_json(options, "hAlignment") && horizontal(dict->getIntValue_json(options, "hAlignment"), &h))
        label->setTextHorizontalAlignment(h);
    TextVAlignment v;
    if (dict->checkObjectExist_json(options, "vAlignment") && vertical(dict->getIntValue_json(options, "vAlignment"), &v))
        label->setTextVerticalAlignment(v);
    // The colour part is applied after the label's own options.
    setColorPropsFromJsonDictionary(widget, options);
}

} // namespace cocostudio
