#pragma once
// The attribute component of scene files: typed values by key. Values set at run time win; a key
// never set is looked up in the JSON document the component was given (its file in a scene).
#include <string>

#include <rapidjson/document.h>

#include "2d/CCComponent.h"
#include "base/CCValue.h"

namespace cocostudio {

class ComAttribute : public cocos2d::Component {
public:
    static ComAttribute* create();
    static cocos2d::Ref* createInstance() { return create(); }

    ComAttribute();
    virtual ~ComAttribute();
    bool init() override;

    // Reads a component entry of a scene file (a rapidjson object) and parses its local JSON
    // file; false when the entry names none or the file is no JSON document.
    bool serialize(void* r) override;

    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    bool getBool(const std::string& key, bool def = false) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    // Replaces the document with the one in `jsonFile`; false (and an empty document) when it
    // cannot be read or parsed.
    bool parse(const std::string& jsonFile);

private:
    cocos2d::ValueMap _dict;
    rapidjson::Document _doc;
};

} // namespace cocostudio
