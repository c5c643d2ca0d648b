/*
 * Seeds and advances a 16-word WELL512a state, writing a trace line for each seed and each draw,
 * and scales raw 32-bit draws down to 0..n-1.
 */
#include "random.h"

#include "trace.h"

void WELLRNG512a_seed(wellrng512a_state* st, uint32_t seed) {
    _debug_record("WELLRNG512a_seed %u", seed);
    st->index = 0;
    st->state[0] = seed;
    for (uint32_t j = 1; j < 16; ++j) {
        uint32_t prev = st->state[j - 1];
        st->state[j] = j + 1812433253u * (prev ^ (prev >> 30));
    }
    st->count = 0;
}

uint32_t WELLRNG512a(wellrng512a_state* st) {
    uint32_t* s = st->state;
    uint32_t i = st->index & 15u;
    uint32_t a = s[i];
    uint32_t t = s[(i + 13) & 15u];
    uint32_t b = a ^ t ^ (a << 16) ^ (t << 15);
    uint32_t e = s[(i + 9) & 15u];
    e = e ^ (e >> 11);
    a = b ^ e;
    s[i] = a;
    uint32_t d = a ^ ((a << 5) & 0xDA442D20u);
    // The index steps back one word, (i + 15) mod 16, and that newly written word is the draw.
    i = (i + 15) & 15u;
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (e << 28);
    st->index = i;
    st->count += 1;
    _debug_record("WELLRNG512a %d, %u", static_cast<int>(st->count), s[i]);
    return s[i];
}

uint32_t wellrng_map(uint32_t x, uint32_t n) {
    if (n == 0) return 0;
    double v = static_cast<double>(x) / 4294967295.0 * static_cast<double>(n);
    // Only x = 4294967295 makes v exactly n: with n = 3, v is 3.0 and the modulo turns it into 0.
    return static_cast<uint32_t>(v) % n;
}

uint32_t wellrng_draw(wellrng512a_state* st, uint32_t n) { return wellrng_map(WELLRNG512a(st), n); }
