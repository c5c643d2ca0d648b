// Reader of the binary JSON form of data files (a key table, then one value).
#pragma once

#include <cstddef>
#include <cstdint>

// A cursor over a binary JSON buffer; the walker of the animation timing uses it.
struct bjson_reader {
    const unsigned char* data;
    size_t size;
    size_t pos;
    const char* keys[256];
    uint8_t key_count;
    int error;                // set when a read went past the end
};

// Reads the key table; returns 0, or -1 when the buffer is too short.
int bjson_open(bjson_reader* r, const unsigned char* data, size_t size);
