/*
 * Builds GL textures from raw pixels, mipmap chains or decoded images, and converts 8-bit pixel
 * data into smaller formats on request. initWithImage chooses a path by the image's kind and
 * always ends in initWithData or initWithMipmaps. initWithData checks a single level and sets the
 * texture-coordinate limits; initWithMipmaps checks every level's length against levelBytes before
 * uploading. A table maps each pixel format to its GL enums, bit depth and compression, and any
 * format missing from it is refused. initWithImage reads two file-wide settings, the default alpha
 * format and the PVR premultiplied flag; without a GL context a texture keeps its size and format
 * but gets no GL name.
 */
#include "renderer/CCTexture2D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/CCConfiguration.h"
#include "base/CCDirector.h"
#include "base/ccMacros.h"
#include "platform/CCImage.h"
#include "renderer/CCGLProgram.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {

// initWithImage(Image*) reads this as its target format; DEFAULT equals AUTO, so by default an
// image keeps its own format.
Texture2D::PixelFormat g_defaultAlphaPixelFormat = Texture2D::PixelFormat::DEFAULT;
// Read only for PVR images whose data cannot say whether their colours are premultiplied.
bool g_pvrHaveAlphaPremultiplied = false;

// Compressed formats of extensions desktop GL headers may lack.
constexpr GLenum kGLPvrtc4RGB = 0x8C00, kGLPvrtc2RGB = 0x8C01, kGLPvrtc4RGBA = 0x8C02, kGLPvrtc2RGBA = 0x8C03;
constexpr GLenum kGLEtc1 = 0x8D64;
constexpr GLenum kGLDxt1 = 0x83F1, kGLDxt3 = 0x83F2, kGLDxt5 = 0x83F3;

using PF = Texture2D::PixelFormat;

// Each entry gives the internal format, upload format, type, bits per pixel, whether the format is
// compressed, and whether it has alpha, in the constructor's order. The ATC formats have no entry,
// so initWithData and initWithMipmaps refuse them.
const Texture2D::PixelFormatInfoMap::value_type kFormatInfo[] = {
    // Desktop GL stores BGRA data in an RGBA texture.
    {PF::BGRA8888, Texture2D::PixelFormatInfo(GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, 32, false, true)},
    {PF::RGBA8888, Texture2D::PixelFormatInfo(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true)},
    {PF::RGBA4444, Texture2D::PixelFormatInfo(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true)},
    {PF::RGB5A1, Texture2D::PixelFormatInfo(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true)},
    {PF::RGB565, Texture2D::PixelFormatInfo(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false)},
    {PF::RGB888, Texture2D::PixelFormatInfo(GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false)},
    {PF::A8, Texture2D::PixelFormatInfo(GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false)},
    {PF::I8, Texture2D::PixelFormatInfo(GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false)},
    {PF::AI88, Texture2D::PixelFormatInfo(GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true)},
    {PF::PVRTC4, Texture2D::PixelFormatInfo(kGLPvrtc4RGB, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, false)},
    {PF::PVRTC4A, Texture2D::PixelFormatInfo(kGLPvrtc4RGBA, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, true)},
    {PF::PVRTC2, Texture2D::PixelFormatInfo(kGLPvrtc2RGB, 0xFFFFFFFF, 0xFFFFFFFF, 2, true, false)},
    {PF::PVRTC2A, Texture2D::PixelFormatInfo(kGLPvrtc2RGBA, 0xFFFFFFFF, 0xFFFFFFFF, 2, true, true)},
    {PF::ETC, Texture2D::PixelFormatInfo(kGLEtc1, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, false)},
    {PF::S3TC_DXT1, Texture2D::PixelFormatInfo(kGLDxt1, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, false)},
    {PF::S3TC_DXT3, Texture2D::PixelFormatInfo(kGLDxt3, 0xFFFFFFFF, 0xFFFFFFFF, 8, true, true)},
    {PF::S3TC_DXT5, Texture2D::PixelFormatInfo(kGLDxt5, 0xFFFFFFFF, 0xFFFFFFFF, 8, true, true)},
};

