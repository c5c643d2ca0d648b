#include "proto/amf.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kU29Max = 0x1FFFFFFF;
constexpr uint32_t kMaxInlineLength = 0x0FFFFFFF;  // (length * 2 + 1) must stay a U29

amf_value* new_node(int32_t type, uint32_t size)
{
    auto* v = static_cast<amf_value*>(std::calloc(1, sizeof(amf_value)));
    if (!v) throw std::bad_alloc();
    v->type = type;
    v->size = size;
    return v;
}

char* copy_bytes(const void* bytes, uint32_t length)
{
    auto* out = static_cast<char*>(std::malloc(size_t(length) + 1));
    if (!out) throw std::bad_alloc();
    if (length) std::memcpy(out, bytes, length);
    out[length] = 0;
    return out;
}

amf_value* new_bytes_node(int32_t type, const void* bytes, uint32_t length)
{
    amf_value* v = new_node(type, length);
    v->v.bytes = copy_bytes(bytes, length);
    return v;
}

// Length written for strings and byte arrays: a stored size of 0 is measured up to the first zero.
uint32_t inline_length(const amf_value* v)
{
    if (v->size || !v->v.bytes) return v->size;
    return uint32_t(std::strlen(v->v.bytes));
}

void put_double(uint8_t* out, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) out[i] = uint8_t(bits >> (56 - 8 * i));
}

double get_double(const uint8_t* in)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | in[i];
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

size_t encode(uint8_t* out, size_t room, const amf_value* v)
{
    if (!v) {
        if (room < 1) return 0;
        out[0] = AMF_NULL;
        return 1;
    }
    switch (v->type) {
    case AMF_UNDEFINED:
    case AMF_NULL:
    case AMF_FALSE:
    case AMF_TRUE:
        if (room < 1) return 0;
        out[0] = uint8_t(v->type);
        return 1;
    case AMF_INTEGER:
    case AMF_SINTEGER:
    case AMF_DOUBLE: {
        uint32_t bits;
        if (v->type == AMF_SINTEGER) {
            bits = uint32_t(v->v.sinteger) & kU29Max;
        } else if (v->type == AMF_INTEGER && v->v.integer <= kU29Max) {
            bits = v->v.integer;
        } else {
            // A double, or an unsigned integer too large for a U29, which travels as a double.
            if (room < 9) return 0;
            out[0] = AMF_DOUBLE;
            put_double(out + 1, v->type == AMF_DOUBLE ? v->v.number : double(v->v.integer));
            return 9;
        }
        if (room < 1 + amf_u29_length(bits)) return 0;
        out[0] = uint8_t(v->type);
        return 1 + amf_write_u29(out + 1, room - 1, bits);
    }
    case AMF_STRING:
    case AMF_BYTE_ARRAY: {
        uint32_t length = inline_length(v);
        if (length > kMaxInlineLength) return 0;
        uint32_t header = length * 2 + 1;
        size_t need = 1 + amf_u29_length(header) + size_t(length);
        if (room < need) return 0;
        out[0] = uint8_t(v->type);
        size_t n = 1 + amf_write_u29(out + 1, room - 1, header);
        if (length) std::memcpy(out + n, v->v.bytes, length);
        return need;
    }
    case AMF_ARRAY: {
        if (v->size > kMaxInlineLength) return 0;
        uint32_t header = v->size * 2 + 1;
        size_t head = 1 + amf_u29_length(header) + 1;
        if (room < head) return 0;
        out[0] = AMF_ARRAY;
        size_t n = 1 + amf_write_u29(out + 1, room - 1, header);
        out[n++] = 0x01;  // empty associative part
        for (uint32_t i = 0; i < v->size; ++i) n += encode(out + n, room - n, v->v.elements[i]);
        return n;
    }
    default:
        return 0;
    }
}

