/*
 * Turns image bytes into the Image's pixel buffer and mipmap table, and writes 8-bit RGB or RGBA
 * pixels back out as PNG or JPEG. initWithImageFile reads the file and hands the bytes to
 * initWithImageData, which resets the image, unpacks a ".ccz" or gzip wrapper, and calls decode.
 * decode picks the format from the leading bytes: PNG and JPEG are decoded here with libpng and
 * libjpeg, whose errors longjmp back to a setjmp in the calling method, and every other format
 * goes to an imagecodec decoder whose result is copied into one malloc'd buffer. A failed decode
 * leaves an empty image with the reason in _lastError.
 */
#include "platform/CCImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "base/CCConfiguration.h"
#include "base/CCData.h"
#include "base/ZipUtils.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImageDecoders.h"

namespace cocos2d {

namespace {

// In-memory cursor that pngReadCallback reads from; offset never passes size.
struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

// Copies the next length bytes for libpng. A read past the end raises png_error, which does not
// return but jumps to the setjmp in initWithPngData.
void pngReadCallback(png_structp png, png_bytep out, png_size_t length)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (src->offset + length > src->size) {
        png_error(png, "read past the end of the data");
        return;
    }
    memcpy(out, src->data + src->offset, length);
    src->offset += length;
}

// libpng warnings are dropped so that only the caller's single log line appears.
void pngWarning(png_structp, png_const_charp) {}

// Quiet: the caller reports the failure once, with the file's name.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// pub must stay first: libjpeg only holds a pointer to pub, and the callbacks cast that pointer
// back to the whole struct. why carries a reason only for truncated data.
struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
    const char* why;
};

// Replaces libjpeg's default error_exit, which would end the process, with a jump back to the
// setjmp in initWithJpgData or saveImageToJPG.
void jpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    longjmp(err->jump, 1);
}

// Silences libjpeg's message printing while writing a JPEG.
void jpegOutputMessage(j_common_ptr) {}

// libjpeg only warns when the data end before the last scan line (or a marker cuts a scan short)
// and fills the rest with grey: such a file is refused like any other truncated one.
void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    // Non-negative levels are trace messages; only warnings (negative levels) are examined.
    if (level >= 0) return;
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (err->pub.msg_code == JWRN_JPEG_EOF || err->pub.msg_code == JWRN_HIT_MARKER) {
        err->why = "JPEG data is truncated";
        longjmp(err->jump, 1);
    }
}

// Case-insensitive suffix match that folds only s, so suffix must be lowercase: "shot.PNG" matches
// ".png", but no name matches ".PNG".
bool endsWithNoCase(const std::string& s, const char* suffix)
{
    size_t n = strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char a = s[s.size() - n + i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != suffix[i]) return false;
    }
    return true;
}

} // namespace

namespace imagecodec {

// Collects which compressed texture families the GL reports, for the PVR, ETC and S3TC decoders.
GLSupport currentGLSupport()
{
    Configuration* conf = Configuration::getInstance();
    GLSupport gl;
    gl.pvrtc = conf->supportsPVRTC();
    gl.etc1 = conf->supportsETC();
    gl.s3tc = conf->supportsS3TC();
    return gl;
}

} // namespace imagecodec

// Starts in the same state reset() leaves: no pixels, and _hasPremultipliedAlpha true.
Image::Image()
: _data(nullptr), _dataLen(0), _width(0), _height(0), _fileType(Format::UNKNOWN),
  _renderFormat(Texture2D::PixelFormat::NONE), _preMulti(false), _hasPremultipliedAlpha(true),
  _numberOfMipmaps(0)
{
}

Image::~Image()
{
    reset();
}

// Frees the buffer, which the mipmap entries point into; their stale pointers are left but
// _numberOfMipmaps becomes 0. _filePath and _lastError are not touched.
void Image::reset()
{
    free(_data);
    _data = nullptr;
    _dataLen = 0;
    _width = _height = 0;
    _fileType = Format::UNKNOWN;
    _renderFormat = Texture2D::PixelFormat::NONE;
    _preMulti = false;
    _hasPremultipliedAlpha = true;
    _numberOfMipmaps = 0;
}

