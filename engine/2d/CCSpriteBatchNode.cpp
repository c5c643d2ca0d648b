#include "2d/CCSpriteBatchNode.h"

#include "2d/CCSprite.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* tex, ssize_t capacity)
{
    auto* b = new SpriteBatchNode();
    if (b->initWithTexture(tex, capacity)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileImage, ssize_t capacity)
{
    auto* b = new SpriteBatchNode();
    if (b->initWithFile(fileImage, capacity)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

SpriteBatchNode::SpriteBatchNode() : _texture(nullptr), _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED) {}

SpriteBatchNode::~SpriteBatchNode()
{
    CC_SAFE_RELEASE(_texture);
}

bool SpriteBatchNode::initWithTexture(Texture2D* tex, ssize_t)
{
    if (!tex || !Node::init()) return false;
    setTexture(tex);
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, ssize_t capacity)
{
    return initWithTexture(TextureCache::getInstance()->addImage(fileImage), capacity);
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    _blendFunc = _texture && !_texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                : BlendFunc::ALPHA_PREMULTIPLIED;
}

bool SpriteBatchNode::acceptChild(Node* child) const
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("SpriteBatchNode: only sprites can be added");
        return false;
    }
    if (sprite->getTexture() != _texture) {
        log("SpriteBatchNode: a sprite of another texture cannot be added");
        return false;
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag)
{
    if (!acceptChild(child)) return;
    static_cast<Sprite*>(child)->setBatchNode(this);
    Node::addChild(child, zOrder, tag);
}

void SpriteBatchNode::addChild(Node* child, int zOrder, const std::string& name)
{
    if (!acceptChild(child)) return;
    static_cast<Sprite*>(child)->setBatchNode(this);
    Node::addChild(child, zOrder, name);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    if (auto* sprite = dynamic_cast<Sprite*>(child))
        if (sprite->getBatchNode() == this) sprite->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeChildAtIndex(ssize_t index, bool doCleanup)
{
    if (index < 0 || index >= _children.size()) return;
    removeChild(_children.at(index), doCleanup);
}

} // namespace cocos2d
