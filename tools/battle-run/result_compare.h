// Compares two "BattlefieldResult" messages field by field: the whole message, not only what the
// battle core's post-check looks at (battle id, winner, rewards by type and id).
#pragma once

#include <string>

#include "battle_run.h"

namespace battlerun {

struct ResultComparison {
  bool readable = true;  // false: one of the two is not a result message (why says which)
  bool same = true;
  // The first field that differs, as a path such as "time" or "roles[3].left", and its value in
  // each message; or, when !readable, the reason.
  std::string field, expected, actual, why;
};

// Every field of the schema in its declared order, repeated fields element by element and then by
// their length. An absent field reads as its default; 64-bit integers show their
// sign-and-magnitude value. Needs the hooks installed (the schema is read from the data folder).
ResultComparison compareResults(const Bytes& expected, const Bytes& actual);

}  // namespace battlerun
