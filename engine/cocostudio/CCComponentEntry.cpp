/*
 * Pulls the fields that every scene component entry shares out of a rapidjson value. The checks
 * come in order: a non-null pointer, then a "classname" string, then a "fileData" object, then a
 * non-empty "path". `out.json` points at the caller's value, so `out` must not outlive it.
 */
#include "cocostudio/CCComponentEntry.h"

#include "cocostudio/DictionaryHelper.h"

namespace cocostudio {

bool readComponentEntry(const void* r, ComponentEntry& out)
{
    if (!r) return false;
    const rapidjson::Value& v = *static_cast<const rapidjson::Value*>(r);
    DictionaryHelper* dict = DictionaryHelper::getInstance();
    out.json = &v;
    out.className = dict->getStringValue_json(v, "classname");
    if (!out.className) return false;
    const rapidjson::Value& fileData = dict->getSubDictionary_json(v, "fileData");
    if (!fileData.IsObject()) return false;
    out.file = dict->getStringValue_json(fileData, "path");
    // A null path and an empty path are both rejected, which keeps the "never empty" rule of
    // `file`.
    if (!out.file || !*out.file) return false;
    out.plistFile = dict->getStringValue_json(fileData, "plistFile");
    // A missing type reads as -1, which neither the own-file (0) nor the sheet-frame (1) checks of
    // the components match.
    out.resourceType = dict->getIntValue_json(fileData, "resourceType", -1);
    const char* name = dict->getStringValue_json(v, "name");
    out.name = name ? name : out.className;
    return true;
}

} // namespace cocostudio