// The path is kept even when the read or the decode fails.
bool Image::initWithImageFile(const std::string& path)
{
    _filePath = path;
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) {
        log("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    bool ok = initWithImageData(data.getBytes(), data.getSize());
    if (!ok) log("Image: cannot decode \"%s\": %s", path.c_str(), _lastError.c_str());
    return ok;
}

// Needs the full 8-byte PNG signature; a shorter buffer is never PNG.
bool Image::isPng(const unsigned char* data, ssize_t dataLen)
{
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data && dataLen >= 8 && memcmp(data, sig, 8) == 0;
}

// JPEG start-of-image marker followed by the first byte of the next marker.
bool Image::isJpg(const unsigned char* data, ssize_t dataLen)
{
    return data && dataLen >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLen)
{
    using namespace imagecodec;
    // A negative length becomes 0 for the size_t checkers, so they see no data.
    const size_t size = dataLen > 0 ? size_t(dataLen) : 0;
    // PNG and JPEG are tested first; UNKNOWN leads decode to try TGA.
    if (isPng(data, dataLen)) return Format::PNG;
    if (isJpg(data, dataLen)) return Format::JPG;
    if (isTiff(data, size)) return Format::TIFF;
    if (isWebp(data, size)) return Format::WEBP;
    if (isPvr(data, size)) return Format::PVR;
    if (isPkm(data, size) || isKtx(data, size)) return Format::ETC;
    if (isDds(data, size)) return Format::S3TC;
    return Format::UNKNOWN;
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen)
{
    // Resetting first means a failure never leaves a previous image's pixels behind.
    reset();
    _lastError.clear();
    if (!data || dataLen <= 0) {
        _lastError = "no data";
        return false;
    }
    // Any format may come packed in the ".ccz" container or in gzip.
    unsigned char* unpacked = nullptr;
    ssize_t unpackedLen = 0;
    if (ZipUtils::isCCZBuffer(data, dataLen) || ZipUtils::isGZipBuffer(data, dataLen)) {
        const bool ccz = ZipUtils::isCCZBuffer(data, dataLen);
        unpackedLen = ccz ? ZipUtils::inflateCCZBuffer(data, dataLen, &unpacked)
                          : ZipUtils::inflateMemory(data, dataLen, &unpacked);
        // Only a null buffer counts as failure here; a zero unpackedLen goes on to decode, which
        // then rejects it.
        if (!unpacked) {
            _lastError = ccz ? "the CCZ container is damaged or truncated" : "the gzip stream is damaged or truncated";
            return false;
        }
        data = unpacked;
        dataLen = unpackedLen;
    }
    // decode keeps no pointers into its input (PNG and JPEG allocate their own pixels, the others
    // are copied), so the unpacked copy can be freed right after.
    const bool ok = decode(data, dataLen);
    free(unpacked);
    if (!ok) {
        // An empty reason becomes a generic one; reset frees any pixels a decoder built before it
        // failed.
        std::string why = _lastError.empty() ? "damaged or truncated data" : _lastError;
        reset();
        _lastError = why;
    }
    return ok;
}

bool Image::decode(const unsigned char* data, ssize_t dataLen)
{
    using namespace imagecodec;
    const size_t size = size_t(dataLen);
    const Format format = detectFormat(data, dataLen);
    // PNG and JPEG yield a single level spanning the whole buffer.
    if (format == Format::PNG || format == Format::JPG) {
        const bool ok = format == Format::PNG ? initWithPngData(data, dataLen) : initWithJpgData(data, dataLen);
        if (!ok && _lastError.empty())
            _lastError =
                format == Format::PNG ? "PNG data is damaged or truncated" : "JPEG data is damaged or truncated";
        if (ok) {
            _mipmaps[0] = {_data, int(_dataLen)};
            _numberOfMipmaps = 1;
        }
        return ok;
    }
    DecodedImage decoded;
    // Configuration is consulted only for the compressed families; the others get a default
    // GLSupport.
    const GLSupport gl = format == Format::PVR || format == Format::ETC || format == Format::S3TC ? currentGLSupport()
                                                                                                 : GLSupport();
    bool ok = false;
    switch (format) {
    case Format::TIFF: ok = decodeTiff(data, size, &decoded); break;
    case Format::WEBP: ok = decodeWebp(data, size, &decoded); break;
    case Format::PVR: ok = decodePvr(data, size, gl, &decoded); break;
    case Format::ETC: ok = isPkm(data, size) ? decodePkm(data, size, gl, &decoded) : decodeKtx(data, size, gl, &decoded); break;
    case Format::S3TC: ok = decodeDds(data, size, gl, &decoded); break;
    // Anything unrecognised is tried as TGA.
    default: ok = decodeTga(data, size, &decoded); break;
    }
    if (!ok) {
        _lastError = decoded.error;
        return false;
    }
    // A result with no levels, or with more than the 16 entries _mipmaps can hold, is refused.
    if (decoded.levels.empty() || int(decoded.levels.size()) > MIPMAP_MAX) {
        _lastError = "no pixels";
        return false;
    }
    _data = static_cast<unsigned char*>(malloc(decoded.data.size()));
    if (!_data) {
        _lastError = "out of memory";
        return false;
    }
    memcpy(_data, decoded.data.data(), decoded.data.size());
    _dataLen = ssize_t(decoded.data.size());
    _numberOfMipmaps = int(decoded.levels.size());
    for (int i = 0; i < _numberOfMipmaps; ++i)
        _mipmaps[i] = {_data + decoded.levels[size_t(i)].offset, int(decoded.levels[size_t(i)].length)};
    _width = decoded.width;
    _height = decoded.height;
    // An UNKNOWN format that decoded here is recorded as TGA.
    _fileType = format == Format::UNKNOWN ? Format::TGA : format;
    _renderFormat = decoded.format;
    _preMulti = decoded.premultiplied;
    // False when the file cannot tell whether its colours are premultiplied.
    _hasPremultipliedAlpha = decoded.premultipliedKnown;
    return true;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                            int bitsPerComponent, bool preMulti)
{
    reset();
    // Only 8 bits per component and a size that sizeAllowed accepts are taken.
    if (!data || bitsPerComponent != 8 || !imagecodec::sizeAllowed(width, height)) return false;
    // Computed in ssize_t: for 2 x 3 pixels need is 24 bytes; longer input is cut to need, shorter
    // is refused.
    ssize_t need = ssize_t(width) * height * 4;
    if (dataLen < need) return false;
    _data = static_cast<unsigned char*>(malloc(size_t(need)));
    if (!_data) return false;
    memcpy(_data, data, size_t(need));
    _dataLen = need;
    _width = width;
    _height = height;
    _fileType = Format::RAW_DATA;
    _renderFormat = Texture2D::PixelFormat::RGBA8888;
    _preMulti = preMulti;
    _mipmaps[0] = {_data, int(_dataLen)};
    _numberOfMipmaps = 1;
    return true;
}

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen)
{
    // pngError longjmps without logging, so libpng never prints the failure itself.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource src{data, size_t(dataLen), 0};
    // Volatile: their values must survive libpng's longjmp back here.
    png_bytep* volatile rows = nullptr;
    unsigned char* volatile pixels = nullptr;
    // Nonzero on a jump from any png_error below; frees whatever had been allocated by then.
    if (setjmp(png_jmpbuf(png))) {
        free(rows);
        free(pixels);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, pngReadCallback);
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    // Checked before any pixel memory is allocated. _lastError is set before the jump because the
    // handler does not clear it, so this reason survives.
    if (!imagecodec::sizeAllowed(width, height)) {
        _lastError = "PNG size is out of range";
        png_error(png, "bad size");
    }
    int bitDepth = png_get_bit_depth(png, info);
    int colorType = png_get_color_type(png, info);

    // Everything becomes 8-bit RGB or RGBA.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Applies the transforms, so rowbytes and channels below describe the output rather than the
    // file.
    png_read_update_info(png, info);

    png_size_t rowBytes = png_get_rowbytes(png, info);
    int channels = png_get_channels(png, info);
    // Rows must be tightly packed, as the buffer is later read with a stride of width times
    // channels.
    if ((channels != 3 && channels != 4) || rowBytes != png_size_t(width) * channels)
        png_error(png, "unsupported layout");

    pixels = static_cast<unsigned char*>(malloc(rowBytes * height));
    rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
    if (!pixels || !rows) png_error(png, "out of memory");
    // libpng fills rows top to bottom through these pointers into the single pixel block.
    for (png_uint_32 i = 0; i < height; ++i) rows[i] = pixels + i * rowBytes;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    free(rows);
    png_destroy_read_struct(&png, &info, nullptr);

    _data = pixels;
    _dataLen = ssize_t(rowBytes * height);
    _width = int(width);
    _height = int(height);
    _fileType = Format::PNG;
    _renderFormat = channels == 4 ? Texture2D::PixelFormat::RGBA8888 : Texture2D::PixelFormat::RGB888;
    // Only four-channel output is premultiplied.
    if (channels == 4) premultipliedAlpha();
    return true;
}

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.emit_message = jpegEmitMessage;
    err.why = nullptr;
    unsigned char* volatile pixels = nullptr;
    // why is set only for truncated data; otherwise decode supplies a generic JPEG reason.
    if (setjmp(err.jump)) {
        if (err.why) _lastError = err.why;
        jpeg_destroy_decompress(&cinfo);
        free(pixels);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), (unsigned long)dataLen);
    jpeg_read_header(&cinfo, TRUE);
    // Before the decoder allocates anything for the picture.
    if (!imagecodec::sizeAllowed(cinfo.image_width, cinfo.image_height)) {
        _lastError = "JPEG size is out of range";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Requests RGB output; the component count is checked after start.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // A refusal here sets no reason, so decode falls back to the generic JPEG message.
    if (!imagecodec::sizeAllowed(cinfo.output_width, cinfo.output_height) || cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    size_t rowBytes = size_t(cinfo.output_width) * 3;
    pixels = static_cast<unsigned char*>(malloc(rowBytes * cinfo.output_height));
    if (!pixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Decodes one scan line per call straight into its own row of the buffer.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + size_t(cinfo.output_scanline) * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    _width = int(cinfo.output_width);
    _height = int(cinfo.output_height);
    jpeg_destroy_decompress(&cinfo);
    _data = pixels;
    _dataLen = ssize_t(rowBytes) * _height;
    _fileType = Format::JPG;
    _renderFormat = Texture2D::PixelFormat::RGB888;
    _preMulti = false;
    return true;
}

void Image::premultipliedAlpha()
{
    // Treats the whole buffer as RGBA; only called for four-channel images.
    imagecodec::premultiplyRGBA(_data, size_t(_dataLen));
    _preMulti = true;
}

bool Image::isCompressed()
{
    // A render format missing from Texture2D's format table counts as uncompressed.
    const auto& map = Texture2D::getPixelFormatInfoMap();
    auto it = map.find(_renderFormat);
    return it != map.end() && it->second.compressed;
}

bool Image::hasAlpha() const
{
    const auto& map = Texture2D::getPixelFormatInfoMap();
    auto it = map.find(_renderFormat);
    return it != map.end() && it->second.alpha;
}

int Image::getBitPerPixel() const
{
    const auto& map = Texture2D::getPixelFormatInfoMap();
    auto it = map.find(_renderFormat);
    // 0 for a render format not in the table.
    return it == map.end() ? 0 : it->second.bpp;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB)
{
    if (!_data) return false;
    // Only 8-bit RGB and RGBA pixels of one level can be written.
    if (_renderFormat != Texture2D::PixelFormat::RGB888 && _renderFormat != Texture2D::PixelFormat::RGBA8888) {
        log("Image: only RGB888 and RGBA8888 images can be saved (\"%s\")", filename.c_str());
        return false;
    }
    // The extension, not the content, chooses the writer; other names are refused.
    if (endsWithNoCase(filename, ".png")) return saveImageToPNG(filename, isToRGB);
    if (endsWithNoCase(filename, ".jpg") || endsWithNoCase(filename, ".jpeg")) return saveImageToJPG(filename);
    log("Image: only .png and .jpg can be saved (\"%s\")", filename.c_str());
    return false;
}

bool Image::saveImageToPNG(const std::string& filePath, bool isToRGB)
{
    FILE* fp = fopen(filePath.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        fclose(fp);
        return false;
    }
    const bool alpha = hasAlpha() && !isToRGB;
    // With the default isToRGB an RGBA image loses its alpha: srcChannels 4, dstChannels 3, so
    // each pixel's first three bytes are copied.
    const int srcChannels = hasAlpha() ? 4 : 3;
    const int dstChannels = alpha ? 4 : 3;
    unsigned char* volatile row = static_cast<unsigned char*>(malloc(size_t(_width) * dstChannels));
    // If malloc fails, the short-circuit skips setjmp; otherwise libpng's default error handler
    // jumps back here.
    if (!row || setjmp(png_jmpbuf(png))) {
        free(row);
        png_destroy_write_struct(&png, &info);
        fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, png_uint_32(_width), png_uint_32(_height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < _height; ++y) {
        // Source rows use the stride of the image's own channel count.
        const unsigned char* src = _data + size_t(y) * _width * srcChannels;
        for (int x = 0; x < _width; ++x)
            for (int c = 0; c < dstChannels; ++c) row[x * dstChannels + c] = src[x * srcChannels + c];
        png_write_row(png, row);
    }
    png_write_end(png, info);
    free(row);
    png_destroy_write_struct(&png, &info);
    // fclose's result reports a failed final flush as a failed save.
    return fclose(fp) == 0;
}

bool Image::saveImageToJPG(const std::string& filePath)
{
    FILE* fp = fopen(filePath.c_str(), "wb");
    if (!fp) return false;
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.output_message = jpegOutputMessage;
    const int srcChannels = hasAlpha() ? 4 : 3;
    // JPEG has no alpha: every row holds three bytes a pixel, whatever the source has.
    unsigned char* volatile row = static_cast<unsigned char*>(malloc(size_t(_width) * 3));
    if (!row || setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(row);
        fclose(fp);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, fp);
    cinfo.image_width = JDIMENSION(_width);
    cinfo.image_height = JDIMENSION(_height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Quality 90 with baseline-compatible quantisation tables.
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const unsigned char* src = _data + size_t(cinfo.next_scanline) * _width * srcChannels;
        for (int x = 0; x < _width; ++x)
            for (int c = 0; c < 3; ++c) row[x * 3 + c] = src[x * srcChannels + c];
        JSAMPROW r = row;
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    free(row);
    return fclose(fp) == 0;
}

} // namespace cocos2d
