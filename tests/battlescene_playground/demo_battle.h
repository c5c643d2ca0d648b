// A battle that looks like one: the runner's dense battle dressed in the demo art (five unit
// looks with their weapons and banners, the two kings with their banners), for the screenshot
// test and the battle scene benchmark. The skill scripts and their timing come from the battle
// test data, the art from armature_gen's demo tree.
#pragma once

#include <cstdio>
#include <memory>

#include "../support/demo_looks.h"
#include "battle_run.h"
#include "battlefield/battlefield.h"
#include "battlefield/codec.h"

namespace demo_battle {

// The demo's unit looks.
const DemoLook kLooks[] = {
    {101001, 301, "dao", 0, ""},  {101002, 311, "gong", 0, ""},      {101003, 321, "qiang", 0, ""},
    {101004, 322, "qiang", 201001, "ma"}, {101005, 0, "", 0, ""},
};

inline void dress(Appearance& a, const DemoLook& look, int flag)
{
    wearLook(a, look);
    a.flag = flag;
}

// The setup of a dense battle of `units` units in the demo's looks. Needs a hook table that can
// read the schema and the timing files (the runner's, or the presentation's over both trees).
inline battlerun::Bytes setup(int units, uint32_t seed, int64_t id, int64_t hpScale = 1)
{
    battlerun::Bytes dense = battlerun::buildDenseSetup(units, seed, id, hpScale);
    auto bf = std::make_unique<battlefield>();
    battlefield_init(bf.get(), 1000, 0);
    if (battlefield_decode(bf.get(), dense.data(), static_cast<int32_t>(dense.size())) != 0) {
        battlefield_release(bf.get());
        return {};
    }
    int i = 0;
    for (role* r = battlefield_next_role(bf.get(), nullptr); r; r = battlefield_next_role(bf.get(), r), ++i)
        dress(r->appearance, kLooks[i % 5], r->force == 0 ? 401 : 402);
    dress(bf->king_appearance[0], {105901, 0, "", 0, ""}, 0);
    dress(bf->king_appearance[1], {105902, 0, "", 0, ""}, 0);
    std::snprintf(bf->king_names[0], sizeof bf->king_names[0], "%s", "Arvel");
    std::snprintf(bf->king_names[1], sizeof bf->king_names[1], "%s", "Morwen");
    bf->king_flags[0] = KingFlag{1, 1, 1, 1, 1, 1, 1};
    bf->king_flags[1] = KingFlag{2, 1, 2, 1, 1, 1, 1};
    std::snprintf(bf->name, sizeof bf->name, "%s", "Frontier");
    battlerun::Bytes out = battlefield_encode_bytes(bf.get());
    battlefield_release(bf.get());
    return out;
}

}  // namespace demo_battle
