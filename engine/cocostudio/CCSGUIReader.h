#pragma once
// Builds widget trees from the UI editor's exported files (the JSON form: a "widgetTree" of
// widgets, each a "classname" with its "options" and "children", the sprite sheets it uses, the
// design size, and an "animation" section handed to ActionManagerEx). Files of version 0.2.5 and
// later are read with today's option names; files without a version, or with an older one, with
// the early ones.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "base/CCRef.h"
#include "math/CCGeometry.h"
#include "cocostudio/WidgetReader/LegacyWidgetReader.h"
#include "ui/UIWidget.h"

namespace cocostudio {

class WidgetReaderProtocol;

class GUIReader : public cocos2d::Ref {
public:
    static GUIReader* getInstance();
    static void destroyInstance();

    // The widget tree of a UI file (autoreleased), or null with a logged reason when the file is
    // missing, is no JSON document, or its root is no known widget.
    // A ".ExportJson" file shipped only as its binary twin (the name with "Bin" appended) is read
    // from the twin, which is preferred when both exist.
    cocos2d::ui::Widget* widgetFromJsonFile(const char* fileName);
    // The same from a document already read (text or binary); `fileName` names the file for the
    // design size, the animations and the folder of its resources.
    cocos2d::ui::Widget* widgetFromJsonDocument(const rapidjson::Value& doc, const char* fileName);

    // "1.2.3.4" -> 1234 (thousands, hundreds, tens, units); 0 for texts shorter than 7 characters.
    int getVersionInteger(const char* str);

    void storeFileDesignSize(const char* fileName, const cocos2d::Size& size);
    // The design size of a file read before (by the name it was read with); zero when unknown.
    cocos2d::Size getFileDesignSize(const char* fileName) const;

    // The folder of the file being read, with its trailing "/": resources are found under it.
    void setFilePath(const std::string& strFilePath) { _filePath = strFilePath; }
    const std::string& getFilePath() const { return _filePath; }

    // Adds (or replaces) a widget class: how to make one and the reader of its options.
    void registerWidget(const std::string& className, std::function<cocos2d::ui::Widget*()> create,
                        std::shared_ptr<WidgetReaderProtocol> reader);

    GUIReader();
    virtual ~GUIReader();

private:
    struct WidgetClass {
        std::function<cocos2d::ui::Widget*()> create;
        std::shared_ptr<WidgetReaderProtocol> reader;
    };

    // `early`: the tree of an export older than 0.2.5, read with the early class and option names.
    cocos2d::ui::Widget* widgetFromJsonDictionary(const rapidjson::Value& data, int depth, bool early);
    void addChildWidget(cocos2d::ui::Widget* parent, cocos2d::ui::Widget* child);
    void loadTextures(const rapidjson::Value& doc);

    std::string _filePath;
    std::unordered_map<std::string, cocos2d::Size> _fileDesignSizes;
    std::unordered_map<std::string, WidgetClass> _classes;
    LegacyWidgetReader _earlyReader;
};

} // namespace cocostudio
