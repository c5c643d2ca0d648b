// PowerVR texture files, versions 2 and 3: the uncompressed pixel formats the engine knows, and
// PVRTC where the GL takes it. Data stays in its own format (a 16-bit file stays 16-bit).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/CCImageDecoders.h"

namespace cocos2d {
namespace imagecodec {

namespace {

using PF = Texture2D::PixelFormat;

// Both versions' magic and fields lie within the first 52 bytes, which isPvr and decodePvr demand
// before reading any.
constexpr size_t kHeaderSize = 52; // both versions
constexpr uint32_t kV3Version = 0x03525650; // "PVR\3" read little-endian
// decodeV3 takes premultiplied alpha from this bit of the flags word at offset 4.
constexpr uint32_t kV3FlagPremultiplied = 1u << 1;

// Maps a file's format code to the engine's pixel format; codes are compared whole, 64 bits in
// version 3 and one byte in version 2.
struct FormatEntry {
    uint64_t code;
    PF format;
};

// Version 2 keeps its format in the low byte of the flags.
const FormatEntry kV2Formats[] = {
    {0x10, PF::RGBA4444}, {0x11, PF::RGB5A1}, {0x12, PF::RGBA8888}, {0x13, PF::RGB565},
    {0x15, PF::RGB888},   {0x16, PF::I8},     {0x17, PF::AI88},     {0x18, PF::PVRTC2A},
    {0x19, PF::PVRTC4A},  {0x1A, PF::BGRA8888}, {0x1B, PF::A8},
};

// Version 3 names channels and their bits: "rgba" then 8,8,8,8 and so on.
const FormatEntry kV3Formats[] = {
    {0, PF::PVRTC2},
    {1, PF::PVRTC2A},
    {2, PF::PVRTC4},
    {3, PF::PVRTC4A},
    {0x0808080861726762ULL, PF::BGRA8888},
    {0x0808080861626772ULL, PF::RGBA8888},
    {0x0404040461626772ULL, PF::RGBA4444},
    {0x0105050561626772ULL, PF::RGB5A1},
    {0x0005060500626772ULL, PF::RGB565},
    {0x0008080800626772ULL, PF::RGB888},
    {0x0000000800000061ULL, PF::A8},
    {0x000000080000006cULL, PF::I8},
    {0x000008080000616cULL, PF::AI88},
};

bool isPvrtc(PF f) { return f == PF::PVRTC2 || f == PF::PVRTC2A || f == PF::PVRTC4 || f == PF::PVRTC4A; }

// Linear search; the first match wins and `*out` is left unwritten on a miss.
bool lookUp(const FormatEntry* table, size_t count, uint64_t code, PF* out)
{
    for (size_t i = 0; i < count; ++i)
        if (table[i].code == code) {
            *out = table[i].format;
            return true;
        }
    return false;
}

// Bytes of one level. PVRTC counts at least 2 x 2 blocks of 8 x 4 (2 bpp) or 4 x 4 (4 bpp) pixels.
size_t levelBytes(PF format, int width, int height)
{
    // PVRTC sizes round down to whole blocks and never go below 2 x 2 blocks of 8 bytes: a 16 x 16
    // two-bit level takes 2 x 4 x 8 = 64 bytes, and a 1 x 1 level still 32.
    if (format == PF::PVRTC2 || format == PF::PVRTC2A)
        return size_t(std::max(width / 8, 2)) * size_t(std::max(height / 4, 2)) * 8;
    if (format == PF::PVRTC4 || format == PF::PVRTC4A)
        return size_t(std::max(width / 4, 2)) * size_t(std::max(height / 4, 2)) * 8;
    // Other formats use the engine's bits per pixel: a 3 x 3 RGB565 level takes 9 x 16 / 8 = 18
    // bytes.
    const unsigned bpp = Texture2D::getPixelFormatInfoMap().at(format).bpp;
    return size_t(width) * size_t(height) * bpp / 8;
}

// Splits the payload into `levels` mipmap levels (or as many as it holds when `levels` is 0).
bool takeLevels(const unsigned char* payload, size_t payloadSize, int levels, DecodedImage* out)
{
    // Needs out->format, width and height set first; offsets count from the payload start, which
    // becomes the start of out->data.
    int width = out->width;
    int height = out->height;
    size_t offset = 0;
    const bool untilEnd = levels == 0;
    for (int i = 0; untilEnd ? offset < payloadSize : i < levels; ++i) {
        // In until-end mode this cap also ends a payload holding many tiny levels.
        if (i >= kMaxMipmaps) return out->fail("PVR has more than 16 mipmap levels");
        const size_t need = levelBytes(out->format, width, height);
        // A payload ending partway through a level is refused.
        if (payloadSize - offset < need)
            return out->fail("PVR data ends inside mipmap level " + std::to_string(i) + " (truncated file)");
        out->levels.push_back({offset, need});
        offset += need;
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }
    // Only the counted levels' bytes are copied; trailing bytes are dropped.
    out->data.assign(payload, payload + offset);
    return true;
}

bool checkFormat(PF format, uint64_t code, const GLSupport& gl, DecodedImage* out)
{
    // Non-PVRTC formats always pass; the format is stored only once accepted.
    if (isPvrtc(format) && !gl.pvrtc) {
        char buf[160];
        snprintf(buf, sizeof buf,
                 "PVR pixel format 0x%llX is PVRTC, which this GL cannot take; re-encode it with an "
                 "uncompressed pixel format",
                 (unsigned long long)code);
        return out->fail(buf);
    }
    out->format = format;
    return true;
}

bool decodeV2(const unsigned char* data, size_t size, const GLSupport& gl, DecodedImage* out)
{
    // Version 2 stores height before width, then the flags and payload length at 16 and 20; the
    // payload starts right after the header.
    const uint32_t height = readLE32(data + 4);
    const uint32_t width = readLE32(data + 8);
    const uint32_t flags = readLE32(data + 16);
    const uint32_t dataLength = readLE32(data + 20);
    const uint32_t code = flags & 0xFF;
    PF format;
    if (!lookUp(kV2Formats, sizeof kV2Formats / sizeof kV2Formats[0], code, &format)) {
        char buf[120];
        snprintf(buf, sizeof buf, "PVR pixel format 0x%02X is not supported; re-encode it with a GL pixel format", unsigned(code));
        return out->fail(buf);
    }
    if (!checkFormat(format, code, gl, out)) return false;
    if (!sizeAllowed(width, height)) return out->fail("PVR size is out of range");
    // Comparing with the bytes after the header avoids overflow; bytes past dataLength are
    // ignored.
    if (dataLength > size - kHeaderSize) return out->fail("PVR data is shorter than its header says (truncated file)");
    // With no payload the until-end split would add no level at all.
    if (dataLength == 0) return out->fail("PVR holds no pixels");
    out->width = int(width);
    out->height = int(height);
    // The file cannot tell whether its colours are premultiplied.
    out->premultipliedKnown = false;
    return takeLevels(data + kHeaderSize, dataLength, 0, out);
}

bool decodeV3(const unsigned char* data, size_t size, const GLSupport& gl, DecodedImage* out)
{
    const uint32_t flags = readLE32(data + 4);
    // The code is two little-endian words, the one at offset 8 being the low half; the PVRTC codes
    // 0 to 3 have a zero high half.
    uint64_t code = uint64_t(readLE32(data + 8)) | (uint64_t(readLE32(data + 12)) << 32);
    const uint32_t height = readLE32(data + 24);
    const uint32_t width = readLE32(data + 28);
    const uint32_t mipmaps = readLE32(data + 44);
    const uint32_t metadata = readLE32(data + 48);
    PF format;
    if (!lookUp(kV3Formats, sizeof kV3Formats / sizeof kV3Formats[0], code, &format)) {
        char buf[120];
        snprintf(buf, sizeof buf, "PVR pixel format 0x%016llX is not supported; re-encode it with a GL pixel format",
                 (unsigned long long)code);
        return out->fail(buf);
    }
    if (!checkFormat(format, code, gl, out)) return false;
    if (!sizeAllowed(width, height)) return out->fail("PVR size is out of range");
    // Metadata is skipped; bounding it by the bytes after the header keeps `start` within the
    // file.
    if (metadata > size - kHeaderSize) return out->fail("PVR metadata runs past the end of the file (truncated file)");
    if (mipmaps > uint32_t(kMaxMipmaps)) return out->fail("PVR has more than 16 mipmap levels");
    out->width = int(width);
    out->height = int(height);
    out->premultiplied = (flags & kV3FlagPremultiplied) != 0;
    const size_t start = kHeaderSize + metadata;
    // A mipmap count of 0 is read as one level; the payload is everything after the metadata.
    return takeLevels(data + start, size - start, std::max<int>(int(mipmaps), 1), out);
}

} // namespace

bool isPvr(const unsigned char* data, size_t size)
{
    if (!data || size < kHeaderSize) return false;
    // Version 2 is known by its tag at offset 44, version 3 by the word at offset 0.
    return memcmp(data + 44, "PVR!", 4) == 0 || readLE32(data) == kV3Version;
}

bool decodePvr(const unsigned char* data, size_t size, const GLSupport& gl, DecodedImage* out)
{
    if (!data || size < kHeaderSize) return out->fail("PVR header is truncated");
    // The version 2 tag is tried first, so a file matching both is read as version 2.
    if (memcmp(data + 44, "PVR!", 4) == 0) return decodeV2(data, size, gl, out);
    if (readLE32(data) == kV3Version) return decodeV3(data, size, gl, out);
    return out->fail("not a PVR file");
}

} // namespace imagecodec
} // namespace cocos2d
