#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "base/CCConsole.h"
#include "base/CCData.h"
#include "base/CCValue.h"
#include "platform/CCPlistValue.h"
#include "log_capture.h"

using namespace cocos2d;

namespace {
unsigned char* mallocBytes(const char* text)
{
    const size_t n = strlen(text);
    auto* p = static_cast<unsigned char*>(malloc(n));
    memcpy(p, text, n);
    return p;
}
std::string text(const Data& d)
{
    return d.isNull() ? std::string() : std::string(reinterpret_cast<const char*>(d.getBytes()), d.getSize());
}
} // namespace

TEST(Data, CopyMoveFastSetAndTakeBuffer)
{
    Data a;
    EXPECT_TRUE(a.isNull());
    a.fastSet(mallocBytes("hello"), 5);
    ASSERT_FALSE(a.isNull());

    Data copy(a);
    EXPECT_NE(copy.getBytes(), a.getBytes()); // a copy owns its own buffer
    EXPECT_EQ(text(copy), "hello");

    unsigned char* original = a.getBytes();
    Data moved(std::move(a));
    EXPECT_EQ(moved.getBytes(), original); // a move hands the buffer over
    EXPECT_TRUE(a.isNull());

    Data assigned;
    assigned = moved;
    assigned = assigned; // self-assignment keeps the bytes
    EXPECT_EQ(text(assigned), "hello");

    ssize_t size = -1;
    unsigned char* taken = moved.takeBuffer(&size);
    EXPECT_EQ(taken, original);
    EXPECT_EQ(size, 5);
    EXPECT_TRUE(moved.isNull());
    free(taken);

    Data other;
    other.copy(reinterpret_cast<const unsigned char*>("xy"), 2);
    other.fastSet(mallocBytes("z"), 1); // the old buffer is released, not leaked (ASan checks)
    EXPECT_EQ(text(other), "z");
    other.clear();
    EXPECT_TRUE(other.isNull());
    EXPECT_EQ(other.takeBuffer(nullptr), nullptr);
}

TEST(Value, ScalarConversions)
{
    struct Case
    {
        Value v;
        int i;
        float f;
        bool b;
        std::string s;
    };
    const Case cases[] = {
        {Value(), 0, 0.0f, false, ""},
        {Value(static_cast<unsigned char>(200)), 200, 200.0f, true, "200"},
        {Value(-7), -7, -7.0f, true, "-7"},
        {Value(2.5f), 2, 2.5f, true, "2.5000000"},
        {Value(0.25), 0, 0.25f, true, "0.2500000"},
        {Value(true), 1, 1.0f, true, "true"},
        {Value(false), 0, 0.0f, false, "false"},
        {Value("42"), 42, 42.0f, true, "42"},
        {Value("3.75"), 3, 3.75f, true, "3.75"},
        {Value("0"), 0, 0.0f, false, "0"},
        {Value("false"), 0, 0.0f, false, "false"},
        {Value("abc"), 0, 0.0f, true, "abc"},
        {Value(std::string()), 0, 0.0f, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.v.getDescription());
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_FLOAT_EQ(c.v.asFloat(), c.f);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asString(), c.s);
    }
    // Numbers beyond int's range hold at its ends; not a number is 0.
    EXPECT_EQ(Value(1e20).asInt(), INT32_MAX);
    EXPECT_EQ(Value(-3e9f).asInt(), INT32_MIN);
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value(300).asByte(), static_cast<unsigned char>(300 & 0xFF));
    // Texts beyond int hold at its ends too; a byte is the low eight bits of any number.
    EXPECT_EQ(Value("99999999999").asInt(), INT32_MAX);
    EXPECT_EQ(Value("-99999999999999999999").asInt(), INT32_MIN);
    EXPECT_EQ(Value(300.5).asByte(), 44);
    EXPECT_EQ(Value(-1.0f).asByte(), 255);
    EXPECT_EQ(Value(1e30).asByte(), 255);
    EXPECT_EQ(Value(std::nan("")).asByte(), 0);
    EXPECT_DOUBLE_EQ(Value("1e3").asDouble(), 1000.0);
}

