/*
 * Checks an adapter that loads a protobuf schema at run time from the build tree's battlefield.pb,
 * makes messages of it by type name, fills them through a Writer keyed by field name, turns them
 * into bytes and parses them back into a Reader. The schema must be loaded before newMessage or
 * parse can give anything; each Writer and Reader works on a message held by the smart pointer
 * that newMessage or parse returned. Absent, unknown or out-of-range fields read as zero or as an
 * invalid view, never as an error. A separate test covers the sign-magnitude coding of 64-bit
 * integers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "pb_adapter.h"
#include "test_paths.h"

namespace {

// A missing or unreadable file gives an empty vector, so the load below fails and reports it.
std::vector<unsigned char> readSchemaFile() {
  std::string path = testBinaryDir() + "/battlefield/battlefield.pb";
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The schema is a function-local static shared by every test in the process; while it stays
// unloaded each call tries again and reports one more failure.
pbwire::Schema& schema() {
  static pbwire::Schema s;
  if (!s.loaded()) {
    auto bytes = readSchemaFile();
    EXPECT_TRUE(s.load(bytes.data(), bytes.size()));
  }
  return s;
}

// A signed value and the 64-bit pattern it must code to.
struct SignCase {
  int64_t value;
  uint64_t bits;
};

// The top bit holds the sign and the low 63 bits the magnitude: -120 gives 0x8000000000000000 with
// 0x78 (120) below it. INT64_MIN has no 63-bit magnitude and maps to the sign bit alone, which
// must also decode back to INT64_MIN.
TEST(SignMagnitude, EncodesAndDecodes) {
  const SignCase cases[] = {
      {0, 0},
      {120, 120},
      {-120, 0x8000000000000078ull},
      {int64_t(1) << 40, 0x0000010000000000ull},
      {-(int64_t(1) << 40), 0x8000010000000000ull},
      {INT64_MAX, 0x7FFFFFFFFFFFFFFFull},
      {-INT64_MAX, 0xFFFFFFFFFFFFFFFFull},
      {INT64_MIN, 0x8000000000000000ull},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pbwire::encodeSignMagnitude(c.value), c.bits) << c.value;
    EXPECT_EQ(pbwire::decodeSignMagnitude(c.bits), c.value) << c.value;
  }
}

TEST(PbAdapter, SchemaLoadsAndRefusesGarbage) {
  EXPECT_NE(schema().find("Battlefield"), nullptr);
  EXPECT_NE(schema().find("Battlefield.Role.Attack"), nullptr);
  EXPECT_NE(schema().find("BattlefieldResult.Operation"), nullptr);
  // A schema whose load failed stays unloaded and makes no messages.
  pbwire::Schema empty;
  const unsigned char junk[] = {0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(empty.load(junk, sizeof junk));
  EXPECT_FALSE(empty.loaded());
  EXPECT_EQ(empty.newMessage("Battlefield"), nullptr);
}

TEST(PbAdapter, DefaultsAreNotWrittenAndReadBack) {
  auto msg = schema().newMessage("Battlefield");
  ASSERT_NE(msg, nullptr);
  pbwire::Writer w(msg.get());
  // Every value here equals the field's default, so the Writer puts nothing on the wire.
  w.setInt("seed", 0);
  w.setInt64("id", 0);
  w.setString("name", "");
  EXPECT_TRUE(w.bytes().empty());  // nothing but defaults: nothing on the wire
  w.setInt("seed", 7);
  w.setInt("seed", 0);  // back to the default clears it again
  EXPECT_TRUE(w.bytes().empty());

  w.setInt("scene", -5);
  w.setInt64("id", -120);
  w.setString("name", "战斗");
  // Reading an unknown name back below also gives 0.
  w.setInt("no_such_field", 9);  // not in the schema: skipped
  auto bytes = w.bytes();
  auto back = pbwire::parse(schema(), "Battlefield", bytes.data(), bytes.size());
  ASSERT_NE(back, nullptr);
  pbwire::Reader r(back.get());
  EXPECT_EQ(r.getInt("scene"), -5);
  EXPECT_EQ(r.getInt64("id"), -120);
  EXPECT_EQ(r.getString("name"), "战斗");
  EXPECT_FALSE(r.has("seed"));
  EXPECT_EQ(r.getInt("seed"), 0);
  EXPECT_EQ(r.getInt("no_such_field"), 0);
  EXPECT_EQ(r.count("roles"), 0);
  // Past the end of a repeated field the view is invalid, unlike an absent singular sub-message
  // below.
  EXPECT_FALSE(r.messageAt("roles", 0).valid());
  // An absent sub-message reads as its default instance.
  EXPECT_TRUE(r.message("king").valid());
  EXPECT_EQ(r.message("king").count("skills"), 0);
}

// Repeated values keep their order and their zeros, and indexing past the end reads 0.
TEST(PbAdapter, RepeatedAndNestedFields) {
  auto msg = schema().newMessage("Battlefield");
  pbwire::Writer w(msg.get());
  pbwire::Writer king = w.message("king");
  for (int s : {5, 0, -1, 7}) king.addInt("skills", s);  // repeated zeros are written
  // addMessage appends one element to the repeated field and returns a Writer over it.
  pbwire::Writer role = w.addMessage("roles");
  role.setInt64("hp_value", -(int64_t(1) << 40));
  role.message("attack").setInt("speed", 150);
  // Asking for a sub-message on a scalar field gives an invalid Writer instead of failing.
  EXPECT_FALSE(w.message("seed").valid());  // not a message field
  auto bytes = w.bytes();
  auto back = pbwire::parse(schema(), "Battlefield", bytes.data(), bytes.size());
  ASSERT_NE(back, nullptr);
  pbwire::Reader r(back.get());
  ASSERT_EQ(r.message("king").count("skills"), 4);
  EXPECT_EQ(r.message("king").intAt("skills", 1), 0);
  EXPECT_EQ(r.message("king").intAt("skills", 2), -1);
  EXPECT_EQ(r.message("king").intAt("skills", 9), 0);
  ASSERT_EQ(r.count("roles"), 1);
  EXPECT_EQ(r.messageAt("roles", 0).getInt64("hp_value"), -(int64_t(1) << 40));
  EXPECT_EQ(r.messageAt("roles", 0).message("attack").getInt("speed"), 150);
}

TEST(PbAdapter, UnknownFieldsAreIgnoredAndBrokenBytesRefused) {
  auto msg = schema().newMessage("BattlefieldResult");
  pbwire::Writer w(msg.get());
  w.setInt("winner", 2);
  auto bytes = w.bytes();
  // Field 99, varint 5; and field 98, length-delimited "xy": neither is in the schema.
  const unsigned char extra[] = {0x98, 0x06, 0x05, 0x92, 0x06, 0x02, 'x', 'y'};
  // Prepending the unknown fields keeps the known field last, so parsing must step over both kinds
  // of unknown value to reach it.
  bytes.insert(bytes.begin(), std::begin(extra), std::end(extra));
  auto back = pbwire::parse(schema(), "BattlefieldResult", bytes.data(), bytes.size());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(pbwire::Reader(back.get()).getInt("winner"), 2);
  // Two bytes is just one tag byte and one varint byte for winner = 2, so nothing unknown was
  // kept.
  EXPECT_EQ(back->ByteSizeLong(), 2u);  // the unknown fields were dropped

  const unsigned char truncated[] = {0x18};  // a tag with no value
  // A truncated input and an unknown type name both make parse return nullptr.
  EXPECT_EQ(pbwire::parse(schema(), "BattlefieldResult", truncated, sizeof truncated), nullptr);
  EXPECT_EQ(pbwire::parse(schema(), "NoSuchMessage", bytes.data(), bytes.size()), nullptr);
}

TEST(PbAdapter, ThirtyTwoBitValuesInSixtyFourBitFieldsKeepAZeroHighWord) {
  // BattlefieldResult.Role.left is 64-bit: a 32-bit write of -1 lands as 0x00000000FFFFFFFF and
  // reads back as -1 through its low word.
  auto msg = schema().newMessage("BattlefieldResult.Role");
  pbwire::Writer w(msg.get());
  w.setInt("left", -1);
  auto bytes = w.bytes();
  auto back = pbwire::parse(schema(), "BattlefieldResult.Role", bytes.data(), bytes.size());
  pbwire::Reader r(back.get());
  EXPECT_EQ(r.getInt("left"), -1);
  // Read as 64 bits the zero high word shows: 4294967295, not -1.
  EXPECT_EQ(r.getInt64("left"), int64_t(0xFFFFFFFF));
}

}  // namespace
