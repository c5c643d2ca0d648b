/*
 * Reads typed values out of rapidjson documents. Every public getter reduces to member or element,
 * which look up one step, and to toInt, toFloat or toBool, which convert the value found or fall
 * back to the caller's default. Failed lookups yield one shared null value, so lookups chain (an
 * element of a missing member is still null), and checkObjectExist only tests for null. The helper
 * keeps no state, and its single instance is the handle DICTOOL returns.
 */
#include "cocostudio/DictionaryHelper.h"

#include <cmath>
#include <limits>

#include "int_convert.h"

namespace cocostudio {

namespace {


// A static null is returned by reference, so callers may keep that reference for as long as the
// program runs.
const rapidjson::Value& nullValue()
{
    static const rapidjson::Value kNull;
    return kNull;
}

} // namespace

DictionaryHelper* DictionaryHelper::getInstance()
{
    // Stateless, and used by the loader thread too: one object for the process, made on first use
    // without a race.
    static DictionaryHelper helper;
    return &helper;
}

// The instance is a function-local static, so there is nothing to destroy.
void DictionaryHelper::destroyInstance() {}

const rapidjson::Value& DictionaryHelper::member(const rapidjson::Value& root, const char* key)
{
    // A null key, or a root that is not an object, finds nothing.
    if (!key || !root.IsObject()) return nullValue();
    auto it = root.FindMember(key);
    return it == root.MemberEnd() ? nullValue() : it->value;
}

const rapidjson::Value& DictionaryHelper::element(const rapidjson::Value& arr, int idx)
{
    // Negative indices are rejected before the conversion to the unsigned size type, where -1
    // would become a huge index.
    if (!arr.IsArray() || idx < 0 || rapidjson::SizeType(idx) >= arr.Size()) return nullValue();
    return arr[rapidjson::SizeType(idx)];
}

int DictionaryHelper::toInt(const rapidjson::Value& v, int def)
{
    // Ints are returned as they are. Other numbers, meaning doubles and integers beyond int's
    // range, go through double, and NaN falls back to the default.
    if (v.IsInt()) return v.GetInt();
    if (!v.IsNumber()) return def;
    double d = v.GetDouble();
    if (std::isnan(d)) return def;
    return i32_from_double(d);
}

float DictionaryHelper::toFloat(const rapidjson::Value& v, float def)
{
    if (!v.IsNumber()) return def;
    double d = v.GetDouble();
    // Infinities give the default. Finite doubles beyond float's range are clamped, so 1e300 gives
    // the largest float rather than an infinity.
    if (!std::isfinite(d)) return def;
    if (d > double(std::numeric_limits<float>::max())) return std::numeric_limits<float>::max();
    if (d < -double(std::numeric_limits<float>::max())) return -std::numeric_limits<float>::max();
    return float(d);
}

bool DictionaryHelper::toBool(const rapidjson::Value& v, bool def)
{
    if (v.IsBool()) return v.GetBool();
    // Any non-zero number is true, including 0.5; strings and other kinds give the default.
    if (v.IsNumber()) return v.GetDouble() != 0;
    return def;
}

const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, const char* key)
{
    return member(root, key);
}

const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, const char* key, int idx)
{
    return element(member(root, key), idx);
}

const rapidjson::Value& DictionaryHelper::getSubDictionary_json(const rapidjson::Value& root, int idx)
{
    return element(root, idx);
}

int DictionaryHelper::getIntValue_json(const rapidjson::Value& root, const char* key, int def)
{
    return toInt(member(root, key), def);
}

float DictionaryHelper::getFloatValue_json(const rapidjson::Value& root, const char* key, float def)
{
    return toFloat(member(root, key), def);
}

bool DictionaryHelper::getBooleanValue_json(const rapidjson::Value& root, const char* key, bool def)
{
    return toBool(member(root, key), def);
}

const char* DictionaryHelper::getStringValue_json(const rapidjson::Value& root, const char* key, const char* def)
{
    const rapidjson::Value& v = member(root, key);
    return v.IsString() ? v.GetString() : def;
}

int DictionaryHelper::getArrayCount_json(const rapidjson::Value& root, const char* key, int def)
{
    const rapidjson::Value& v = member(root, key);
    // The array's unsigned size is cast to int.
    return v.IsArray() ? int(v.Size()) : def;
}

int DictionaryHelper::getIntValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx, int def)
{
    return toInt(element(member(root, arrayKey), idx), def);
}

float DictionaryHelper::getFloatValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx,
                                                    float def)
{
    return toFloat(element(member(root, arrayKey), idx), def);
}

bool DictionaryHelper::getBoolValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx,
                                                  bool def)
{
    return toBool(element(member(root, arrayKey), idx), def);
}

const char* DictionaryHelper::getStringValueFromArray_json(const rapidjson::Value& root, const char* arrayKey,
                                                           int idx, const char* def)
{
    const rapidjson::Value& v = element(member(root, arrayKey), idx);
    return v.IsString() ? v.GetString() : def;
}

const rapidjson::Value& DictionaryHelper::getDictionaryFromArray_json(const rapidjson::Value& root, const char* key,
                                                                      int idx)
{
    return element(member(root, key), idx);
}

// True for any value that is not null, including false, 0 and empty strings.
bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root) { return !root.IsNull(); }

bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root, const char* key)
{
    return !member(root, key).IsNull();
}

bool DictionaryHelper::checkObjectExist_json(const rapidjson::Value& root, int index)
{
    return !element(root, index).IsNull();
}

} // namespace cocostudio
