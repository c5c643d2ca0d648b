#pragma once
// Unit looks for figure tests and benchmarks: a body at its natural size with a weapon, mount,
// banner and quality.
#include <cstdio>

#include "battlefield/battle_types.h"

// A unit look with the given body, weapon and mount.
inline Appearance look(int body, const char* weaponType = "", int weaponId = 0, const char* mountType = "",
                       int mountId = 0, int flag = 0, int quality = 0)
{
    Appearance a{};
    a.body_id = body;
    a.body_scale = 100;
    a.weapon_id = weaponId;
    std::snprintf(a.weapon_type, sizeof a.weapon_type, "%s", weaponType);
    a.mounts_id = mountId;
    std::snprintf(a.mounts_type, sizeof a.mounts_type, "%s", mountType);
    a.flag = flag;
    a.quality = quality;
    return a;
}
