#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"

namespace cocos2d {

class Sprite;
class Texture2D;
class TextureAtlas;

// A parent for sprites of one texture. The renderer already draws consecutive quads of one
// texture, program and blend function in a single batch, so the children still draw themselves,
// in order, each with its own program, blending and culling. The node's texture atlas keeps the
// record of their quads that scripts read: one quad per sprite descendant, in drawing order (a
// sprite's children below zero before it, the others after), each in the node's space and
// rewritten before the node is drawn when its sprite changed.
class SpriteBatchNode : public Node, public TextureProtocol {
public:
    static const int DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* createWithTexture(Texture2D* tex, ssize_t capacity = DEFAULT_CAPACITY);
    // Null when the image cannot be loaded.
    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);

    // A capacity of 0 takes the default.
    bool initWithTexture(Texture2D* tex, ssize_t capacity);
    bool initWithFile(const std::string& fileImage, ssize_t capacity);

    virtual Texture2D* getTexture() const override;
    virtual void setTexture(Texture2D* texture) override;
    virtual void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    virtual const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // Null is refused (logged).
    void setTextureAtlas(TextureAtlas* textureAtlas);
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    using Node::addChild;
    virtual void addChild(Node* child, int zOrder, int tag) override;
    virtual void addChild(Node* child, int zOrder, const std::string& name) override;
    virtual void removeChild(Node* child, bool cleanup) override;
    void removeChildAtIndex(ssize_t index, bool doCleanup);
    virtual void removeAllChildrenWithCleanup(bool cleanup) override;
    // Sorts the children and, after a change of order, gives every descendant its atlas index
    // in drawing order, moving the quads along.
    virtual void sortAllChildren() override;
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // Grows the atlas by a third.
    void increaseAtlasCapacity();
    // Records the sprite and its sprite children at the end of the atlas (their order is put
    // right at the next sort).
    void appendChild(Sprite* sprite);
    // Forgets the quads of the sprite and its sprite children; they no longer belong to this node.
    void removeSpriteFromAtlas(Sprite* sprite);
    // Inserts the sprite's quad at index (up to the quads in use) without adding it as a child.
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    // Adds the sprite as a child whose atlas index is z, without a quad of its own.
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int z, int tag);
    // Gives `parent` and its sprite descendants atlas indexes in drawing order from `index`;
    // returns the next free index. The batch node itself takes none.
    ssize_t rebuildIndexInOrder(Sprite* parent, ssize_t index);
    ssize_t highestAtlasIndexInChild(Sprite* sprite);
    ssize_t lowestAtlasIndexInChild(Sprite* sprite);
    // The atlas index a sprite with local z `z` takes among its siblings.
    ssize_t atlasIndexForChild(Sprite* sprite, int z);
    // Asks for the atlas to be put in drawing order at the next sort.
    void reorderBatch(bool reorder);

    // Sprites that point at this node (kept so that neither outlives the other's pointer).
    void linkSprite(Sprite* sprite) { _linkedSprites.insert(sprite); }
    void unlinkSprite(Sprite* sprite);

    SpriteBatchNode();
    virtual ~SpriteBatchNode();

protected:
    bool acceptChild(Node* child) const;
    void updateBlendFunc();
    // Drops the sprite's quad and its place among the descendants (not its children's).
    void forgetQuadOf(Sprite* sprite);
    // Grows the atlas until a quad can be inserted at index.
    void makeRoomForQuadAt(ssize_t index);
    void collectInDrawingOrder(Sprite* sprite, std::vector<Sprite*>* order);

    TextureAtlas* _textureAtlas;
    BlendFunc _blendFunc;
    std::vector<Sprite*> _descendants;  // in atlas order; held by the scene graph, not here
    std::unordered_set<Sprite*> _linkedSprites;
    bool _atlasOrderDirty;
};

} // namespace cocos2d
