// Random hero and soldier looks, from a generator the caller owns.
#pragma once

#include "battle_types.h"

// kind 1: a hero look; otherwise a soldier look. Three draws. Returns out.
Appearance* randomAppearance(wellrng512a_state* rng, Appearance* out, int32_t kind);
