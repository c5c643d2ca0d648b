/*
 * Keeps a component's typed attributes in two layers: a value map filled by the setters and a
 * rapidjson document loaded from a file. Each getter looks in the map first, then in the document
 * through the dictionary helper, and returns the caller's default when neither has the key.
 * `serialize` reads a scene entry, names the component and loads its document through `parse`.
 * `parse` resets the document before every read, so a failed load leaves no keys from an earlier
 * file.
 */
#include "cocostudio/CCComAttribute.h"

#include "cocostudio/CCComponentEntry.h"
#include "cocostudio/DictionaryHelper.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace cocostudio {

ComAttribute* ComAttribute::create()
{
    auto* com = new ComAttribute();
    com->init();
    com->autorelease();
    return com;
}

ComAttribute::ComAttribute() { _name = "CCComAttribute"; }

ComAttribute::~ComAttribute() {}

bool ComAttribute::init()
{
    // An empty object rather than rapidjson's default null value, so the getters' lookups on a
    // component that was never given a file search a document with no members.
    _doc.SetObject();
    return true;
}

void ComAttribute::setInt(const std::string& key, int value) { _dict[key] = Value(value); }
void ComAttribute::setFloat(const std::string& key, float value) { _dict[key] = Value(value); }
void ComAttribute::setBool(const std::string& key, bool value) { _dict[key] = Value(value); }
void ComAttribute::setString(const std::string& key, const std::string& value) { _dict[key] = Value(value); }

int ComAttribute::getInt(const std::string& key, int def) const
{
    auto found = _dict.find(key);
    // A set value wins even when the document also has the key, and it is converted by the stored
    // value's asInt whatever type it was set with.
    if (found != _dict.end()) return found->second.asInt();
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    if (!dict->checkObjectExist_json(_doc, key.c_str())) return def;
    return dict->getIntValue_json(_doc, key.c_str(), def);
}

float ComAttribute::getFloat(const std::string& key, float def) const
{
    auto found = _dict.find(key);
    if (found != _dict.end()) return found->second.asFloat();
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    if (!dict->checkObjectExist_json(_doc, key.c_str())) return def;
    return dict->getFloatValue_json(_doc, key.c_str(), def);
}

bool ComAttribute::getBool(const std::string& key, bool def) const
{
    auto found = _dict.find(key);
    if (found != _dict.end()) return found->second.asBool();
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    if (!dict->checkObjectExist_json(_doc, key.c_str())) return def;
    return dict->getBooleanValue_json(_doc, key.c_str(), def);
}

std::string ComAttribute::getString(const std::string& key, const std::string& def) const
{
    auto found = _dict.find(key);
    if (found != _dict.end()) return found->second.asString();
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    // There is no separate existence check here: a null result from the helper picks the default
    // instead.
    const char* text = dict->getStringValue_json(_doc, key.c_str());
    return text ? text : def;
}

bool ComAttribute::parse(const std::string& jsonFile)
{
    std::string text = FileUtils::getInstance()->getStringFromFile(jsonFile);
    // The document is cleared before reading, so an empty or unreadable file also leaves an empty
    // object rather than the previous document.
    _doc.SetObject();
    if (text.empty()) return false;
    _doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    if (_doc.HasParseError()) {
        _doc.SetObject();
        return false;
    }
    return true;
}

bool ComAttribute::serialize(void* r)
{
    ComponentEntry entry;
    // Only an entry whose resource is a file of its own (type 0) is loaded; a sprite-sheet frame
    // (1) or a missing type (-1) fails.
    if (!readComponentEntry(r, entry) || entry.resourceType != 0) return false;
    setName(entry.name);
    return parse(FileUtils::getInstance()->fullPathForFilename(entry.file));
}

} // namespace cocostudio