// Bytes a level of that size needs: whole pixels, or whole blocks for compressed formats.
size_t levelBytes(PF format, const Texture2D::PixelFormatInfo& info, int width, int height)
{
    // Compressed formats are sized in whole blocks: PVRTC4 16x16 is 4*4 blocks*8 = 128 bytes,
    // PVRTC4 4x4 still counts the 2x2-block minimum (32 bytes), and DXT1 5x5 rounds up to 2*2
    // blocks = 32 bytes.
    switch (format) {
    case PF::PVRTC2:
    case PF::PVRTC2A: return size_t(std::max(width / 8, 2)) * size_t(std::max(height / 4, 2)) * 8;
    case PF::PVRTC4:
    case PF::PVRTC4A: return size_t(std::max(width / 4, 2)) * size_t(std::max(height / 4, 2)) * 8;
    case PF::ETC:
    case PF::S3TC_DXT1: return size_t((width + 3) / 4) * size_t((height + 3) / 4) * 8;
    case PF::S3TC_DXT3:
    case PF::S3TC_DXT5: return size_t((width + 3) / 4) * size_t((height + 3) / 4) * 16;
    // Uncompressed sizes are pixels times bits over 8; for example, RGB565 3x3 gives 9*16/8 = 18
    // bytes.
    default: return size_t(width) * size_t(height) * unsigned(info.bpp) / 8;
    }
}

const char* formatName(PF format)
{
    switch (format) {
    case PF::RGBA8888: return "RGBA8888";
    case PF::RGB888: return "RGB888";
    case PF::RGB565: return "RGB565";
    case PF::RGBA4444: return "RGBA4444";
    case PF::RGB5A1: return "RGB5A1";
    case PF::AI88: return "AI88";
    case PF::A8: return "A8";
    case PF::I8: return "I8";
    case PF::BGRA8888: return "BGRA8888";
    case PF::PVRTC4: return "PVRTC4";
    case PF::PVRTC4A: return "PVRTC4A";
    case PF::PVRTC2: return "PVRTC2";
    case PF::PVRTC2A: return "PVRTC2A";
    case PF::ETC: return "ETC";
    case PF::S3TC_DXT1: return "S3TC_DXT1";
    case PF::S3TC_DXT3: return "S3TC_DXT3";
    case PF::S3TC_DXT5: return "S3TC_DXT5";
    default: return "unknown";
    }
}

// Whether the running GL, as Configuration reports it, accepts this compressed format;
// uncompressed formats answer false.
bool glTakesCompressed(PF format)
{
    Configuration* conf = Configuration::getInstance();
    switch (format) {
    case PF::PVRTC2:
    case PF::PVRTC2A:
    case PF::PVRTC4:
    case PF::PVRTC4A: return conf->supportsPVRTC();
    case PF::ETC: return conf->supportsETC();
    case PF::S3TC_DXT1:
    case PF::S3TC_DXT3:
    case PF::S3TC_DXT5: return conf->supportsS3TC();
    default: return false;
    }
}

// Built once from kFormatInfo, and the only source of format facts for lookups in this file.
const Texture2D::PixelFormatInfoMap g_formatInfoMap(std::begin(kFormatInfo), std::end(kFormatInfo));

// Channels per pixel of the formats convertDataToFormat can read; 0 means conversion from that
// format is not possible.
int sourceChannels(PF f)
{
    switch (f) {
    case PF::RGBA8888: return 4;
    case PF::RGB888: return 3;
    case PF::AI88: return 2;
    case PF::I8: return 1;
    default: return 0;
    }
}

// Bytes per pixel of the formats convertDataToFormat can write; 0 means conversion to that format
// is not possible.
int targetBytes(PF f)
{
    switch (f) {
    case PF::RGBA8888: return 4;
    case PF::RGB888: return 3;
    case PF::RGBA4444:
    case PF::RGB5A1:
    case PF::RGB565:
    case PF::AI88: return 2;
    case PF::A8:
    case PF::I8: return 1;
    default: return 0;
    }
}

} // namespace

void Texture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    g_pvrHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

void Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat format) { g_defaultAlphaPixelFormat = format; }
Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }
const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap() { return g_formatInfoMap; }

Texture2D::Texture2D()
: _pixelFormat(PixelFormat::DEFAULT), _pixelsWide(0), _pixelsHigh(0), _name(0), _maxS(0), _maxT(0),
  _hasPremultipliedAlpha(false), _hasMipmaps(false), _antialiasEnabled(true), _shaderProgram(nullptr)
{
}

Texture2D::~Texture2D()
{
    CC_SAFE_RELEASE(_shaderProgram);
    releaseGLTexture();
}

void Texture2D::releaseGLTexture()
{
    // The GL name is deleted only while a context exists, but it is zeroed in every case so the
    // texture never refers to it again.
    if (_name && isGLContextAvailable()) GL::deleteTexture(_name);
    _name = 0;
}

