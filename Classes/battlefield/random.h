// The battle's WELL512a generator. Every random decision of a battle is a draw from the
// battlefield's rng; each seed and draw writes a trace line.
#pragma once

#include "battle_types.h"

void WELLRNG512a_seed(wellrng512a_state* state, uint32_t seed);
uint32_t WELLRNG512a(wellrng512a_state* state);

// Maps a draw to 0..n-1: (uint32)((double)x / 4294967295.0 * n) mod n.
uint32_t wellrng_map(uint32_t x, uint32_t n);
// One draw of state mapped to 0..n-1.
uint32_t wellrng_draw(wellrng512a_state* state, uint32_t n);
