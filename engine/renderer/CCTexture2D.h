#pragma once
#include <map>
#include <string>
#include <sys/types.h>

#include "base/CCRef.h"
#include "base/ccTypes.h"
#include "math/CCGeometry.h"
#include "platform/CCGLContext.h"

namespace cocos2d {

class Image;
class GLProgram;
struct MipmapInfo;

// A GL texture made from an image or raw pixels. Without a GL context (display mode "none") the
// texture keeps its size and pixel format but has no GL name.
class Texture2D : public Ref {
public:
    enum class PixelFormat {
        AUTO,        // 0: the image's own format
        BGRA8888,    // 1
        RGBA8888,    // 2
        RGB888,      // 3
        RGB565,      // 4
        A8,          // 5
        I8,          // 6
        AI88,        // 7
        RGBA4444,    // 8
        RGB5A1,      // 9
        PVRTC4,
        PVRTC4A,
        PVRTC2,
        PVRTC2A,
        ETC,
        S3TC_DXT1,
        S3TC_DXT3,
        S3TC_DXT5,
        ATC_RGB,
        ATC_EXPLICIT_ALPHA,
        ATC_INTERPOLATED_ALPHA,
        DEFAULT = AUTO,
        NONE = -1
    };

    struct PixelFormatInfo {
        PixelFormatInfo(GLenum anInternalFormat, GLenum aFormat, GLenum aType, int aBpp, bool aCompressed, bool anAlpha)
        : internalFormat(anInternalFormat), format(aFormat), type(aType), bpp(aBpp), compressed(aCompressed), alpha(anAlpha) {}
        GLenum internalFormat;
        GLenum format;
        GLenum type;
        int bpp;
        bool compressed;
        bool alpha;
    };
    typedef std::map<Texture2D::PixelFormat, const PixelFormatInfo> PixelFormatInfoMap;

    struct TexParams {
        GLuint minFilter;
        GLuint magFilter;
        GLuint wrapS;
        GLuint wrapT;
    };

    // The format that images with alpha are converted to when no format is given.
    static void setDefaultAlphaPixelFormat(Texture2D::PixelFormat format);
    static Texture2D::PixelFormat getDefaultAlphaPixelFormat();
    // Whether PVR files that cannot tell (version 2) hold premultiplied colours; false by default.
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    Texture2D();
    virtual ~Texture2D();

    std::string getDescription() const;
    void releaseGLTexture();

    bool initWithData(const void* data, ssize_t dataLen, Texture2D::PixelFormat pixelFormat,
                      int pixelsWide, int pixelsHigh, const Size& contentSize);
    // Every level as it is, uncompressed or compressed (a compressed format needs the GL's
    // extension). False with a log line when a level is shorter than its size needs.
    bool initWithMipmaps(MipmapInfo* mipmaps, int mipmapsNum, Texture2D::PixelFormat pixelFormat,
                         int pixelsWide, int pixelsHigh);
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);
    bool initWithImage(Image* image);
    // `format` AUTO or NONE keeps the image's own format. Images with mipmaps, compressed images
    // and those in a 16-bit or BGRA format keep their own format whatever is asked.
    bool initWithImage(Image* image, PixelFormat format);
    // The text in a system font (a fontconfig family or a font file), as the labels draw it, at
    // the content scale: white, aligned in `dimensions` when they are given, else as large as the
    // text; in the default alpha pixel format, premultiplied. False for empty text. (Defined with
    // the labels, in 2d/CCTextTexture.cpp.)
    bool initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions = Size(0, 0),
                        TextHAlignment hAlignment = TextHAlignment::CENTER, TextVAlignment vAlignment = TextVAlignment::TOP);
    // The same with the definition's font, size, alignments, dimensions, fill colour and stroke
    // (drawn as an outline); text textures have no shadow.
    bool initWithString(const char* text, const FontDefinition& textDefinition);

    void setTexParameters(const TexParams& texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap();

    const char* getStringForFormat() const;
    unsigned int getBitsPerPixelForFormat() const;
    unsigned int getBitsPerPixelForFormat(Texture2D::PixelFormat format) const;

    const Size& getContentSizeInPixels() { return _contentSize; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    Texture2D::PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    GLuint getName() const { return _name; }
    GLfloat getMaxS() const { return _maxS; }
    void setMaxS(GLfloat maxS) { _maxS = maxS; }
    GLfloat getMaxT() const { return _maxT; }
    void setMaxT(GLfloat maxT) { _maxT = maxT; }
    // The size in points: the size in pixels divided by the director's content scale factor.
    Size getContentSize() const;

    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const { return _shaderProgram; }

    // Converts 8-bit pixels of `originFormat` (RGBA8888, RGB888, I8 or AI88) to `format`.
    // Returns the format the data is in afterwards; *outData is either `data` itself (no
    // conversion) or a new malloc'd buffer the caller frees.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat originFormat,
                                           PixelFormat format, unsigned char** outData, ssize_t* outDataLen);

protected:
    PixelFormat _pixelFormat;
    int _pixelsWide;
    int _pixelsHigh;
    GLuint _name;
    GLfloat _maxS;
    GLfloat _maxT;
    Size _contentSize;
    bool _hasPremultipliedAlpha;
    bool _hasMipmaps;
    bool _antialiasEnabled;
    GLProgram* _shaderProgram;
};

} // namespace cocos2d
