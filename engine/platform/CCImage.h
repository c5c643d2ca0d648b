#pragma once
#include <string>
#include <sys/types.h>

#include "base/CCRef.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

// Decoded pixels of a PNG or JPEG file (or raw RGBA data), in rows from the top.
// PNG images with an alpha channel are premultiplied, as the engine's blending expects.
class Image : public Ref {
public:
    Image();
    virtual ~Image();

    enum class Format { JPG, PNG, TIFF, WEBP, PVR, ETC, S3TC, ATITC, TGA, RAW_DATA, UNKNOWN };

    // Reads the file through FileUtils (package, search paths, archives); false when missing or corrupt.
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
    int getNumberOfMipmaps() { return 1; }
    bool isCompressed() { return false; }
    bool hasAlpha() const;
    bool isPremultipliedAlpha() { return _hasPremultipliedAlpha; }
    int getBitPerPixel() const;

    // Writes the pixels as PNG (or JPEG for a ".jpg"/".jpeg" name) to a real path.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    static bool isPng(const unsigned char* data, ssize_t dataLen);
    static bool isJpg(const unsigned char* data, ssize_t dataLen);

protected:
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
    bool _hasPremultipliedAlpha;
    std::string _filePath;
};

} // namespace cocos2d
