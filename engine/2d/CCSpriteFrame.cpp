/*
 * Describes a region of a texture in both pixels and points, with the director's content scale
 * factor converting between them. The short creators and init forms take a rectangle in points and
 * scale it to pixels. They then call the long forms with no rotation, a zero offset, and an
 * original size equal to the rectangle's size. The long forms store the pixel measures through
 * setMeasuresInPixels, which derives the point measures by dividing by the factor. The texture is
 * either retained directly or loaded from the file name through the texture cache on the first
 * getTexture.
 */
#include "2d/CCSpriteFrame.h"

#include "base/CCDirector.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

namespace {
// The short forms take a rectangle in points; the long forms (rectangle, offset and original size,
// as sheets give them) take pixels. The director's content scale factor lies between the two.
float scaleFactor()
{
    return Director::contentScaleFactor();
}
// Every component, origin included, is multiplied by f; the code calls it with f to go from points
// to pixels and with 1/f to go back.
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
    // With a scale factor of 2, a rectangle (10,20,30,40) in points becomes (20,40,60,80) in
    // pixels with an original size of 60x80, and setMeasuresInPixels then derives (10,20,30,40)
    // and 30x40 back in points.
    const Rect inPixels = scaled(rect, scaleFactor());
    return initWithTexture(texture, inPixels, false, Vec2::ZERO, inPixels.size);
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect)
{
    const Rect inPixels = scaled(rect, scaleFactor());
    return initWithTextureFilename(filename, inPixels, false, Vec2::ZERO, inPixels.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize)
{
    // The texture is retained through setTexture; the texture file name is left as it was.
    setTexture(texture);
    setMeasuresInPixels(rect, offset, originalSize);
    _rotated = rotated;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize)
{
    // Drops any texture held before, so the first getTexture loads the texture named by the new
    // file name.
    CC_SAFE_RELEASE_NULL(_texture);
    _textureFilename = filename;
    setMeasuresInPixels(rect, offset, originalSize);
    _rotated = rotated;
    return true;
}

void SpriteFrame::setMeasuresInPixels(const Rect& rect, const Vec2& offset, const Size& originalSize)
{
    const float f = scaleFactor();
    _rectInPixels = rect;
    _rect = scaled(rect, 1.0f / f);
    _offsetInPixels = offset;
    _offset = offset / f;
    _originalSizeInPixels = originalSize;
    _originalSize = originalSize / f;
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels)
{
    _rectInPixels = rectInPixels;
    // Only the rectangle is converted here; the offset and original size keep their own values.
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
        // When loading fails, t is null, _texture stays null, and the next call tries the file
        // again.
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
    // The same measures in points, whatever the scale factor is now.
    f->_rect = _rect;
    f->_offset = _offset;
    f->_originalSize = _originalSize;
    // The clone retains the same texture; if none has been loaded yet it gets null and loads from
    // the copied file name on its own first use.
    f->setTexture(_texture);
    f->autorelease();
    return f;
}

} // namespace cocos2d
