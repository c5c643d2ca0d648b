/*
 * Implements Value, a tagged holder of nothing, a byte, an int, a float, a double, a bool, a
 * string, or an owned vector, string-keyed map or int-keyed map. Scalars sit in _field, text in
 * _str and containers behind unique_ptrs, with _type saying which is live; reset clears all of
 * them before a new type is set. Every assignment takes what it needs from the source before
 * resetting, because the source may live inside this value's own containers. The as* readers
 * convert between kinds and fall back to zero, empty text or shared empty containers, and
 * getDescription renders the value as indented text.
 */
#include "base/CCValue.h"
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "int_convert.h"

NS_CC_BEGIN

const Value Value::Null;

namespace {
// Shared empty containers let the const readers answer by reference, without allocating, when the
// value holds another kind.
const ValueVector s_emptyVector;
const ValueMap s_emptyMap;
const ValueMapIntKey s_emptyIntKeyMap;

// The leading decimal integer of a text, as atoi reads it, held at int's ends where atoi's result
// would be undefined; 0 for a text without one.
int intOfText(const std::string& text) { return i32_from_i64(std::strtoll(text.c_str(), nullptr, 10)); }
}

// Every other constructor starts here and then assigns, so each type's setup lives only in its
// operator=.
Value::Value() : _type(Type::NONE) { _field.doubleVal = 0; }
Value::Value(unsigned char v) : Value() { *this = v; }
Value::Value(int v) : Value() { *this = v; }
Value::Value(float v) : Value() { *this = v; }
Value::Value(double v) : Value() { *this = v; }
Value::Value(bool v) : Value() { *this = v; }
Value::Value(const char* v) : Value() { *this = v; }
Value::Value(const std::string& v) : Value() { *this = v; }
Value::Value(const ValueVector& v) : Value() { *this = v; }
Value::Value(ValueVector&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueMap& v) : Value() { *this = v; }
Value::Value(ValueMap&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueMapIntKey& v) : Value() { *this = v; }
Value::Value(ValueMapIntKey&& v) : Value() { *this = std::move(v); }
Value::Value(const Value& other) : Value() { *this = other; }
Value::Value(Value&& other) noexcept : Value() { *this = std::move(other); }
Value::~Value() = default;

// Drops any string and owned containers and zeroes the scalar before setting the type, so no old
// contents remain beside a new type. Example: assigning 5 to a map value frees the map.
void Value::reset(Type type)
{
    _field.doubleVal = 0;
    _str.clear();
    _vector.reset();
    _map.reset();
    _intKeyMap.reset();
    _type = type;
}

Value& Value::operator=(const Value& other)
{
    if (this == &other)
        return *this;
    switch (other._type)
    {
    // Strings and containers go through the typed assignments, which copy before resetting.
    // Assigning a value from inside this value's own vector therefore copies it before the vector
    // is freed.
    case Type::VECTOR: *this = other.asValueVector(); break;
    case Type::MAP: *this = other.asValueMap(); break;
    case Type::INT_KEY_MAP: *this = other.asIntKeyMap(); break;
    case Type::STRING: *this = other._str; break;
    default:
    {
        // other may live inside one of our containers: take its scalar before resetting
        const auto field = other._field;
        const Type type = other._type;
        reset(type);
        _field = field;
        break;
    }
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other)
        return *this;
    // other may live inside one of our containers: detach its contents before dropping ours
    Value taken;
    // Everything is moved into taken before other is reset, so contents that other owned are not
    // lost, even when other lies inside this value.
    taken._type = other._type;
    taken._field = other._field;
    taken._str = std::move(other._str);
    taken._vector = std::move(other._vector);
    taken._map = std::move(other._map);
    taken._intKeyMap = std::move(other._intKeyMap);
    // The source is left as NONE rather than half-moved.
    other.reset(Type::NONE);
    _type = taken._type;
    _field = taken._field;
    _str = std::move(taken._str);
    _vector = std::move(taken._vector);
    _map = std::move(taken._map);
    _intKeyMap = std::move(taken._intKeyMap);
    return *this;
}

