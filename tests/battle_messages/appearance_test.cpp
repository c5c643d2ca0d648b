/*
 * These tests check that randomAppearance takes exactly three generator draws per call and gives
 * the same look for the same seed. A second generator seeded alike repeats those three draws: the
 * first picks the body, the second modulo 100 picks the weapon, and the third modulo 29 picks the
 * mount. A cat mount overrides the weapon. The kind argument picks the hero or soldier body table
 * and its scale.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "appearance.h"
#include "random.h"

namespace {

// The soldier bodies are indexed by the body draw modulo 12.
const std::vector<int32_t> kSoldiers = {105001, 105002, 105011, 105012, 105013, 105014,
                                        105101, 105102, 105111, 105112, 105113, 105114};

// The hero bodies, written as the ranges they come in.
std::vector<int32_t> heroBodies() {
  // The hero ranges expand to 72 ids, which are indexed by the body draw modulo 72.
  const std::pair<int32_t, int32_t> ranges[] = {
      {101001, 101013}, {101015, 101015}, {101020, 101025}, {102001, 102009}, {102012, 102012},
      {102020, 102020}, {103001, 103004}, {103006, 103008}, {103010, 103011}, {103016, 103016},
      {103023, 103023}, {104001, 104006}, {104009, 104018}, {104020, 104026}, {104028, 104029},
      {104031, 104033}, {104036, 104037}};
  std::vector<int32_t> out;
  for (auto r : ranges)
    for (int32_t b = r.first; b <= r.second; ++b) out.push_back(b);
  return out;
}

TEST(RandomAppearance, TakesExactlyThreeDrawsAndRepeatsWithTheSeed) {
  wellrng512a_state a, b;
  WELLRNG512a_seed(&a, 77);
  WELLRNG512a_seed(&b, 77);
  for (int i = 0; i < 50; ++i) {
    Appearance x{}, y{};
    randomAppearance(&a, &x, 1);
    randomAppearance(&b, &y, 1);
    EXPECT_EQ(a.count, 3u * (i + 1));
    EXPECT_EQ(x.body_id, y.body_id);
    EXPECT_EQ(x.weapon_id, y.weapon_id);
    EXPECT_EQ(x.mounts_id, y.mounts_id);
    EXPECT_STREQ(x.weapon_type, y.weapon_type);
  }
}

// The kinds alternate between 2 and 1, and flag and quality must come through unchanged. Mount
// draws 0 to 8 give no mount, 9 to 18 a horse and 19 to 28 a cat with a fixed faqiu weapon. Weapon
// draws come in bands of 20. For example, 45 falls in the faqiu band and gives 1104001 + 5 =
// 1104006. All three sightings must occur within 400 calls.
TEST(RandomAppearance, FollowsTheTablesFromTheDraws) {
  wellrng512a_state rng, mirror;
  WELLRNG512a_seed(&rng, 2024);
  WELLRNG512a_seed(&mirror, 2024);
  const std::vector<int32_t> heroes = heroBodies();
  ASSERT_EQ(heroes.size(), 72u);
  bool sawCat = false, sawBare = false, sawHorse = false;
  for (int i = 0; i < 400; ++i) {
    const int kind = i % 2 ? 1 : 2;
    Appearance look{};
    look.flag = 11;
    look.quality = 12;
    randomAppearance(&rng, &look, kind);
    const uint32_t body = wellrng_draw(&mirror, 100000);
    const uint32_t weapon = wellrng_draw(&mirror, 100000) % 100;
    const uint32_t mount = wellrng_draw(&mirror, 100000) % 29;
    EXPECT_EQ(look.flag, 11);
    EXPECT_EQ(look.quality, 12);
    if (kind == 1) {
      EXPECT_EQ(look.body_scale, 150);
      EXPECT_EQ(look.body_id, heroes[body % 72]);
    } else {
      EXPECT_EQ(look.body_scale, 100);
      EXPECT_EQ(look.body_id, kSoldiers[body % 12]);
    }
    if (mount < 9) {
      EXPECT_EQ(look.mounts_id, 0);
      EXPECT_STREQ(look.mounts_type, "");
    } else if (mount < 19) {
      sawHorse = true;
      EXPECT_EQ(look.mounts_id, static_cast<int32_t>(1201001 + mount - 9));
      EXPECT_STREQ(look.mounts_type, "horse");
    } else {
      sawCat = true;
      EXPECT_EQ(look.mounts_id, static_cast<int32_t>(1202001 + mount - 19));
      EXPECT_STREQ(look.mounts_type, "cat");
      EXPECT_EQ(look.weapon_id, 1104016);  // a cat rider always holds the fire orb
      EXPECT_STREQ(look.weapon_type, "faqiu");
      continue;
    }
    if (weapon >= 60 && weapon < 80) {
      sawBare = true;
      EXPECT_EQ(look.weapon_id, 0);
      EXPECT_STREQ(look.weapon_type, "kongshou");
    } else if (weapon < 20) {
      EXPECT_EQ(look.weapon_id, static_cast<int32_t>(1102001 + weapon));
      EXPECT_STREQ(look.weapon_type, "shuangshou");
    } else if (weapon < 40) {
      EXPECT_EQ(look.weapon_id, static_cast<int32_t>(1103001 + weapon - 20));
      EXPECT_STREQ(look.weapon_type, "gongjian");
    } else if (weapon < 60) {
      EXPECT_EQ(look.weapon_id, static_cast<int32_t>(1104001 + weapon - 40));
      EXPECT_STREQ(look.weapon_type, "faqiu");
    } else {
      EXPECT_EQ(look.weapon_id, static_cast<int32_t>(1101001 + weapon - 80));
      EXPECT_STREQ(look.weapon_type, "changbing");
    }
  }
  EXPECT_TRUE(sawCat && sawBare && sawHorse);
}

}  // namespace
