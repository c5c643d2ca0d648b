#pragma once
#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"

namespace cocos2d {

class ParticleSystem;
class Texture2D;

// A node that draws particle systems sharing one texture and one blend function together. Its
// children must be particle systems with its texture; the first child's blend function becomes the
// node's, and a child with another texture or blend function is refused (logged). Each child's
// particles start at its atlas index: the particles of the children before it.
class ParticleBatchNode : public Node, public TextureProtocol {
public:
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

    Texture2D* _texture;
    BlendFunc _blendFunc;
    int _capacity;
};

} // namespace cocos2d
