// Random looks for heroes and soldiers: three draws from the caller's generator (body, weapon,
// mount, in that order), mapped to 0..99999.
#include "appearance.h"

#include <cstdio>
#include <cstring>

#include "random.h"

namespace {

// Each draw asks for a value below this. A table index is then the value modulo the table's size:
// for example, 12345 picks hero body 12345 % 72 = 33.
constexpr uint32_t kDrawRange = 100000;

const int32_t kHeroBodies[] = {
    101001, 101002, 101003, 101004, 101005, 101006, 101007, 101008, 101009, 101010, 101011, 101012,
    101013, 101015, 101020, 101021, 101022, 101023, 101024, 101025, 102001, 102002, 102003, 102004,
    102005, 102006, 102007, 102008, 102009, 102012, 102020, 103001, 103002, 103003, 103004, 103006,
    103007, 103008, 103010, 103011, 103016, 103023, 104001, 104002, 104003, 104004, 104005, 104006,
    104009, 104010, 104011, 104012, 104013, 104014, 104015, 104016, 104017, 104018, 104020, 104021,
    104022, 104023, 104024, 104025, 104026, 104028, 104029, 104031, 104032, 104033, 104036, 104037,
};
// The asserted size must match the literal 72 in randomAppearance, and likewise 12 for the soldier
// table.
static_assert(sizeof kHeroBodies / sizeof kHeroBodies[0] == 72, "72 hero bodies");

const int32_t kSoldierBodies[] = {105001, 105002, 105011, 105012, 105013, 105014,
                                  105101, 105102, 105111, 105112, 105113, 105114};
static_assert(sizeof kSoldierBodies / sizeof kSoldierBodies[0] == 12, "12 soldier bodies");

struct Piece {
  const char* type;  // empty: none
  int32_t id;
};

// Weapon entry i (0..99): ten blocks of equal type, ids counting up within each block.
Piece weaponEntry(uint32_t i) {
  if (i < 20) return {"shuangshou", static_cast<int32_t>(1102001 + i)};
  if (i < 40) return {"gongjian", static_cast<int32_t>(1103001 + (i - 20))};
  if (i < 60) return {"faqiu", static_cast<int32_t>(1104001 + (i - 40))};
  // All twenty empty-hand entries carry id 0.
  if (i < 80) return {"kongshou", 0};
  return {"changbing", static_cast<int32_t>(1101001 + (i - 80))};
}

// Mount entry i (0..28).
Piece mountEntry(uint32_t i) {
  // Nine of the 29 entries give no mount: an empty type text and id 0.
  if (i < 9) return {"", 0};
  if (i < 19) return {"horse", static_cast<int32_t>(1201001 + (i - 9))};
  return {"cat", static_cast<int32_t>(1202001 + (i - 19))};
}

void setText(char (&to)[APPEARANCE_TEXT_LEN], const char* text) {
  // Longer texts are cut to 31 characters plus the NUL. Here sizeof gives the array's size through
  // the reference.
  std::snprintf(to, sizeof to, "%s", text);
}

}  // namespace

Appearance* randomAppearance(wellrng512a_state* rng, Appearance* out, int32_t kind) {
  // Every kind takes exactly three draws, so the generator advances by the same amount for heroes
  // and soldiers.
  uint32_t r = wellrng_draw(rng, kDrawRange);
  if (kind == 1) {
    out->body_id = kHeroBodies[r % 72];
    out->body_scale = 150;
  } else {
    out->body_id = kSoldierBodies[r % 12];
    out->body_scale = 100;
  }

  r = wellrng_draw(rng, kDrawRange);
  Piece weapon = weaponEntry(r % 100);
  out->weapon_id = weapon.id;
  setText(out->weapon_type, weapon.type);

  r = wellrng_draw(rng, kDrawRange);
  // For example, i = 20 gives a cat with id 1202002.
  uint32_t i = r % 29;
  Piece mount = mountEntry(i);
  out->mounts_id = mount.id;
  setText(out->mounts_type, mount.type);
  // A cat is always ridden with the fire orb.
  if (i >= 9 && std::strcmp(mount.type, "cat") == 0) {
    // The drawn weapon is replaced, but its draw has already been consumed.
    out->weapon_id = 1104016;
    setText(out->weapon_type, "faqiu");
  }
  return out;
}