Value& Value::operator=(unsigned char v) { reset(Type::BYTE); _field.byteVal = v; return *this; }
Value& Value::operator=(int v) { reset(Type::INTEGER); _field.intVal = v; return *this; }
Value& Value::operator=(float v) { reset(Type::FLOAT); _field.floatVal = v; return *this; }
Value& Value::operator=(double v) { reset(Type::DOUBLE); _field.doubleVal = v; return *this; }
Value& Value::operator=(bool v) { reset(Type::BOOLEAN); _field.boolVal = v; return *this; }
// A null pointer becomes an empty string.
Value& Value::operator=(const char* v) { return *this = std::string(v ? v : ""); }
Value& Value::operator=(const std::string& v)
{
    // Copied first: after reset(), v would be empty if it were this value's own _str.
    std::string copy = v; // v may live inside this value
    reset(Type::STRING);
    _str = std::move(copy);
    return *this;
}
Value& Value::operator=(const ValueVector& v)
{
    // The new vector is built before reset, since v may be this value's vector or lie inside it.
    auto fresh = std::make_unique<ValueVector>(v);
    reset(Type::VECTOR);
    _vector = std::move(fresh);
    return *this;
}
Value& Value::operator=(ValueVector&& v)
{
    auto fresh = std::make_unique<ValueVector>(std::move(v));
    reset(Type::VECTOR);
    _vector = std::move(fresh);
    return *this;
}
Value& Value::operator=(const ValueMap& v)
{
    auto fresh = std::make_unique<ValueMap>(v);
    reset(Type::MAP);
    _map = std::move(fresh);
    return *this;
}
Value& Value::operator=(ValueMap&& v)
{
    auto fresh = std::make_unique<ValueMap>(std::move(v));
    reset(Type::MAP);
    _map = std::move(fresh);
    return *this;
}
Value& Value::operator=(const ValueMapIntKey& v)
{
    auto fresh = std::make_unique<ValueMapIntKey>(v);
    reset(Type::INT_KEY_MAP);
    _intKeyMap = std::move(fresh);
    return *this;
}
Value& Value::operator=(ValueMapIntKey&& v)
{
    auto fresh = std::make_unique<ValueMapIntKey>(std::move(v));
    reset(Type::INT_KEY_MAP);
    _intKeyMap = std::move(fresh);
    return *this;
}

bool Value::operator==(const Value& other) const
{
    if (this == &other)
        return true;
    if (_type != other._type)
        return false;
    switch (_type)
    {
    // Kinds must match, so INTEGER 1 never equals FLOAT 1.0f. Containers compare element by
    // element, each element again through this operator.
    case Type::NONE: return true;
    case Type::BYTE: return _field.byteVal == other._field.byteVal;
    case Type::INTEGER: return _field.intVal == other._field.intVal;
    case Type::FLOAT: return _field.floatVal == other._field.floatVal;
    case Type::DOUBLE: return _field.doubleVal == other._field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal == other._field.boolVal;
    case Type::STRING: return _str == other._str;
    case Type::VECTOR: return asValueVector() == other.asValueVector();
    case Type::MAP: return asValueMap() == other.asValueMap();
    case Type::INT_KEY_MAP: return asIntKeyMap() == other.asIntKeyMap();
    }
    return false;
}

