/*
 * Reads an atlas label's options: the shared widget part, then the character map when every key
 * for it is present, then colour.
 */
#include "base/ccMacros.h"
#include "cocostudio/CCSGUIReader.h"
#include "cocostudio/DictionaryHelper.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "ui/UITextAtlas.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

void TextAtlasReader::setPropsFromJsonDictionary(Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::setPropsFromJsonDictionary(widget, options);
    auto* label = static_cast<TextAtlas*>(widget);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // The character map is set only when the file gives all of its parts.
    bool complete = dict->checkObjectExist_json(options, "stringValue") &&
                    dict->checkObjectExist_json(options, "charMapFile") &&
                    dict->checkObjectExist_json(options, "itemWidth") &&
                    dict->checkObjectExist_json(options, "itemHeight") &&
                    dict->checkObjectExist_json(options, "startCharMap");
    if (complete) {
        const rapidjson::Value& map = dict->getSubDictionary_json(options, "charMapFileData");
        const char* path = dict->getStringValue_json(map, "path");
        // A map given as a sprite frame is refused with a log line and the label keeps its
        // defaults; an empty or missing path is skipped without a message.
        if (resourceType(map) != Widget::TextureResType::LOCAL) {
            log("GUIReader: a character map must be a file of its own, not a sprite frame");
        } else if (path && *path) {
            const char* start = dict->getStringValue_json(options, "startCharMap", "");
            // The map path is joined to GUIReader's file path, and item width and height are
            // passed as the file gives them, with 24 and 32 as fallbacks.
            label->setProperty(dict->getStringValue_json(options, "stringValue", "12345678"),
                               GUIReader::getInstance()->getFilePath() + path,
                               dict->getIntValue_json(options, "itemWidth", 24),
                               dict->getIntValue_json(options, "itemHeight", 32), start);
        }
    }
    setColorPropsFromJsonDictionary(widget, options);
}

} // namespace cocostudio
