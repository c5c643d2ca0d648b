/*
 * Checks the binary JSON reader byte for byte, and the converter that produces it both as a
 * library call and as the jsonbin-convert tool. As the tables show, an encoding is a key table (a
 * count byte, then for each key a slot byte and NUL-terminated text) followed by one root value.
 * Each value is a tag byte: 0 null, 1 bool, 2 a big-endian 32-bit int, 3 a big-endian double, 4
 * NUL-terminated text, 5 an array and 6 an object. Arrays and objects carry a one-byte count, and
 * each object member names its key by slot. readJsonBin gives the length consumed, decodeJsonBin
 * whole documents, and the converter tests go from text to bytes and back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "bjson.h"
#include "jsonbin_writer.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "param_name.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Compact JSON text of a value, so decoded values can be compared with the expected strings.
std::string toJson(const rapidjson::Value& v) {
  rapidjson::StringBuffer sb;
  rapidjson::Writer<rapidjson::StringBuffer> w(sb);
  v.Accept(w);
  return sb.GetString();
}

// consumed is what readJsonBin must return, which is less than the byte count when bytes follow
// the root.
struct ByteCase {
  const char* what;
  Bytes bytes;
  const char* json;  // expected document, compact
  int consumed;
};

class JsonBinBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(JsonBinBytes, DecodesToDocument) {
  const ByteCase& c = GetParam();
  rapidjson::Document doc;
  std::vector<const char*> keys;
  rapidjson::Value v;
  // In every case the key table comes back with 255 entries, slots 0 to 254.
  int used = readJsonBin(c.bytes.data(), c.bytes.size(), v, keys, doc.GetAllocator());
  EXPECT_EQ(used, c.consumed) << c.what;
  EXPECT_EQ(toJson(v), c.json) << c.what;
  EXPECT_EQ(keys.size(), 255u);
}

// Trace of the unknown-tag case: key count 0, then an array of 3. Tags 07 and 09 become null and
// take one byte each, then 02 00 00 00 05 is 5, so 2 + 1 + 1 + 5 = 9 bytes plus the count byte
// gives 10. In the slot-255 case, "x" is read past, then member slot 1 names "y" with the int 7.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonBinBytes,
    ::testing::Values(
        ByteCase{"null document", {0x00, 0x00}, "null", 2},
        ByteCase{"object a=1", {0x01, 0x00, 'a', 0x00, 0x06, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01},
                 "{\"a\":1}", 12},
        ByteCase{"empty array", {0x00, 0x05, 0x00}, "[]", 3},
        ByteCase{"empty object", {0x00, 0x06, 0x00}, "{}", 3},
        ByteCase{"bool 02 is true", {0x00, 0x01, 0x02}, "true", 3},
        ByteCase{"bool 00 is false", {0x00, 0x01, 0x00}, "false", 3},
        ByteCase{"int -2", {0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFE}, "-2", 6},
        ByteCase{"real 1.0", {0x00, 0x03, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, "1.0", 10},
        ByteCase{"string", {0x00, 0x04, 'h', 'i', 0x00}, "\"hi\"", 5},
        ByteCase{"unknown tag in array is null, next starts one byte on",
                 {0x00, 0x05, 0x03, 0x07, 0x09, 0x02, 0, 0, 0, 5}, "[null,null,5]", 10},
        ByteCase{"repeated key slot takes the later text",
                 {0x02, 0x00, 'a', 0x00, 0x00, 'b', 0x00, 0x06, 0x01, 0x00, 0x00}, "{\"b\":null}", 11},
        ByteCase{"bytes after the root are ignored", {0x00, 0x00, 0xAA, 0xBB}, "null", 2},
        ByteCase{"key slot 255 is stepped over",
                 {0x02, 0xFF, 'x', 0x00, 0x01, 'y', 0x00, 0x06, 0x01, 0x01, 0x02, 0, 0, 0, 7},
                 "{\"y\":7}", 15}),
    testnames::ByWhat());

// A count above 127 would turn negative if read as a signed byte. 200 keys and 150 elements check
// that counts are read unsigned.
TEST(JsonBin, CountsAreUnsigned) {
  // 200 keys and an array of 150 elements are read completely.
  Bytes b;
  // Key table of 200 entries, slot i holding "k" followed by i.
  b.push_back(200);
  for (int i = 0; i < 200; ++i) {
    b.push_back(static_cast<unsigned char>(i));
    std::string k = "k" + std::to_string(i);
    b.insert(b.end(), k.begin(), k.end());
    b.push_back(0);
  }
  // Root object with two members, each a slot byte followed by a value.
  b.push_back(6);
  b.push_back(2);
  b.push_back(199);  // member k199: array of 150 ints
  b.push_back(5);
  b.push_back(150);
  // Each element is tag 2 and a big-endian int whose low byte is i, so element 149 reads back as
  // 149.
  for (int i = 0; i < 150; ++i) b.insert(b.end(), {2, 0, 0, 0, static_cast<unsigned char>(i)});
  b.push_back(150);  // member k150: true
  b.insert(b.end(), {1, 1});
  rapidjson::Document doc;
  ASSERT_TRUE(decodeJsonBin(b.data(), b.size(), doc));
  ASSERT_TRUE(doc.IsObject());
  ASSERT_TRUE(doc["k199"].IsArray());
  EXPECT_EQ(doc["k199"].Size(), 150u);
  EXPECT_EQ(doc["k199"][149].GetInt(), 149);
  EXPECT_TRUE(doc["k150"].GetBool());
}

// Every refusal must also leave the document null, with no partial result.
TEST(JsonBin, MalformedInputIsRefusedWithoutReadingBeyond) {
  const std::vector<Bytes> bad = {
      {},                                        // no bytes at all
      {0x00},                                    // key table but no value
      {0x01, 0x00, 'a'},                         // key text without terminator
      {0x02, 0x00, 'a', 0x00},                   // fewer keys than counted
      {0x00, 0x02, 0x00, 0x00},                  // integer cut short
      {0x00, 0x03, 0, 0, 0, 0, 0, 0, 0},         // double cut short
      {0x00, 0x04, 'a', 'b'},                    // string without terminator
      {0x00, 0x05, 0x02, 0x00},                  // array missing an element
      {0x00, 0x05},                              // array without its count
      {0x00, 0x06, 0x01, 0x00, 0x00},            // member names an empty slot
      {0x01, 0x00, 'a', 0x00, 0x06, 0x01, 0xFF, 0x00},  // member names slot 255
      {0x01, 0x00, 'a', 0x00, 0x06, 0x01, 0x00},        // member without a value
      {0x00, 0x01},                              // bool without payload
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    // Copy into an exact-size heap block so that a read past the end is caught by ASan.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[bad[i].size() + 0]);
    if (!bad[i].empty()) std::copy(bad[i].begin(), bad[i].end(), copy.get());
    rapidjson::Document doc;
    EXPECT_FALSE(decodeJsonBin(bad[i].empty() ? nullptr : copy.get(), bad[i].size(), doc)) << "case " << i;
    EXPECT_TRUE(doc.IsNull()) << "case " << i;
  }
}

TEST(JsonBin, DeepNestingIsRefused) {
  Bytes b{0x00};
  // Each {5, 1} opens a one-element array, nesting 100000 deep above a final null. The reader must
  // refuse this rather than follow it down.
  for (int i = 0; i < 100000; ++i) b.insert(b.end(), {5, 1});
  b.push_back(0);
  rapidjson::Document doc;
  EXPECT_FALSE(decodeJsonBin(b.data(), b.size(), doc));
  // A modest depth still reads.
  Bytes ok{0x00};
  for (int i = 0; i < 50; ++i) ok.insert(ok.end(), {5, 1});
  ok.push_back(0);
  EXPECT_TRUE(decodeJsonBin(ok.data(), ok.size(), doc));
}

TEST(JsonBin, StringsAndNamesOutliveTheInput) {
  Bytes b{0x01, 0x00, 'n', 'a', 'm', 'e', 0x00, 0x06, 0x01, 0x00, 0x04, 'v', 0x00};
  rapidjson::Document doc;
  ASSERT_TRUE(decodeJsonBin(b.data(), b.size(), doc));
  // Overwriting the input after decoding checks that the document's names and strings no longer
  // point into it.
  std::fill(b.begin(), b.end(), 0xEE);
  EXPECT_EQ(toJson(doc), "{\"name\":\"v\"}");
}

TEST(JsonBinConverter, RoundTripsADocument) {
  // The text starts with a UTF-8 byte order mark, which the converter accepts and the parse below
  // skips as three bytes. big is 2^32, one past the unsigned 32-bit range.
  const std::string text =
      "\xEF\xBB\xBF{\"armature_data\":[{\"name\":\"hero\",\"bone_data\":[]}],"
      "\"animation_data\":[{\"name\":\"hero\",\"mov_data\":[{\"name\":\"attack\",\"dr\":30,"
      "\"mov_bone_data\":[{\"frame_data\":[{\"fi\":0},{\"fi\":10,\"evt\":\"hit\"}]}]}]}],"
      "\"content_scale\":1.5,\"big\":4294967296,\"neg\":-7,\"flag\":false,\"none\":null,"
      "\"text\":\"\xE6\x88\x98\xE6\x96\x97\"}";
  Bytes bin;
  std::string error;
  ASSERT_TRUE(jsonbin::convertJsonText(text, bin, error)) << error;
  rapidjson::Document fromBin, fromText;
  ASSERT_TRUE(decodeJsonBin(bin.data(), bin.size(), fromBin));
  fromText.Parse(text.c_str() + 3);
  // Integers beyond 32 bits become doubles; everything else is the same document.
  fromText["big"].SetDouble(fromText["big"].GetDouble());
  EXPECT_EQ(toJson(fromBin), toJson(fromText));
  EXPECT_TRUE(fromBin["neg"].IsInt());
  EXPECT_TRUE(fromBin["big"].IsDouble());
}

// 256 is one more than a count byte can hold. The nested case has no object with more than one
// member, but its 256 distinct keys would need 256 slots in the one key table. An embedded NUL
// cannot fit NUL-terminated text.
TEST(JsonBinConverter, RefusesWhatTheFormatCannotHold) {
  std::string tooMany = "[";
  for (int i = 0; i < 256; ++i) tooMany += (i ? ",0" : "0");
  tooMany += "]";
  std::string manyKeys = "{";
  for (int i = 0; i < 256; ++i) manyKeys += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
  manyKeys += "}";
  std::string manyKeysNested = "[";
  for (int i = 0; i < 256; ++i) manyKeysNested += (i ? ",{\"" : "{\"") + std::to_string(i) + "\":0}";
  manyKeysNested += "]";
  const std::string cases[] = {tooMany, manyKeys, manyKeysNested, "{\"a\":\"x\\u0000y\"}", "{bad json"};
  for (const auto& c : cases) {
    Bytes bin;
    std::string error;
    EXPECT_FALSE(jsonbin::convertJsonText(c, bin, error)) << c.substr(0, 40);
    EXPECT_FALSE(error.empty());
  }
  // 255 of each still fits.
  std::string max = "[";
  // Exactly 255 elements, the largest count a byte can hold.
  for (int i = 0; i < 255; ++i) max += (i ? ",0" : "0");
  max += "]";
  Bytes bin;
  std::string error;
  EXPECT_TRUE(jsonbin::convertJsonText(max, bin, error)) << error;
}

// The tool writes the twin at the input path with "Bin" appended. The expected bytes are the same
// as in the "object a=1" case.
TEST(JsonBinConverter, ToolWritesTheTwinBesideTheFile) {
  const std::string bin = testBinaryDir();
  TempFolder folder("jsonbin_tool");
  const std::string dir = folder.folder();
  ASSERT_FALSE(dir.empty()) << "cannot make a temporary folder";
  std::string in = dir + "/hero.ExportJson";
  std::ofstream(in) << "{\"a\":1}";
  std::string cmd = bin + "/bin/jsonbin-convert '" + in + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream f(in + "Bin", std::ios::binary);
  Bytes got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, (Bytes{0x01, 0x00, 'a', 0x00, 0x06, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01}));
  std::string badCmd = bin + "/bin/jsonbin-convert '" + dir + "/missing.ExportJson' 2>/dev/null";
  EXPECT_NE(std::system(badCmd.c_str()), 0);
}

TEST(JsonBinConverter, WritesNothingDeeperThanTheReaderReads) {
  // Nesting n arrays puts the innermost at depth n - 1; the reader takes depths up to 256.
  auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  Bytes bin;
  std::string error;
  // 257 arrays put the innermost at depth 256, the deepest the reader takes, so 258 must already
  // fail at conversion.
  ASSERT_TRUE(jsonbin::convertJsonText(nested(257), bin, error)) << error;
  rapidjson::Document doc;
  EXPECT_TRUE(decodeJsonBin(bin.data(), bin.size(), doc));
  EXPECT_FALSE(jsonbin::convertJsonText(nested(258), bin, error));
  EXPECT_NE(error.find("deeper"), std::string::npos) << error;
  // Far deeper text is refused without exhausting the stack, closed or not.
  EXPECT_FALSE(jsonbin::convertJsonText(nested(300000), bin, error));
  EXPECT_FALSE(jsonbin::convertJsonText(std::string(300000, '['), bin, error));
  EXPECT_FALSE(jsonbin::convertJsonText("{\"a\":" + std::string(300000, '{'), bin, error));
}

TEST(JsonBinConverter, ToolExitsWithAClearErrorForEveryBadInput) {
  const std::string bin = testBinaryDir();
  TempFolder folder("jsonbin_exit");
  const std::string dir = folder.folder();
  ASSERT_FALSE(dir.empty());
  // Valid JSON that is far too deep to convert.
  std::ofstream(dir + "/deep.ExportJson") << std::string(300000, '[') << std::string(300000, ']');
  std::ofstream(dir + "/bad.ExportJson") << "{bad";
  std::ofstream(dir + "/ok.ExportJson") << "{}";
  // A folder named like an input file, and a folder to pass as an extra argument.
  std::system(("mkdir -p '" + dir + "/folder.ExportJson' '" + dir + "/outdir'").c_str());
  struct Case {
    std::string args;
    int status;
  };
  // Exit 2 when there is no argument or the input cannot be read, 1 when the input is read but
  // refused or the extra argument is a folder, and 0 on success.
  const Case cases[] = {
      {"", 2},
      {"'" + dir + "/folder.ExportJson'", 2},
      {"'" + dir + "/missing.ExportJson'", 2},
      {"'" + dir + "/deep.ExportJson'", 1},
      {"'" + dir + "/bad.ExportJson'", 1},
      {"'" + dir + "/ok.ExportJson' '" + dir + "/outdir'", 1},
      {"'" + dir + "/ok.ExportJson'", 0},
  };
  for (const Case& c : cases) {
    const std::string cmd = bin + "/bin/jsonbin-convert " + c.args + " 2>'" + dir + "/err.txt'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.args;
    EXPECT_EQ(c.status, WEXITSTATUS(status)) << c.args;
    std::ifstream err(dir + "/err.txt");
    std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    // An error message must appear exactly when the exit status is non-zero.
    EXPECT_EQ(c.status != 0, !message.empty()) << c.args << ": " << message;
  }
  struct stat st;
  // A non-zero stat means the refused deep file left no twin behind.
  EXPECT_NE(0, stat((dir + "/deep.ExportJsonBin").c_str(), &st)) << "nothing is written for a refused file";
}

}  // namespace
