#pragma once
// The body codec of game-server packets: one value in a subset of AMF 3 (undefined, null, booleans,
// integers, doubles, strings, dense arrays, byte arrays) plus the client's own type byte 13 for
// signed 29-bit integers. Plain code: no engine, no Lua.
#include <cstddef>
#include <cstdint>

enum {
    AMF_UNDEFINED = 0,
    AMF_NULL = 1,
    AMF_FALSE = 2,
    AMF_TRUE = 3,
    AMF_INTEGER = 4,
    AMF_DOUBLE = 5,
    AMF_STRING = 6,
    AMF_ARRAY = 9,
    AMF_BYTE_ARRAY = 12,
    AMF_SINTEGER = 13,
};

// Arrays nested deeper than this are refused by the decoder; the packet layer keeps to it as well.
constexpr int AMF_MAX_DEPTH = 64;
// The decoder records the first this-many inline strings of a body for references.
constexpr int AMF_STRING_REFS = 1024;

struct amf_value {
    int32_t type;
    // 0 for undefined; 1 for null, booleans and numbers; the byte count of a string or byte array;
    // the element count of an array.
    uint32_t size;
    // Element slots of an array.
    uint32_t capacity;
    // How the node and what it points to are held (nodes from amf_new_* own everything; a decoded
    // tree lives in blocks its root owns and may share nodes). Private to amf.cpp.
    uint32_t holding;
    union {
        uint32_t integer;      // AMF_INTEGER
        int32_t sinteger;      // AMF_SINTEGER
        double number;         // AMF_DOUBLE
        char* bytes;           // AMF_STRING, AMF_BYTE_ARRAY: size + 1 bytes, the last one 0
        amf_value** elements;  // AMF_ARRAY: capacity slots, possibly null
    } v;
};

// Building. Every node is heap-allocated and owned by its parent (or the caller for a root).
// A decoded tree (amf_read) is owned by its root as a whole: its nodes are not freed one by one,
// and equal values in it (a string and its references, booleans, nulls) may be one shared node.
// Values pushed into a decoded array later are owned by that array like anywhere else.
amf_value* amf_new_undefined();
amf_value* amf_new_null();
amf_value* amf_new_integer(uint32_t value);
amf_value* amf_new_sinteger(int32_t value);
amf_value* amf_new_double(double value);
amf_value* amf_new_true();
amf_value* amf_new_false();
// Copies the bytes; a length of 0 means "up to the first zero byte" (null bytes give "").
amf_value* amf_new_string(const char* bytes, uint32_t length);
// Copies exactly length bytes.
amf_value* amf_new_byte_array(const void* bytes, uint32_t length);
// An array of count null slots (32 slots of room when count is 0).
amf_value* amf_new_array(uint32_t count);
// Appends value to array, growing the slots as needed. Returns false (and keeps nothing) when
// array is not an array; the caller then still owns value.
bool amf_push(amf_value* array, amf_value* value);
// Releases the node and everything it owns, at any nesting depth. Null is fine.
void amf_free(amf_value* value);

// Reading. Each accepts null.
int32_t amf_type(const amf_value* value);
uint32_t amf_size(const amf_value* value);
amf_value* amf_get(const amf_value* array, uint32_t index);
uint32_t amf_get_integer(const amf_value* value);
int32_t amf_get_sinteger(const amf_value* value);
double amf_get_double(const amf_value* value);
const char* amf_get_string(const amf_value* value);
const char* amf_get_byte_array(const amf_value* value, uint32_t* length);

// Writes value into buffer (at most room bytes) and returns the count written; 0 when nothing
// fitted. A value too large for the room is cut short: whatever does not fit contributes nothing.
size_t amf_encode(uint8_t* buffer, size_t room, const amf_value* value);
// The exact count amf_encode writes with unlimited room.
size_t amf_encoded_size(const amf_value* value);

// Decodes one value from the start of bytes. Returns a new tree, or null when the body cannot be
// decoded. *consumed (may be null) receives the count of bytes the value took. The tree takes
// memory proportional to the bytes: a string reference shares the string it refers to.
amf_value* amf_read(const uint8_t* bytes, size_t length, size_t* consumed);

// U29 helpers (exposed for the tests and the packet layer).
// Writes the U29 form of value (< 0x20000000) and returns its length, or 0 when room is short.
size_t amf_write_u29(uint8_t* out, size_t room, uint32_t value);
size_t amf_u29_length(uint32_t value);
