#include "2d/CCRenderTexture.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/CCConsole.h"
#include "int_convert.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGLContext.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

namespace {
// Beyond this a texture is no real screen's.
const int kMaxSidePixels = 8192;

bool hasGL()
{
    return isGLContextAvailable();
}

// The colour formats a frame buffer can draw into; anything else (alpha or intensity only,
// compressed, the default) draws as RGBA8888, with a log line for a format that cannot be.
Texture2D::PixelFormat drawableFormat(Texture2D::PixelFormat format)
{
    using PF = Texture2D::PixelFormat;
    switch (format) {
    case PF::RGBA8888:
    case PF::RGB888:
    case PF::RGB565:
    case PF::RGBA4444:
    case PF::RGB5A1:
        return format;
    case PF::AUTO:
    case PF::NONE:
        return PF::RGBA8888;
    default:
        log("RenderTexture: pixel format %d cannot be drawn into; RGBA8888 is used", int(format));
        return PF::RGBA8888;
    }
}
} // namespace

RenderTexture* RenderTexture::create(int w, int h)
{
    return create(w, h, Texture2D::PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format)
{
    return create(w, h, format, 0);
}

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat)
{
    auto* rt = new RenderTexture();
    if (!rt->initWithWidthAndHeight(w, h, format, depthStencilFormat)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::RenderTexture()
: _texture(nullptr), _sprite(nullptr), _fbo(0), _depthRenderBuffer(0), _oldFBO(0), _oldViewport{0, 0, 0, 0},
  _clearFlags(0), _clearColor(0, 0, 0, 0), _clearDepth(0), _clearStencil(0), _autoDraw(false), _keepMatrix(false),
  _began(false)
{
}

RenderTexture::~RenderTexture()
{
    CC_SAFE_RELEASE(_sprite);
    releaseTarget();
}

void RenderTexture::releaseTarget()
{
    if (hasGL()) {
        if (_fbo) glDeleteFramebuffers(1, &_fbo);
        if (_depthRenderBuffer) glDeleteRenderbuffers(1, &_depthRenderBuffer);
    }
    _fbo = 0;
    _depthRenderBuffer = 0;
    CC_SAFE_RELEASE_NULL(_texture);
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat)
{
    const float scale = Director::contentScaleFactor();
    // Pixels held at int's ends: a huge content scale makes a size past the limit, refused below.
    const int pw = held_from_double<int>(double(w) * scale);
    const int ph = held_from_double<int>(double(h) * scale);
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0 || pw > kMaxSidePixels || ph > kMaxSidePixels || !Node::init()) {
        log("RenderTexture: invalid size %d x %d", w, h);
        return false;
    }
    // A script may init a render texture again: it starts over with a new target.
    releaseTarget();
    setSprite(nullptr);
    // The texture keeps the format asked for: fewer bits per channel, or no alpha (an RGB
    // texture reads back and shows as opaque).
    const Texture2D::PixelFormat pixelFormat = drawableFormat(format);
    _sizeInPoints = Size(float(w), float(h));
    // The default viewport shows the texture from the world's origin, a point per pixel times the scale.
    _rtBegin = Vec2::ZERO;
    _fullRect = Rect(0, 0, float(w), float(h));
    _fullViewport = Rect(0, 0, float(pw), float(ph));
    std::vector<unsigned char> clearPixels(size_t(pw) * ph * 4, 0);
    _texture = new Texture2D();
    if (!_texture->initWithData(clearPixels.data(), ssize_t(clearPixels.size()), pixelFormat, pw, ph,
                                Size(float(pw), float(ph)))) {
        releaseTarget();
        return false;
    }
    if (hasGL()) {
        GLint oldFBO = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
        if (depthStencilFormat != 0) {
            glGenRenderbuffers(1, &_depthRenderBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, pw, ph);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
            if (depthStencilFormat == GL_DEPTH24_STENCIL8) {
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
            }
        }
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFBO));
        if (!complete) {
            log("RenderTexture: the frame buffer of %d x %d pixels is not complete", pw, ph);
            releaseTarget();
            return false;
        }
    }
    _texture->setAliasTexParameters();
    // The frame buffer's first row is the bottom one: the sprite shows it upside up.
    setSprite(Sprite::createWithTexture(_texture));
    _sprite->setFlippedY(true);
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    // Like the engine's, the node has no size of its own: its texture is centred on its position.
    _clearFlags = GL_COLOR_BUFFER_BIT;
    return true;
}

void RenderTexture::setSprite(Sprite* sprite)
{
    if (sprite == _sprite) return;
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_sprite);
    _sprite = sprite;
}

void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport)
{
    _rtBegin = rtBegin;
    _fullRect = fullRect;
    _fullViewport = fullViewport;
}

void RenderTexture::begin()
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    _began = true;
    _groupCommand.init(_globalZOrder);
    // Without a texture the drawing between begin and end goes nowhere: its group is collected
    // but never drawn (the frame's end drops it), so nothing lands on the screen instead.
    if (_texture) renderer->addCommand(&_groupCommand);
    else log("RenderTexture: begin before initWithWidthAndHeight; nothing is drawn");
    renderer->pushGroup(_groupCommand.getRenderQueueID());
    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this] { onBegin(); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue, GLbitfield flags)
{
    setClearColor(Color4F(r, g, b, a));
    setClearDepth(depthValue);
    setClearStencil(stencilValue);
    setClearFlags(flags);
    begin();
    _clearCommand.init(_globalZOrder);
    _clearCommand.func = [this] { onClear(); };
    Director::getInstance()->getRenderer()->addCommand(&_clearCommand);
}

