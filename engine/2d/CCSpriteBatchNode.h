#pragma once
#include <string>

#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"

namespace cocos2d {

class Texture2D;

// A parent for sprites of one texture. The renderer already draws consecutive quads of one
// texture, program and blend function in a single batch, so the children simply draw in order.
class SpriteBatchNode : public Node, public TextureProtocol {
public:
    static const int DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* createWithTexture(Texture2D* tex, ssize_t capacity = DEFAULT_CAPACITY);
    // Null when the image cannot be loaded.
    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);

    bool initWithTexture(Texture2D* tex, ssize_t capacity);
    bool initWithFile(const std::string& fileImage, ssize_t capacity);

    virtual Texture2D* getTexture() const override { return _texture; }
    virtual void setTexture(Texture2D* texture) override;
    virtual void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    virtual const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    using Node::addChild;
    virtual void addChild(Node* child, int zOrder, int tag) override;
    virtual void addChild(Node* child, int zOrder, const std::string& name) override;
    virtual void removeChild(Node* child, bool cleanup) override;
    void removeChildAtIndex(ssize_t index, bool doCleanup);

    SpriteBatchNode();
    virtual ~SpriteBatchNode();

protected:
    bool acceptChild(Node* child) const;

    Texture2D* _texture;
    BlendFunc _blendFunc;
};

} // namespace cocos2d
