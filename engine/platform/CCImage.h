#pragma once
#include <string>
#include <sys/types.h>

#include "base/CCRef.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

// One mipmap level of an image: where its bytes are and how many.
struct MipmapInfo {
    unsigned char* address;
    int len;
};

// Decoded pixels of an image file, in rows from the top. Reads PNG, JPEG, TIFF, WebP, TGA, PVR
// (versions 2 and 3), ETC1 (PKM and KTX) and S3TC (DDS), each also inside the ".ccz" container or
// gzip. PVR data keeps its own pixel format and mipmaps; ETC1 and S3TC stay compressed where the
// GL takes them (Configuration) and are decoded in software otherwise. PNG, WebP, TIFF and 32-bit
// TGA images with alpha are premultiplied, as the engine's blending expects.
class Image : public Ref {
public:
    Image();
    virtual ~Image();

    static const int MIPMAP_MAX = 16;

    enum class Format { JPG, PNG, TIFF, WEBP, PVR, ETC, S3TC, ATITC, TGA, RAW_DATA, UNKNOWN, UNKOWN = UNKNOWN };

    // Reads the file through FileUtils (package, search paths, archives); false (with a log line
    // naming the file and the reason) when missing, damaged or of a format not read.
    bool initWithImageFile(const std::string& path);
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Raw 8-bit RGBA pixels (bitsPerComponent must be 8).
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    unsigned char* getData() { return _data; }
    ssize_t getDataLen() { return _dataLen; }
    Format getFileType() { return _fileType; }
    Texture2D::PixelFormat getRenderFormat() { return _renderFormat; }
    int getWidth() { return _width; }
    int getHeight() { return _height; }
    int getNumberOfMipmaps() { return _numberOfMipmaps; }
    MipmapInfo* getMipmaps() { return _mipmaps; }
    // Whether the data are compressed blocks the GL takes as they are.
    bool isCompressed();
    bool hasAlpha() const;
    // Whether the file tells if its colours are premultiplied (a PVR v2 file cannot) ...
    bool hasPremultipliedAlpha() { return _hasPremultipliedAlpha; }
    // ... and whether they are.
    bool isPremultipliedAlpha() { return _preMulti; }
    int getBitPerPixel() const;
    // Why the last init failed ("" after a success).
    const std::string& getLastError() const { return _lastError; }

    // Writes RGB888 or RGBA8888 pixels as PNG (or JPEG for a ".jpg"/".jpeg" name) to a real path.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    static bool isPng(const unsigned char* data, ssize_t dataLen);
    static bool isJpg(const unsigned char* data, ssize_t dataLen);
    static Format detectFormat(const unsigned char* data, ssize_t dataLen);

protected:
    bool decode(const unsigned char* data, ssize_t dataLen);
    bool initWithPngData(const unsigned char* data, ssize_t dataLen);
    bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
    bool saveImageToPNG(const std::string& filePath, bool isToRGB);
    bool saveImageToJPG(const std::string& filePath);
    void premultipliedAlpha();
    void reset();

    unsigned char* _data;
    ssize_t _dataLen;
    int _width;
    int _height;
    Format _fileType;
    Texture2D::PixelFormat _renderFormat;
    bool _preMulti;
    bool _hasPremultipliedAlpha;
    MipmapInfo _mipmaps[MIPMAP_MAX];
    int _numberOfMipmaps;
    std::string _filePath;
    std::string _lastError;
};

} // namespace cocos2d
