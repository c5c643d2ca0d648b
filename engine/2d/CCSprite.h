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
class TextureAtlas;

// A textured quad: a whole image, a rectangle of it, or a sheet frame (rotated and trimmed
// frames included). A sprite without a texture draws white.
class Sprite : public Node, public TextureProtocol {
public:
    // The atlas index of a sprite that is in no batch node's atlas.
    static constexpr int INDEX_NOT_INITIALIZED = -1;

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
    // Joining a batch node takes its atlas; leaving it forgets the atlas and the atlas index.
    virtual void setBatchNode(SpriteBatchNode* batchNode);

    // Where this sprite's quad sits in its batch node's atlas (INDEX_NOT_INITIALIZED: nowhere).
    ssize_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(ssize_t atlasIndex) { _atlasIndex = atlasIndex; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas);
    // With an atlas: when the sprite changed since its quad was last written (moved, turned,
    // scaled, hidden, a new rectangle, or marked dirty), writes its quad into the atlas at its
    // atlas index, in the batch node's space (a hidden sprite's quad collapses to a point); then
    // does the same for its children. The sprite draws itself as before either way.
    virtual void updateTransform() override;
    // Sprites in a batch node record their children's quads in its atlas too.
    using Node::addChild;
    virtual void addChild(Node* child, int zOrder, int tag) override;
    virtual void addChild(Node* child, int zOrder, const std::string& name) override;
    virtual void removeChild(Node* child, bool cleanup) override;
    virtual void removeAllChildrenWithCleanup(bool cleanup) override;
    virtual void reorderChild(Node* child, int zOrder) override;
    virtual void setVisible(bool visible) override;
    // Marks this sprite and its sprite descendants for rewriting.
    void setDirtyRecursively(bool dirty);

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

    // The quad in the atlas's (batch node's) space, from the local quad.
    V3F_C4B_T2F_Quad quadInBatch() const;

    // What draw reads and the renderer then reads of a still sprite, together: the command
    // and the quad follow one another.
    Texture2D* _texture;
    BlendFunc _blendFunc;
    CullingMemo _culling;
    Rect _rect;
    QuadCommand _quadCommand;
    V3F_C4B_T2F_Quad _quad;
    SpriteBatchNode* _batchNode;
    TextureAtlas* _textureAtlas;
    ssize_t _atlasIndex;
    Mat4 _transformToBatch;
    bool _shouldBeHidden;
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