size_t encoded_size(const amf_value* v)
{
    if (!v) return 1;
    switch (v->type) {
    case AMF_UNDEFINED:
    case AMF_NULL:
    case AMF_FALSE:
    case AMF_TRUE:
        return 1;
    case AMF_INTEGER:
        return v->v.integer > kU29Max ? 9 : 1 + amf_u29_length(v->v.integer);
    case AMF_SINTEGER:
        return 1 + amf_u29_length(uint32_t(v->v.sinteger) & kU29Max);
    case AMF_DOUBLE:
        return 9;
    case AMF_STRING:
    case AMF_BYTE_ARRAY: {
        uint32_t length = inline_length(v);
        if (length > kMaxInlineLength) return 0;
        return 1 + amf_u29_length(length * 2 + 1) + size_t(length);
    }
    case AMF_ARRAY: {
        if (v->size > kMaxInlineLength) return 0;
        size_t n = 1 + amf_u29_length(v->size * 2 + 1) + 1;
        for (uint32_t i = 0; i < v->size; ++i) n += encoded_size(v->v.elements[i]);
        return n;
    }
    default:
        return 0;
    }
}

// Reads a U29; returns the bytes it took, or 0 when the bytes end inside it.
size_t read_u29(const uint8_t* in, size_t avail, uint32_t* value)
{
    uint32_t result = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (i >= avail) return 0;
        uint8_t b = in[i];
        if (i == 3) {
            *value = (result << 8) | b;
            return 4;
        }
        result = (result << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            *value = result;
            return i + 1;
        }
    }
    return 0;  // not reached
}

// One decoding of one body. The string reference table lives here, so decodes never share state.
struct Decoder {
    const uint8_t* base;
    size_t length;
    uint32_t refPos[AMF_STRING_REFS];
    uint32_t refLen[AMF_STRING_REFS];
    uint32_t stringsSeen = 0;

    // Decodes the value at pos. Returns the node (null on failure) and sets *used.
    amf_value* value(size_t pos, int depth, size_t* used)
    {
        if (pos >= length) return nullptr;
        const uint8_t type = base[pos];
        const uint8_t* p = base + pos + 1;
        const size_t avail = length - pos - 1;
        *used = 1;  // the type byte; an incomplete payload consumes nothing more
        switch (type) {
        case AMF_UNDEFINED:
            return new_node(AMF_UNDEFINED, 0);
        case AMF_NULL:
        case AMF_FALSE:
        case AMF_TRUE:
            return new_node(type, 1);
        case AMF_INTEGER:
        case AMF_SINTEGER: {
            uint32_t u = 0;
            size_t n = read_u29(p, avail, &u);
            if (!n) u = 0;
            *used += n;
            if (type == AMF_INTEGER) return amf_new_integer(u);
            int32_t s = (u & 0x10000000) ? int32_t(u) - 0x20000000 : int32_t(u);
            return amf_new_sinteger(s);
        }
        case AMF_DOUBLE:
            if (avail < 8) return amf_new_double(0.0);
            *used += 8;
            return amf_new_double(get_double(p));
        case AMF_STRING:
            return string(p, avail, used);
        case AMF_BYTE_ARRAY: {
            uint32_t header = 0;
            size_t n = read_u29(p, avail, &header);
            uint32_t count = header >> 1;  // the reference bit is not looked at
            if (!n || avail - n < count) return new_bytes_node(AMF_BYTE_ARRAY, "", 0);
            *used += n + count;
            return new_bytes_node(AMF_BYTE_ARRAY, p + n, count);
        }
        case AMF_ARRAY:
            return array(pos, p, avail, depth, used);
        default:
            return nullptr;
        }
    }

    amf_value* string(const uint8_t* p, size_t avail, size_t* used)
    {
        uint32_t header = 0;
        size_t n = read_u29(p, avail, &header);
        if (!n) return new_bytes_node(AMF_STRING, "", 0);
        uint32_t count = header >> 1;
        if (header & 1) {
            if (avail - n < count) return new_bytes_node(AMF_STRING, "", 0);
            if (stringsSeen < uint32_t(AMF_STRING_REFS)) {
                refPos[stringsSeen] = uint32_t(p + n - base);
                refLen[stringsSeen] = count;
            }
            ++stringsSeen;
            *used += n + count;
            return new_bytes_node(AMF_STRING, p + n, count);
        }
        if (count >= stringsSeen) return new_bytes_node(AMF_STRING, "", 0);
        *used += n;
        if (count >= uint32_t(AMF_STRING_REFS)) return new_bytes_node(AMF_STRING, "", 0);
        return new_bytes_node(AMF_STRING, base + refPos[count], refLen[count]);
    }

