// WebP through libwebp, lossy or lossless, to RGBA8888 with premultiplied alpha.
#include <cstring>

#include <webp/decode.h>

#include "platform/CCImageDecoders.h"

namespace cocos2d {
namespace imagecodec {

bool isWebp(const unsigned char* data, size_t size)
{
    // Requiring more than 12 bytes keeps both four-byte tags, at offsets 0 and 8, inside the data.
    return data && size > 12 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WEBP", 4) == 0;
}

// The features are read first to get the dimensions; the buffer is then sized to width*height*4
// and libwebp decodes straight into it as external memory.
bool decodeWebp(const unsigned char* data, size_t size, DecodedImage* out)
{
    if (!isWebp(data, size)) return out->fail("not a WebP file");
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return out->fail("WebP decoder cannot start");
    if (WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK) return out->fail("WebP header is damaged or truncated");
    const int width = config.input.width;
    const int height = config.input.height;
    if (!sizeAllowed(width, height)) return out->fail("WebP size is out of range");
    // The multiplication is done in size_t, so a large int width times height cannot overflow int;
    // 100x50 gives 20000 bytes.
    out->data.resize(size_t(width) * size_t(height) * 4);
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    // With external memory, libwebp writes into `out->data`, using a row stride of width*4 bytes
    // and `size` as the bound.
    config.output.u.RGBA.rgba = out->data.data();
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = out->data.size();
    const VP8StatusCode status = WebPDecode(data, size, &config);
    // Freed whatever the status; with external memory the pixel storage stays owned by the vector.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        out->data.clear();
        return out->fail("WebP data is damaged or truncated");
    }
    // MODE_RGBA yields straight alpha, so the premultiplication is done here afterwards.
    premultiplyRGBA(out->data.data(), out->data.size());
    out->width = width;
    out->height = height;
    out->format = Texture2D::PixelFormat::RGBA8888;
    out->premultiplied = true;
    // The single level covers the whole buffer: {0, out->data.size()}.
    out->levels.push_back({0, out->data.size()});
    return true;
}

} // namespace imagecodec
} // namespace cocos2d
