// DirectDraw surfaces with S3TC (DXT1, DXT3, DXT5) blocks: uploaded as they are where the GL has
// S3TC, decoded in software to RGBA8888 (straight alpha) otherwise.
#include <algorithm>
#include <cstring>

#include "platform/CCImageDecoders.h"

namespace cocos2d {
namespace imagecodec {

namespace {

using PF = Texture2D::PixelFormat;

// decodeDds reads fields up to offset 84 and takes the first level right after these bytes.
constexpr size_t kDdsHeaderSize = 128; // "DDS " and the 124-byte surface description

// Packs four characters the way readLE32 reads them from a file, so the bytes "DXT1" compare equal
// to fourCC('D', 'X', 'T', '1').
uint32_t fourCC(char a, char b, char c, char d)
{
    return uint32_t((unsigned char)a) | (uint32_t((unsigned char)b) << 8) | (uint32_t((unsigned char)c) << 16)
           | (uint32_t((unsigned char)d) << 24);
}

// The four colours of a colour block; the fourth is transparent black in DXT1's three-colour mode.
void colourTable(const unsigned char* block, bool dxt1, unsigned char colours[4][4])
{
    // Endpoints are little-endian RGB565; each channel is widened by repeating its top bits, so 31
    // in 5 bits and 63 in 6 bits both become 255.
    const uint16_t c[2] = {readLE16(block), readLE16(block + 2)};
    for (int i = 0; i < 2; ++i) {
        const int r = (c[i] >> 11) & 0x1F, g = (c[i] >> 5) & 0x3F, b = c[i] & 0x1F;
        colours[i][0] = (unsigned char)((r << 3) | (r >> 2));
        colours[i][1] = (unsigned char)((g << 2) | (g >> 4));
        colours[i][2] = (unsigned char)((b << 3) | (b >> 2));
        colours[i][3] = 255;
    }
    // The raw 16-bit endpoints are compared; DXT3 and DXT5 colour blocks always use four colours.
    const bool fourColours = !dxt1 || c[0] > c[1];
    for (int k = 0; k < 3; ++k) {
        if (fourColours) {
            // Colours a third and two thirds of the way: endpoints 255 and 0 give 170 and 85.
            colours[2][k] = (unsigned char)((2 * colours[0][k] + colours[1][k]) / 3);
            colours[3][k] = (unsigned char)((colours[0][k] + 2 * colours[1][k]) / 3);
        } else {
            // Three-colour mode: the midpoint, and index 3 becomes transparent black once alpha 0
            // is set below.
            colours[2][k] = (unsigned char)((colours[0][k] + colours[1][k]) / 2);
            colours[3][k] = 0;
        }
    }
    colours[2][3] = 255;
    colours[3][3] = fourColours ? 255 : 0;
}

void decodeBlock(const unsigned char* block, S3TC kind, unsigned char out[64])
{
    // In DXT3 and DXT5 the colour block follows 8 bytes of alpha.
    const unsigned char* colourBlock = kind == S3TC::DXT1 ? block : block + 8;
    unsigned char colours[4][4];
    colourTable(colourBlock, kind == S3TC::DXT1, colours);
    const uint32_t indices = readLE32(colourBlock + 4);
    // Two index bits a pixel, pixel 0 in the lowest bits; pixels run row by row, four a row.
    for (int i = 0; i < 16; ++i) memcpy(out + i * 4, colours[(indices >> (2 * i)) & 3], 4);
    if (kind == S3TC::DXT3) {
        for (int i = 0; i < 16; ++i) {
            // DXT3 alpha: 4 bits a pixel, low nibble first, widened by times 17.
            const int nibble = (block[i / 2] >> ((i & 1) * 4)) & 0xF;
            out[i * 4 + 3] = (unsigned char)(nibble * 17);
        }
    } else if (kind == S3TC::DXT5) {
        const int a0 = block[0], a1 = block[1];
        int alphas[8] = {a0, a1};
        // With a0 > a1 six values are interpolated (a0 = 255, a1 = 0 gives 218 at index 2);
        // otherwise four are, and indices 6 and 7 mean 0 and 255.
        if (a0 > a1) {
            for (int i = 1; i < 7; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        } else {
            for (int i = 1; i < 5; ++i) alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
            alphas[6] = 0;
            alphas[7] = 255;
        }
        uint64_t bits = 0;
        // The sixteen 3-bit alpha indices fill 48 bits from bytes 2 to 7, little-endian.
        for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i) out[i * 4 + 3] = (unsigned char)alphas[(bits >> (3 * i)) & 7];
    }
}

} // namespace

void decodeS3tc(const unsigned char* blocks, int width, int height, S3TC kind, unsigned char* rgba)
{
    // DXT1 blocks are 8 bytes; DXT3 and DXT5 carry 8 more for alpha.
    const size_t blockSize = kind == S3TC::DXT1 ? 8 : 16;
    const int across = (width + 3) / 4;
    unsigned char pixels[64];
    for (int by = 0; by < (height + 3) / 4; ++by)
        for (int bx = 0; bx < across; ++bx) {
            decodeBlock(blocks + (size_t(by) * across + bx) * blockSize, kind, pixels);
            // Only pixels inside the image are copied: a 5 x 5 image uses 2 x 2 blocks and keeps
            // one column or row of the outer ones.
            for (int y = 0; y < 4 && by * 4 + y < height; ++y)
                for (int x = 0; x < 4 && bx * 4 + x < width; ++x)
                    memcpy(rgba + (size_t(by * 4 + y) * width + bx * 4 + x) * 4, pixels + (y * 4 + x) * 4, 4);
        }
}

bool isDds(const unsigned char* data, size_t size)
{
    return data && size >= 4 && memcmp(data, "DDS ", 4) == 0;
}

bool decodeDds(const unsigned char* data, size_t size, const GLSupport& gl, DecodedImage* out)
{
    if (!isDds(data, size) || size < kDdsHeaderSize) return out->fail("not a DDS file (or its header is truncated)");
    // Height at 12, width at 16, mipmap count at 28 and compression code at 84, all little-endian
    // inside the 128-byte header checked above.
    const uint32_t height = readLE32(data + 12);
    const uint32_t width = readLE32(data + 16);
    const uint32_t mipmaps = readLE32(data + 28);
    const uint32_t code = readLE32(data + 84);
    S3TC kind;
    PF compressed;
    if (code == fourCC('D', 'X', 'T', '1')) {
        kind = S3TC::DXT1;
        compressed = PF::S3TC_DXT1;
    } else if (code == fourCC('D', 'X', 'T', '3')) {
        kind = S3TC::DXT3;
        compressed = PF::S3TC_DXT3;
    } else if (code == fourCC('D', 'X', 'T', '5')) {
        kind = S3TC::DXT5;
        compressed = PF::S3TC_DXT5;
    } else {
        return out->fail("DDS holds no DXT1, DXT3 or DXT5 blocks");
    }
    if (!sizeAllowed(width, height)) return out->fail("DDS size is out of range");
    if (mipmaps > uint32_t(kMaxMipmaps)) return out->fail("DDS has more than 16 mipmap levels");
    out->width = int(width);
    out->height = int(height);
    // The format follows the same GL check as the loop, so it matches the stored blocks or decoded
    // pixels.
    out->format = gl.s3tc ? compressed : PF::RGBA8888;
    const size_t blockSize = kind == S3TC::DXT1 ? 8 : 16;
    size_t at = kDdsHeaderSize;
    int w = int(width), h = int(height);
    // A count of 0 means the file has its full-size level only.
    for (uint32_t level = 0; level < std::max<uint32_t>(mipmaps, 1); ++level) {
        // `at` grows only by bytes just checked, so it stays within `size` and the subtraction
        // cannot wrap.
        const size_t need = blockBytes(w, h, blockSize);
        if (size - at < need)
            return out->fail("DDS data ends inside mipmap level " + std::to_string(level) + " (truncated file)");
        const size_t offset = out->data.size();
        if (gl.s3tc) {
            out->data.insert(out->data.end(), data + at, data + at + need);
            out->levels.push_back({offset, need});
        } else {
            // Decoded levels take 4 bytes a pixel of the level's own size, not rounded up to
            // blocks.
            const size_t n = size_t(w) * size_t(h) * 4;
            out->data.resize(offset + n);
            decodeS3tc(data + at, w, h, kind, out->data.data() + offset);
            out->levels.push_back({offset, n});
        }
        at += need;
        // Stops after the 1 x 1 level even when the file counts more levels.
        if (w == 1 && h == 1) break;
        // Sizes halve down to 1: 8 x 2, then 4 x 1, 2 x 1 and 1 x 1.
        w = std::max(w >> 1, 1);
        h = std::max(h >> 1, 1);
    }
    return true;
}

} // namespace imagecodec
} // namespace cocos2d
