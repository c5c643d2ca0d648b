/*
 * Turns an editor UI export into a widget tree. widgetFromJsonFile reads the text, or the binary
 * twin, into a rapidjson document. widgetFromJsonDocument chooses early or current option names by
 * version and records the file's folder and design size. widgetFromJsonDictionary then builds
 * widgets depth-first through the class registry filled in the constructor, and addChildWidget
 * attaches each child according to the parent's kind. The folder must be set before the sprite
 * sheets load and before the tree is walked, and the animations are handed over last, with the
 * finished root.
 */
#include "cocostudio/CCSGUIReader.h"

#include <climits>
#include <cstdlib>

#include "2d/CCSpriteFrameCache.h"
#include "base/CCDirector.h"
#include "base/ccMacros.h"
#include "cocostudio/CCActionManagerEx.h"
#include "cocostudio/CCDataReaderHelper.h"
#include "cocostudio/DictionaryHelper.h"
#include "cocostudio/WidgetReader/WidgetReaders.h"
#include "platform/CCFileUtils.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace cocostudio {

namespace {

// Created on the first getInstance and dropped by destroyInstance; the next getInstance then
// builds a fresh reader with a fresh registry.
GUIReader* s_sharedReader = nullptr;

// UI files nest a handful of levels; a hostile file could nest deeper than the stack allows.
constexpr int kMaxDepth = 64;
// The first version of the 1.x exports; files without a version or with an older one are read
// with the early option names (LegacyWidgetReader).
constexpr int kFirstCurrentVersion = 250;

// The editor's older class names and the widget classes they stand for.
std::string canonicalClassName(const std::string& name)
{
    // Maps old editor names onto registry keys, so "TextArea" and "Label" both find the Text
    // entry; any other name passes through unchanged.
    if (name == "Panel") return "Layout";
    if (name == "DragPanel") return "ScrollView";
    if (name == "TextArea" || name == "Label") return "Text";
    if (name == "TextButton") return "Button";
    if (name == "LabelAtlas") return "TextAtlas";
    if (name == "LabelBMFont") return "TextBMFont";
    return name;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The length check comes first, so a text shorter than the tail is never compared:
    // "a.ExportJson" ends with ".ExportJson", but "Json" does not.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Wraps a widget class's create into the registry's factory type, upcast to Widget.
template <class W>
std::function<Widget*()> maker()
{
    return [] { return static_cast<Widget*>(W::create()); };
}

} // namespace

GUIReader* GUIReader::getInstance()
{
    if (!s_sharedReader) s_sharedReader = new GUIReader();
    return s_sharedReader;
}

void GUIReader::destroyInstance()
{
    CC_SAFE_RELEASE_NULL(s_sharedReader);
}

GUIReader::GUIReader()
{
    // Keys here are the current class names; canonicalClassName brings older names onto them, and
    // registerWidget can later replace any entry.
    registerWidget("Widget", maker<Widget>(), std::make_shared<WidgetReader>());
    registerWidget("Button", maker<Button>(), std::make_shared<ButtonReader>());
    registerWidget("CheckBox", maker<CheckBox>(), std::make_shared<CheckBoxReader>());
    registerWidget("ImageView", maker<ImageView>(), std::make_shared<ImageViewReader>());
    registerWidget("Text", maker<Text>(), std::make_shared<TextReader>());
    registerWidget("LoadingBar", maker<LoadingBar>(), std::make_shared<LoadingBarReader>());
    registerWidget("Slider", maker<Slider>(), std::make_shared<SliderReader>());
    registerWidget("Layout", maker<Layout>(), std::make_shared<LayoutReader>());
    registerWidget("ScrollView", maker<ScrollView>(), std::make_shared<ScrollViewReader>());
    registerWidget("ListView", maker<ListView>(), std::make_shared<ListViewReader>());
    registerWidget("PageView", maker<PageView>(), std::make_shared<PageViewReader>());
    registerWidget("TextAtlas", maker<TextAtlas>(), std::make_shared<TextAtlasReader>());
    registerWidget("TextBMFont", maker<TextBMFont>(), std::make_shared<TextBMFontReader>());
    registerWidget("TextField", maker<TextField>(), std::make_shared<TextFieldReader>());
}

GUIReader::~GUIReader() {}

void GUIReader::registerWidget(const std::string& className, std::function<Widget*()> create,
                               std::shared_ptr<WidgetReaderProtocol> reader)
{
    // Assigning by key means a second registration under the same name overwrites the first.
    _classes[className] = WidgetClass{std::move(create), std::move(reader)};
}

int GUIReader::getVersionInteger(const char* str)
{
    if (!str) return 0;
    std::string rest = str;
    // Texts shorter than 7 characters give 0, so "1.2.3" counts as version 0 and is read as early.
    if (rest.size() < 7) return 0;
    // Four fields, each up to the next dot and read as far as its digits go; when no dot is left
    // the remaining text stands for every further field, as the editor's runtime reads it.
    static const long long kWeights[4] = {1000, 100, 10, 1};
    long long total = 0;
    for (long long weight : kWeights) {
        size_t dot = rest.find('.');
        long long value = std::atoll(rest.substr(0, dot).c_str());
        // Bounding each field to int keeps value * weight and the sum of the four well within long
        // long; a field or a total outside int makes the whole version 0.
        if (value > INT_MAX || value < INT_MIN) return 0;
        total += value * weight;
        if (dot != std::string::npos) rest = rest.substr(dot + 1);
    }
    if (total > INT_MAX || total < INT_MIN) return 0;
    return int(total);
}

void GUIReader::storeFileDesignSize(const char* fileName, const Size& size)
{
    // A null name is stored under the empty key, so storing and looking up null meet on the same
    // entry.
    _fileDesignSizes[fileName ? fileName : ""] = size;
}

Size GUIReader::getFileDesignSize(const char* fileName) const
{
    auto found = _fileDesignSizes.find(fileName ? fileName : "");
    return found == _fileDesignSizes.end() ? Size::ZERO : found->second;
}

Widget* GUIReader::widgetFromJsonFile(const char* fileName)
{
    if (!fileName || !*fileName) return nullptr;
    std::string path = fileName;
    FileUtils* files = FileUtils::getInstance();
    rapidjson::Document doc;
    // The twin is tried only for ".ExportJson" names and, when it exists, is chosen over the text
    // file.
    if (endsWith(path, ".ExportJson") && files->isFileExist(path + "Bin")) {
        DataReaderHelper::decodeJsonBin(path + "Bin", doc);
    } else {
        std::string text = files->getStringFromFile(path);
        // A missing file and an empty one both end here, since either gives empty text.
        if (text.empty()) {
            log("GUIReader: cannot read the UI file \"%s\"", fileName);
            return nullptr;
        }
        // The iterative parser does not recurse, so deeply nested JSON cannot exhaust the stack
        // while parsing.
        doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
        if (doc.HasParseError()) {
            log("GUIReader: \"%s\" is no JSON document", fileName);
            return nullptr;
        }
    }
    return widgetFromJsonDocument(doc, fileName);
}

Widget* GUIReader::widgetFromJsonDocument(const rapidjson::Value& doc, const char* fileName)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    std::string name = fileName ? fileName : "";
    if (!doc.IsObject()) {
        log("GUIReader: \"%s\" holds no UI document", name.c_str());
        return nullptr;
    }
    const char* version = dict->getStringValue_json(doc, "version");
    // A missing version counts as early, as does any version below 250.
    bool early = !version || getVersionInteger(version) < kFirstCurrentVersion;
    const rapidjson::Value& tree = dict->getSubDictionary_json(doc, "widgetTree");
    if (!tree.IsObject()) {
        log("GUIReader: \"%s\" has no \"widgetTree\"", name.c_str());
        return nullptr;
    }

