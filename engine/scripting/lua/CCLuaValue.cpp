/*
 * Each factory starts from a default NIL value and sets the type tag plus the one field that
 * matches it. Copy construction and assignment copy every field and add one retain for a held
 * object, and reset (run by the destructor and by assignment) gives that retain back. So every
 * LuaValue holding an object owns exactly one reference of its own, and copies of dicts and arrays
 * retain their nested objects through these same functions.
 */
#include "CCLuaValue.h"

namespace cocos2d {

LuaValue LuaValue::intValue(int intValue)
{
    LuaValue v;
    v._type = LuaValueType::INTEGER;
    v._int = intValue;
    return v;
}

LuaValue LuaValue::floatValue(float floatValue)
{
    LuaValue v;
    v._type = LuaValueType::FLOAT;
    v._float = floatValue;
    return v;
}

LuaValue LuaValue::booleanValue(bool booleanValue)
{
    LuaValue v;
    v._type = LuaValueType::BOOLEAN;
    v._boolean = booleanValue;
    return v;
}

LuaValue LuaValue::stringValue(const char* stringValue)
{
    LuaValue v;
    // A null pointer leaves the value NIL, because building a std::string from null is undefined.
    if (stringValue) {
        v._type = LuaValueType::STRING;
        v._string = stringValue;
    }
    return v;
}

LuaValue LuaValue::stringValue(const std::string& stringValue)
{
    LuaValue v;
    v._type = LuaValueType::STRING;
    v._string = stringValue;
    return v;
}

LuaValue LuaValue::dictValue(const LuaValueDict& dictValue)
{
    LuaValue v;
    v._type = LuaValueType::DICT;
    v._dict = dictValue;
    return v;
}

LuaValue LuaValue::arrayValue(const LuaValueArray& arrayValue)
{
    LuaValue v;
    v._type = LuaValueType::ARRAY;
    v._array = arrayValue;
    return v;
}

LuaValue LuaValue::ccobjectValue(Ref* ccobjectValue, const char* objectTypename)
{
    LuaValue v;
    // Both the object and its type name must be non-null; otherwise the value stays NIL and
    // nothing is retained.
    if (ccobjectValue && objectTypename) {
        v._type = LuaValueType::OBJECT;
        v._object = ccobjectValue;
        v._object->retain();
        v._objectTypename = objectTypename;
    }
    return v;
}

LuaValue LuaValue::ccobjectValue(Ref* ccobjectValue, const std::string& objectTypename)
{
    return LuaValue::ccobjectValue(ccobjectValue, objectTypename.c_str());
}

LuaValue::LuaValue() = default;

LuaValue::LuaValue(const LuaValue& rhs)
{
    copy(rhs);
}

LuaValue& LuaValue::operator=(const LuaValue& rhs)
{
    // Without this guard, reset would release the object before copy retained it again, which
    // could destroy it when this value held its last reference.
    if (this != &rhs) {
        reset();
        copy(rhs);
    }
    return *this;
}

LuaValue::~LuaValue()
{
    reset();
}

// The caller must call this only when _object holds no reference of its own (a fresh value, or one
// just reset); otherwise the earlier reference would never be released.
void LuaValue::copy(const LuaValue& rhs)
{
    _type = rhs._type;
    _int = rhs._int;
    _float = rhs._float;
    _boolean = rhs._boolean;
    _string = rhs._string;
    _dict = rhs._dict;
    _array = rhs._array;
    _object = rhs._object;
    _objectTypename = rhs._objectTypename;
    if (_object) {
        _object->retain();
    }
}

void LuaValue::reset()
{
    // Only the object needs undoing; the other fields keep stale data until the next copy
    // overwrites them, and the tag says which field is meaningful.
    if (_object) {
        _object->release();
        _object = nullptr;
    }
    _type = LuaValueType::NIL;
}

} // namespace cocos2d
