#pragma once
#include <string>

#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"
#include "renderer/CCCullingMemo.h"
#include "renderer/CCQuadCommand.h"

namespace cocos2d {

class GLProgram;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;

// A textured quad: a whole image, a rectangle of it, or a sheet frame (rotated and trimmed
// frames included). A sprite without a texture draws white.
class Sprite : public Node, public TextureProtocol {
public:
    static Sprite* create();
    // Null when the image cannot be loaded.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    // Null when the cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    Sprite();
    virtual ~Sprite();

    virtual bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    virtual void setTexture(const std::string& filename);
    virtual void setTexture(Texture2D* texture) override;
    virtual Texture2D* getTexture() const override { return _texture; }

    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect) { _rect = rect; }

    virtual void setSpriteFrame(const std::string& spriteFrameName);
    virtual void setSpriteFrame(SpriteFrame* newFrame);
    void setDisplayFrame(SpriteFrame* newFrame) { setSpriteFrame(newFrame); }
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new autoreleased frame describing what the sprite shows.
    virtual SpriteFrame* getSpriteFrame() const;
    SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);

    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(SpriteBatchNode* batchNode) { _batchNode = batchNode; }

    bool isTextureRectRotated() const { return _rectRotated; }
    const Rect& getTextureRect() const { return _rect; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
    virtual bool isDirty() const { return _dirty; }
    virtual void setDirty(bool dirty) { _dirty = dirty; }

    bool isFlippedX() const { return _flippedX; }
    void setFlippedX(bool flippedX);
    bool isFlippedY() const { return _flippedY; }
    void setFlippedY(bool flippedY);

    virtual void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    virtual const BlendFunc& getBlendFunc() const override { return _blendFunc; }


    virtual void setOpacityModifyRGB(bool modify) override;
    virtual bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    virtual std::string getDescription() const override;

protected:
    virtual void updateColor() override;
    virtual void setTextureCoords(Rect rect);
    virtual void updateBlendFunc();

    // What draw reads and the renderer then reads of a still sprite, together: the command
    // and the quad follow one another.
    Texture2D* _texture;
    BlendFunc _blendFunc;
    CullingMemo _culling;
    Rect _rect;
    QuadCommand _quadCommand;
    V3F_C4B_T2F_Quad _quad;
    SpriteBatchNode* _batchNode;
    bool _rectRotated;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    bool _opacityModifyRGB;
    bool _flippedX;
    bool _flippedY;
    bool _dirty;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Sprite);
};

// The engine's shared 2x2 white texture (for untextured sprites).
Texture2D* getWhiteTexture();

} // namespace cocos2d
