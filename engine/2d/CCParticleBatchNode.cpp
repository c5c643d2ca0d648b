/*
 * Gathers particle systems that share one texture and one blend into a single texture atlas, where
 * each system owns a run of quads starting at its atlas index. The runs lie end to end in child
 * order (z order, then order of arrival). Adding checks a system against the node, then places its
 * run after the previous sibling's. Removing and reordering move the quads and renumber the
 * indexes. Each visit copies every system's drawn quads into its run before drawing, and removal
 * or destruction detaches systems with setBatchNode(nullptr).
 */
#include "2d/CCParticleBatchNode.h"

#include <algorithm>

#include "2d/CCParticleSystem.h"
#include "base/CCDirector.h"
#include "base/ccMacros.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureAtlas.h"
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

ParticleBatchNode::ParticleBatchNode()
: _texture(nullptr), _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED), _capacity(0), _textureAtlas(nullptr)
{
}

ParticleBatchNode::~ParticleBatchNode()
{
    // Systems held elsewhere may outlive this node, so each one is detached from it here.
    for (Node* child : _children)
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    CC_SAFE_RELEASE(_textureAtlas);
    CC_SAFE_RELEASE(_texture);
}

bool ParticleBatchNode::initWithTexture(Texture2D* tex, int capacity)
{
    // A negative capacity is refused before anything is allocated.
    if (capacity < 0 || !Node::init()) return false;
    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(tex, capacity)) {
        atlas->release();
        return false;
    }
    setTextureAtlas(atlas);
    // setTextureAtlas took its own reference, so the one from new is released and the atlas is
    // held once.
    atlas->release();
    _capacity = capacity;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setTexture(tex);
    return true;
}

bool ParticleBatchNode::initWithFile(const std::string& fileImage, int capacity)
{
    Texture2D* tex = Director::getInstance()->getTextureCache()->addImage(fileImage);
    // When the image does not load, init is never reached and creation fails.
    return tex != nullptr && initWithTexture(tex, capacity);
}

bool ParticleBatchNode::accepts(Node* child) const
{
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system) {
        log("ParticleBatchNode only supports ParticleSystems as children");
        return false;
    }
    // Textures are compared by their GL name, not by pointer; while this node has no texture, any
    // texture passes this check.
    if (_texture && (!system->getTexture() || system->getTexture()->getName() != _texture->getName())) {
        log("ParticleSystem is not using the same texture id");
        return false;
    }
    // The first child is not checked because its blend becomes the node's (see addChild); every
    // later child must match it.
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
    // The blend is set before the child joins, so accepts compares later children against it.
    if (_children.empty()) setBlendFunc(system->getBlendFunc());
    Node::addChild(child, zOrder, tag);
    system->setBatchNode(this);
    placeNewChild(system);
}

void ParticleBatchNode::addChild(Node* child, int zOrder, const std::string& name)
{
    if (!child || !accepts(child)) return;
    auto* system = static_cast<ParticleSystem*>(child);
    if (_children.empty()) setBlendFunc(system->getBlendFunc());
    Node::addChild(child, zOrder, name);
    system->setBatchNode(this);
    placeNewChild(system);
}

void ParticleBatchNode::placeNewChild(ParticleSystem* system)
{
    sortAllChildren();
    // The run follows the previous sibling's in sorted order: a sibling at 0 with 50 particles
    // puts this one at 50.
    const ssize_t pos = _children.getIndex(system);
    int atlasIndex = 0;
    if (pos > 0) {
        auto* prev = static_cast<ParticleSystem*>(_children.at(pos - 1));
        atlasIndex = prev->getAtlasIndex() + prev->getTotalParticles();
    }
    // Goes to this class's overload, which takes an atlas index rather than a z order.
    insertChild(system, atlasIndex);
}

void ParticleBatchNode::insertChild(ParticleSystem* system, int index)
{
    if (!system || !_textureAtlas) return;
    const ssize_t total = system->getTotalParticles();
    // An index equal to the quad count is allowed and appends the run at the end.
    if (index < 0 || index > _textureAtlas->getTotalQuads() || total < 0) {
        log("ParticleBatchNode::insertChild: index %d is outside 0..%zd", index, _textureAtlas->getTotalQuads());
        return;
    }
    system->setAtlasIndex(index);
    const ssize_t needed = _textureAtlas->getTotalQuads() + total;
    // Capacity grows to exactly the quads needed, no more.
    if (needed > _textureAtlas->getCapacity()) _textureAtlas->resizeCapacity(needed);
    // Room for its quads, unless it comes last.
    if (index != _textureAtlas->getTotalQuads()) _textureAtlas->moveQuadsFromIndex(index, index + total);
    // The new run starts as empty quads; the next visit fills it.
    _textureAtlas->fillWithEmptyQuadsFromIndex(index, total);
    _textureAtlas->increaseTotalQuadsWith(total);
    // All indexes are renumbered from the sorted children, in agreement with the one just set.
    updateAtlasIndexes();
}