    amf_value* array(size_t pos, const uint8_t* p, size_t avail, int depth, size_t* used)
    {
        if (depth >= AMF_MAX_DEPTH) return nullptr;
        uint32_t header = 0;
        size_t n = read_u29(p, avail, &header);
        if (!n || !(header & 1) || n >= avail || p[n] != 0x01) return nullptr;
        uint32_t count = header >> 1;
        size_t at = pos + 1 + n + 1;
        // Every element takes at least one byte: a count beyond the bytes left cannot be honest.
        if (count > length - at) return nullptr;
        amf_value* array = amf_new_array(count);
        for (uint32_t i = 0; i < count; ++i) {
            size_t took = 0;
            amf_value* element = value(at, depth + 1, &took);
            if (!element) {
                amf_free(array);
                return nullptr;
            }
            array->v.elements[i] = element;
            at += took;
        }
        *used = at - pos;
        return array;
    }
};

} // namespace

size_t amf_u29_length(uint32_t value)
{
    if (value < 0x80) return 1;
    if (value < 0x4000) return 2;
    if (value < 0x200000) return 3;
    return 4;
}

size_t amf_write_u29(uint8_t* out, size_t room, uint32_t value)
{
    if (value > kU29Max) return 0;
    size_t n = amf_u29_length(value);
    if (room < n) return 0;
    switch (n) {
    case 1:
        out[0] = uint8_t(value);
        break;
    case 2:
        out[0] = uint8_t(0x80 | (value >> 7));
        out[1] = uint8_t(value & 0x7F);
        break;
    case 3:
        out[0] = uint8_t(0x80 | (value >> 14));
        out[1] = uint8_t(0x80 | ((value >> 7) & 0x7F));
        out[2] = uint8_t(value & 0x7F);
        break;
    default:
        out[0] = uint8_t(0x80 | (value >> 22));
        out[1] = uint8_t(0x80 | ((value >> 15) & 0x7F));
        out[2] = uint8_t(0x80 | ((value >> 8) & 0x7F));
        out[3] = uint8_t(value & 0xFF);
        break;
    }
    return n;
}

amf_value* amf_new_undefined() { return new_node(AMF_UNDEFINED, 0); }
amf_value* amf_new_null() { return new_node(AMF_NULL, 1); }
amf_value* amf_new_true() { return new_node(AMF_TRUE, 1); }
amf_value* amf_new_false() { return new_node(AMF_FALSE, 1); }

amf_value* amf_new_integer(uint32_t value)
{
    amf_value* v = new_node(AMF_INTEGER, 1);
    v->v.integer = value;
    return v;
}

amf_value* amf_new_sinteger(int32_t value)
{
    amf_value* v = new_node(AMF_SINTEGER, 1);
    v->v.sinteger = value;
    return v;
}

amf_value* amf_new_double(double value)
{
    amf_value* v = new_node(AMF_DOUBLE, 1);
    v->v.number = value;
    return v;
}

amf_value* amf_new_string(const char* bytes, uint32_t length)
{
    if (!bytes) return new_bytes_node(AMF_STRING, "", 0);
    if (length == 0) length = uint32_t(std::strlen(bytes));
    return new_bytes_node(AMF_STRING, bytes, length);
}

amf_value* amf_new_byte_array(const void* bytes, uint32_t length)
{
    if (!bytes) length = 0;
    return new_bytes_node(AMF_BYTE_ARRAY, bytes, length);
}

amf_value* amf_new_array(uint32_t count)
{
    amf_value* v = new_node(AMF_ARRAY, count);
    v->capacity = count ? count : 32;
    v->v.elements = static_cast<amf_value**>(std::calloc(v->capacity, sizeof(amf_value*)));
    if (!v->v.elements) {
        std::free(v);
        throw std::bad_alloc();
    }
    return v;
}

