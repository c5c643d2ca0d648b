// ETC1 textures, in PKM files and in KTX containers: uploaded as they are where the GL has ETC1,
// decoded in software to RGB888 otherwise.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/CCImageDecoders.h"

namespace cocos2d {
namespace imagecodec {

namespace {

using PF = Texture2D::PixelFormat;

// A PKM header is 16 bytes: the six-byte magic and five 16-bit big-endian fields, which decodePkm
// reads at offsets 6 to 14.
constexpr size_t kPkmHeaderSize = 16;
// The fixed part of a KTX header; every field decodeKtx reads lies inside it, the last (the
// key/value byte count) at offset 60, and the key/value data and the first level follow it.
constexpr size_t kKtxHeaderSize = 64;
// Only this internal format is accepted; any other KTX is refused with its value in the message.
constexpr uint32_t kGLEtc1 = 0x8D64; // GL_ETC1_RGB8_OES
// isKtx compares the first 12 bytes of the file with this identifier.
const unsigned char kKtxIdentifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};

// A row is picked by a sub-block's 3-bit table codeword and a column by a pixel's 2-bit index;
// e.g. codeword 0 with index 3 takes 8 from each channel of the base colour.
const int kModifiers[8][4] = {
    {2, 8, -2, -8},       {5, 17, -5, -17},     {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60},   {24, 80, -24, -80},   {33, 106, -33, -106}, {47, 183, -47, -183},
};

// Keeps base plus modifier inside a byte: 250 + 17 gives 255 and 5 - 8 gives 0.
unsigned char clampByte(int v) { return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v); }

// One 4 x 4 block into `out` (RGB, 4 pixels a row).
void decodeBlock(const unsigned char* b, unsigned char out[48])
{
    // Both words are read big-endian: the first holds the base colours, the two codewords and the
    // differential and flip bits, the second the pixel indices.
    const uint32_t high = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    const uint32_t low = (uint32_t(b[4]) << 24) | (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | b[7];
    const bool differential = (high >> 1) & 1;
    const bool flipped = high & 1;
    int base[2][3];
    for (int c = 0; c < 3; ++c) {
        const int shift = 24 - 8 * c; // red in the top byte, then green, then blue
        if (differential) {
            // Differential mode: each channel is a 5-bit base plus a 3-bit signed delta for the
            // second sub-block; a delta field of 5 becomes -3, and the sum wraps within 5 bits.
            const int first = int((high >> (shift + 3)) & 0x1F);
            int delta = int((high >> shift) & 0x7);
            if (delta >= 4) delta -= 8;
            const int second = (first + delta) & 0x1F;
            // Widens 5 bits to 8 by repeating the top bits: 31 becomes 248 | 7 = 255, and 16
            // becomes 128 | 4 = 132.
            base[0][c] = (first << 3) | (first >> 2);
            base[1][c] = (second << 3) | (second >> 2);
        } else {
            const int first = int((high >> (shift + 4)) & 0xF);
            const int second = int((high >> shift) & 0xF);
            // Individual mode: two 4-bit colours per channel, widened by times 17 so that 15 gives
            // 255.
            base[0][c] = first * 17;
            base[1][c] = second * 17;
        }
    }
    // The first sub-block's codeword sits in bits 7 to 5 of the first word, the second's in bits 4
    // to 2.
    const int table[2] = {int((high >> 5) & 7), int((high >> 2) & 7)};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            // Indices count down each column while `px` is laid out row by row, so x and y swap
            // roles here.
            const int i = x * 4 + y; // pixel indices run down the columns
            // Unflipped, the sub-blocks are the left and right 2 x 4 halves; flipped, the top and
            // bottom 4 x 2 halves.
            const int sub = flipped ? (y >= 2) : (x >= 2);
            // The index's high bit comes from the upper 16 bits of the second word and its low bit
            // from the lower 16, both at position i.
            const int index = int(((low >> (16 + i)) & 1) << 1 | ((low >> i) & 1));
            const int mod = kModifiers[table[sub]][index];
            unsigned char* px = out + (y * 4 + x) * 3;
            for (int c = 0; c < 3; ++c) px[c] = clampByte(base[sub][c] + mod);
        }
}

// Adds one level of `width` x `height`: the blocks themselves, or their decoded pixels.
void addLevel(const unsigned char* blocks, int width, int height, const GLSupport& gl, DecodedImage* out)
{
    // Levels are appended, so each level starts where the previous one ended.
    const size_t offset = out->data.size();
    if (gl.etc1) {
        // The caller has already checked that this many bytes are present at `blocks`.
        const size_t n = blockBytes(width, height, 8);
        out->data.insert(out->data.end(), blocks, blocks + n);
        out->levels.push_back({offset, n});
    } else {
        // Decoded levels take 3 bytes a pixel of the real size, with no padding to whole blocks.
        const size_t n = size_t(width) * size_t(height) * 3;
        out->data.resize(offset + n);
        decodeEtc1(blocks, width, height, out->data.data() + offset);
        out->levels.push_back({offset, n});
    }
}

} // namespace

void decodeEtc1(const unsigned char* blocks, int width, int height, unsigned char* rgb)
{
    // Blocks cover the image rounded up to four pixels; a 6-pixel-wide image has 2 blocks a row,
    // and only the first two columns of the second one are copied.
    const int across = (width + 3) / 4;
    unsigned char pixels[48];
    for (int by = 0; by < (height + 3) / 4; ++by)
        for (int bx = 0; bx < across; ++bx) {
            decodeBlock(blocks + (size_t(by) * across + bx) * 8, pixels);
            for (int y = 0; y < 4 && by * 4 + y < height; ++y)
                for (int x = 0; x < 4 && bx * 4 + x < width; ++x)
                    memcpy(rgb + (size_t(by * 4 + y) * width + bx * 4 + x) * 3, pixels + (y * 4 + x) * 3, 3);
        }
}

