/*
 * Exercises the battle codec: a battlefield with its units is encoded into a "Battlefield" message
 * and decoded into a fresh battle, and results are read back into id, winner, time, per-slot hit
 * points and merged rewards. The fixture loads the message schema once and uses it both to write
 * messages field by field through pbwire::Writer, as another party would, and to read encoded
 * bytes with protobuf reflection. Each test relies on the file hooks installed in SetUp, and
 * releases every battlefield it initialised. A table of hostile setups checks that extreme values
 * are refused or held in range, and each decoded setup is then run for a short while.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "battlefield.h"
#include "codec.h"
#include "file_hooks.h"
#include "pb_adapter.h"
#include "role.h"

namespace {

using Bytes = std::vector<unsigned char>;

class Codec : public ::testing::Test {
 protected:
  // The codec reads through these hooks; TearDown uninstalls them with a null table so no test
  // leaves them in place for the next.
  void SetUp() override { installTestFileHooks(); }
  void TearDown() override { battle_hooks_install(nullptr); }

  // Loaded lazily on first use and kept for the whole process, so every test shares one schema
  // read from the built descriptor file.
  static pbwire::Schema& schema() {
    static pbwire::Schema s;
    if (!s.loaded()) {
      std::ifstream f(testBinaryDir() + "/battlefield/battlefield.pb", std::ios::binary);
      Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      s.load(b.data(), b.size());
    }
    return s;
  }

  // One entry of the result's "roles" list: the role id, the input slot that picks the table its
  // value lands in, and the hit points left.
  struct ResultRole {
    int32_t id, inputSlot;
    int64_t left;
  };
  struct ResultReward {
    int32_t type, id, value;
  };
  // A "BattlefieldResult" written directly, as a server or another client would.
  static Bytes result(int64_t id, int32_t winner, int32_t time, const std::vector<ResultRole>& roles,
                      const std::vector<ResultReward>& rewards,
                      const std::vector<king_operation>& ops = {}, int32_t version = 0) {
    // Scalars are written first, then roles, operations and rewards, each repeated entry as a
    // nested message; version stays 0 unless a caller gives one.
    auto msg = schema().newMessage("BattlefieldResult");
    pbwire::Writer w(msg.get());
    w.setInt64("id", id);
    w.setInt("version", version);
    w.setInt("winner", winner);
    w.setInt("time", time);
    for (const auto& r : roles) {
      auto rw = w.addMessage("roles");
      rw.setInt("id", r.id);
      rw.setInt64("left", r.left);
      rw.setInt("inputSlot", r.inputSlot);
    }
    for (const auto& o : ops) {
      auto ow = w.addMessage("operations");
      ow.setInt("tick", o.tick);
      ow.setInt("n", o.n);
      ow.setInt("target", o.target);
    }
    for (const auto& r : rewards) {
      auto rw = w.addMessage("rewards");
      rw.setInt("type", r.type);
      rw.setInt("id", r.id);
      rw.setInt("value", r.value);
    }
    // These bytes are what battlefield_decode_result, battlefield_decode_operation and
    // battlefield_post_check read in the tests below.
    return w.bytes();
  }
};

// Builds a level-12 unit with each stat set away from its default, so a round trip shows whether
// each field is written and read. The unit is not placed yet: the caller sets inputSlot and then
// calls role_enter.
role* addUnit(int force, const char* name, int64_t hp, int32_t weaponId,
              const char* weapon, int32_t mountId, const char* mount) {
  Appearance a{};
  a.body_id = 101003;
  a.body_scale = 150;
  a.weapon_id = weaponId;
  snprintf(a.weapon_type, sizeof a.weapon_type, "%s", weapon);
  a.mounts_id = mountId;
  snprintf(a.mounts_type, sizeof a.mounts_type, "%s", mount);
  a.flag = 3;
  a.quality = 4;
  role* r = role_new(&a, 12, force, 2);
  snprintf(r->name, sizeof r->name, "%s", name);
  r->hp = hp;
  // 2^40 needs more than 32 bits, so any path that narrows the maximum hit points would show.
  r->hpMax = 1LL << 40;
  r->attack = 321;
  r->range = 150;
  r->power = 40;
  r->attack_speed = 120;
  r->stats.healthsteal = 5;
  r->stats.crit_rate = 25;
  r->stats.crit_hurt = 210;
  r->stats.block_rate = 9;
  r->normal_skill.id = 2001;
  r->special_skill.id = 2002;
  r->defense = 77;
  r->de_crit_rate = 6;
  r->de_block_rate = 8;
  return r;
}

// A full setup: every field of the message carries a value that is not its default. A plain
// one has mode 0 and a single battle reward, so that decoding and encoding again give the same
// bytes (mode is not read back, and rewards come back in reverse order).
void fillBattle(battlefield* bf, bool plain = false) {
  // The round-trip test expects width 1000 and seed 12345 back; it decodes into a battle seeded
  // with 0, so the seed must come from the message.
  battlefield_init(bf, 1000, 12345);
  bf->version = 3;
  // A negative id beyond 32 bits, so both the sign-and-magnitude wire form and the 64-bit read are
  // exercised.
  bf->id = -(1LL << 40);
  bf->mode = plain ? 0 : 1;
  bf->scene = 30001;
  snprintf(bf->name, sizeof bf->name, "%s", "试炼之地");
  bf->flag = 7;
  // The second king skill is 0, to show that an empty skill keeps its place in the trip.
  battlefield_king_set_skill(bf, 1001, 0, 1003, 1004);
  for (int k = 0; k < 2; ++k) {
    bf->king_appearance[k].body_id = 101001 + k;
    bf->king_appearance[k].body_scale = 150;
    bf->king_appearance[k].weapon_id = 1104001;
    snprintf(bf->king_appearance[k].weapon_type, APPEARANCE_TEXT_LEN, "faqiu");
    bf->king_appearance[k].quality = 5;
  }
  // Each flag member gets a distinct value, so a swapped or dropped member shows up in the
  // comparison.
  for (int i = 0; i < BATTLE_KING_FLAGS; ++i)
    bf->king_flags[i] = KingFlag{i + 1, 10 + i, 20 + i, 30 + i, 40 + i, 50 + i, 60 + i};
  snprintf(bf->king_names[0], BATTLE_NAME_LEN, "%s", "东王");
  snprintf(bf->king_names[1], BATTLE_NAME_LEN, "%s", "西王");
  battlefield_add_reward(bf, 1, 100, 50, 2);
  if (!plain) battlefield_add_reward(bf, 2, 200, 7, 0);

  role* a = addUnit(0, "甲", 5000, 1103002, "gongjian", 1201003, "horse");
  a->inputSlot = 3;
  // Sparse ids at positions 1 and 3; the round trip expects only the non-zero ids back, packed to
  // the front.
  a->buffer_ids[1] = 5;
  a->buffer_ids[3] = 7;
  role_add_reward(a, 9, 1, 2, 30, 1);   // drops: list order is (8, 9)
  role_add_reward(a, 8, 1, 3, 100, 0);
  role_enter(a, bf);
  // Negative hit points, no weapon, and a mount id with an empty type, which the round trip
  // expects back as empty.
  role* b = addUnit(1, "乙", -120, 0, "", 1202001, "");  // a mount without a type
  b->inputSlot = 105;
  role_enter(b, bf);
  // INT64_MIN has no positive counterpart in int64, which makes it the edge case for a magnitude;
  // the test expects it back unchanged.
  role* c = addUnit(1, "丙", INT64_MIN, 1101001, "changbing", 0, "cat");
  // Slots of 100 and above are read back into the other side's table by battlefield_decode_result:
  // 101 and 105 land in other[1] and other[5].
  c->inputSlot = 101;
  role_enter(c, bf);
}

TEST_F(Codec, FullSetupRoundTrips) {
  battlefield one;
  fillBattle(&one);
  Bytes first = battlefield_encode_bytes(&one);
  ASSERT_FALSE(first.empty());

  battlefield two;
  battlefield_init(&two, 1000, 0);
  // Returns 0 on success; the byte count is passed as int32_t, so the caller narrows it.
  ASSERT_EQ(battlefield_decode(&two, first.data(), static_cast<int32_t>(first.size())), 0);
  EXPECT_EQ(two.version, 3);
  EXPECT_EQ(two.id, -(1LL << 40));
  EXPECT_EQ(two.seed, 12345u);
  EXPECT_EQ(two.width, 1000);
  EXPECT_EQ(two.mode, 0);  // written, never read
  EXPECT_EQ(two.scene, 30001);
  EXPECT_STREQ(two.name, "试炼之地");
  EXPECT_EQ(two.flag, 7);
  // After decoding no king skill is being cast, which the battle holds as -1.
  EXPECT_EQ(two.casting, -1);
  const intptr_t skills[] = {1001, 0, 1003, 1004};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(two.king_skills[i].id, skills[i]);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(two.king_appearance[k].body_id, 101001 + k);
    EXPECT_STREQ(two.king_appearance[k].weapon_type, "faqiu");
    EXPECT_EQ(two.king_appearance[k].quality, 5);
  }
  for (int i = 0; i < BATTLE_KING_FLAGS; ++i) {
    EXPECT_EQ(two.king_flags[i].id, i + 1);
    EXPECT_EQ(two.king_flags[i].pend3, 60 + i);
  }
  EXPECT_STREQ(two.king_names[0], "东王");
  EXPECT_STREQ(two.king_names[1], "西王");
  // Written in list order, each added to the front again: the order turns round.
  ASSERT_TRUE(two.rewards && two.rewards->next);
  EXPECT_EQ(two.rewards->type, 1);
  EXPECT_EQ(two.rewards->value, 50);
  EXPECT_EQ(two.rewards->flag, 2);
  EXPECT_EQ(two.rewards->next->type, 2);
  EXPECT_EQ(two.rewards->next->id, 200);
  EXPECT_EQ(two.rewards->next->next, nullptr);
  // Units are counted per force: one of force 0 and two of force 1.
  EXPECT_EQ(two.alive[0], 1);
  EXPECT_EQ(two.alive[1], 2);

  // Roles are numbered from 1 in the order they entered, so 1, 2 and 3 are "甲", "乙" and "丙".
  role* a = battlefield_get_role(&two, 1);
  role* b = battlefield_get_role(&two, 2);
  role* c = battlefield_get_role(&two, 3);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->inputSlot, 3);
  EXPECT_STREQ(a->name, "甲");
  EXPECT_EQ(a->level, 12);
  EXPECT_EQ(a->stats.level, 12);
  EXPECT_EQ(a->hp, 5000);
  EXPECT_EQ(a->hpMax, 1LL << 40);
  EXPECT_EQ(a->appearance.mounts_id, 1201003);
  EXPECT_STREQ(a->appearance.mounts_type, "horse");
  EXPECT_STREQ(a->appearance.weapon_type, "gongjian");
  EXPECT_EQ(a->appearance.flag, 3);
  EXPECT_EQ(a->attack, 321);
  EXPECT_EQ(a->range, 150);
  EXPECT_EQ(a->power, 40);
  EXPECT_EQ(a->attack_speed, 120);
  EXPECT_EQ(a->stats.crit_hurt, 210);
  EXPECT_EQ(a->stats.block_rate, 9);
  EXPECT_EQ(a->normal_skill.id, 2001);
  EXPECT_EQ(a->special_skill.id, 2002);
  EXPECT_EQ(a->defense, 77);
  EXPECT_EQ(a->de_crit_rate, 6);
  EXPECT_EQ(a->de_block_rate, 8);
  // addUnit sets neither speed nor y; comparing with the source battle's unit in slot 1 checks
  // that what role_enter gave it is carried over.
  EXPECT_EQ(a->speed, one.slots[1].unit->speed);
  EXPECT_EQ(a->y, one.slots[1].unit->y);
  // role_add_reward puts each drop at the front, so the later drop of type 8 comes first, and
  // unlike battle rewards the drops keep that order through decoding.
  ASSERT_TRUE(a->drops && a->drops->next);
  EXPECT_EQ(a->drops->type, 8);
  EXPECT_EQ(a->drops->next->type, 9);
  EXPECT_EQ(a->drops->next->rate, 30);
  const int32_t buffers[] = {5, 7, 0, 0, 0};  // the non-zero ids, in order
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a->buffer_ids[i], buffers[i]);
  EXPECT_EQ(b->hp, -120);
  EXPECT_STREQ(b->appearance.mounts_type, "");  // written as "null", read back as none
  EXPECT_EQ(b->appearance.weapon_id, 0);
  EXPECT_EQ(c->hp, INT64_MIN);
  EXPECT_STREQ(c->appearance.mounts_type, "");  // no mount id: the type is not written

  battlefield_release(&two);
  battlefield_release(&one);
}

// The plain setup leaves out mode and a second battle reward, the two things that do not come back
// as written, so the re-encoded bytes must match exactly.
TEST_F(Codec, DecodedSetupEncodesToTheSameBytes) {
  battlefield one;
  fillBattle(&one, true);
  Bytes first = battlefield_encode_bytes(&one);
  battlefield two;
  battlefield_init(&two, 1000, 0);
  ASSERT_EQ(battlefield_decode(&two, first.data(), static_cast<int32_t>(first.size())), 0);
  EXPECT_EQ(battlefield_encode_bytes(&two), first);
  battlefield_release(&two);
  battlefield_release(&one);
}

// Read with plain protobuf reflection, the int64 fields show their raw bits: id -2^40 appears as
// the sign bit plus 0x10000000000, and -120 hit points as the sign bit plus 0x78, which is 120.
TEST_F(Codec, SixtyFourBitFieldsUseSignAndMagnitudeOnTheWire) {
  battlefield bf;
  fillBattle(&bf);
  Bytes bytes = battlefield_encode_bytes(&bf);
  auto msg = pbwire::parse(schema(), "Battlefield", bytes.data(), bytes.size());
  ASSERT_NE(msg, nullptr);
  const auto* d = msg->GetDescriptor();
  const auto* r = msg->GetReflection();
  EXPECT_EQ(static_cast<uint64_t>(r->GetInt64(*msg, d->FindFieldByName("id"))), 0x8000010000000000ull);
  // Index 1 in the message is the second unit added, "乙" with -120 hit points.
  const auto& role1 = r->GetRepeatedMessage(*msg, d->FindFieldByName("roles"), 1);
  EXPECT_EQ(static_cast<uint64_t>(role1.GetReflection()->GetInt64(role1, role1.GetDescriptor()->FindFieldByName("hp_value"))),
            0x8000000000000078ull);
  battlefield_release(&bf);
}

TEST_F(Codec, VersionIsReadBackPlain) {
  battlefield bf;
  battlefield_init(&bf, 1000, 1);
  bf.version = -5;  // written as magnitude 5 with the sign bit; read back as its low word
  Bytes bytes = battlefield_encode_bytes(&bf);
  battlefield back;
  battlefield_init(&back, 1000, 1);
  ASSERT_EQ(battlefield_decode(&back, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
  EXPECT_EQ(back.version, 5);
  battlefield_release(&back);
  battlefield_release(&bf);
}

TEST_F(Codec, DefaultsOfAnEmptySetup) {
  battlefield bf;
  battlefield_init(&bf, 1000, 9);
  bf.name[0] = 0;
  Bytes bytes = battlefield_encode_bytes(&bf);
  battlefield back;
  // A king name set beforehand shows that decoding leaves a field alone when the message lacks it.
  battlefield_init(&back, 500, 9);
  snprintf(back.king_names[0], BATTLE_NAME_LEN, "keep");
  ASSERT_EQ(battlefield_decode(&back, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
  EXPECT_STREQ(back.name, "战斗");
  EXPECT_STREQ(back.king_names[0], "keep");  // absent king names leave the battle's
  EXPECT_EQ(back.version, 1);

  int32_t scene = -1;
  char name[64];
  // Reads only the scene and name from the encoded setup, without a battlefield, and gives the
  // same default name.
  EXPECT_EQ(battlefield_get_scene_info(bytes.data(), static_cast<int32_t>(bytes.size()), &scene, name, sizeof name), 0);
  EXPECT_EQ(scene, 0);
  EXPECT_STREQ(name, "战斗");
  battlefield_release(&back);
  battlefield_release(&bf);
}

TEST_F(Codec, AWeaponWithoutATypeIsWrittenEmpty) {
  battlefield bf;
  battlefield_init(&bf, 1000, 9);
  // A weapon id with an empty type: the id comes back and the type stays empty.
  role* r = addUnit(0, "x", 100, 1101001, "", 0, "");  // weapon id without its type
  role_enter(r, &bf);
  Bytes bytes = battlefield_encode_bytes(&bf);
  battlefield back;
  battlefield_init(&back, 1000, 9);
  ASSERT_EQ(battlefield_decode(&back, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
  role* got = battlefield_get_role(&back, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->appearance.weapon_id, 1101001);
  EXPECT_STREQ(got->appearance.weapon_type, "");
  battlefield_release(&back);
  battlefield_release(&bf);
}

TEST_F(Codec, UnitsBeyondTheSixtyFourSlotsAreRefused) {
  auto msg = schema().newMessage("Battlefield");
  pbwire::Writer w(msg.get());
  // 70 units of alternating force, each slot equal to its index; the decoder keeps the first 64
  // and still returns 0.
  for (int i = 0; i < 70; ++i) {
    auto r = w.addMessage("roles");
    r.setInt("inputSlot", i);
    r.setInt("force", i % 2);
    r.setInt64("hp_value", 100);
    r.setInt64("hp_value_max", 100);
  }
  Bytes bytes = w.bytes();
  battlefield bf;
  battlefield_init(&bf, 1000, 9);
  ASSERT_EQ(battlefield_decode(&bf, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
  EXPECT_EQ(bf.alive[0] + bf.alive[1], 64);
  // Role 64 has input slot 63, so units are kept in message order and the last six are dropped.
  EXPECT_EQ(battlefield_get_role(&bf, 64)->inputSlot, 63);
  battlefield_release(&bf);
}

TEST_F(Codec, NamesTravelAsBytes) {
  battlefield bf;
  battlefield_init(&bf, 1000, 9);
  // 31 bytes of a Chinese name: the last character is cut after its first byte.
  std::string cut;
  // Each "战" is three bytes in UTF-8, so ten make 30, and the lone 0xE6 brings the total to 31.
  for (int i = 0; i < 10; ++i) cut += "战";
  cut += "\xE6";
  ASSERT_EQ(cut.size(), 31u);
  snprintf(bf.name, sizeof bf.name, "%s", cut.c_str());
  Bytes bytes = battlefield_encode_bytes(&bf);
  battlefield back;
  battlefield_init(&back, 1000, 9);
  ASSERT_EQ(battlefield_decode(&back, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
  // The cut character comes back byte for byte: the name is copied as bytes, with no UTF-8 check.
  EXPECT_EQ(std::string(back.name), cut);
  // A longer name in a message keeps its first 31 bytes.
  auto msg = schema().newMessage("Battlefield");
  pbwire::Writer w(msg.get());
  w.setString("name", std::string(40, 'n'));
  Bytes longName = w.bytes();
  // Decoded into the same battle a second time, with only a name set; its 40 bytes are cut to the
  // first 31.
  ASSERT_EQ(battlefield_decode(&back, longName.data(), static_cast<int32_t>(longName.size())), 0);
  EXPECT_EQ(std::string(back.name), std::string(31, 'n'));
  battlefield_release(&back);
  battlefield_release(&bf);
}

TEST_F(Codec, SceneInfo) {
  battlefield bf;
  battlefield_init(&bf, 1000, 9);
  bf.scene = 30002;
  snprintf(bf.name, sizeof bf.name, "abcdefgh");
  Bytes bytes = battlefield_encode_bytes(&bf);
  int32_t scene = 0;
  char name[64];
  EXPECT_EQ(battlefield_get_scene_info(bytes.data(), static_cast<int32_t>(bytes.size()), &scene, name, sizeof name), 0);
  EXPECT_EQ(scene, 30002);
  EXPECT_STREQ(name, "abcdefgh");
  char small[4];
  // The scene pointer may be null, and the name is cut to the buffer: four bytes hold three
  // characters and the terminator.
  EXPECT_EQ(battlefield_get_scene_info(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, small, sizeof small), 0);
  EXPECT_STREQ(small, "abc");

  const unsigned char junk[] = {0xFF, 0xFF, 0xFF, 0xFF};
  // Unreadable input returns -1 but still fills the outputs, with a fallback scene and the default
  // name.
  EXPECT_EQ(battlefield_get_scene_info(junk, sizeof junk, &scene, name, sizeof name), -1);
  EXPECT_EQ(scene, 30097);
  EXPECT_STREQ(name, "战斗");
  EXPECT_EQ(battlefield_get_scene_info(nullptr, 0, &scene, nullptr, 0), -1);
  battlefield_release(&bf);
}

TEST_F(Codec, MalformedSetupLeavesTheBattleUnchanged) {
  battlefield bf;
  battlefield_init(&bf, 1000, 9);
  // Three short inputs that must be rejected; after each, width and unit counts show that nothing
  // from a partial parse was kept.
  const Bytes bad[] = {{0xFF, 0xFF, 0xFF}, {0x0A, 0x05, 0x01}, {0x5A}};
  for (const auto& b : bad) {
    EXPECT_EQ(battlefield_decode(&bf, b.data(), static_cast<int32_t>(b.size())), -1);
    EXPECT_EQ(bf.width, 1000);
    EXPECT_EQ(bf.alive[0] + bf.alive[1], 0);
  }
  // A null buffer with a non-zero length is refused as well.
  EXPECT_EQ(battlefield_decode(&bf, nullptr, 10), -1);
  battlefield_release(&bf);
}

TEST_F(Codec, EncodersCopyOnlyWhatFits) {
  battlefield bf;
  fillBattle(&bf);
  Bytes exact = battlefield_encode_bytes(&bf);
  std::vector<unsigned char> small(8, 0xAB);
  // A buffer too small gets nothing written, and the call returns the size it would need, so a
  // caller can size a buffer and try again.
  EXPECT_EQ(battlefield_encode(&bf, small.data(), static_cast<int32_t>(small.size())),
            static_cast<int32_t>(exact.size()));
  EXPECT_EQ(small, std::vector<unsigned char>(8, 0xAB));
  std::vector<unsigned char> big(4096, 0);
  // With room to spare it writes exactly the bytes battlefield_encode_bytes gives and returns
  // their count.
  int32_t n = battlefield_encode(&bf, big.data(), 4096);
  ASSERT_EQ(n, static_cast<int32_t>(exact.size()));
  EXPECT_TRUE(std::equal(exact.begin(), exact.end(), big.begin()));
  Bytes result = battlefield_encode_result_bytes(&bf);
  // A null buffer of size 0 asks only for the size of the result encoding.
  EXPECT_EQ(battlefield_encode_result(&bf, nullptr, 0), static_cast<int32_t>(result.size()));
  battlefield_release(&bf);
}

TEST_F(Codec, ResultOfABattle) {
  battlefield bf;
  fillBattle(&bf);
  battlefield_king_opt_push(&bf, 0, 0, 0);
  Bytes bytes = battlefield_encode_result_bytes(&bf);
  int64_t id = 0;
  int32_t winner = 9, time = 9;
  battle_reward* rewards = nullptr;
  // Hit points land by input slot: "甲" at slot 3 in own, "乙" at 105 and "丙" at 101 in other[5] and
  // other[1].
  int64_t own[10] = {}, other[10] = {};
  ASSERT_EQ(battlefield_decode_result(bytes.data(), static_cast<int32_t>(bytes.size()), &id, &winner, &time,
                                      &rewards, own, 10, other, 10),
            0);
  EXPECT_EQ(id, -(1LL << 40));
  EXPECT_EQ(winner, battlefield_winner(&bf));
  // The battle never ran, so its time is 0.
  EXPECT_EQ(time, 0);
  EXPECT_EQ(own[3], 5000);
  EXPECT_EQ(other[5], -120);
  EXPECT_EQ(other[1], INT64_MIN);
  int count = 0;
  for (battle_reward* r = rewards; r; r = r->next) ++count;
  // The setup's two battle rewards come back as a list the caller must free.
  EXPECT_EQ(count, 2);
  battle_reward_list_free(rewards);
  battlefield_release(&bf);
}

TEST_F(Codec, DecodeResultSlots) {
  // Slots chosen to hit each table's edges: 5, 12 and 99 go to own, 100 and 105 to other[0] and
  // other[5], and -1 and 250 fall outside both tables.
  Bytes bytes = result(77, 1, 600,
                       {{1, 5, 50}, {2, 99, 990}, {3, 100, 1000}, {4, 105, 1050}, {5, -1, -10}, {6, 250, 2500},
                        {7, 12, 120}},
                       {{1, 2, 3}, {1, 2, 4}, {5, 6, 7}});
  int64_t own[100], other[10];
  // Every entry starts at -99, so any slot written by mistake shows.
  std::fill(std::begin(own), std::end(own), -99);
  std::fill(std::begin(other), std::end(other), -99);
  int64_t id = 0;
  int32_t winner = 0, time = 0;
  battle_reward* rewards = nullptr;
  ASSERT_EQ(battlefield_decode_result(bytes.data(), static_cast<int32_t>(bytes.size()), &id, &winner, &time,
                                      &rewards, own, 100, other, 10),
            0);
  EXPECT_EQ(id, 77);
  EXPECT_EQ(winner, 1);
  EXPECT_EQ(time, 10);  // 600 ticks in single precision: 10.0000008 s, truncated
  EXPECT_EQ(own[5], 50);
  EXPECT_EQ(own[99], 990);
  EXPECT_EQ(other[0], 1000);
  EXPECT_EQ(other[5], 1050);
  EXPECT_EQ(own[12], 120);
  EXPECT_EQ(own[0], -99);  // slot 250 -> other[50], beyond the table: not stored
  for (int i : {1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_EQ(other[i], -99) << i;
  // Merged by type and id, newest first.
  ASSERT_NE(rewards, nullptr);
  EXPECT_EQ(rewards->type, 5);
  ASSERT_NE(rewards->next, nullptr);
  // The two rewards of type 1 and id 2 merge into one of value 3 + 4 = 7, and the test expects a
  // rate of 100 on it.
  EXPECT_EQ(rewards->next->value, 7);
  EXPECT_EQ(rewards->next->rate, 100);
  EXPECT_EQ(rewards->next->next, nullptr);
  battle_reward_list_free(rewards);

  // Small tables and no outputs at all.
  int64_t own2[4] = {};
  // Every output may be null; with a table of four only slots 0 to 3 could be written, and no role
  // uses them, so own2[3] stays 0.
  EXPECT_EQ(battlefield_decode_result(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, nullptr, nullptr,
                                      nullptr, own2, 4, nullptr, 0),
            0);
  EXPECT_EQ(own2[3], 0);
  const unsigned char junk[] = {0x08};
  // One byte is not a whole message, so the call fails with -1.
  EXPECT_EQ(battlefield_decode_result(junk, 1, &id, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0), -1);
}

TEST_F(Codec, DecodeOperationForAReplay) {
  // A result of battle 4242 and version 6 with two operations; the leading null in each operation
  // initialiser fills the member before tick.
  Bytes bytes = result(4242, 1, 100, {}, {}, {{nullptr, 10, 0, 0}, {nullptr, 70, 2, 5}}, 6);
  battlefield bf;
  battlefield_init(&bf, 1000, 1);
  bf.id = -1;  // takes the result's id
  // A battle id of -1 accepts the result: its id and version are copied over and the call returns
  // 1.
  ASSERT_EQ(battlefield_decode_operation(&bf, bytes.data(), static_cast<int32_t>(bytes.size())), 1);
  EXPECT_EQ(bf.id, 4242);
  EXPECT_EQ(bf.version, 6);
  std::vector<std::array<int32_t, 3>> ops;
  for (king_operation* o = bf.pending_head; o; o = o->next) ops.push_back({o->tick, o->n, o->target});
  // The two operations are queued in order, and the decoder appends one more at tick 10000000.
  EXPECT_EQ(ops, (std::vector<std::array<int32_t, 3>>{{10, 0, 0}, {70, 2, 5}, {10000000, 0, 0}}));
  battlefield_release(&bf);

  battlefield other;
  battlefield_init(&other, 1000, 1);
  other.id = 4243;
  // A battle whose id differs from the result's is left alone: the call returns 0, queues nothing
  // and keeps its version.
  EXPECT_EQ(battlefield_decode_operation(&other, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
  EXPECT_EQ(other.pending_head, nullptr);
  EXPECT_EQ(other.version, 1);
  const unsigned char junk[] = {0xFF};
  // Unreadable bytes also give 0, the same answer as a mismatch.
  EXPECT_EQ(battlefield_decode_operation(&other, junk, 1), 0);
  battlefield_release(&other);
}

TEST_F(Codec, PostCheck) {
  // B, the reference: battle 9, winner 1, 300 ticks, roles at slots 0 and 100, and rewards of type
  // and id (1,1) and (2,2).
  const Bytes base = result(9, 1, 300, {{1, 0, 10}, {2, 100, 20}}, {{1, 1, 5}, {2, 2, 6}});
  struct Case {
    const char* what;
    Bytes a;
    int expect;
  };
  // The verdict is 0 when A has B's id and winner and each of A's rewards has one of the same type
  // and id in B; values, hit points and extra rewards in B do not matter.
  const Case cases[] = {
      {"equal", base, 0},
      {"values of rewards differ", result(9, 1, 300, {{1, 0, 99}}, {{1, 1, 50}, {2, 2, 60}}), 0},
      {"B has more rewards", result(9, 1, 300, {}, {{1, 1, 5}}), 0},
      {"A has a reward B lacks", result(9, 1, 300, {}, {{1, 1, 5}, {3, 3, 1}}), -1},
      {"winners differ", result(9, 2, 300, {}, {{1, 1, 5}, {2, 2, 6}}), -1},
      {"ids differ", result(10, 1, 300, {}, {{1, 1, 5}, {2, 2, 6}}), -1},
      {"A unreadable", Bytes{0xFF, 0xFF}, -1},
  };
  for (const auto& c : cases) {
    int64_t id = 0, own[100] = {}, other[100] = {};
    int32_t winner = 0, time = 0;
    // A non-null marker, so the checks below can see whether the call set the pointer to null.
    battle_reward* rewards = reinterpret_cast<battle_reward*>(1);
    int got = battlefield_post_check(c.a.data(), static_cast<int32_t>(c.a.size()), base.data(),
                                     static_cast<int32_t>(base.size()), &id, &winner, &time, &rewards, own,
                                     100, other, 100);
    EXPECT_EQ(got, c.expect) << c.what;
    // When the ids differ or A cannot be read, rewards is nulled and the other outputs stay unset;
    // otherwise they are filled from B, even where the verdict is -1.
    if (std::string(c.what) == "ids differ" || std::string(c.what) == "A unreadable") {
      EXPECT_EQ(rewards, nullptr) << c.what;
      EXPECT_EQ(id, 0) << c.what;
    } else {
      EXPECT_EQ(id, 9) << c.what;
      EXPECT_EQ(winner, 1) << c.what;
      // 300 ticks read as 5 s, as 600 ticks read as 10 above.
      EXPECT_EQ(time, 5) << c.what;
      // own[0] comes from B's role at slot 0 and other[0] from its role at slot 100, not from A.
      EXPECT_EQ(own[0], 10) << c.what;
      EXPECT_EQ(other[0], 20) << c.what;
      ASSERT_NE(rewards, nullptr) << c.what;
      battle_reward_list_free(rewards);
    }
  }
  // Without A: B is read and handed out.
  int32_t winner = 0;
  // Without A the call reads B and fills only the outputs it is given, here the winner.
  EXPECT_EQ(battlefield_post_check(nullptr, 0, base.data(), static_cast<int32_t>(base.size()), nullptr, &winner,
                                   nullptr, nullptr, nullptr, 0, nullptr, 0),
            0);
  EXPECT_EQ(winner, 1);
  // B unreadable.
  const unsigned char junk[] = {0xFF};
  // An unreadable B fails with -1 even though A is well formed.
  EXPECT_EQ(battlefield_post_check(base.data(), static_cast<int32_t>(base.size()), junk, 1, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, 0, nullptr, 0),
            -1);
}

}  // namespace

namespace {

// Setups with hostile values, as a damaged or forged message may carry them (several were found
// by fuzzing). Each is decoded into a fresh battle, which then runs for a while: nothing may
// overflow, and what a setup of ordinary values gives stays as it was.
struct HostileSetup {
  // Label for SCOPED_TRACE, so a failure names its setup.
  const char* what;
  // Writes the hostile fields into an empty "Battlefield" message.
  void (*write)(pbwire::Writer& w);
  int32_t decoded;               // what battlefield_decode answers
  void (*check)(battlefield& bf);  // after decoding, before the start (may be null)
};

// Appends a walking unit with 1000 hit points, speed 200 and range 100, and returns its writer so
// a case can override fields on it.
pbwire::Writer hostileUnit(pbwire::Writer& w, int32_t force) {
  pbwire::Writer r = w.addMessage("roles");
  r.setInt("force", force);
  r.setInt64("hp_value", 1000);
  r.setInt64("hp_value_max", 1000);
  r.setInt("move_speed", 200);
  r.message("attack").setInt("range", 100);
  return r;
}

// Cases that decode to -1 must leave the battle as battlefield_init made it; cases that decode to
// 0 may check positions or values before the run.
const HostileSetup kHostileSetups[] = {
    {"a unit of force 2 refuses the whole setup",
     [](pbwire::Writer& w) {
       hostileUnit(w, 0);
       // A bad unit after a good one refuses the whole setup, so the good unit is not kept either.
       hostileUnit(w, 2);
     },
     -1, nullptr},
    {"a unit of force -1 refuses the whole setup",
     [](pbwire::Writer& w) {
       w.setInt("width", 5000);
       hostileUnit(w, -1);
     },
     -1, nullptr},
    {"a force of 100 on a wide field (fuzz: role_enter overflowed force * width)",
     [](pbwire::Writer& w) {
       // 100 × 41943016 is about 4.19 × 10^9, above INT32_MAX of about 2.15 × 10^9; the setup is
       // refused instead.
       w.setInt("width", 41943016);
       hostileUnit(w, 100);
     },
     -1, nullptr},
    {"battle rewards merged beyond int32 wrap as 32-bit sums (fuzz: the merge overflowed)",
     [](pbwire::Writer& w) {
       // Two rewards of the same type and id merge into one, with their values summed in 32 bits.
       for (int32_t v : {INT32_MAX, 12}) {
         pbwire::Writer rw = w.addMessage("rewards");
         rw.setInt("type", 1);
         rw.setInt("id", 12);
         rw.setInt("value", v);
       }
       hostileUnit(w, 0);
       hostileUnit(w, 1);
     },
     0,
     [](battlefield& bf) {
       ASSERT_NE(bf.rewards, nullptr);
       // INT32_MAX + 12 is 2^31 + 11, which as a 32-bit sum wraps to -2^31 + 11.
       EXPECT_EQ(bf.rewards->value, INT32_MIN + 11);
       EXPECT_EQ(bf.rewards->next, nullptr);
     }},
    {"a walking unit of force 1 on the widest field starts at the end of int32",
     [](pbwire::Writer& w) {
       // On a field INT32_MAX wide, width plus range for the force 1 unit would pass INT32_MAX, so
       // its start is held there.
       w.setInt("width", INT32_MAX);
       hostileUnit(w, 1).message("attack").setInt("range", 500);
       hostileUnit(w, 0);
     },
     0,
     [](battlefield& bf) {
       EXPECT_EQ(battlefield_get_role(&bf, 1)->x, INT32_MAX);
       EXPECT_EQ(battlefield_get_role(&bf, 2)->x, -100);  // ordinary values: -range
     }},
    {"a walking unit of force 0 with the lowest range starts at the end of int32",
     [](pbwire::Writer& w) {
       w.setInt("width", 1000);
       // Force 0 starts at minus its range, and -INT32_MIN does not fit in int32, so the start is
       // held at INT32_MAX instead of wrapping.
       hostileUnit(w, 0).message("attack").setInt("range", INT32_MIN);
       hostileUnit(w, 1);
     },
     0,
     [](battlefield& bf) {
       EXPECT_EQ(battlefield_get_role(&bf, 1)->x, INT32_MAX);
       EXPECT_EQ(battlefield_get_role(&bf, 2)->x, 1100);  // ordinary values: width + range
     }},
    {"the fixed body with the largest scale keeps the largest scale",
     [](pbwire::Writer& w) {
       // The nested appearance sets a body id with the largest scale; the check expects that scale
       // kept and the unit starting at 600.
       pbwire::Writer r = hostileUnit(w, 0);
       pbwire::Writer a = r.message("appearance");
       a.setInt("body_id", 106001);
       a.setInt("body_scale", INT32_MAX);
       hostileUnit(w, 1);
     },
     0,
     [](battlefield& bf) {
       EXPECT_EQ(battlefield_get_role(&bf, 1)->appearance.body_scale, INT32_MAX);
       EXPECT_EQ(battlefield_get_role(&bf, 1)->x, 600);
     }},
    {"melee units on lanes at the ends of int32 line up without overflowing",
     [](pbwire::Writer& w) {
       // Lanes at both ends of int32 and one at 0; this case has no check, so only decoding and
       // the run that follows are exercised.
       hostileUnit(w, 0).setInt("move_y", INT32_MIN);
       hostileUnit(w, 1).setInt("move_y", INT32_MAX);
       hostileUnit(w, 0).setInt("move_y", 0);
     },
     0, nullptr},
};

}  // namespace

// Each case is decoded into a fresh battle of width 1000; a refused battle must be unchanged, an
// accepted one runs the case's check, and both are then started and run.
TEST_F(Codec, HostileSetupValuesNeitherOverflowNorChangeOrdinaryOnes) {
  for (const HostileSetup& c : kHostileSetups) {
    SCOPED_TRACE(c.what);
    auto msg = schema().newMessage("Battlefield");
    pbwire::Writer w(msg.get());
    c.write(w);
    Bytes bytes = w.bytes();
    battlefield bf;
    battlefield_init(&bf, 1000, 9);
    // An ASSERT here stops the whole loop at the first case whose verdict differs.
    ASSERT_EQ(battlefield_decode(&bf, bytes.data(), static_cast<int32_t>(bytes.size())), c.decoded);
    if (c.decoded != 0) {
      // Refused: the battle is as it was.
      EXPECT_EQ(bf.width, 1000);
      EXPECT_EQ(bf.alive[0] + bf.alive[1], 0);
      EXPECT_EQ(bf.rewards, nullptr);
    } else if (c.check) {
      c.check(bf);
    }
    battlefield_start(&bf);
    // Up to 300 frames of 1/60 s, five seconds of battle, stopping early once update returns
    // non-zero.
    for (int t = 0; t < 300 && !battlefield_update(&bf, 1.0f / 60.0f); ++t) {
    }
    // Released in every case, refused ones included, since battlefield_init ran for each.
    battlefield_release(&bf);
  }
}
