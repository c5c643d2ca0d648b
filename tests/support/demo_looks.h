#pragma once
// A unit look of the demo art (body, weapon, mount), for the tests and benchmarks that dress the
// runner's battles in it.
#include <cstdio>

#include "battlefield/battle_types.h"

struct DemoLook {
    int body;
    int weapon;
    const char* weaponType;
    int mount;
    const char* mountType;
};

// Gives the appearance the look at full size; its other fields stay as they are.
inline void wearLook(Appearance& a, const DemoLook& look)
{
    a.body_id = look.body;
    a.body_scale = 100;
    a.weapon_id = look.weapon;
    std::snprintf(a.weapon_type, sizeof a.weapon_type, "%s", look.weaponType);
    a.mounts_id = look.mount;
    std::snprintf(a.mounts_type, sizeof a.mounts_type, "%s", look.mountType);
}