bool isPkm(const unsigned char* data, size_t size)
{
    // Demanding the whole header here lets decodePkm read every field without further length
    // checks.
    return data && size >= kPkmHeaderSize && memcmp(data, "PKM 10", 6) == 0;
}

bool decodePkm(const unsigned char* data, size_t size, const GLSupport& gl, DecodedImage* out)
{
    if (!isPkm(data, size)) return out->fail("not a PKM file (or its header is truncated)");
    // Header: "PKM 10", the type (0: ETC1 without mipmaps), the padded size in blocks of four,
    // then the image's own size; 16-bit big-endian each.
    const unsigned type = readBE16(data + 6);
    const int paddedWidth = readBE16(data + 8);
    const int paddedHeight = readBE16(data + 10);
    const int width = readBE16(data + 12);
    const int height = readBE16(data + 14);
    if (type != 0) return out->fail("PKM type " + std::to_string(type) + " is not ETC1");
    // The padded sizes must be the image sizes rounded up to a multiple of four: a 6 x 5 image
    // needs 8 x 8.
    if (!sizeAllowed(width, height) || paddedWidth < width || paddedHeight < height || paddedWidth - width >= 4
        || paddedHeight - height >= 4 || paddedWidth % 4 != 0 || paddedHeight % 4 != 0)
        return out->fail("PKM size is out of range");
    // isPkm guaranteed at least 16 bytes, so the subtraction cannot wrap; bytes after the blocks
    // are ignored.
    if (size - kPkmHeaderSize < blockBytes(width, height, 8)) return out->fail("PKM data is truncated");
    out->width = width;
    out->height = height;
    // The format follows the same GL check as addLevel, so it matches the stored data.
    out->format = gl.etc1 ? PF::ETC : PF::RGB888;
    addLevel(data + kPkmHeaderSize, width, height, gl, out);
    return true;
}

bool isKtx(const unsigned char* data, size_t size)
{
    return data && size >= sizeof kKtxIdentifier && memcmp(data, kKtxIdentifier, sizeof kKtxIdentifier) == 0;
}

bool decodeKtx(const unsigned char* data, size_t size, const GLSupport& gl, DecodedImage* out)
{
    // The 64-byte check is what keeps the field reads up to offset 60 inside the data.
    if (!isKtx(data, size) || size < kKtxHeaderSize) return out->fail("not a KTX file (or its header is truncated)");
    if (readLE32(data + 12) != 0x04030201) return out->fail("KTX is written big-endian, which is not supported");
    const uint32_t internalFormat = readLE32(data + 28);
    const uint32_t width = readLE32(data + 36);
    const uint32_t height = readLE32(data + 40);
    const uint32_t mipmaps = readLE32(data + 56);
    const uint32_t keyValueBytes = readLE32(data + 60);
    if (internalFormat != kGLEtc1) {
        char buf[100];
        snprintf(buf, sizeof buf, "KTX internal format 0x%04X is not supported (only ETC1)", unsigned(internalFormat));
        return out->fail(buf);
    }
    if (!sizeAllowed(width, height)) return out->fail("KTX size is out of range");
    if (mipmaps > uint32_t(kMaxMipmaps)) return out->fail("KTX has more than 16 mipmap levels");
    // Comparing with the bytes left after the header, rather than adding to an offset, keeps the
    // sum from overflowing.
    if (keyValueBytes > size - kKtxHeaderSize) return out->fail("KTX key/value data is truncated");
    out->width = int(width);
    out->height = int(height);
    out->format = gl.etc1 ? PF::ETC : PF::RGB888;
    // `at` never passes `size` in the loop, so `size - at` never wraps.
    size_t at = kKtxHeaderSize + keyValueBytes;
    int w = int(width), h = int(height);
    // Each level: its byte count, the blocks, padding to four bytes.
    for (uint32_t level = 0; level < std::max<uint32_t>(mipmaps, 1); ++level) {
        // The loop runs max(mipmaps, 1) times, so a count of 0 still reads the full-size level;
        // each level needs its 4-byte count first.
        if (size - at < 4) return out->fail("KTX data ends before mipmap level " + std::to_string(level));
        const uint32_t bytes = readLE32(data + at);
        at += 4;
        const size_t need = blockBytes(w, h, 8);
        // The stated count may exceed the level's block bytes but not fall short; only `need`
        // bytes are used.
        if (bytes < need || size - at < need)
            return out->fail("KTX data ends inside mipmap level " + std::to_string(level) + " (truncated file)");
        addLevel(data + at, w, h, gl, out);
        if (size - at < bytes) break; // the last level may lack its padding
        // The count is rounded up to four: a count of 10 moves on 12 bytes.
        at += (size_t(bytes) + 3) & ~size_t(3);
        // If the padding runs past the end, the next level's check then reports the end.
        if (at > size) at = size;
        // Sizes halve down to 1: 6 x 3, then 3 x 1, then 1 x 1.
        w = std::max(w >> 1, 1);
        h = std::max(h >> 1, 1);
    }
    return true;
}

} // namespace imagecodec
} // namespace cocos2d
