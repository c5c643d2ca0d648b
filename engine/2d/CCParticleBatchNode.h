#pragma once
#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"

namespace cocos2d {

class ParticleSystem;
class Texture2D;
class TextureAtlas;

// A node that draws particle systems sharing one texture and one blend function together. Its
// children must be particle systems with its texture (made without one, it takes systems of any
// texture until one is set, which it then gives them); the first child's blend function becomes the
// node's, and a child with another texture or blend function is refused (logged). Each child's
// particles start at its atlas index: the particles of the children before it. The node's texture
// atlas holds one quad per particle of its children in that order, copied from what each child
// draws (in the child's space) before the children draw themselves.
class ParticleBatchNode : public Node, public TextureProtocol {
public:
    // A null texture gives a batch node without one.
    static ParticleBatchNode* createWithTexture(Texture2D* tex, int capacity = 500);
    // Null when the image cannot be loaded.
    static ParticleBatchNode* create(const std::string& fileImage, int capacity = 500);

    bool initWithTexture(Texture2D* tex, int capacity);
    bool initWithFile(const std::string& fileImage, int capacity);

    using Node::addChild;
    virtual void addChild(Node* child, int zOrder, int tag) override;
    virtual void addChild(Node* child, int zOrder, const std::string& name) override;
    virtual void removeChild(Node* child, bool cleanup) override;
    void removeChildAtIndex(int index, bool doCleanup);
    virtual void removeAllChildrenWithCleanup(bool doCleanup) override;
    virtual void reorderChild(Node* child, int zOrder) override;
    // Reserves the system's particles in the atlas from `index` (up to the quads in use), moving
    // the quads after it, and gives the children their atlas indexes again; it does not add the
    // system as a child.
    void insertChild(ParticleSystem* system, int index);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    // Null is refused (logged).
    void setTextureAtlas(TextureAtlas* atlas);
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    // Hides the particle at this index of the whole batch until it is drawn again.
    void disableParticle(int particleIndex);

    virtual Texture2D* getTexture() const override { return _texture; }
    // The children draw with the new texture too.
    virtual void setTexture(Texture2D* texture) override;
    virtual void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    virtual const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    virtual std::string getDescription() const override;

    ParticleBatchNode();
    virtual ~ParticleBatchNode();

protected:
    bool accepts(Node* child) const;
    void updateAtlasIndexes();
    // Puts the just-added child's particles in the atlas at their place.
    void placeNewChild(ParticleSystem* system);
    // Copies the children's quads into the atlas (its size following their particle counts).
    void copyQuadsToAtlas();

    Texture2D* _texture;
    BlendFunc _blendFunc;
    int _capacity;
    TextureAtlas* _textureAtlas;
};

} // namespace cocos2d
