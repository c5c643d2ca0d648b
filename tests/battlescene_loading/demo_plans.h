#pragma once
// Plans of king skill presses for the demo battle, and the replay message that carries one: the
// battle core replays its operations at their ticks, as if the player had pressed the buttons.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "battlefield/battlefield.h"
#include "battlefield/role.h"

namespace demoplans {

// One press of a king skill button: when (in ticks), which skill (0 天雷 thunderbolt, 1 回春
// healing, 2 火雨 rain of fire), and the unit it aims at by name (empty for the skills that need
// no target).
struct Press {
    int tick;
    int skill;
    std::string target;
};

// Thunderbolts every 9 s from 3 s on, a rain of fire every 16 s from 5 s on and a healing every
// 13 s from 10 s on; the thunderbolts strike the named units in turn (the last one again and again).
inline std::vector<Press> presses(const std::vector<std::string>& bolts)
{
    std::vector<Press> out;
    for (size_t i = 0; i < 12; ++i) out.push_back({int(180 + 540 * i), 0, bolts[std::min(i, bolts.size() - 1)]});
    for (int i = 0; i < 7; ++i) out.push_back({300 + 960 * i, 2, ""});
    for (int i = 0; i < 9; ++i) out.push_back({600 + 780 * i, 1, ""});
    std::stable_sort(out.begin(), out.end(), [](const Press& a, const Press& b) { return a.tick < b.tick; });
    return out;
}

// The plan that wins: the shaman first, then the archer and the others.
inline std::vector<Press> goodPlan()
{
    return presses({"巫医", "巫医", "周弓", "李刀", "乡勇甲", "乡勇乙", "山魈"});
}

inline void varint(std::string& out, uint64_t v)
{
    do {
        unsigned char b = v & 0x7f;
        v >>= 7;
        out.push_back(static_cast<char>(v ? b | 0x80 : b));
    } while (v);
}

// A "BattlefieldResult" message holding only the operations (field 5: tick 1, index 2, target 3),
// the targets found by name among the units of the decoded setup. Unknown names aim at nothing.
inline std::string replayOf(const std::vector<Press>& plan, const std::vector<role*>& units)
{
    std::string message;
    for (const Press& p : plan) {
        int32_t target = 0;
        for (role* r : units)
            if (!p.target.empty() && p.target == r->name) target = r->id;
        std::string body;
        varint(body, 1 << 3);
        varint(body, uint32_t(p.tick));
        varint(body, 2 << 3);
        varint(body, uint32_t(p.skill));
        if (target) {
            varint(body, 3 << 3);
            varint(body, uint32_t(target));
        }
        varint(message, (5 << 3) | 2);
        varint(message, body.size());
        message += body;
    }
    return message;
}

} // namespace demoplans
