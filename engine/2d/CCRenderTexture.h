#pragma once
// A texture that nodes are drawn into: between begin() (or beginWithClear) and end(), nodes that
// are visited draw into the texture instead of the screen, and end() draws them at once, with the
// world's points mapped to the texture (the point (x, y) lands on pixel (x, y) times the content
// scale factor). The node shows the texture through its sprite. Without a GL context nothing is
// drawn and the texture stays clear; sizes, the sprite and the saved images still work.
#include <string>

#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "platform/CCImage.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGroupCommand.h"

namespace cocos2d {

class RenderTexture : public Node {
public:
    // w x h points; null when the size is not positive or too large.
    static RenderTexture* create(int w, int h);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat);

    virtual void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    // Clears the texture to a colour (begins and ends by itself).
    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    void clearStencil(int stencilValue);

    // The pixels drawn so far, rows from the top; the caller releases the image.
    Image* newImage(bool flipImage = true);
    // Writes the texture to the writable folder, as PNG or JPEG (Image::Format::PNG or JPG); false
    // for another format or a name with a folder in it. Without a name's format, ".jpg" and
    // ".jpeg" names are JPEG, others PNG.
    bool saveToFile(const std::string& filename, Image::Format format, bool isRGBA = true);
    bool saveToFile(const std::string& filename, bool isRGBA = true);

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);

    unsigned int getClearFlags() const { return _clearFlags; }
    void setClearFlags(unsigned int clearFlags) { _clearFlags = clearFlags; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float clearDepth) { _clearDepth = clearDepth; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int clearStencil) { _clearStencil = clearStencil; }
    bool isAutoDraw() const { return _autoDraw; }
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    // Keeps the screen's projection while drawing into the texture (see setVirtualViewport).
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    // The viewport drawn into: fullViewport's size in pixels, moved by (fullRect's origin -
    // rtBegin) scaled to pixels. With keepMatrix (the screen's projection kept) and fullRect and
    // fullViewport the whole screen in points and in pixels, the texture holds the world from
    // rtBegin on, a point per pixel times the scale. By default it shows the texture's own size.
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);

    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    virtual std::string getDescription() const override;

    // A render texture without a texture until initWithWidthAndHeight succeeds: it draws nothing,
    // has no sprite, and its images and saves fail.
    RenderTexture();
    virtual ~RenderTexture();
    // w x h points; false when the size is not positive or too large (an initialised render
    // texture then keeps its texture). Again on an initialised one it starts over, new and clear.
    bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat = 0);

protected:
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue, GLbitfield flags);
    void onBegin();
    void onEnd();
    void onClear();
    void onSaveToFile(const std::string& path, bool isRGBA);
    void releaseTarget();

    Texture2D* _texture;
    Sprite* _sprite;
    GLuint _fbo;
    GLuint _depthRenderBuffer;
    GLint _oldFBO;
    GLint _oldViewport[4];
    Mat4 _oldProjection;
    Size _sizeInPoints;
    Vec2 _rtBegin;
    Rect _fullRect;
    Rect _fullViewport;

    GLbitfield _clearFlags;
    Color4F _clearColor;
    float _clearDepth;
    int _clearStencil;
    bool _autoDraw;
    bool _keepMatrix;
    bool _began;

    GroupCommand _groupCommand;
    CustomCommand _beginCommand;
    CustomCommand _clearCommand;
    CustomCommand _endCommand;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(RenderTexture);
};

} // namespace cocos2d