    // "ui/menu.json" gives "ui/"; a bare name gives "", so resources are looked up relative to the
    // search paths.
    size_t slash = name.find_last_of('/');
    _filePath = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    // Must follow the folder assignment, since sheet paths are prefixed with it.
    loadTextures(doc);

    float designWidth = dict->getFloatValue_json(doc, "designWidth");
    float designHeight = dict->getFloatValue_json(doc, "designHeight");
    // Both sides must be positive; otherwise the window size is stored, and the root resize below
    // is also skipped.
    if (designWidth > 0 && designHeight > 0) {
        storeFileDesignSize(name.c_str(), Size(designWidth, designHeight));
    } else {
        log("GUIReader: \"%s\" gives no design size; the window's is used", name.c_str());
        storeFileDesignSize(name.c_str(), Director::getInstance()->getWinSize());
    }

    Widget* widget = widgetFromJsonDictionary(tree, 0, early);
    if (!widget) return nullptr;
    // A root panel of no size takes the design size.
    if (widget->getContentSize().equals(Size::ZERO) && dynamic_cast<Layout*>(widget) && designWidth > 0 &&
        designHeight > 0)
        widget->setSize(Size(designWidth, designHeight));

    // The animation section is bound to the finished root under the same name as the design size.
    ActionManagerEx::getInstance()->initWithDictionary(name.c_str(), dict->getSubDictionary_json(doc, "animation"),
                                                       widget);
    return widget;
}

