/*
 * Decodes base64 through a 256-entry table, built once, that maps each alphabet character to its
 * 6-bit value. Each valid character adds 6 bits, and a byte is emitted whenever 8 or more are
 * buffered.
 */
#include "base/ccBase64.h"

#include <array>

namespace cocos2d {

namespace {

// -1 for a character outside the alphabet.
const std::array<int, 256>& decodingTable()
{
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t;
        t.fill(-1);
        const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(chars[i])] = i;
        return t;
    }();
    return table;
}

} // namespace

bool decodeBase64(const std::string& in, std::vector<unsigned char>* out)
{
    const std::array<int, 256>& table = decodingTable();
    out->clear();
    out->reserve(in.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0;
    for (char ch : in) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '=') break;
        if (table[c] < 0) continue;
        buffer = (buffer << 6) | unsigned(table[c]);
        bits += 6;
        // Example: "QQ" gives 16 then 16, so buffer is 1040 with 12 bits. Emitting (1040>>4)&0xFF
        // gives 65 and leaves 4 bits, which is under 6, so the result is true.
        if (bits >= 8) {
            bits -= 8;
            out->push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    // A lone last character holds 6 bits: the text was cut short.
    return !out->empty() && bits < 6;
}

} // namespace cocos2d
