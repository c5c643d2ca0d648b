// libFuzzer targets, one a decoder (chosen by a DECODER_* definition): untrusted bytes through
// the decoder with and without the GL's compressed formats, then through Image, which also unpacks
// the ".ccz" and gzip containers.
#include <cstddef>
#include <cstdint>

#include "platform/CCImage.h"
#include "platform/CCImageDecoders.h"

using namespace cocos2d;
using namespace cocos2d::imagecodec;

namespace {

bool decodeOnce(const uint8_t* data, size_t size, const GLSupport& gl, DecodedImage* out)
{
#if defined(DECODER_pvr)
    return decodePvr(data, size, gl, out);
#elif defined(DECODER_etc)
    return isPkm(data, size) ? decodePkm(data, size, gl, out) : decodeKtx(data, size, gl, out);
#elif defined(DECODER_s3tc)
    return decodeDds(data, size, gl, out);
#elif defined(DECODER_tga)
    (void)gl;
    return decodeTga(data, size, out);
#elif defined(DECODER_tiff)
    (void)gl;
    return decodeTiff(data, size, out);
#elif defined(DECODER_webp)
    (void)gl;
    return decodeWebp(data, size, out);
#else
#error "define one DECODER_* to choose the decoder"
#endif
}

// Every level the decoder reports lies inside its data.
void checkLevels(const DecodedImage& d)
{
    for (const Level& level : d.levels)
        if (level.offset > d.data.size() || level.length > d.data.size() - level.offset) __builtin_trap();
    volatile unsigned sum = 0;
    for (unsigned char c : d.data) sum += c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool compressed : {false, true}) {
        GLSupport gl;
        gl.pvrtc = gl.etc1 = gl.s3tc = compressed;
        DecodedImage decoded;
        if (decodeOnce(data, size, gl, &decoded)) checkLevels(decoded);
    }
    auto* image = new Image();
    if (image->initWithImageData(data, ssize_t(size))) {
        volatile unsigned sum = 0;
        for (int i = 0; i < image->getNumberOfMipmaps(); ++i)
            for (int k = 0; k < image->getMipmaps()[i].len; ++k) sum += image->getMipmaps()[i].address[k];
    }
    image->release();
    return 0;
}
