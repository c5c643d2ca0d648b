// Animation timing of units: trigger and total frames per bone and action, read from the
// units' armature files and cached in the battle context.
#pragma once

#include "battle_types.h"

// The bone name of an appearance (one static buffer, overwritten by the next call).
const char* role_bone_from_appearance(const Appearance* appearance);
// Trigger and total frames of an action (20 and 40 when the files do not say); returns 0.
int32_t time_for_bone_action(const char* bone, const char* action, int32_t* outTrigger,
                             int32_t* outTotal);