TEST(Value, ContainersCopyDeeplyAndSurviveSelfReference)
{
    ValueMap inner{{"n", Value(1)}};
    ValueVector list{Value("a"), Value(inner)};
    Value root(ValueMap{{"list", Value(list)}, {"name", Value("root")}});
    EXPECT_EQ(root.getType(), Value::Type::MAP);

    Value copy = root;
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(root.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_NE(root, copy);

    // Assigning a value from inside itself must not read freed storage.
    Value nested = root;
    nested = nested.asValueMap()["name"];
    EXPECT_EQ(nested.asString(), "root");
    Value nested2 = root;
    nested2 = std::move(nested2.asValueMap()["list"]);
    EXPECT_EQ(nested2.asValueVector().size(), 2u);
    Value nested3 = root;
    nested3 = nested3.asValueMap()["list"].asValueVector()[1];
    EXPECT_EQ(nested3.asValueMap().at("n").asInt(), 1);

    // A null value becomes the asked container; other kinds stay what they are.
    Value none;
    none.asValueMap()["k"] = Value(5);
    EXPECT_EQ(none.getType(), Value::Type::MAP);
    Value number(4);
    number.asValueVector().push_back(Value(1));
    EXPECT_EQ(number.getType(), Value::Type::INTEGER);
    EXPECT_EQ(number.asInt(), 4);
    const Value& constNumber = number;
    EXPECT_TRUE(constNumber.asValueMap().empty());

    ValueMapIntKey ik{{3, Value("three")}};
    Value ikv(ik);
    EXPECT_EQ(ikv.getType(), Value::Type::INT_KEY_MAP);
    EXPECT_EQ(ikv.asIntKeyMap().at(3).asString(), "three");

    Value moved(std::move(root));
    EXPECT_TRUE(root.isNull());
    EXPECT_EQ(moved.asValueMap().size(), 2u);
}

TEST(PlistValue, ZeroCharactersInsideTextsAreRefusedWithoutStoppingTheProcess)
{
    // Lists with a zero character inside a key or a string: libplist's own accessors would stop
    // the process on them. Such a list is refused like any other list that is no list.
    auto list = [](const std::string& key, const std::string& text) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>" + key +
               "</key><string>" + text + "</string><key>plain</key><string>ok</string></dict></plist>";
    };
    // A binary list: { "k": "v" } where the value is UTF-16 with a zero character.
    auto binary = [](bool zeroInKey) {
        std::string b = "bplist00";
        const size_t dictAt = b.size();
        b += "\xD1\x01\x02";  // dict of one pair: key object 1, value object 2
        const size_t keyAt = b.size();
        b += zeroInKey ? std::string("\x62\x00\x6B\x00\x00", 5) : std::string("\x51k", 2);
        const size_t valueAt = b.size();
        b += std::string("\x62\x00\x76\x00\x00", 5); // UTF-16 "v\0"
        const size_t table = b.size();
        b += char(dictAt);
        b += char(keyAt);
        b += char(valueAt);
        std::string trailer(32, '\0');
        trailer[6] = 1; // offset size
        trailer[7] = 1; // object reference size
        trailer[15] = 3; // objects
        trailer[31] = char(table);
        return b + trailer;
    };
    const std::string inputs[] = {list("name", std::string("e.pn\0\0\0g", 8)), list(std::string("k\0\0x", 4), "v"),
                                  binary(false), binary(true)};
    for (const std::string& bytes : inputs) {
        cocos2d::Value value;
        EXPECT_FALSE(cocos2d::plistvalue::parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), value));
    }
    // Without the zero characters the same lists read.
    const std::string fine = list("name", "e.png");
    cocos2d::Value value;
    ASSERT_TRUE(cocos2d::plistvalue::parse(reinterpret_cast<const unsigned char*>(fine.data()), fine.size(), value));
    EXPECT_EQ("e.png", value.asValueMap().at("name").asString());
}

