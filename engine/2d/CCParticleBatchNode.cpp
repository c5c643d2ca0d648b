#include "2d/CCParticleBatchNode.h"

#include "2d/CCParticleSystem.h"
#include "base/CCDirector.h"
#include "base/ccMacros.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* tex, int capacity)
{
    auto* node = new ParticleBatchNode();
    if (node->initWithTexture(tex, capacity)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& fileImage, int capacity)
{
    auto* node = new ParticleBatchNode();
    if (node->initWithFile(fileImage, capacity)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ParticleBatchNode::ParticleBatchNode() : _texture(nullptr), _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED), _capacity(0) {}

ParticleBatchNode::~ParticleBatchNode()
{
    for (Node* child : _children)
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    CC_SAFE_RELEASE(_texture);
}

bool ParticleBatchNode::initWithTexture(Texture2D* tex, int capacity)
{
    if (!tex || !Node::init()) return false;
    _capacity = capacity;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setTexture(tex);
    return true;
}

bool ParticleBatchNode::initWithFile(const std::string& fileImage, int capacity)
{
    Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(fileImage);
    return initWithTexture(tex, capacity);
}

bool ParticleBatchNode::accepts(Node* child) const
{
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system) {
        log("ParticleBatchNode only supports ParticleSystems as children");
        return false;
    }
    if (!system->getTexture() || !_texture || system->getTexture()->getName() != _texture->getName()) {
        log("ParticleSystem is not using the same texture id");
        return false;
    }
    if (!_children.empty() && system->getBlendFunc() != _blendFunc) {
        log("Can't add a ParticleSystem that uses a different blending function");
        return false;
    }
    return true;
}

void ParticleBatchNode::addChild(Node* child, int zOrder, int tag)
{
    if (!child || !accepts(child)) return;
    auto* system = static_cast<ParticleSystem*>(child);
    if (_children.empty()) setBlendFunc(system->getBlendFunc());
    Node::addChild(child, zOrder, tag);
    system->setBatchNode(this);
    updateAtlasIndexes();
}

void ParticleBatchNode::addChild(Node* child, int zOrder, const std::string& name)
{
    if (!child || !accepts(child)) return;
    auto* system = static_cast<ParticleSystem*>(child);
    if (_children.empty()) setBlendFunc(system->getBlendFunc());
    Node::addChild(child, zOrder, name);
    system->setBatchNode(this);
    updateAtlasIndexes();
}

void ParticleBatchNode::removeChild(Node* child, bool cleanup)
{
    if (!child || child->getParent() != this) return;
    if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
    updateAtlasIndexes();
}

void ParticleBatchNode::removeChildAtIndex(int index, bool doCleanup)
{
    if (index < 0 || index >= int(_children.size())) return;
    removeChild(_children.at(size_t(index)), doCleanup);
}

void ParticleBatchNode::removeAllChildrenWithCleanup(bool doCleanup)
{
    for (Node* child : _children)
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(doCleanup);
}

void ParticleBatchNode::reorderChild(Node* child, int zOrder)
{
    if (!child || child->getParent() != this) return;
    Node::reorderChild(child, zOrder);
    updateAtlasIndexes();
}

void ParticleBatchNode::updateAtlasIndexes()
{
    sortAllChildren();
    int index = 0;
    for (Node* child : _children) {
        auto* system = static_cast<ParticleSystem*>(child);
        system->setAtlasIndex(index);
        index += system->getTotalParticles();
    }
}

void ParticleBatchNode::disableParticle(int particleIndex)
{
    for (Node* child : _children) {
        auto* system = static_cast<ParticleSystem*>(child);
        const int first = system->getAtlasIndex();
        if (particleIndex >= first && particleIndex < first + system->getTotalParticles()) {
            system->hideParticleQuad(particleIndex - first);
            return;
        }
    }
}

void ParticleBatchNode::setTexture(Texture2D* texture)
{
    if (texture != _texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    // A texture without premultiplied alpha needs the other blending, unless a blend was chosen.
    if (_texture && !_texture->hasPremultipliedAlpha() && _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED)
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    for (Node* child : _children) static_cast<ParticleSystem*>(child)->setTexture(texture);
}

std::string ParticleBatchNode::getDescription() const
{
    return "<ParticleBatchNode | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