void ParticleBatchNode::setTextureAtlas(TextureAtlas* atlas)
{
    if (!atlas) {
        log("ParticleBatchNode: a texture atlas is needed");
        return;
    }
    if (atlas == _textureAtlas) return;
    atlas->retain();
    CC_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = atlas;
}

void ParticleBatchNode::copyQuadsToAtlas()
{
    if (!_textureAtlas) return;
    // The total of every system's particle count.
    ssize_t needed = 0;
    for (Node* child : _children)
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) needed += system->getTotalParticles();
    // A child's particle count may have changed since it was placed.
    if (needed > _textureAtlas->getCapacity()) _textureAtlas->resizeCapacity(needed);
    // On a mismatch the atlas is rebuilt whole: quads cleared, the count set to the total and the
    // indexes renumbered; the contents are refilled below.
    if (needed != _textureAtlas->getTotalQuads()) {
        _textureAtlas->removeAllQuads();
        _textureAtlas->increaseTotalQuadsWith(needed);
        updateAtlasIndexes();
    }
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    for (Node* child : _children) {
        auto* system = dynamic_cast<ParticleSystem*>(child);
        if (!system) continue;
        const ssize_t first = system->getAtlasIndex();
        const ssize_t total = system->getTotalParticles();
        // A run that does not fit inside the atlas is skipped.
        if (first < 0 || first + total > needed) continue;
        // Quads past the drawn ones are blanked: 30 drawn of 50 clears quads first + 30 to first +
        // 49.
        const ssize_t drawn = std::min<ssize_t>(system->getDrawnQuadCount(), total);
        std::copy(system->getDrawnQuads(), system->getDrawnQuads() + drawn, quads + first);
        std::fill(quads + first + drawn, quads + first + total, V3F_C4B_T2F_Quad());
    }
}

void ParticleBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    // Before Node::visit, so the draw sees this frame's quads.
    copyQuadsToAtlas();
    Node::visit(renderer, parentTransform, parentFlags);
}

void ParticleBatchNode::removeChild(Node* child, bool cleanup)
{
    // Only a child of this node is removed.
    if (!child || child->getParent() != this) return;
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system) {
        Node::removeChild(child, cleanup);
        return;
    }
    // The run is read before the system is detached and removed.
    const ssize_t first = system->getAtlasIndex();
    const ssize_t total = system->getTotalParticles();
    system->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
    if (_textureAtlas && first >= 0 && first + total <= _textureAtlas->getTotalQuads()) {
        _textureAtlas->removeQuadsAtIndex(first, total);
        // The run's quads are taken out and the same number of empty quads is filled in after the
        // new end.
        _textureAtlas->fillWithEmptyQuadsFromIndex(_textureAtlas->getTotalQuads(), total);
    }
    updateAtlasIndexes();
}

void ParticleBatchNode::removeChildAtIndex(int index, bool doCleanup)
{
    // An out-of-range index is ignored.
    if (index < 0 || index >= int(_children.size())) return;
    removeChild(_children.at(size_t(index)), doCleanup);
}

void ParticleBatchNode::removeAllChildrenWithCleanup(bool doCleanup)
{
    for (Node* child : _children)
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) system->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(doCleanup);
    if (_textureAtlas) _textureAtlas->removeAllQuads();
}

void ParticleBatchNode::reorderChild(Node* child, int zOrder)
{
    if (!child || child->getParent() != this) return;
    auto* system = static_cast<ParticleSystem*>(child);
    // Read before the reorder, which renumbers the indexes.
    const int oldIndex = system->getAtlasIndex();
    Node::reorderChild(child, zOrder);
    updateAtlasIndexes();
    // Its quads follow it.
    if (_textureAtlas) _textureAtlas->moveQuadsFromIndex(oldIndex, system->getTotalParticles(), system->getAtlasIndex());
}

void ParticleBatchNode::updateAtlasIndexes()
{
    // Sorted first, so the runs follow drawing order: counts 10, 20 and 5 get indexes 0, 10 and
    // 30.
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
        // An atlas-wide index maps to the owning system's own quad: index 12 with a run starting
        // at 10 hides that system's quad 2.
        if (particleIndex >= first && particleIndex < first + system->getTotalParticles()) {
            system->hideParticleQuad(particleIndex - first);
            return;
        }
    }
}

void ParticleBatchNode::setTexture(Texture2D* texture)
{
    // Setting the texture already held neither retains nor releases it.
    if (texture != _texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    if (_textureAtlas) _textureAtlas->setTexture(texture);
    // A texture without premultiplied alpha needs the other blending, unless a blend was chosen.
    if (_texture && !_texture->hasPremultipliedAlpha() && _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED)
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // Every child is given the texture too, so they stay matched to the node.
    for (Node* child : _children) static_cast<ParticleSystem*>(child)->setTexture(texture);
}

std::string ParticleBatchNode::getDescription() const
{
    // Only the tag is shown.
    return "<ParticleBatchNode | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
