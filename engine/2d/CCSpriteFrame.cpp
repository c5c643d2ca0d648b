#include "2d/CCSpriteFrame.h"

#include "base/CCDirector.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

namespace {
// Frames are given in points; the texture is cut in pixels (the director's content scale factor
// between the two).
float scaleFactor()
{
    return Director::contentScaleFactor();
}
Rect scaled(const Rect& r, float f)
{
    return Rect(r.origin.x * f, r.origin.y * f, r.size.width * f, r.size.height * f);
}
} // namespace

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    auto* f = new SpriteFrame();
    f->initWithTextureFilename(filename, rect);
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize)
{
    auto* f = new SpriteFrame();
    f->initWithTextureFilename(filename, rect, rotated, offset, originalSize);
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    auto* f = new SpriteFrame();
    f->initWithTexture(texture, rect);
    f->autorelease();
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize)
{
    auto* f = new SpriteFrame();
    f->initWithTexture(texture, rect, rotated, offset, originalSize);
    f->autorelease();
    return f;
}

SpriteFrame::SpriteFrame() : _rotated(false), _texture(nullptr) {}

SpriteFrame::~SpriteFrame()
{
    CC_SAFE_RELEASE(_texture);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect)
{
    return initWithTextureFilename(filename, rect, false, Vec2::ZERO, rect.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize)
{
    setTexture(texture);
    const float f = scaleFactor();
    _rect = rect;
    _rectInPixels = scaled(rect, f);
    _offset = offset;
    _offsetInPixels = offset * f;
    _originalSize = originalSize;
    _originalSizeInPixels = originalSize * f;
    _rotated = rotated;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize)
{
    CC_SAFE_RELEASE_NULL(_texture);
    _textureFilename = filename;
    const float f = scaleFactor();
    _rect = rect;
    _rectInPixels = scaled(rect, f);
    _offset = offset;
    _offsetInPixels = offset * f;
    _originalSize = originalSize;
    _originalSizeInPixels = originalSize * f;
    _rotated = rotated;
    return true;
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels)
{
    _rectInPixels = rectInPixels;
    _rect = scaled(rectInPixels, 1.0f / scaleFactor());
}

void SpriteFrame::setRect(const Rect& rect)
{
    _rect = rect;
    _rectInPixels = scaled(rect, scaleFactor());
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels)
{
    _offsetInPixels = offsetInPixels;
    _offset = offsetInPixels / scaleFactor();
}

void SpriteFrame::setOffset(const Vec2& offsets)
{
    _offset = offsets;
    _offsetInPixels = offsets * scaleFactor();
}

Texture2D* SpriteFrame::getTexture()
{
    if (_texture) return _texture;
    if (!_textureFilename.empty()) {
        Texture2D* t = TextureCache::getInstance()->addImage(_textureFilename);
        setTexture(t);
    }
    return _texture;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    if (_texture == texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const
{
    auto* f = new SpriteFrame();
    f->initWithTextureFilename(_textureFilename, _rect, _rotated, _offset, _originalSize);
    f->_rectInPixels = _rectInPixels;
    f->_offsetInPixels = _offsetInPixels;
    f->_originalSizeInPixels = _originalSizeInPixels;
    f->setTexture(_texture);
    f->autorelease();
    return f;
}

} // namespace cocos2d