void GUIReader::loadTextures(const rapidjson::Value& doc)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    int count = dict->getArrayCount_json(doc, "textures");
    // "textures" and "texturesPng" are parallel arrays: entry i of the second is the image for
    // sheet i of the first, and an empty or missing image lets the sheet name its own.
    for (int i = 0; i < count; ++i) {
        const char* plist = dict->getStringValueFromArray_json(doc, "textures", i);
        if (!plist || !*plist) continue;
        // The sheet's image as the file lists it, else the one the sheet names.
        const char* png = dict->getStringValueFromArray_json(doc, "texturesPng", i);
        if (png && *png)
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(_filePath + plist, _filePath + png);
        else
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(_filePath + plist);
    }
}

Widget* GUIReader::widgetFromJsonDictionary(const rapidjson::Value& data, int depth, bool early)
{
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    const char* className = dict->getStringValue_json(data, "classname");
    if (!className) {
        log("GUIReader: a widget without \"classname\" is left out");
        return nullptr;
    }
    const rapidjson::Value& options = dict->getSubDictionary_json(data, "options");
    Widget* widget = nullptr;
    if (early) {
        // Early files go entirely through the legacy reader, which both creates the widget and
        // applies its options.
        widget = _earlyReader.createWidget(className, options);
    } else {
        auto found = _classes.find(canonicalClassName(className));
        // A registered class whose factory returns null falls through to the unknown-class path
        // below.
        if (found != _classes.end() && (widget = found->second.create()))
            found->second.reader->setPropsFromJsonDictionary(widget, options);
    }
    // Returning before the child loop drops the whole subtree of an unreadable widget.
    if (!widget) {
        log("GUIReader: the widget class \"%s\" is unknown; it is left out with its children", className);
        return nullptr;
    }

    int childCount = dict->getArrayCount_json(data, "children");
    // The root is depth 0, so a widget at depth 64 is kept but none of its children are read.
    if (childCount > 0 && depth >= kMaxDepth) {
        log("GUIReader: widgets nested deeper than %d levels are left out", kMaxDepth);
        return widget;
    }
    for (int i = 0; i < childCount; ++i) {
        const rapidjson::Value& childData = dict->getDictionaryFromArray_json(data, "children", i);
        // Children that are not objects, and children that fail to build, are skipped and their
        // siblings still load.
        if (!childData.IsObject()) continue;
        Widget* child = widgetFromJsonDictionary(childData, depth + 1, early);
        if (!child) continue;
        // The early format places every child from its parent's corner.
        if (early)
            widget->addChild(child);
        else
            addChildWidget(widget, child);
    }
    return widget;
}

void GUIReader::addChildWidget(Widget* parent, Widget* child)
{
    // A page view's children are its pages, a list view's its items.
    if (auto* pageView = dynamic_cast<PageView*>(parent)) {
        // A page view accepts only panels as pages; any other child is dropped with a log entry.
        if (auto* page = dynamic_cast<Layout*>(child)) pageView->addPage(page);
        else log("GUIReader: a page of \"%s\" is no panel; it is left out", parent->getName().c_str());
        return;
    }
    if (auto* listView = dynamic_cast<ListView*>(parent)) {
        listView->pushBackCustomItem(child);
        return;
    }
    if (!dynamic_cast<Layout*>(parent)) {
        // Inside a widget that is no container, the editor places children from the parent's
        // anchor point, not from its corner.
        if (child->getPositionType() == Widget::PositionType::PERCENT) {
            // The parent's anchor point is already in 0–1 units, so it is added to the percent
            // directly.
            child->setPositionPercent(child->getPositionPercent() + parent->getAnchorPoint());
        }
        // Example: a parent 100×40 with anchor (0.5, 0.5) has an anchor of (50, 20) in points, so
        // a child at (10, 5) moves to (60, 25).
        child->setPosition(child->getPosition() + parent->getAnchorPointInPoints());
    }
    parent->addChild(child);
}

} // namespace cocostudio
