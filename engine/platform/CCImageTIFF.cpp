// TIFF through libtiff: any layout libtiff's RGBA interface reads, to RGBA8888 with premultiplied
// alpha (that interface premultiplies unassociated alpha itself).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

#include "platform/CCImageDecoders.h"

namespace cocos2d {
namespace imagecodec {

namespace {

struct MemorySource {
    const unsigned char* data;
    uint64_t size;
    uint64_t offset;
    std::string firstError;
};

tmsize_t readProc(thandle_t handle, void* buf, tmsize_t size)
{
    auto* src = static_cast<MemorySource*>(handle);
    if (size <= 0 || src->offset >= src->size) return 0;
    const uint64_t n = std::min<uint64_t>(uint64_t(size), src->size - src->offset);
    memcpy(buf, src->data + src->offset, size_t(n));
    src->offset += n;
    return tmsize_t(n);
}

tmsize_t writeProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* src = static_cast<MemorySource*>(handle);
    uint64_t base = whence == SEEK_CUR ? src->offset : whence == SEEK_END ? src->size : 0;
    if (offset > UINT64_MAX - base) return toff_t(-1);
    src->offset = base + offset; // past the end is allowed; reads there give nothing
    return src->offset;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return static_cast<MemorySource*>(handle)->size; }
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// libtiff reports through handlers; the first error becomes the refusal's reason and nothing is
// printed.
int errorHandler(TIFF*, void* user, const char* module, const char* fmt, va_list ap)
{
    auto* src = static_cast<MemorySource*>(user);
    if (src->firstError.empty()) {
        char buf[256];
        vsnprintf(buf, sizeof buf, fmt, ap);
        src->firstError = std::string(module ? module : "libtiff") + ": " + buf;
    }
    return 1;
}

int warningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

} // namespace

bool isTiff(const unsigned char* data, size_t size)
{
    return data && size > 4
           && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0)
               || (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}

bool decodeTiff(const unsigned char* data, size_t size, DecodedImage* out)
{
    if (!isTiff(data, size)) return out->fail("not a TIFF file");
    MemorySource src{data, size, 0, {}};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, errorHandler, &src);
    TIFFOpenOptionsSetWarningHandlerExtR(options, warningHandler, &src);
    // No single allocation of libtiff's may exceed what the largest allowed image needs.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxPixels * 4 + 4096));
    // "m": never map the data as a file; "r" only.
    TIFF* tif = TIFFClientOpenExt("memory.tif", "rm", &src, readProc, writeProc, seekProc, closeProc, sizeProc,
                                  mapProc, unmapProc, options);
    TIFFOpenOptionsFree(options);
    if (!tif) return out->fail("TIFF cannot be opened" + (src.firstError.empty() ? "" : " (" + src.firstError + ")"));
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    char message[1024] = {0};
    bool ok = false;
    if (!sizeAllowed(width, height)) {
        out->fail("TIFF size is out of range");
    } else if (!TIFFRGBAImageOK(tif, message)) {
        out->fail(std::string("TIFF layout is not supported (") + message + ")");
    } else {
        out->data.resize(size_t(width) * height * 4);
        // 32-bit words, red in the low byte: on this little-endian machine the bytes are R, G, B, A.
        if (TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<uint32_t*>(out->data.data()),
                                      ORIENTATION_TOPLEFT, 1)) {
            ok = true;
        } else {
            out->fail("TIFF data is damaged or truncated" + (src.firstError.empty() ? "" : " (" + src.firstError + ")"));
        }
    }
    TIFFClose(tif);
    if (!ok) {
        out->data.clear();
        return false;
    }
    out->width = int(width);
    out->height = int(height);
    out->format = Texture2D::PixelFormat::RGBA8888;
    out->premultiplied = true;
    out->levels.push_back({0, out->data.size()});
    return true;
}

} // namespace imagecodec
} // namespace cocos2d