bool amf_push(amf_value* array, amf_value* value)
{
    if (!array || array->type != AMF_ARRAY) return false;
    if (array->size == array->capacity) {
        uint32_t capacity = array->capacity ? array->capacity * 2 : 8;
        auto* slots = static_cast<amf_value**>(
            std::realloc(array->v.elements, size_t(capacity) * sizeof(amf_value*)));
        if (!slots) throw std::bad_alloc();
        std::memset(slots + array->capacity, 0, size_t(capacity - array->capacity) * sizeof(amf_value*));
        array->v.elements = slots;
        array->capacity = capacity;
    }
    array->v.elements[array->size++] = value;
    return true;
}

void amf_free(amf_value* value)
{
    if (!value) return;
    switch (value->type) {
    case AMF_STRING:
    case AMF_BYTE_ARRAY:
        std::free(value->v.bytes);
        break;
    case AMF_ARRAY:
        for (uint32_t i = 0; i < value->size; ++i) amf_free(value->v.elements[i]);
        std::free(value->v.elements);
        break;
    default:
        break;
    }
    std::free(value);
}

int32_t amf_type(const amf_value* value) { return value ? value->type : 0; }
uint32_t amf_size(const amf_value* value) { return value ? value->size : 0; }

amf_value* amf_get(const amf_value* array, uint32_t index)
{
    if (!array || array->type != AMF_ARRAY || index >= array->size) return nullptr;
    return array->v.elements[index];
}

uint32_t amf_get_integer(const amf_value* value)
{
    if (!value) return 0;
    switch (value->type) {
    case AMF_TRUE:
        return 1;
    case AMF_INTEGER:
        return value->v.integer;
    case AMF_SINTEGER:
        return uint32_t(value->v.sinteger);
    case AMF_DOUBLE: {
        double d = std::trunc(value->v.number);
        if (!(d > 0)) return 0;  // negatives and NaN
        if (d >= 4294967295.0) return 4294967295u;
        return uint32_t(d);
    }
    default:
        return 0;
    }
}

int32_t amf_get_sinteger(const amf_value* value)
{
    if (!value) return 0;
    switch (value->type) {
    case AMF_TRUE:
        return 1;
    case AMF_INTEGER:
        return int32_t(value->v.integer);
    case AMF_SINTEGER:
        return value->v.sinteger;
    case AMF_DOUBLE: {
        double d = std::trunc(value->v.number);
        if (std::isnan(d)) return 0;
        if (d <= -2147483648.0) return INT32_MIN;
        if (d >= 2147483647.0) return INT32_MAX;
        return int32_t(d);
    }
    default:
        return 0;
    }
}

double amf_get_double(const amf_value* value)
{
    if (!value) return 0.0;
    switch (value->type) {
    case AMF_TRUE:
        return 1.0;
    case AMF_INTEGER:
        return double(value->v.integer);
    case AMF_SINTEGER:
        return double(value->v.sinteger);
    case AMF_DOUBLE:
        return value->v.number;
    default:
        return 0.0;
    }
}

const char* amf_get_string(const amf_value* value)
{
    if (!value || value->type != AMF_STRING) return nullptr;
    return value->v.bytes;
}

const char* amf_get_byte_array(const amf_value* value, uint32_t* length)
{
    if (!value || (value->type != AMF_STRING && value->type != AMF_BYTE_ARRAY)) {
        if (length) *length = 0;
        return nullptr;
    }
    if (length) *length = value->size;
    return value->v.bytes;
}

size_t amf_encode(uint8_t* buffer, size_t room, const amf_value* value)
{
    if (!buffer) return 0;
    return encode(buffer, room, value);
}

size_t amf_encoded_size(const amf_value* value) { return encoded_size(value); }

amf_value* amf_read(const uint8_t* bytes, size_t length, size_t* consumed)
{
    if (consumed) *consumed = 0;
    if (!bytes || length == 0) return nullptr;
    Decoder decoder;
    decoder.base = bytes;
    decoder.length = length;
    size_t used = 0;
    amf_value* root = decoder.value(0, 0, &used);
    if (root && consumed) *consumed = used;
    return root;
}
