// Truevision TGA: true colour (16, 24 or 32 bits) and greyscale (8 bits), plain or run-length
// encoded. 32-bit images get premultiplied alpha like PNG ones.
#include <cstring>

#include "platform/CCImageDecoders.h"

namespace cocos2d {
namespace imagecodec {

namespace {

using PF = Texture2D::PixelFormat;

constexpr size_t kHeaderSize = 18;

// Reads `count` pixels of `bytes` each from a plain or run-length encoded stream.
bool readPixels(const unsigned char* data, size_t size, size_t* at, bool rle, size_t count, int bytes,
                std::vector<unsigned char>* raw)
{
    // Check what the data can hold before allocating: plain pixels take their bytes, a run at
    // most 128 pixels a packet.
    const size_t left = size - *at;
    if (!rle ? left / size_t(bytes) < count : left < count / 128) return false;
    raw->resize(count * size_t(bytes));
    unsigned char* dst = raw->data();
    if (!rle) {
        memcpy(dst, data + *at, raw->size());
        *at += raw->size();
        return true;
    }
    size_t done = 0;
    while (done < count) {
        if (*at >= size) return false;
        const unsigned char head = data[(*at)++];
        const size_t run = size_t(head & 0x7F) + 1;
        if (run > count - done) return false;
        if (head & 0x80) {
            if (size - *at < size_t(bytes)) return false;
            for (size_t i = 0; i < run; ++i) memcpy(dst + (done + i) * bytes, data + *at, size_t(bytes));
            *at += size_t(bytes);
        } else {
            if (size - *at < run * bytes) return false;
            memcpy(dst + done * bytes, data + *at, run * bytes);
            *at += run * bytes;
        }
        done += run;
    }
    return true;
}

} // namespace

bool decodeTga(const unsigned char* data, size_t size, DecodedImage* out)
{
    if (!data || size < kHeaderSize) return out->fail("unknown image format (too short for a TGA)");
    const unsigned idLength = data[0];
    const unsigned colourMapType = data[1];
    const unsigned type = data[2];
    const unsigned mapLength = readLE16(data + 5);
    const unsigned mapEntryBits = data[7];
    const int width = readLE16(data + 12);
    const int height = readLE16(data + 14);
    const unsigned depth = data[16];
    const unsigned descriptor = data[17];
    const bool trueColour = type == 2 || type == 10;
    const bool grey = type == 3 || type == 11;
    const bool validDepth = trueColour ? (depth == 16 || depth == 24 || depth == 32) : depth == 8;
    if ((!trueColour && !grey) || colourMapType > 1 || !validDepth || (descriptor & 0xC0) != 0)
        return out->fail("unknown image format");
    if (!sizeAllowed(width, height)) return out->fail("TGA size is out of range");
    size_t at = kHeaderSize + idLength;
    if (colourMapType == 1) at += size_t(mapLength) * ((mapEntryBits + 7) / 8); // a map a true-colour image ignores
    if (at > size) return out->fail("TGA data is truncated");
    const int bytes = int(depth / 8);
    const size_t count = size_t(width) * size_t(height);
    std::vector<unsigned char> raw;
    if (!readPixels(data, size, &at, type >= 9, count, bytes, &raw)) return out->fail("TGA data is truncated");

    // Rows are stored from the bottom unless the descriptor says top first; columns from the left
    // unless it says right first.
    const bool topFirst = (descriptor & 0x20) != 0;
    const bool rightFirst = (descriptor & 0x10) != 0;
    const int outBytes = depth == 16 ? 2 : bytes;
    out->data.resize(count * size_t(outBytes));
    for (int y = 0; y < height; ++y) {
        const int srcY = topFirst ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const int srcX = rightFirst ? width - 1 - x : x;
            const unsigned char* s = raw.data() + (size_t(srcY) * width + srcX) * bytes;
            unsigned char* d = out->data.data() + (size_t(y) * width + x) * outBytes;
            switch (depth) {
            case 8: d[0] = s[0]; break;
            case 16: {
                // A1 R5 G5 B5 little-endian to the GL's R5 G5 B5 A1.
                const unsigned v = readLE16(s);
                const unsigned r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
                // The top bit is alpha only when the descriptor counts an alpha bit.
                const unsigned a = (descriptor & 0x0F) ? (v >> 15) & 1 : 1;
                const uint16_t packed = uint16_t((r << 11) | (g << 6) | (b << 1) | a);
                memcpy(d, &packed, 2);
                break;
            }
            case 24: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; break;
            default: {
                const unsigned a = s[3];
                d[0] = (unsigned char)((s[2] * a + 127) / 255);
                d[1] = (unsigned char)((s[1] * a + 127) / 255);
                d[2] = (unsigned char)((s[0] * a + 127) / 255);
                d[3] = (unsigned char)a;
                break;
            }
            }
        }
    }
    out->width = width;
    out->height = height;
    out->format = depth == 8 ? PF::I8 : depth == 16 ? PF::RGB5A1 : depth == 24 ? PF::RGB888 : PF::RGBA8888;
    out->premultiplied = depth == 32;
    out->levels.push_back({0, out->data.size()});
    return true;
}

} // namespace imagecodec
} // namespace cocos2d
