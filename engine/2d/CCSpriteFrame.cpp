#include "2d/CCSpriteFrame.h"

#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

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
    _rectInPixels = rect;
    _rect = rect;
    _offsetInPixels = offset;
    _offset = offset;
    _originalSizeInPixels = originalSize;
    _originalSize = originalSize;
    _rotated = rotated;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize)
{
    CC_SAFE_RELEASE_NULL(_texture);
    _textureFilename = filename;
    _rectInPixels = rect;
    _rect = rect;
    _offsetInPixels = offset;
    _offset = offset;
    _originalSizeInPixels = originalSize;
    _originalSize = originalSize;
    _rotated = rotated;
    return true;
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels)
{
    _rectInPixels = rectInPixels;
    _rect = rectInPixels;
}

void SpriteFrame::setRect(const Rect& rect)
{
    _rect = rect;
    _rectInPixels = rect;
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels)
{
    _offsetInPixels = offsetInPixels;
    _offset = offsetInPixels;
}

void SpriteFrame::setOffset(const Vec2& offsets)
{
    _offset = offsets;
    _offsetInPixels = offsets;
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
    f->initWithTextureFilename(_textureFilename, _rectInPixels, _rotated, _offsetInPixels, _originalSizeInPixels);
    f->setTexture(_texture);
    f->autorelease();
    return f;
}

} // namespace cocos2d
