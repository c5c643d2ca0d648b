#pragma once
// Typed reads of JSON documents for the cocostudio readers. Every accessor checks kind and bounds:
// a missing member, a member of another kind or an index outside an array gives the default (or
// an empty value), never an assertion.
#include <rapidjson/document.h>

namespace cocostudio {

class DictionaryHelper {
public:
    static DictionaryHelper* getInstance();
    static void destroyInstance();

    // The object member `key` of `root` (or the object at `idx` of its array `key`); a null value
    // when there is none.
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, const char* key);
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, const char* key, int idx);
    const rapidjson::Value& getSubDictionary_json(const rapidjson::Value& root, int idx);

    // Numbers convert between integer and real (reals are truncated and clamped to int's range).
    int getIntValue_json(const rapidjson::Value& root, const char* key, int def = 0);
    float getFloatValue_json(const rapidjson::Value& root, const char* key, float def = 0.0f);
    // Booleans, or numbers (non-zero is true).
    bool getBooleanValue_json(const rapidjson::Value& root, const char* key, bool def = false);
    // Texts only; the pointer lives as long as the document.
    const char* getStringValue_json(const rapidjson::Value& root, const char* key, const char* def = nullptr);
    // Elements of the array member `key`; 0 when it is no array.
    int getArrayCount_json(const rapidjson::Value& root, const char* key, int def = 0);

    int getIntValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx, int def = 0);
    float getFloatValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx, float def = 0.0f);
    bool getBoolValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx, bool def = false);
    const char* getStringValueFromArray_json(const rapidjson::Value& root, const char* arrayKey, int idx,
                                             const char* def = nullptr);
    const rapidjson::Value& getDictionaryFromArray_json(const rapidjson::Value& root, const char* key, int idx);

    bool checkObjectExist_json(const rapidjson::Value& root);
    bool checkObjectExist_json(const rapidjson::Value& root, const char* key);
    bool checkObjectExist_json(const rapidjson::Value& root, int index);

    // The member `key` of an object (null value when absent or when root is no object).
    static const rapidjson::Value& member(const rapidjson::Value& root, const char* key);
    // The element `idx` of the array `arr` (null value outside it or when arr is no array).
    static const rapidjson::Value& element(const rapidjson::Value& arr, int idx);
    static int toInt(const rapidjson::Value& v, int def);
    static float toFloat(const rapidjson::Value& v, float def);
    static bool toBool(const rapidjson::Value& v, bool def);
};

} // namespace cocostudio

#define DICTOOL cocostudio::DictionaryHelper::getInstance()