namespace {

// An XML list of `depth` arrays nested in one another, with `noise` (comments and the like,
// which do not nest) inside the innermost.
std::string nestedXml(int depth, const std::string& noise = "")
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
        "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">";
    out.reserve(out.size() + size_t(depth) * 15 + noise.size() + 32);
    for (int i = 0; i < depth; ++i) out += "<array>";
    out += noise + "<string>x</string>";
    for (int i = 0; i < depth; ++i) out += "</array>";
    return out + "</plist>\n";
}

// One object of a binary list: an array of references to other objects, a dictionary (the keys'
// references, then the values'), or a one-letter string.
struct BinaryObject {
    enum Kind { Array, Dictionary, Letter } kind = Array;
    std::vector<size_t> refs;
};

// A binary list of `objects`, the first at the top, with 3-byte object references and offsets.
// Objects hold fewer than 15 references (their count fits in the marker).
std::string binaryList(const std::vector<BinaryObject>& objects)
{
    std::string b = "bplist00";
    std::vector<size_t> offsets;
    auto put3 = [&b](size_t v) {
        b += char((v >> 16) & 0xFF);
        b += char((v >> 8) & 0xFF);
        b += char(v & 0xFF);
    };
    for (const BinaryObject& o : objects) {
        offsets.push_back(b.size());
        switch (o.kind) {
        case BinaryObject::Array:
            b += char(0xA0 | o.refs.size());
            break;
        case BinaryObject::Dictionary:
            b += char(0xD0 | (o.refs.size() / 2));
            break;
        case BinaryObject::Letter:
            b += "\x51x";
            break;
        }
        for (size_t ref : o.refs) put3(ref);
    }
    const size_t table = b.size();
    for (size_t at : offsets) put3(at);
    std::string trailer(32, '\0');
    trailer[6] = 3; // offset size
    trailer[7] = 3; // object reference size
    const uint64_t count = objects.size();
    for (int i = 0; i < 8; ++i) trailer[8 + i] = char((count >> (56 - 8 * i)) & 0xFF);
    for (int i = 0; i < 8; ++i) trailer[24 + i] = char((uint64_t(table) >> (56 - 8 * i)) & 0xFF);
    return b + trailer;
}

// A binary list of `depth` arrays nested in one another (object i holds object i + 1; the last
// is an empty array).
std::string nestedBinary(int depth)
{
    std::vector<BinaryObject> objects(static_cast<size_t>(depth));
    for (size_t i = 0; i + 1 < objects.size(); ++i) objects[i].refs = {i + 1};
    return binaryList(objects);
}

// The arrays and dictionaries on the deepest path through a value, the value itself included.
int deepestOf(const Value& v)
{
    int below = 0;
    if (v.getType() == Value::Type::VECTOR) {
        for (const Value& item : v.asValueVector()) below = std::max(below, deepestOf(item));
    } else if (v.getType() == Value::Type::MAP) {
        for (const auto& item : v.asValueMap()) below = std::max(below, deepestOf(item.second));
    } else {
        return 0;
    }
    return below + 1;
}

int nestingOf(const Value& v)
{
    int depth = 0;
    const Value* at = &v;
    while (at->getType() == Value::Type::VECTOR && !at->asValueVector().empty()) {
        ++depth;
        at = &at->asValueVector()[0];
    }
    return at->getType() == Value::Type::VECTOR ? depth + 1 : depth;
}

} // namespace

// libplist reads, and frees, a list recursively, once per level: a list nesting hundreds of
// thousands of levels would overflow the stack there. Such lists are refused with a log line
// before libplist sees them; lists up to the bound of 512 levels read whole.
TEST(PlistValue, NestingIsBoundedBeforeTheLibraryReadsTheList)
{
    LogCapture log;
    struct Case {
        const char* name;
        std::string bytes;
        int nesting; // 0: refused
    } cases[] = {
        {"xml, 200000 levels", nestedXml(200000), 0},
        {"binary, 200000 levels", nestedBinary(200000), 0},
        {"xml, one past the bound", nestedXml(513), 0},
        {"binary, one past the bound", nestedBinary(513), 0},
        {"xml, at the bound", nestedXml(512), 512},
        {"binary, at the bound", nestedBinary(512), 512},
        // Tags inside comments, CDATA and processing instructions, and empty elements, do not nest.
        {"xml, tags that do not nest",
         nestedXml(511, "<!-- <array><array> --><?pi <array>?><array/><string><![CDATA[<array><array>]]></string>"),
         512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Value value;
        const bool read =
            plistvalue::parse(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), value);
        EXPECT_EQ(read, c.nesting > 0);
        if (c.nesting) {
            EXPECT_EQ(nestingOf(value), c.nesting);
            EXPECT_TRUE(log.lines().empty()) << log.text();
        } else {
            ASSERT_EQ(log.lines().size(), 1u) << log.text();
            EXPECT_TRUE(log.contains("nests deeper than 512 levels")) << log.text();
        }
    }
}

