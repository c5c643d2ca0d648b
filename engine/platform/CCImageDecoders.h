#pragma once
// The decoders behind Image, one file each (PVR, ETC1 in PKM and KTX, S3TC in DDS, TGA, TIFF,
// WebP). Each reads untrusted bytes: every length and offset is checked against the data before
// it is used, and a refusal says why in `error`.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "renderer/CCTexture2D.h"

namespace cocos2d {
namespace imagecodec {

// The largest side and the most pixels an image may have (a 8192 x 8192 texture at most).
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t(8192) * 8192;
// Mipmap levels kept at most.
constexpr int kMaxMipmaps = 16;

inline bool sizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// What the GL can take as it is; the rest is decoded in software or refused.
struct GLSupport {
    bool pvrtc = false;
    bool etc1 = false;
    bool s3tc = false;
};
GLSupport currentGLSupport();

struct Level {
    size_t offset;
    size_t length;
};

// A decoded file: the pixels (or compressed blocks) of every mipmap level back to back, rows from
// the top, in `format`.
struct DecodedImage {
    std::vector<unsigned char> data;
    std::vector<Level> levels;
    int width = 0;
    int height = 0;
    Texture2D::PixelFormat format = Texture2D::PixelFormat::NONE;
    // Whether the colours carry premultiplied alpha, and whether the file says so at all (a
    // PVR v2 file cannot tell; the texture then follows Texture2D::PVRImagesHavePremultipliedAlpha).
    bool premultiplied = false;
    bool premultipliedKnown = true;
    std::string error;

    bool fail(std::string why)
    {
        error = std::move(why);
        return false;
    }
};

bool isPvr(const unsigned char* data, size_t size);
bool isPkm(const unsigned char* data, size_t size);
bool isKtx(const unsigned char* data, size_t size);
bool isDds(const unsigned char* data, size_t size);
bool isTiff(const unsigned char* data, size_t size);
bool isWebp(const unsigned char* data, size_t size);

bool decodePvr(const unsigned char* data, size_t size, const GLSupport& gl, DecodedImage* out);
bool decodePkm(const unsigned char* data, size_t size, const GLSupport& gl, DecodedImage* out);
bool decodeKtx(const unsigned char* data, size_t size, const GLSupport& gl, DecodedImage* out);
bool decodeDds(const unsigned char* data, size_t size, const GLSupport& gl, DecodedImage* out);
// TGA has no signature: any bytes are tried, and those that are no sensible TGA are refused.
bool decodeTga(const unsigned char* data, size_t size, DecodedImage* out);
bool decodeTiff(const unsigned char* data, size_t size, DecodedImage* out);
bool decodeWebp(const unsigned char* data, size_t size, DecodedImage* out);

// Software block decoders. `blocks` holds ceil(w/4) x ceil(h/4) blocks; the caller has checked
// its length. Output rows from the top, tightly packed.
void decodeEtc1(const unsigned char* blocks, int width, int height, unsigned char* rgb);
enum class S3TC { DXT1, DXT3, DXT5 };
void decodeS3tc(const unsigned char* blocks, int width, int height, S3TC kind, unsigned char* rgba);

// Premultiplies 8-bit RGBA in place, rounding as PNG images are premultiplied.
inline void premultiplyRGBA(unsigned char* p, size_t length)
{
    for (size_t i = 0; i + 3 < length; i += 4) {
        const unsigned a = p[i + 3];
        for (int c = 0; c < 3; ++c) p[i + c] = (unsigned char)((p[i + c] * a + 127) / 255);
    }
}

// Bytes of a compressed level of 4 x 4 blocks.
inline size_t blockBytes(int width, int height, size_t bytesPerBlock)
{
    return size_t((width + 3) / 4) * size_t((height + 3) / 4) * bytesPerBlock;
}

inline uint32_t readLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t readLE16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint16_t readBE16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }

} // namespace imagecodec
} // namespace cocos2d