void RenderTexture::end()
{
    if (!_began) return;
    _began = false;
    Renderer* renderer = Director::getInstance()->getRenderer();
    _endCommand.init(_globalZOrder);
    _endCommand.func = [this] { onEnd(); };
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
    // Drawn now, as the engine's scripts expect: the texture holds the drawing once end() returns
    // (whatever was queued before is drawn first, in its order).
    renderer->render();
}

void RenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depthValue)
{
    beginWithClear(0, 0, 0, 0, depthValue, 0, GL_DEPTH_BUFFER_BIT);
    end();
}

void RenderTexture::clearStencil(int stencilValue)
{
    beginWithClear(0, 0, 0, 0, 0, stencilValue, GL_STENCIL_BUFFER_BIT);
    end();
}

void RenderTexture::onBegin()
{
    if (!hasGL() || !_fbo) return;
    _oldProjection = GLProgram::getProjectionMatrix();
    // World points onto the texture: (0, 0) at its bottom left, its size in points at its top right.
    // With keepMatrix the screen's projection stays, for a virtual viewport to place the texture.
    if (!_keepMatrix) {
        Mat4 projection;
        Mat4::createOrthographicOffCenter(0, _sizeInPoints.width, 0, _sizeInPoints.height, -1024, 1024, &projection);
        GLProgram::setProjectionMatrix(projection);
    }
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    const float ratioX = _fullRect.size.width != 0 ? _fullViewport.size.width / _fullRect.size.width : 0.0f;
    const float ratioY = _fullRect.size.height != 0 ? _fullViewport.size.height / _fullRect.size.height : 0.0f;
    glViewport(GLint((_fullRect.origin.x - _rtBegin.x) * ratioX), GLint((_fullRect.origin.y - _rtBegin.y) * ratioY),
               GLsizei(std::max(0.0f, _fullViewport.size.width)), GLsizei(std::max(0.0f, _fullViewport.size.height)));
}

void RenderTexture::onClear()
{
    if (!hasGL() || !_fbo) return;
    GLfloat oldColor[4];
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClearDepth(_clearDepth);
    glClearStencil(_clearStencil);
    glClear(_clearFlags);
    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    glClearDepth(oldDepth);
    glClearStencil(oldStencil);
}

void RenderTexture::onEnd()
{
    if (!hasGL() || !_fbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_oldFBO));
    glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
    GLProgram::setProjectionMatrix(_oldProjection);
}

Image* RenderTexture::newImage(bool flipImage)
{
    if (!_texture) return nullptr;
    const int w = _texture->getPixelsWide();
    const int h = _texture->getPixelsHigh();
    std::vector<unsigned char> rows(size_t(w) * h * 4, 0);
    if (hasGL() && _fbo) {
        GLint oldFBO = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFBO));
    }
    // GL gives the bottom row first; images start at the top.
    std::vector<unsigned char> pixels(rows.size());
    const size_t stride = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        const int from = flipImage ? h - 1 - y : y;
        std::copy(rows.begin() + ptrdiff_t(size_t(from) * stride), rows.begin() + ptrdiff_t(size_t(from + 1) * stride),
                  pixels.begin() + ptrdiff_t(size_t(y) * stride));
    }
    auto* image = new Image();
    if (!image->initWithRawData(pixels.data(), ssize_t(pixels.size()), w, h, 8, true)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& filename, bool isRGBA)
{
    std::string lower = filename;
    for (char& c : lower) c = char(std::tolower((unsigned char)c));
    const bool jpeg = lower.size() > 4 && (lower.compare(lower.size() - 4, 4, ".jpg") == 0 ||
                                           (lower.size() > 5 && lower.compare(lower.size() - 5, 5, ".jpeg") == 0));
    return saveToFile(filename, jpeg ? Image::Format::JPG : Image::Format::PNG, isRGBA);
}

bool RenderTexture::saveToFile(const std::string& filename, Image::Format format, bool isRGBA)
{
    if (format != Image::Format::PNG && format != Image::Format::JPG) return false;
    if (!_texture) {
        log("RenderTexture::saveToFile before initWithWidthAndHeight");
        return false;
    }
    // Only a plain name: the file goes into the writable folder and nowhere else.
    if (filename.empty() || filename.find('/') != std::string::npos || filename.find('\\') != std::string::npos ||
        filename == "." || filename == "..") {
        log("RenderTexture::saveToFile: \"%s\" is no plain file name", filename.c_str());
        return false;
    }
    onSaveToFile(FileUtils::getInstance()->getWritablePath() + filename, format == Image::Format::PNG && isRGBA);
    return true;
}

void RenderTexture::onSaveToFile(const std::string& path, bool isRGBA)
{
    Image* image = newImage(true);
    if (!image) return;
    if (!image->saveToFile(path, !isRGBA)) log("RenderTexture: cannot write \"%s\"", path.c_str());
    image->release();
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible || !_sprite) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    // The texture at the node's place; the node's children (with autoDraw, into the texture).
    _sprite->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_autoDraw) return;
    begin();
    if (_clearFlags) {
        _clearCommand.init(_globalZOrder);
        _clearCommand.func = [this] { onClear(); };
        renderer->addCommand(&_clearCommand);
    }
    sortAllChildren();
    for (Node* child : _children) {
        if (child != _sprite) child->visit(renderer, transform, flags);
    }
    end();
}

std::string RenderTexture::getDescription() const
{
    return "<RenderTexture | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
