#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "base/CCConsole.h"
#include "base/CCData.h"
#include "base/CCValue.h"
#include "platform/CCPlistValue.h"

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
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
                      "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">";
    out.reserve(out.size() + size_t(depth) * 15 + noise.size() + 32);
    for (int i = 0; i < depth; ++i) out += "<array>";
    out += noise + "<string>x</string>";
    for (int i = 0; i < depth; ++i) out += "</array>";
    return out + "</plist>\n";
}

// A binary list of `depth` arrays nested in one another (object i holds object i + 1; the last
// is an empty array), with 3-byte object references and offsets.
std::string nestedBinary(int depth)
{
    std::string b = "bplist00";
    std::vector<size_t> offsets;
    auto put3 = [&b](size_t v) {
        b += char((v >> 16) & 0xFF);
        b += char((v >> 8) & 0xFF);
        b += char(v & 0xFF);
    };
    for (int i = 0; i < depth; ++i) {
        offsets.push_back(b.size());
        if (i + 1 < depth) {
            b += '\xA1';
            put3(size_t(i) + 1);
        } else {
            b += '\xA0';
        }
    }
    const size_t table = b.size();
    for (size_t at : offsets) put3(at);
    std::string trailer(32, '\0');
    trailer[6] = 3; // offset size
    trailer[7] = 3; // object reference size
    for (int i = 0; i < 8; ++i) trailer[8 + i] = char((uint64_t(depth) >> (56 - 8 * i)) & 0xFF);
    for (int i = 0; i < 8; ++i) trailer[24 + i] = char((uint64_t(table) >> (56 - 8 * i)) & 0xFF);
    return b + trailer;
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
// before libplist sees them; lists up to the bound read whole.
TEST(PlistValue, NestingIsBoundedBeforeTheLibraryReadsTheList)
{
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    struct Case {
        const char* name;
        std::string bytes;
        int nesting; // 0: refused
    } cases[] = {
        {"xml, 200000 levels", nestedXml(200000), 0},
        {"binary, 200000 levels", nestedBinary(200000), 0},
        {"xml, one past the bound", nestedXml(plistvalue::kMaxNesting + 1), 0},
        {"binary, one past the bound", nestedBinary(plistvalue::kMaxNesting + 1), 0},
        {"xml, at the bound", nestedXml(plistvalue::kMaxNesting), plistvalue::kMaxNesting},
        {"binary, at the bound", nestedBinary(plistvalue::kMaxNesting), plistvalue::kMaxNesting},
        // Tags inside comments, CDATA and processing instructions, and empty elements, do not nest.
        {"xml, tags that do not nest",
         nestedXml(plistvalue::kMaxNesting - 1,
                   "<!-- <array><array> --><?pi <array>?><array/><string><![CDATA[<array><array>]]></string>"),
         plistvalue::kMaxNesting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        Value value;
        const bool read = plistvalue::parse(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), value);
        EXPECT_EQ(read, c.nesting > 0);
        if (c.nesting) {
            EXPECT_EQ(nestingOf(value), c.nesting);
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("nests deeper than 512 levels"), std::string::npos) << lines[0];
        }
    }
    setLogSink(nullptr);
}
