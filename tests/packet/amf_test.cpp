/*
 * Tests the AMF3-style value library in proto/amf.h from both directions. Built value trees are
 * encoded and compared with exact byte vectors, and byte bodies are decoded with amf_read and
 * compared through describe(), a compact text form. The decoding tests cover standard vectors, the
 * points where this format departs from AMF3 (signed type 13, string reference slots), truncation,
 * malformed bodies, the nesting limit and memory bounds. A seeded mutation run folds every answer
 * into one FNV-1a digest. The value API (getters, arrays, push, free) is checked on built and
 * decoded trees alike.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "proto/amf.h"
#include "test_util.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports sanitizers through __has_feature, while GCC defines __SANITIZE_ADDRESS__ or
// __SANITIZE_THREAD__ (next block), so both compilers set the same macro that heapInUse() switches
// on.
#define TULSK_SANITIZER_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TULSK_SANITIZER_HEAP 1
#endif
#ifdef TULSK_SANITIZER_HEAP
// From the sanitizers' runtime (its header is not installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Owns one value tree for a scope: the destructor hands the root to amf_free, so a tree is
// released even when an ASSERT returns early. Copying is deleted so two owners never free one
// root. v may be null, as after a failed amf_read or the null-pointer cases.
struct Tree {
    amf_value* v;
    explicit Tree(amf_value* value) : v(value) {}
    ~Tree() { amf_free(v); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
};

// A compact text form of a value tree for comparisons.
std::string describe(const amf_value* v)
{
    // A null value shows as "nil", which is how every failed decode appears in the expected
    // strings below.
    if (!v) return "nil";
    char part[64];
    // Each kind gets a short tag: u for the unsigned integer type, s for the signed type, d for
    // doubles. Strings and byte arrays are quoted; a byte array carries a b prefix, so the same
    // bytes as a string and as a byte array describe differently.
    switch (v->type) {
    case AMF_UNDEFINED: return "undef";
    case AMF_NULL: return "null";
    case AMF_FALSE: return "false";
    case AMF_TRUE: return "true";
    case AMF_INTEGER: return "u" + std::to_string(v->v.integer);
    case AMF_SINTEGER: return "s" + std::to_string(v->v.sinteger);
    case AMF_DOUBLE:
        // 17 significant digits tell any two different finite doubles apart, so round trips
        // compared through describe() catch a double that lost precision.
        std::snprintf(part, sizeof part, "d%.17g", v->v.number);
        return part;
    case AMF_STRING:
    case AMF_BYTE_ARRAY: {
        std::string out = v->type == AMF_STRING ? "\"" : "b\"";
        for (uint32_t i = 0; i < v->size; ++i) {
            unsigned char c = static_cast<unsigned char>(v->v.bytes[i]);
            // Printable ASCII other than the quote and backslash is kept, and every other byte
            // becomes \xHH, so "a\0b" describes as "a\x00b" and the closing quote stays
            // unambiguous.
            if (c >= 32 && c < 127 && c != '"' && c != '\\') {
                out += char(c);
            } else {
                std::snprintf(part, sizeof part, "\\x%02X", c);
                out += part;
            }
        }
        return out + "\"";
    }
    case AMF_ARRAY: {
        std::string out = "[";
        // Elements recurse through describe, and a null slot shows as nil. Array capacity is left
        // out here; shape() below adds it.
        for (uint32_t i = 0; i < v->size; ++i) out += (i ? "," : "") + describe(v->v.elements[i]);
        return out + "]";
    }
    // An unknown type shows as ? plus its number, so it can never match the text of a known type.
    default: return "?" + std::to_string(v->type);
    }
}

// Encodes into a buffer of room bytes and trims it to the count amf_encode returns. A small room
// lets a test see what a cut-short encode keeps; the default is far larger than any tree encoded
// with it here.
Bytes encode(const amf_value* v, size_t room = 1 << 16)
{
    Bytes out(room);
    out.resize(amf_encode(out.data(), room, v));
    return out;
}

// Decodes a body, frees the tree and returns its describe() text; consumed, when given, receives
// amf_read's count of bytes used.
std::string decode(const Bytes& body, size_t* consumed = nullptr)
{
    Tree t(amf_read(body.data(), body.size(), consumed));
    return describe(t.v);
}

// Elements are pushed into an empty array, so the array owns them and frees them with itself.
amf_value* arrayOf(std::initializer_list<amf_value*> elements)
{
    amf_value* a = amf_new_array(0);
    for (amf_value* e : elements) amf_push(a, e);
    return a;
}

} // namespace

// Each case builds one value, encodes it and checks the bytes; amf_encoded_size must give the same
// length, so the sizing pass and the writer cannot disagree.
TEST(AmfEncode, ByteVectors)
{
    struct Case {
        const char* name;
        std::function<amf_value*()> make;
        const char* bytes;
    };
    // U29 worked numbers: 128 splits into 7-bit groups 1 and 0, written 81 00 with the
    // continuation bit on the first byte. From 2^21 the four-byte form is used, whose last byte
    // carries 8 bits, so 2097152 is 80 C0 80 00. Integers from 2^29 go out as doubles (05). A
    // string header is length*2+1, so "hi" has header 05. A length of 0 makes the string end at
    // its first NUL, so "ab\0cd" becomes "ab". Null array slots encode as 01.
    const Case cases[] = {
        {"null pointer", [] { return nullptr; }, "01"},
        {"undefined", amf_new_undefined, "00"},
        {"null", amf_new_null, "01"},
        {"false", amf_new_false, "02"},
        {"true", amf_new_true, "03"},
        {"signed -1", [] { return amf_new_sinteger(-1); }, "0D FF FF FF FF"},
        {"signed 268435456 keeps low 29 bits", [] { return amf_new_sinteger(268435456); }, "0D C0 80 80 00"},
        {"signed 5", [] { return amf_new_sinteger(5); }, "0D 05"},
        {"u29 0", [] { return amf_new_integer(0); }, "04 00"},
        {"u29 127", [] { return amf_new_integer(127); }, "04 7F"},
        {"u29 128", [] { return amf_new_integer(128); }, "04 81 00"},
        {"u29 16383", [] { return amf_new_integer(16383); }, "04 FF 7F"},
        {"u29 16384", [] { return amf_new_integer(16384); }, "04 81 80 00"},
        {"u29 2097151", [] { return amf_new_integer(2097151); }, "04 FF FF 7F"},
        {"u29 2097152", [] { return amf_new_integer(2097152); }, "04 80 C0 80 00"},
        {"u29 536870911", [] { return amf_new_integer(536870911); }, "04 FF FF FF FF"},
        {"integer 2^29 as double", [] { return amf_new_integer(536870912); }, "05 41 C0 00 00 00 00 00 00"},
        {"integer max as double", [] { return amf_new_integer(4294967295u); }, "05 41 EF FF FF FF E0 00 00"},
        {"double 2.5", [] { return amf_new_double(2.5); }, "05 40 04 00 00 00 00 00 00"},
        {"double -0.0", [] { return amf_new_double(-0.0); }, "05 80 00 00 00 00 00 00 00"},
        {"empty string", [] { return amf_new_string("", 0); }, "06 01"},
        {"string hi", [] { return amf_new_string("hi", 2); }, "06 05 68 69"},
        {"string measured at zero", [] { return amf_new_string("ab\0cd", 0); }, "06 05 61 62"},
        {"byte array", [] { return amf_new_byte_array("\x01\x00\x02", 3); }, "0C 07 01 00 02"},
        {"empty array", [] { return amf_new_array(0); }, "09 01 01"},
        {"array with null slot", [] { return amf_new_array(2); }, "09 05 01 01 01"},
        {"nested array",
         [] { return arrayOf({amf_new_true(), arrayOf({amf_new_integer(1)})}); },
         "09 05 01 03 09 03 01 04 01"},
        {"equal strings are never references",
         [] { return arrayOf({amf_new_string("a", 1), amf_new_string("a", 1)}); },
         "09 05 01 06 03 61 06 03 61"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t(c.make());
        EXPECT_EQ(toHex(hex(c.bytes)), toHex(encode(t.v)));
        // The size must match even for the null-pointer case, which encodes as one null byte.
        EXPECT_EQ(hex(c.bytes).size(), amf_encoded_size(t.v));
    }
}

TEST(AmfEncode, LongStringUsesMultiByteLength)
{
    std::string text(200, 'x');  // header 401 = 0x191 -> 83 11
    Tree t(amf_new_string(text.data(), uint32_t(text.size())));
    Bytes out = encode(t.v);
    // One marker byte, two header bytes and the 200 letters.
    ASSERT_EQ(203u, out.size());
    EXPECT_EQ("06 83 11", toHex(out.data(), 3));
}

TEST(AmfEncode, NeverWritesBeyondTheRoom)
{
    Tree t(arrayOf({amf_new_string("hello", 5), amf_new_integer(1), amf_new_double(1.0)}));
    const size_t full = amf_encoded_size(t.v);
    // For every room from 0 to the full size, the result may not exceed room, and the 0xEE guard
    // bytes after room must stay untouched.
    for (size_t room = 0; room <= full; ++room) {
        SCOPED_TRACE(room);
        Bytes buffer(room + 16, 0xEE);
        size_t n = amf_encode(buffer.data(), room, t.v);
        EXPECT_LE(n, room);
        for (size_t i = room; i < buffer.size(); ++i) ASSERT_EQ(0xEE, buffer[i]);
    }
    // Cut short: what does not fit contributes nothing, later smaller values still go in.
    Bytes out = encode(t.v, 8);
    // With 8 bytes the 3-byte array header goes in first. The 7-byte "hello" does not fit the 5
    // left and is dropped, the 2-byte integer fits, and the 9-byte double does not fit the
    // remaining 3. The header still counts 3 elements.
    EXPECT_EQ("09 07 01 04 01", toHex(out));
    // Two bytes cannot hold the 3-byte array header, so nothing at all is written.
    EXPECT_EQ(0u, encode(t.v, 2).size());
}

TEST(AmfDecode, StandardAmf3Vectors)
{
    struct Case {
        const char* bytes;
        const char* value;
    };
    // A string header with low bit 0 is a reference: 06 00 is slot 0 and 06 02 is slot 1, in the
    // order inline strings were read. So in the second array case "b" is slot 1. Byte array
    // headers 07 and 01 give lengths 3 and 0.
    const Case cases[] = {
        {"00", "undef"},
        {"01", "null"},
        {"02", "false"},
        {"03", "true"},
        {"04 00", "u0"},
        {"04 7F", "u127"},
        {"04 81 00", "u128"},
        {"04 FF 7F", "u16383"},
        {"04 81 80 00", "u16384"},
        {"04 FF FF 7F", "u2097151"},
        {"04 80 C0 80 00", "u2097152"},
        {"05 3F F0 00 00 00 00 00 00", "d1"},
        {"05 C0 04 00 00 00 00 00 00", "d-2.5"},
        {"06 01", "\"\""},
        {"06 0B 68 65 6C 6C 6F", "\"hello\""},
        {"09 01 01", "[]"},
        {"09 07 01 04 01 04 02 04 03", "[u1,u2,u3]"},
        {"09 07 01 06 03 61 06 00 06 00", "[\"a\",\"a\",\"a\"]"},
        {"09 07 01 06 03 61 06 03 62 06 02", "[\"a\",\"b\",\"b\"]"},
        {"0C 07 01 02 03", "b\"\\x01\\x02\\x03\""},
        {"0C 01", "b\"\""},
        {"09 05 01 09 03 01 03 02", "[[true],false]"},
        {"04 01 FF", "u1"},  // bytes after the first value are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(c.value, decode(hex(c.bytes)));
    }
}

TEST(AmfDecode, WhereTheClientDiffersFromAmf3)
{
    struct Case {
        const char* why;
        const char* bytes;
        const char* value;
    };
    // Type 13 sign-extends bit 28 of the 29-bit value: C0 80 80 00 is 0x10000000, so it reads as
    // 0x10000000 - 0x20000000 = -268435456. Inline empty strings take a slot, which shifts later
    // slot numbers. A byte array header is read as a length whatever its low bit. Any byte other
    // than 01 after an array count, and markers 7, 8, 10, 11 and 14, fail the whole body, even
    // when nested.
    const Case cases[] = {
        {"type 13 is the client's signed integer", "0D FF FF FF FF", "s-1"},
        {"type 13 sign-extends from bit 28", "0D C0 80 80 00", "s-268435456"},
        {"type 13 positive", "0D BF FF FF FF", "s268435455"},
        {"type 4 is unsigned: bit 28 is no sign", "04 FF FF FF FF", "u536870911"},
        {"the empty string takes a reference slot", "09 05 01 06 01 06 00", "[\"\",\"\"]"},
        {"second inline string is slot 1 after an empty one", "09 07 01 06 01 06 03 61 06 02",
         "[\"\",\"a\",\"a\"]"},
        {"byte array ignores the reference bit", "0C 04 01 02", "b\"\\x01\\x02\""},
        {"byte arrays take no string slot", "09 05 01 0C 03 7A 06 00", "[b\"z\",\"\"]"},
        {"an associative part fails the body", "09 03 03 61 04 01 01 04 01", "nil"},
        {"array header with reference bit fails", "09 02 01", "nil"},
        {"marker 7", "07 00", "nil"},
        {"marker 8", "08 01 01", "nil"},
        {"marker 10", "0A 0B 01 01", "nil"},
        {"marker 11", "0B 01", "nil"},
        {"marker 14", "0E", "nil"},
        {"an unsupported marker inside an array", "09 05 01 03 0A", "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.value, decode(hex(c.bytes)));
    }
}

TEST(AmfDecode, TruncatedScalarsDecodeToNeutralValues)
{
    struct Case {
        const char* bytes;
        const char* value;
        size_t consumed;
    };
    // A scalar whose payload runs past the end decodes to a neutral value and consumes only its
    // marker byte. A complete value consumes everything, as the last case does with 4, so a caller
    // can tell the two apart by consumed.
    const Case cases[] = {
        {"04", "u0", 1},
        {"04 81", "u0", 1},
        {"04 FF FF FF", "u0", 1},
        {"0D FF FF", "s0", 1},
        {"05", "d0", 1},
        {"05 40 04 00 00 00 00 00", "d0", 1},
        {"06", "\"\"", 1},
        {"06 05 68", "\"\"", 1},
        {"06 02", "\"\"", 1},  // a reference to a string not seen yet
        {"0C 07 01", "b\"\"", 1},
        {"0C", "b\"\"", 1},
        {"06 05 68 69", "\"hi\"", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Preset to 99 so each case shows amf_read wrote consumed.
        size_t consumed = 99;
        EXPECT_EQ(c.value, decode(hex(c.bytes), &consumed));
        EXPECT_EQ(c.consumed, consumed);
    }
}

TEST(AmfDecode, MalformedBodiesFail)
{
    struct Case {
        const char* why;
        Bytes bytes;
    };
    Bytes deep;
    // AMF_MAX_DEPTH + 1 one-element arrays around a null: one level more than
    // NestingUpToTheLimitIsRead builds, which must be refused.
    for (int i = 0; i < AMF_MAX_DEPTH + 1; ++i) {
        Bytes level = hex("09 03 01");
        deep.insert(deep.end(), level.begin(), level.end());
    }
    // A lone null as the innermost element completes every level, so only the depth can fail this
    // body.
    deep.push_back(0x01);
    const Case cases[] = {
        {"empty body", {}},
        {"array header cut", hex("09")},
        {"array header inside U29", hex("09 83")},
        {"array without associative byte", hex("09 03")},
        {"array associative byte not 01", hex("09 03 02 04 01")},
        {"array count beyond the bytes", hex("09 05 01 04")},
        {"array of one with nothing after", hex("09 03 01")},
        {"huge count", hex("09 FF FF FF FF 01 01")},
        {"nested deeper than the limit", deep},
        {"element cut inside a nested array", hex("09 03 01 09 05 01 03")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        size_t consumed = 99;
        // Unlike truncated top-level scalars, which fall back to neutral values, a broken array
        // yields null and consumed 0. The huge count FF FF FF FF asks for 2^28 - 1 elements in a
        // 7-byte body.
        EXPECT_EQ("nil", decode(c.bytes, &consumed));
        EXPECT_EQ(0u, consumed);
    }
}

TEST(AmfDecode, NestingUpToTheLimitIsRead)
{
    Bytes body;
    for (int i = 0; i < AMF_MAX_DEPTH; ++i) {
        Bytes level = hex("09 03 01");
        body.insert(body.end(), level.begin(), level.end());
    }
    body.push_back(0x03);
    Tree t(amf_read(body.data(), body.size(), nullptr));
    ASSERT_NE(nullptr, t.v);
    const amf_value* v = t.v;
    // The walk down element 0 goes through exactly AMF_MAX_DEPTH arrays and must reach the true
    // placed last.
    for (int i = 0; i < AMF_MAX_DEPTH; ++i) v = amf_get(v, 0);
    EXPECT_EQ(AMF_TRUE, amf_type(v));
}

TEST(AmfDecode, StringReferenceTableHolds1024Strings)
{
    // 1030 inline one-letter strings, then references to slots 5, 1023 and 1024.
    const uint32_t count = 1030 + 3;
    // The array header is count*2+1, written with the library's own U29 writer, followed by the 01
    // that ends the associative part.
    Bytes body = {0x09};
    uint8_t header[4];
    size_t n = amf_write_u29(header, 4, count * 2 + 1);
    body.insert(body.end(), header, header + n);
    body.push_back(0x01);
    for (uint32_t i = 0; i < 1030; ++i) {
        body.push_back(0x06);
        body.push_back(0x03);
        body.push_back(uint8_t('a' + i % 26));
    }
    // Reference headers are slot*2, low bit 0. Slot 1024 needs a three-byte U29, so each reference
    // is measured rather than assumed to be one byte.
    for (uint32_t slot : {5u, 1023u, 1024u}) {
        body.push_back(0x06);
        n = amf_write_u29(header, 4, slot * 2);
        body.insert(body.end(), header, header + n);
    }
    body.push_back(0x04);  // trailing byte shows the references consumed their headers
    Tree t(amf_read(body.data(), body.size(), nullptr));
    ASSERT_NE(nullptr, t.v);
    ASSERT_EQ(count, amf_size(t.v));
    // Slot 5 holds the sixth inline string, 'a' + 5.
    EXPECT_STREQ("f", amf_get_string(amf_get(t.v, 1030)));
    EXPECT_STREQ(std::string(1, char('a' + 1023 % 26)).c_str(), amf_get_string(amf_get(t.v, 1031)));
    // Slot 1024 lies past the 1024-entry table and reads as the empty string, the same fallback as
    // a reference to a slot not filled yet.
    EXPECT_STREQ("", amf_get_string(amf_get(t.v, 1032)));
}

TEST(AmfDecode, TruncationAtEveryOffsetNeverCrashes)
{
    // The third body's header 87 00 is (7 << 7) | 0 = 896, a 448-byte byte array with only two
    // bytes present. Every prefix of every body is decoded, so sanitizer builds see any read past
    // the cut.
    const char* bodies[] = {
        "09 0B 01 0D FF FF FF FF 06 05 68 69 09 05 01 03 0C 05 01 02 05 40 04 00 00 00 00 00 00 06 00",
        "09 07 01 04 FF FF FF FF 09 03 01 09 03 01 06 07 61 62 63 06 00",
        "0C 87 00 41 42",
    };
    for (const char* text : bodies) {
        Bytes full = hex(text);
        for (size_t length = 0; length <= full.size(); ++length) {
            Bytes cut(full.begin(), full.begin() + long(length));
            size_t consumed = 0;
            amf_value* v = amf_read(cut.data(), cut.size(), &consumed);
            // The only rule checked is that consumed never exceeds the bytes given; the tree, null
            // or not, is freed right away.
            EXPECT_LE(consumed, cut.size());
            amf_free(v);
        }
    }
}

TEST(AmfValues, Getters)
{
    struct Case {
        const char* name;
        std::function<amf_value*()> make;
        uint32_t integer;
        int32_t sinteger;
        double number;
    };
    // Getters convert rather than refuse. Doubles truncate toward zero and clamp: 2.7 gives 2, and
    // -2.7 gives 0 unsigned but -2 signed, while 1e20 clamps to 4294967295 and INT32_MAX.
    // 4000000000 read as signed is 4000000000 - 2^32 = -294967296, and signed -1 read as unsigned
    // is 4294967295. Booleans give 0 or 1. Strings give 0 even when their text is a number, and a
    // null value gives zeros.
    const Case cases[] = {
        {"null pointer", [] { return nullptr; }, 0, 0, 0.0},
        {"false", amf_new_false, 0, 0, 0.0},
        {"true", amf_new_true, 1, 1, 1.0},
        {"integer", [] { return amf_new_integer(4000000000u); }, 4000000000u, -294967296, 4000000000.0},
        {"signed -1", [] { return amf_new_sinteger(-1); }, 4294967295u, -1, -1.0},
        {"double 2.7", [] { return amf_new_double(2.7); }, 2, 2, 2.7},
        {"double -2.7", [] { return amf_new_double(-2.7); }, 0, -2, -2.7},
        {"double 1e20", [] { return amf_new_double(1e20); }, 4294967295u, INT32_MAX, 1e20},
        {"double -1e20", [] { return amf_new_double(-1e20); }, 0, INT32_MIN, -1e20},
        {"string", [] { return amf_new_string("12", 2); }, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t(c.make());
        EXPECT_EQ(c.integer, amf_get_integer(t.v));
        EXPECT_EQ(c.sinteger, amf_get_sinteger(t.v));
        EXPECT_EQ(c.number, amf_get_double(t.v));
    }
    // NaN has no integer value and reads as 0 through both integer getters.
    Tree nan(amf_new_double(std::nan("")));
    EXPECT_EQ(0u, amf_get_integer(nan.v));
    EXPECT_EQ(0, amf_get_sinteger(nan.v));

    // A string also reads as a byte array with its length, but a byte array does not read as a
    // string, and a double reads as neither. amf_get on a non-array gives null.
    Tree s(amf_new_string("ab", 2));
    uint32_t length = 9;
    EXPECT_STREQ("ab", amf_get_string(s.v));
    EXPECT_STREQ("ab", amf_get_byte_array(s.v, &length));
    EXPECT_EQ(2u, length);
    Tree b(amf_new_byte_array("\0x", 2));
    EXPECT_EQ(nullptr, amf_get_string(b.v));
    ASSERT_NE(nullptr, amf_get_byte_array(b.v, &length));
    EXPECT_EQ(2u, length);
    EXPECT_EQ(nullptr, amf_get_byte_array(nan.v, &length));
    EXPECT_EQ(0u, amf_size(nullptr));
    EXPECT_EQ(nullptr, amf_get(s.v, 0));
}

TEST(AmfValues, ArraysGrowAndKeepNullSlots)
{
    // An empty array starts with 32 slots, and the 33rd push doubles that to 64.
    Tree empty(amf_new_array(0));
    EXPECT_EQ(0u, empty.v->size);
    EXPECT_EQ(32u, empty.v->capacity);
    for (int i = 0; i < 33; ++i) ASSERT_TRUE(amf_push(empty.v, amf_new_integer(uint32_t(i))));
    EXPECT_EQ(33u, amf_size(empty.v));
    EXPECT_EQ(64u, empty.v->capacity);
    EXPECT_EQ(32u, amf_get_integer(amf_get(empty.v, 32)));
    EXPECT_EQ(nullptr, amf_get(empty.v, 33));

    // amf_new_array(3) makes three null slots with capacity exactly 3, and one push doubles it to
    // 6.
    Tree three(amf_new_array(3));
    EXPECT_EQ(3u, amf_size(three.v));
    EXPECT_EQ(nullptr, amf_get(three.v, 0));
    amf_push(three.v, amf_new_true());
    EXPECT_EQ(6u, three.v->capacity);
    EXPECT_EQ(AMF_TRUE, amf_type(amf_get(three.v, 3)));

    Tree scalar(amf_new_true());
    amf_value* orphan = amf_new_false();
    // A push into a non-array returns false and leaves the value with the caller, hence the hand
    // free of orphan.
    EXPECT_FALSE(amf_push(scalar.v, orphan));
    amf_free(orphan);
}

TEST(AmfRoundTrip, RandomTreesSurviveEncodeAndDecode)
{
    std::mt19937 rng(12345);
    std::function<amf_value*(int)> make = [&](int depth) -> amf_value* {
        // Only above depth 4 does the modulus include the array case, so nesting stays a few
        // levels deep, far below AMF_MAX_DEPTH.
        switch (rng() % (depth < 4 ? 9 : 8)) {
        case 0: return amf_new_true();
        case 1: return amf_new_false();
        // Unsigned values stay below 2^29, which U29 carries as type 4. A larger value would go
        // out as a double and describe differently after the round trip.
        case 2: return amf_new_integer(rng() % 0x20000000u);
        // Signed values lie in [-2^28, 2^28), the range type 13 carries.
        case 3: return amf_new_sinteger(int32_t(rng() % 0x20000000u) - 0x10000000);
        case 4: return amf_new_double(double(int32_t(rng())) / 7.0);
        case 5: {
            std::string s(rng() % 300, 'x');
            for (char& c : s) c = char('a' + rng() % 26);
            return amf_new_string(s.data(), uint32_t(s.size()));
        }
        case 6: {
            // Byte arrays up to 19999 bytes make multi-byte length headers common.
            std::string s(rng() % 20000, '\0');
            for (char& c : s) c = char(rng());
            return amf_new_byte_array(s.data(), uint32_t(s.size()));
        }
        case 7: return amf_new_null();
        default: {
            amf_value* a = amf_new_array(0);
            for (uint32_t i = 0, n = rng() % 12; i < n; ++i) amf_push(a, make(depth + 1));
            return a;
        }
        }
    };
    for (int round = 0; round < 50; ++round) {
        Tree t(amf_new_array(0));
        for (int i = 0; i < 8; ++i) amf_push(t.v, make(1));
        // The buffer is sized by amf_encoded_size, so the encode must fill it exactly and the
        // decode must consume all of it.
        Bytes bytes(amf_encoded_size(t.v));
        ASSERT_EQ(bytes.size(), amf_encode(bytes.data(), bytes.size(), t.v));
        size_t consumed = 0;
        Tree back(amf_read(bytes.data(), bytes.size(), &consumed));
        EXPECT_EQ(bytes.size(), consumed);
        ASSERT_EQ(describe(t.v), describe(back.v));
    }
}

namespace {

// describe() plus what it leaves out: the slot count of every array and the bytes consumed.
std::string shape(const amf_value* v)
{
    if (!v || v->type != AMF_ARRAY) return describe(v);
    std::string out = "[" + std::to_string(v->capacity) + ":";
    for (uint32_t i = 0; i < v->size; ++i) out += (i ? "," : "") + shape(v->v.elements[i]);
    return out + "]";
}

uint64_t fnv1a(uint64_t h, const std::string& text)
{
    // One FNV-1a step per byte with the 64-bit FNV prime; the caller starts from the offset basis.
    for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

// Valid bodies of every kind the decoder knows, string references among them, as seeds for the
// mutations below.
std::vector<Bytes> seedBodies()
{
    // The second body references strings after an inline empty one, whose slot shifts the rest.
    // The third ends in a truncated double and mixes unsigned and signed integers.
    std::vector<Bytes> seeds = {
        hex("09 0B 01 0D FF FF FF FF 06 05 68 69 09 05 01 03 0C 05 01 02 05 40 04 00 00 00 00 00 00 06 00"),
        hex("09 0F 01 06 07 61 62 63 06 01 06 00 06 02 06 07 78 79 7A 06 04 06 06"),
        hex("09 09 01 04 FF FF FF FF 04 81 00 0D C0 80 80 00 00 01 02"),
        hex("09 07 01 09 01 01 09 03 01 09 03 01 03 09 05 01 01 06 03 71"),
        hex("0C 87 00 41 42 43 44 45 46 47"),
    };
    // A record list as the game sends them: names repeat as references.
    Bytes list = hex("09 81 11 01");  // 72 records
    // The header 81 11 is (1 << 7) | 0x11 = 145 = 72 * 2 + 1. Each record is a 5-element array
    // (header 0B): its index as u29, a name, the double 1.5, false, and the two-element array
    // [s127, u3].
    for (int i = 0; i < 72; ++i) {
        Bytes record = hex("09 0B 01 04");
        record.push_back(uint8_t(i));
        // The first six records write an inline 4-letter name (header 09 = 4 * 2 + 1), filling
        // string slots 0 to 5 in order.
        if (i < 6) {
            record.push_back(0x06);
            record.push_back(0x09);
            for (int k = 0; k < 4; ++k) record.push_back(uint8_t('a' + i));
        } else {
            record.push_back(0x06);
            // The header (i % 6) * 2 refers to slot i % 6, so record 40 reuses record 4's name.
            record.push_back(uint8_t((i % 6) * 2));
        }
        Bytes tail = hex("05 3F F8 00 00 00 00 00 00 02 09 05 01 0D 7F 04 03");
        record.insert(record.end(), tail.begin(), tail.end());
        list.insert(list.end(), record.begin(), record.end());
    }
    seeds.push_back(list);
    return seeds;
}

} // namespace

// The decoder's answer to anything the server may send is fixed: values, empty fallbacks, failures,
// slot counts and the bytes consumed. The digest below was taken from the straightforward decoder
// (one allocation per node and per copy) over seeded mutations of valid bodies; a faster decoder
// must give the same digest.
TEST(AmfDecode, AnswersToMutatedBodiesStayTheSame)
{
    // A fixed seed makes the mutations the same on every run. Each seed gets 400 bodies with 1 to
    // 4 edits each: a random byte, one flipped bit, a deletion or an insertion.
    std::mt19937 rng(20261212);
    uint64_t digest = 0xCBF29CE484222325ull;
    int decoded = 0;
    for (const Bytes& seed : seedBodies()) {
        for (int round = 0; round < 400; ++round) {
            Bytes body = seed;
            // The emptiness check keeps deletions from emptying the body, since the next position
            // would take rng() % 0.
            for (uint32_t m = 0, n = 1 + rng() % 4; m < n && !body.empty(); ++m) {
                const size_t at = rng() % body.size();
                switch (rng() % 4) {
                case 0: body[at] = uint8_t(rng()); break;
                case 1: body[at] ^= uint8_t(1u << (rng() % 8)); break;
                case 2: body.erase(body.begin() + long(at)); break;
                default: body.insert(body.begin() + long(at), uint8_t(rng())); break;
                }
            }
            size_t consumed = 0;
            Tree t(amf_read(body.data(), body.size(), &consumed));
            if (t.v) ++decoded;
            // A change in any value, fallback, failure, capacity or consumed count changes the
            // digest.
            digest = fnv1a(digest, shape(t.v) + "/" + std::to_string(consumed) + ";");
        }
    }
    EXPECT_GT(decoded, 600);  // the mutations leave many bodies decodable
    EXPECT_EQ(414175735950752094ull, digest);
}

namespace {

// Bytes the process has allocated and not yet freed.
size_t heapInUse()
{
#ifdef TULSK_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    // glibc's mallinfo2: uordblks counts bytes in use in the heap arenas and hblkhd the bytes in
    // mmapped blocks, where large allocations go, so the sum covers both.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// Appends 1 to 4 bytes of U29 encoding, written by the library's own writer.
void putU29(Bytes& out, uint32_t value)
{
    uint8_t bytes[4];
    const size_t n = amf_write_u29(bytes, sizeof bytes, value);
    out.insert(out.end(), bytes, bytes + n);
}

// An array of count elements, each the given bytes, after an optional first element.
Bytes arrayBody(uint32_t count, const Bytes& element, const Bytes& first = {})
{
    Bytes body = {AMF_ARRAY};
    // The count covers the optional first element, and the low bit marks the header inline.
    putU29(body, (count + (first.empty() ? 0 : 1)) * 2 + 1);
    body.push_back(0x01);
    body.insert(body.end(), first.begin(), first.end());
    for (uint32_t i = 0; i < count; ++i) body.insert(body.end(), element.begin(), element.end());
    return body;
}

} // namespace

// A reference is the string it refers to, not a copy: 6000 references to one 5000-byte string
// take no more than a small multiple of the body (copies would take 30 MB), and whatever a body
// holds, its tree stays within a small multiple of its size.
TEST(AmfDecode, MemoryStaysProportionalToTheBody)
{
    // A 5000-byte inline string with header 5000 * 2 + 1; placed first, it fills slot 0, which
    // every following 06 00 refers to.
    Bytes big = {AMF_STRING};
    putU29(big, 5000 * 2 + 1);
    big.insert(big.end(), 5000, 'x');
    struct Case {
        const char* what;
        Bytes body;
    };
    const Case cases[] = {
        {"references to one large string", arrayBody(6000, hex("06 00"), big)},
        {"small integers", arrayBody(20000, hex("04 00"))},
        {"signed integers", arrayBody(20000, hex("0D 7F"))},
        {"nulls and booleans", arrayBody(20000, hex("03"))},
        {"one-letter strings", arrayBody(20000, hex("06 03 61"))},
        {"empty arrays", arrayBody(20000, hex("09 01 01"))},
        {"one-element arrays", arrayBody(10000, hex("09 03 01 01"))},
        {"empty byte arrays", arrayBody(20000, hex("0C 01"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = heapInUse();
        Tree t(amf_read(c.body.data(), c.body.size(), nullptr));
        const size_t held = heapInUse() - before;
        ASSERT_NE(nullptr, t.v);
        // The same bound as the fuzz target: 40 bytes per body byte plus 4096. The 20000 nulls
        // make a 20004-byte body, so at most 804256 bytes may stay allocated.
        EXPECT_LE(held, 40 * c.body.size() + 4096) << "body " << c.body.size();
    }

    Tree refs(amf_read(cases[0].body.data(), cases[0].body.size(), nullptr));
    ASSERT_EQ(6001u, amf_size(refs.v));
    const amf_value* first = amf_get(refs.v, 0);
    EXPECT_EQ(5000u, amf_size(first));
    // Element 0 and the references at 1 and 6000 are one node, which is why the first case fits
    // the bound.
    EXPECT_EQ(first, amf_get(refs.v, 1));
    EXPECT_EQ(first, amf_get(refs.v, 6000));
}

// Scripts may write into a received packet: values pushed into a decoded tree belong to it, its
// arrays grow as built ones do, and freeing the root frees them (the sanitizers see any leak or
// double free).
TEST(AmfDecode, ValuesPushedIntoADecodedTreeGoWithIt)
{
    // The root decodes to [[], [true, true, "a"], a reference to "a", u5].
    const Bytes body = hex("09 09 01 09 01 01 09 07 01 03 03 06 03 61 06 00 04 05");
    Tree t(amf_read(body.data(), body.size(), nullptr));
    ASSERT_NE(nullptr, t.v);
    amf_value* empty = amf_get(t.v, 0);
    amf_value* three = amf_get(t.v, 1);
    // A decoded empty array gets the same 32 slots as a built one, while a decoded non-empty one
    // gets exactly its count.
    EXPECT_EQ(32u, empty->capacity);
    EXPECT_EQ(3u, three->capacity);
    for (int i = 0; i < 33; ++i) ASSERT_TRUE(amf_push(empty, amf_new_integer(uint32_t(i))));
    EXPECT_EQ(64u, empty->capacity);
    ASSERT_TRUE(amf_push(three, arrayOf({amf_new_string("deep", 4), arrayOf({amf_new_true()})})));
    EXPECT_EQ(6u, three->capacity);
    ASSERT_TRUE(amf_push(t.v, amf_new_string("tail", 4)));
    EXPECT_EQ("[[u0,u1,u2,u3,u4,u5,u6,u7,u8,u9,u10,u11,u12,u13,u14,u15,u16,u17,u18,u19,u20,u21,u22,u23,"
              "u24,u25,u26,u27,u28,u29,u30,u31,u32],[true,true,\"a\",[\"deep\",[true]]],\"a\",u5,\"tail\"]",
              describe(t.v));
    // Equal values are one node: the reference is its string, both trues are one.
    EXPECT_EQ(amf_get(three, 2), amf_get(t.v, 2));
    EXPECT_EQ(amf_get(three, 0), amf_get(three, 1));
    // A node inside the tree is freed with its root only.
    amf_free(amf_get(t.v, 3));
    amf_free(three);
    // After both amf_free calls u5 still reads and the inner array still has its 4 elements; the
    // Tree frees them with the root.
    EXPECT_EQ(5u, amf_get_integer(amf_get(t.v, 3)));
    EXPECT_EQ(4u, amf_size(three));

    // A decoded tree pushed into a built one is owned by it.
    Tree outer(amf_new_array(0));
    // Pushing a decoded root hands it to the built array, whose Tree frees it.
    amf_push(outer.v, amf_read(body.data(), body.size(), nullptr));
    EXPECT_EQ(AMF_ARRAY, amf_type(amf_get(outer.v, 0)));
}

// Freeing, measuring and encoding walk a tree without recursion: a million nested arrays (built by
// hand; the decoder and the packet layer refuse them) neither exhaust the stack nor lose a level.
TEST(AmfValues, AMillionNestedArraysEncodeAndFree)
{
    // Levels are linked by storing into elements[0] directly, which no depth check sees.
    const uint32_t levels = 1000000;
    amf_value* root = amf_new_array(1);
    amf_value* cur = root;
    for (uint32_t i = 1; i < levels; ++i) {
        amf_value* next = amf_new_array(1);
        cur->v.elements[0] = next;
        cur = next;
    }
    cur->v.elements[0] = amf_new_true();
    const size_t size = amf_encoded_size(root);
    // Each level encodes as 09 03 01, three bytes, plus one byte for the true: 3000001.
    ASSERT_EQ(size_t(levels) * 3 + 1, size);
    Bytes out(size);
    ASSERT_EQ(size, amf_encode(out.data(), out.size(), root));
    EXPECT_EQ("09 03 01 09 03 01", toHex(out.data(), 6));
    EXPECT_EQ("09 03 01 03", toHex(out.data() + size - 4, 4));
    // Cut short, the innermost arrays that do not fit contribute nothing.
    EXPECT_EQ(30u, amf_encode(out.data(), 31, root));
    amf_free(root);
}