namespace {

// A binary list whose top array holds a chain of `chain` arrays twice: right under the top, and
// at the end of arrays nested so that the chain's first array sits `deepLevel` levels down (the
// top is level 1). With `shallowFirst` the top lists the short way first.
std::string sharedChain(int deepLevel, int chain, bool shallowFirst)
{
    const size_t leading = size_t(deepLevel) - 2; // the arrays between the top and the chain
    const size_t first = 1 + leading;             // the chain's first array
    std::vector<BinaryObject> objects(first + size_t(chain));
    objects[0].refs = shallowFirst ? std::vector<size_t>{first, 1} : std::vector<size_t>{1, first};
    for (size_t i = 1; i <= leading; ++i) objects[i].refs = {i == leading ? first : i + 1};
    for (size_t i = first; i + 1 < objects.size(); ++i) objects[i].refs = {i + 1};
    return binaryList(objects);
}

// `depth` arrays nested in one another with a string inside the innermost.
std::string nestedBinaryWithLetter(int depth)
{
    std::vector<BinaryObject> objects(size_t(depth) + 1);
    for (size_t i = 0; i < size_t(depth); ++i) objects[i].refs = {i + 1};
    objects.back().kind = BinaryObject::Letter;
    return binaryList(objects);
}

// `depth` dictionaries nested in one another, each under the key "x"; the innermost maps "x" to
// "x". The key string is one object all dictionaries share.
std::string nestedBinaryDictionaries(int depth)
{
    const size_t letter = size_t(depth);
    std::vector<BinaryObject> objects(letter + 1);
    for (size_t i = 0; i < letter; ++i) {
        objects[i].kind = BinaryObject::Dictionary;
        objects[i].refs = {letter, i + 1 < letter ? i + 1 : letter};
    }
    objects[letter].kind = BinaryObject::Letter;
    return binaryList(objects);
}

} // namespace

// In a binary list only arrays and dictionaries nest: strings and keys inside the innermost add no
// level. An object the list reaches along two paths nests as deep as the deeper one, whichever the
// list names first.
TEST(PlistValue, BinaryNestingCountsContainersAlongTheDeepestPath)
{
    LogCapture log;
    struct Case {
        const char* name;
        std::string bytes;
        int nesting; // 0: refused
    } cases[] = {
        {"string in the innermost, at the bound", nestedBinaryWithLetter(512), 512},
        {"string in the innermost, one past", nestedBinaryWithLetter(513), 0},
        {"dictionaries, at the bound", nestedBinaryDictionaries(512), 512},
        {"dictionaries, one past", nestedBinaryDictionaries(513), 0},
        {"shared, short way first, at the bound", sharedChain(500, 13, true), 512},
        {"shared, short way first, one past", sharedChain(500, 14, true), 0},
        {"shared, long way first, at the bound", sharedChain(500, 13, false), 512},
        {"shared, long way first, one past", sharedChain(500, 14, false), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Value value;
        const bool read =
            plistvalue::parse(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), value);
        EXPECT_EQ(read, c.nesting > 0);
        if (c.nesting) {
            EXPECT_EQ(deepestOf(value), c.nesting);
            EXPECT_TRUE(log.lines().empty()) << log.text();
        } else {
            EXPECT_TRUE(log.contains("nests deeper than 512 levels")) << log.text();
        }
    }
}