std::string Texture2D::getDescription() const
{
    char buf[128];
    // snprintf cuts the text at 127 characters and always terminates it.
    snprintf(buf, sizeof buf, "<Texture2D | Name = %u | Dimensions = %d x %d>", _name, _pixelsWide, _pixelsHigh);
    return buf;
}

Texture2D::PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat originFormat,
                                                      PixelFormat format, unsigned char** outData, ssize_t* outDataLen)
{
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    // From this point on the outputs still point at the input, so every early return leaves the
    // caller with the original data and format.
    if (format == originFormat || format == PixelFormat::AUTO || format == PixelFormat::NONE) return originFormat;
    const int inCh = sourceChannels(originFormat);
    const int outBytes = targetBytes(format);
    if (inCh == 0 || outBytes == 0) {
        log("Texture2D: conversion from format %d to %d is not supported", int(originFormat), int(format));
        return originFormat;
    }
    // A trailing partial pixel is ignored; for example, 10 bytes of RGB888 make 3 pixels.
    const ssize_t pixels = dataLen / inCh;
    // The extra byte keeps the request at least one byte long even when there are zero pixels.
    unsigned char* out = static_cast<unsigned char*>(malloc(size_t(pixels) * outBytes + 1));
    if (!out) return originFormat;
    for (ssize_t i = 0; i < pixels; ++i) {
        const unsigned char* s = data + i * inCh;
        unsigned r, g, b, a;
        switch (inCh) {
        case 4: r = s[0]; g = s[1]; b = s[2]; a = s[3]; break;
        case 3: r = s[0]; g = s[1]; b = s[2]; a = 255; break;
        case 2: r = g = b = s[0]; a = s[1]; break;
        default: r = g = b = s[0]; a = 255; break;
        }
        unsigned char* d = out + i * outBytes;
        uint16_t v16 = 0;
        switch (format) {
        case PF::RGBA8888: d[0] = (unsigned char)r; d[1] = (unsigned char)g; d[2] = (unsigned char)b; d[3] = (unsigned char)a; break;
        case PF::RGB888: d[0] = (unsigned char)r; d[1] = (unsigned char)g; d[2] = (unsigned char)b; break;
        // Each channel keeps its top four bits; for example, r=255, g=128, b=0, a=255 packs to
        // (15<<12)|(8<<8)|(0<<4)|15 = 0xF80F.
        case PF::RGBA4444: v16 = uint16_t(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4)); break;
        // Alpha becomes a single bit: 1 for alpha 128 or more, otherwise 0.
        case PF::RGB5A1: v16 = uint16_t(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7)); break;
        case PF::RGB565: v16 = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); break;
        case PF::A8: d[0] = (unsigned char)a; break;
        // Luminance weights the channels by 299, 587 and 114 per thousand, and the +500 rounds to
        // nearest; pure red 255 gives (76245+500)/1000 = 76.
        case PF::I8: d[0] = (unsigned char)((r * 299 + g * 587 + b * 114 + 500) / 1000); break;
        case PF::AI88: d[0] = (unsigned char)((r * 299 + g * 587 + b * 114 + 500) / 1000); d[1] = (unsigned char)a; break;
        default: break;
        }
        // Packed 16-bit values are copied in host byte order, which is how GL reads packed
        // unsigned-short types from client memory.
        if (outBytes == 2 && format != PF::AI88) memcpy(d, &v16, 2);
    }
    *outData = out;
    *outDataLen = pixels * outBytes;
    return format;
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, Texture2D::PixelFormat pixelFormat,
                             int pixelsWide, int pixelsHigh, const Size& contentSize)
{
    // Dimensions are checked here because levelBytes and the texture-coordinate division below
    // need them to be positive.
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    auto it = g_formatInfoMap.find(pixelFormat);
    if (it == g_formatInfoMap.end()) {
        log("Texture2D: unsupported pixel format %d", int(pixelFormat));
        return false;
    }
    // With null data the level's length stays 0, initWithMipmaps skips its length check, and GL
    // allocates the storage without filling it.
    MipmapInfo level{static_cast<unsigned char*>(const_cast<void*>(data)), 0};
    if (data) {
        const size_t need = levelBytes(pixelFormat, it->second, pixelsWide, pixelsHigh);
        if (dataLen < ssize_t(need)) {
            log("Texture2D: %zd bytes are too few for %dx%d pixels", (size_t)dataLen, pixelsWide, pixelsHigh);
            return false;
        }
        // The length is always exactly what the size needs, so data longer than that passes on
        // only its first bytes, for example as the compressed upload's size.
        level.len = int(std::min<ssize_t>(dataLen, ssize_t(need)));
    }
    if (!initWithMipmaps(&level, 1, pixelFormat, pixelsWide, pixelsHigh)) return false;
    _contentSize = contentSize;
    // Texture-coordinate limits for content smaller than the pixel buffer; content 100 wide in 128
    // pixels gives 0.78125. These override the 1 that initWithMipmaps sets.
    _maxS = contentSize.width / float(pixelsWide);
    _maxT = contentSize.height / float(pixelsHigh);
    return true;
}

