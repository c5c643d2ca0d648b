/*
 * Reads a bitmap-font label's options: the shared widget part, the font file, the text, then
 * colour.
 */
#include "base/ccMacros.h"
#include "cocostudio/CCSGUIReader.h"
#include "cocostudio/DictionaryHelper.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "ui/UITextBMFont.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

void TextBMFontReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    auto* label = static_cast<TextBMFont*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    const rapidjson::Value& font = dict->getSubDictionary_json(options, "fileNameData");
    const char* path = dict->getStringValue_json(font, "path");
    // A font given as a sprite frame is refused with a log line, and an empty path is skipped. The
    // string is set either way, and is "Text Label" when the file has none.
    if (resourceType(font) != Widget::TextureResType::LOCAL) {
        log("GUIReader: a bitmap font must be a file of its own, not a sprite frame");
    } else if (path && *path) {
        label->setFntFile(GUIReader::getInstance()->getFilePath() + path);
    }
    label->setString(dict->getStringValue_json(options, "text", "Text Label"));
    setColorPropsFromJsonDictionary(widget, options);
}

} // namespace cocostudio