unsigned char Value::asByte() const
{
    switch (_type)
    {
    case Type::BYTE: return _field.byteVal;
    // The low byte, as of an integer: a number of any size keeps its low eight bits.
    case Type::INTEGER: return static_cast<unsigned char>(_field.intVal);
    case Type::FLOAT:
        return bits_from_double<unsigned char>(_field.floatVal);
    case Type::DOUBLE:
        return bits_from_double<unsigned char>(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
    case Type::STRING:
        // The text is read as an int, and its low byte is kept: "300" gives 300, then 44.
        return static_cast<unsigned char>(intOfText(_str));
    default: return 0;
    }
}

int Value::asInt() const
{
    switch (_type)
    {
    // A byte widens as it is, 0 to 255.
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return _field.intVal;
    // A number from a file may lie outside int's range: it is held at the ends instead.
    case Type::FLOAT:
        return i32_from_float(_field.floatVal);
    case Type::DOUBLE:
        return i32_from_double(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
    case Type::STRING:
        // "42px" gives 42; "abc" gives 0.
        return intOfText(_str);
    default: return 0;
    }
}

float Value::asFloat() const
{
    switch (_type)
    {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return static_cast<float>(_field.intVal);
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return static_cast<float>(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1.0f : 0.0f;
    // atof reads the leading number: "1.5e2" gives 150, and text with no number gives 0.
    case Type::STRING: return static_cast<float>(atof(_str.c_str()));
    default: return 0.0f;
    }
}

double Value::asDouble() const
{
    switch (_type)
    {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return _field.intVal;
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return _field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING: return atof(_str.c_str());
    default: return 0.0;
    }
}

bool Value::asBool() const
{
    switch (_type)
    {
    case Type::BYTE: return _field.byteVal != 0;
    case Type::INTEGER: return _field.intVal != 0;
    case Type::FLOAT: return _field.floatVal != 0.0f;
    case Type::DOUBLE: return _field.doubleVal != 0.0;
    case Type::BOOLEAN: return _field.boolVal;
    // Only "0" and "false" are false, so "", "no" and "FALSE" are true.
    case Type::STRING: return !(_str == "0" || _str == "false");
    default: return false;
    }
}

std::string Value::asString() const
{
    std::ostringstream out;
    switch (_type)
    {
    case Type::STRING: return _str;
    // A byte is printed as its number, not as a character.
    case Type::BYTE: out << static_cast<int>(_field.byteVal); break;
    case Type::INTEGER: out << _field.intVal; break;
    // Floats and doubles always get 7 decimals in fixed form: 1.5f gives "1.5000000".
    case Type::FLOAT: out << std::fixed << std::setprecision(7) << _field.floatVal; break;
    case Type::DOUBLE: out << std::fixed << std::setprecision(7) << _field.doubleVal; break;
    case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
    // NONE and the container kinds give an empty string.
    default: break;
    }
    return out.str();
}

ValueVector& Value::asValueVector()
{
    // A NONE value becomes an empty VECTOR, so a fresh Value can be filled through the returned
    // reference.
    if (_type == Type::NONE)
        reset(Type::VECTOR);
    if (!_vector)
        _vector = std::make_unique<ValueVector>();
    return *_vector;
}

const ValueVector& Value::asValueVector() const
{
    // Answers the shared empty vector for any other kind; it never changes the value.
    return (_type == Type::VECTOR && _vector) ? *_vector : s_emptyVector;
}

ValueMap& Value::asValueMap()
{
    // A NONE value becomes an empty MAP, as in the vector reader.
    if (_type == Type::NONE)
        reset(Type::MAP);
    if (!_map)
        _map = std::make_unique<ValueMap>();
    return *_map;
}

const ValueMap& Value::asValueMap() const
{
    return (_type == Type::MAP && _map) ? *_map : s_emptyMap;
}

ValueMapIntKey& Value::asIntKeyMap()
{
    // A NONE value becomes an empty INT_KEY_MAP, as in the vector reader.
    if (_type == Type::NONE)
        reset(Type::INT_KEY_MAP);
    if (!_intKeyMap)
        _intKeyMap = std::make_unique<ValueMapIntKey>();
    return *_intKeyMap;
}

const ValueMapIntKey& Value::asIntKeyMap() const
{
    return (_type == Type::INT_KEY_MAP && _intKeyMap) ? *_intKeyMap : s_emptyIntKeyMap;
}

namespace {
void describe(const Value& v, int depth, std::string& out);

// Two spaces for each level.
void indent(int depth, std::string& out) { out.append(static_cast<size_t>(depth) * 2, ' '); }

// Strings are quoted and containers list one item per line, one level deeper, with the closing
// bracket at the container's own level; other kinds use asString. Example: a map holding a = 1 at
// depth 0 gives "{\n  a: 1\n}".
void describe(const Value& v, int depth, std::string& out)
{
    switch (v.getType())
    {
    case Value::Type::NONE: out += "null"; break;
    case Value::Type::STRING: out += "\"" + v.asString() + "\""; break;
    case Value::Type::VECTOR:
        out += "[\n";
        for (const auto& item : v.asValueVector())
        {
            indent(depth + 1, out);
            describe(item, depth + 1, out);
            out += "\n";
        }
        indent(depth, out);
        out += "]";
        break;
    case Value::Type::MAP:
        out += "{\n";
        for (const auto& item : v.asValueMap())
        {
            indent(depth + 1, out);
            out += item.first + ": ";
            describe(item.second, depth + 1, out);
            out += "\n";
        }
        indent(depth, out);
        out += "}";
        break;
    case Value::Type::INT_KEY_MAP:
        out += "{\n";
        for (const auto& item : v.asIntKeyMap())
        {
            indent(depth + 1, out);
            out += std::to_string(item.first) + ": ";
            describe(item.second, depth + 1, out);
            out += "\n";
        }
        indent(depth, out);
        out += "}";
        break;
    default: out += v.asString(); break;
    }
}
} // namespace

std::string Value::getDescription() const
{
    std::string out;
    // Starts at depth 0, so the top level is not indented.
    describe(*this, 0, out);
    return out;
}

NS_CC_END
