/*
 * A tagged value with one field per kind, where only the field named by getType() is meaningful.
 * The getters do not check the tag, so a reader switches on getType() first. Dicts and arrays hold
 * nested LuaValues by value, so copying a table copies the whole tree.
 */
#pragma once
// A script value built on the native side (numbers, booleans, strings, tables, engine objects) that
// `LuaStack::pushLuaValue` turns into a Lua value.
#include <map>
#include <string>
#include <vector>

#include "base/CCRef.h"

namespace cocos2d {

// Forward declaration so the dict and array typedefs can name LuaValue before the class is
// complete.
class LuaValue;
typedef std::map<std::string, LuaValue> LuaValueDict;
typedef std::vector<LuaValue> LuaValueArray;

enum class LuaValueType {
    // NIL sits at -1 so the real kinds count up from 0: INTEGER is 0 and OBJECT is 6.
    NIL = -1,
    INTEGER = 0,
    FLOAT,
    BOOLEAN,
    STRING,
    DICT,
    ARRAY,
    OBJECT
};

class LuaValue {
public:
    static LuaValue intValue(int intValue);
    static LuaValue floatValue(float floatValue);
    static LuaValue booleanValue(bool booleanValue);
    static LuaValue stringValue(const char* stringValue);
    static LuaValue stringValue(const std::string& stringValue);
    static LuaValue dictValue(const LuaValueDict& dictValue);
    static LuaValue arrayValue(const LuaValueArray& arrayValue);
    // The object is retained for as long as the value holds it.
    static LuaValue ccobjectValue(Ref* ccobjectValue, const char* objectTypename);
    static LuaValue ccobjectValue(Ref* ccobjectValue, const std::string& objectTypename);

    LuaValue();
    LuaValue(const LuaValue& rhs);
    LuaValue& operator=(const LuaValue& rhs);
    ~LuaValue();

    LuaValueType getType() const { return _type; }
    const std::string& getObjectTypename() const { return _objectTypename; }
    // Reads the field whatever the tag is: intValue() on a value made by floatValue answers the
    // default 0.
    int intValue() const { return _int; }
    float floatValue() const { return _float; }
    bool booleanValue() const { return _boolean; }
    const std::string& stringValue() const { return _string; }
    const LuaValueDict& dictValue() const { return _dict; }
    const LuaValueArray& arrayValue() const { return _array; }
    // No retain is added; the pointer stays valid only while this value, or some other holder,
    // keeps its reference.
    Ref* ccobjectValue() const { return _object; }

private:
    void copy(const LuaValue& rhs);
    void reset();

    LuaValueType _type = LuaValueType::NIL;
    int _int = 0;
    float _float = 0.0f;
    bool _boolean = false;
    std::string _string;
    LuaValueDict _dict;
    LuaValueArray _array;
    // When non-null, this holds one reference that reset releases.
    Ref* _object = nullptr;
    std::string _objectTypename;
};

} // namespace cocos2d