bool Texture2D::initWithMipmaps(MipmapInfo* mipmaps, int mipmapsNum, Texture2D::PixelFormat pixelFormat,
                                int pixelsWide, int pixelsHigh)
{
    // mipmaps[0] holds the full-size level, and each later level is expected at half the previous
    // size.
    if (!mipmaps || mipmapsNum <= 0 || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    auto it = g_formatInfoMap.find(pixelFormat);
    if (it == g_formatInfoMap.end()) {
        log("Texture2D: unsupported pixel format %d", int(pixelFormat));
        return false;
    }
    const PixelFormatInfo& info = it->second;
    // Check every level before anything reaches the GL.
    {
        int w = pixelsWide, h = pixelsHigh;
        for (int i = 0; i < mipmapsNum; ++i) {
            // Levels are checked only when they carry data; sizes halve with a floor of 1, so 10x6
            // runs 5x3, 2x1, 1x1.
            if (mipmaps[i].address && mipmaps[i].len < int(levelBytes(pixelFormat, info, w, h))) {
                log("Texture2D: mipmap level %d holds %d bytes, too few for %dx%d pixels", i, mipmaps[i].len, w, h);
                return false;
            }
            w = std::max(w >> 1, 1);
            h = std::max(h >> 1, 1);
        }
    }
    // The compressed-format check runs only with a context; without one, a compressed texture is
    // accepted with no name.
    if (info.compressed && isGLContextAvailable() && !glTakesCompressed(pixelFormat)) {
        log("Texture2D: this GL cannot take %s textures", formatName(pixelFormat));
        return false;
    }
    // Any previous GL texture is deleted here, before the upload, so a failure below leaves this
    // texture with no name.
    releaseGLTexture();
    if (isGLContextAvailable()) {
        // Errors left by earlier calls are not this upload's.
        while (glGetError() != GL_NO_ERROR) {
        }
        glGenTextures(1, &_name);
        GL::bindTexture2D(_name);
        // Mipmap filters are used only when more than one level was given, because GL would treat
        // a mipmap filter on a single level as incomplete.
        const GLint minFilter = mipmapsNum == 1 ? (_antialiasEnabled ? GL_LINEAR : GL_NEAREST)
                                                : (_antialiasEnabled ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, _antialiasEnabled ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Limiting the maximum level to the levels given keeps the texture complete without the
        // further levels GL would otherwise expect.
        if (mipmapsNum > 1) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmapsNum - 1);
        int w = pixelsWide, h = pixelsHigh;
        for (int i = 0; i < mipmapsNum; ++i) {
            if (info.compressed) {
                glCompressedTexImage2D(GL_TEXTURE_2D, i, info.internalFormat, w, h, 0, mipmaps[i].len, mipmaps[i].address);
            } else {
                const unsigned bytesPerRow = unsigned(w) * unsigned(info.bpp) / 8;
                // The alignment is the largest of 8, 4, 2 and 1 that divides the row length, so GL
                // reads tightly packed rows with no padding; RGB888 rows 5 wide (15 bytes) use 1,
                // and 4 wide (12 bytes) use 4.
                glPixelStorei(GL_UNPACK_ALIGNMENT,
                              bytesPerRow % 8 == 0 ? 8 : bytesPerRow % 4 == 0 ? 4 : bytesPerRow % 2 == 0 ? 2 : 1);
                glTexImage2D(GL_TEXTURE_2D, i, GLint(info.internalFormat), w, h, 0, info.format, info.type, mipmaps[i].address);
            }
            w = std::max(w >> 1, 1);
            h = std::max(h >> 1, 1);
        }
        // Restores GL's default unpack alignment of 4 for the uploads that follow elsewhere.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const GLenum err = glGetError();
        // Any level's failure appears here; the half-built texture is deleted and none of this
        // object's size or format fields change.
        if (err != GL_NO_ERROR) {
            log("Texture2D: the GL refused the %s data (error 0x%04X)", formatName(pixelFormat), unsigned(err));
            releaseGLTexture();
            return false;
        }
    }
    // These fields are set only after success; premultiplication is reset to false here, and
    // initWithImage then sets it.
    _contentSize = Size(float(pixelsWide), float(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    _maxS = 1;
    _maxT = 1;
    _hasPremultipliedAlpha = false;
    _hasMipmaps = mipmapsNum > 1;
    return true;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height)
{
    // The region must lie inside the texture, and the bounds come from the last successful init.
    if (!data || width <= 0 || height <= 0 || offsetX < 0 || offsetY < 0 || offsetX + width > _pixelsWide
        || offsetY + height > _pixelsHigh)
        return false;
    // Without a GL name or context there is nothing to upload, and the call counts as done.
    if (!_name || !isGLContextAvailable()) return true;
    auto it = g_formatInfoMap.find(_pixelFormat);
    if (it == g_formatInfoMap.end()) return false;
    // Alignment 1 because the region's rows are taken as tightly packed, whatever their width in
    // bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GL::bindTexture2D(_name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, it->second.format, it->second.type, data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

bool Texture2D::initWithImage(Image* image)
{
    return initWithImage(image, g_defaultAlphaPixelFormat);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    if (!image || !image->getData()) return false;
    const int w = image->getWidth();
    const int h = image->getHeight();
    const PixelFormat own = image->getRenderFormat();
    bool ok;
    // Mipmaps take precedence over compression, and both paths keep the image's own format,
    // logging when another format was asked for.
    if (image->getNumberOfMipmaps() > 1) {
        if (format != PixelFormat::AUTO && format != PixelFormat::NONE && format != own)
            log("Texture2D: an image with mipmaps keeps its pixel format %s", formatName(own));
        ok = initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), own, w, h);
    } else if (image->isCompressed()) {
        if (format != PixelFormat::AUTO && format != PixelFormat::NONE && format != own)
            log("Texture2D: a compressed image keeps its pixel format %s", formatName(own));
        ok = initWithData(image->getData(), image->getDataLen(), own, w, h, Size(float(w), float(h)));
    } else {
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        // For formats convertDataToFormat cannot read, such as 16-bit or BGRA, it logs and returns
        // the image's own format with the original data.
        PixelFormat pf = convertDataToFormat(image->getData(), image->getDataLen(), own, format, &out, &outLen);
        ok = initWithData(out, outLen, pf, w, h, Size(float(w), float(h)));
        // Only a buffer that convertDataToFormat allocated is freed; the image's own data is left
        // alone.
        if (out != image->getData()) free(out);
    }
    if (!ok) return false;
    // A PVR v2 file cannot tell whether its colours are premultiplied; the program says so.
    _hasPremultipliedAlpha = image->hasPremultipliedAlpha() ? image->isPremultipliedAlpha()
                                                            : (image->getFileType() == Image::Format::PVR && g_pvrHaveAlphaPremultiplied);
    return true;
}

void Texture2D::setTexParameters(const TexParams& p)
{
    // Without a name or context the parameters are dropped, and nothing remembers them for later.
    if (!_name || !isGLContextAvailable()) return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(p.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(p.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(p.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(p.wrapT));
}

void Texture2D::setAntiAliasTexParameters()
{
    _antialiasEnabled = true;
    // The minification filter follows _hasMipmaps, which generateMipmap or a multi-level init
    // sets.
    setTexParameters({GLuint(_hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR), GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
}

void Texture2D::setAliasTexParameters()
{
    _antialiasEnabled = false;
    setTexParameters({GLuint(_hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST), GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
}

void Texture2D::generateMipmap()
{
    if (!_name || !isGLContextAvailable()) return;
    GL::bindTexture2D(_name);
    // The minification filter is not changed here, so mipmaps affect sampling only after a later
    // setAntiAliasTexParameters or setAliasTexParameters.
    glGenerateMipmap(GL_TEXTURE_2D);
    _hasMipmaps = true;
}

const char* Texture2D::getStringForFormat() const
{
    return formatName(_pixelFormat);
}

unsigned int Texture2D::getBitsPerPixelForFormat(Texture2D::PixelFormat format) const
{
    auto it = g_formatInfoMap.find(format);
    return it == g_formatInfoMap.end() ? 0u : unsigned(it->second.bpp);
}

unsigned int Texture2D::getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(_pixelFormat); }

void Texture2D::setGLProgram(GLProgram* program)
{
    // Retaining before releasing keeps the program alive when the same program is set again.
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(_shaderProgram);
    _shaderProgram = program;
}


Size Texture2D::getContentSize() const
{
    // Pixels are turned into points; for example, 200 pixels at scale 2 give 100 points.
    const float scale = Director::contentScaleFactor();
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

} // namespace cocos2d
