#pragma once
#include <string>

#include "base/CCRef.h"
#include "math/CCGeometry.h"
#include "math/Vec2.h"

namespace cocos2d {

class Texture2D;

// A rectangle of a texture (possibly stored rotated 90 degrees clockwise in a sheet), with the
// offset of its trimmed centre and the size it had before trimming. The forms taking a rectangle
// alone take it in points; those taking rectangle, offset and original size take pixels, as
// sheets give them (the director's content scale factor between the two).
class SpriteFrame : public Ref, public Clonable {
public:
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    SpriteFrame();
    virtual ~SpriteFrame();

    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);
    bool initWithTextureFilename(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize);

    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rectInPixels);
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);
    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offsetInPixels);
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& sizeInPixels) { _originalSizeInPixels = sizeInPixels; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& sizeInPixels) { _originalSize = sizeInPixels; }
    // The texture; a frame made from a file name loads it on first use (null when it fails).
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offsets);
    const std::string& getTextureFilename() const { return _textureFilename; }

    virtual SpriteFrame* clone() const override;

protected:
    // Sets the measures from pixels and the points they stand for.
    void setMeasuresInPixels(const Rect& rect, const Vec2& offset, const Size& originalSize);

    Vec2 _offset;
    Size _originalSize;
    Rect _rectInPixels;
    bool _rotated;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _originalSizeInPixels;
    Texture2D* _texture;
    std::string _textureFilename;
};

} // namespace cocos2d
