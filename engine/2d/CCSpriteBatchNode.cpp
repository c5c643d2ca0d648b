/*
 * SpriteBatchNode keeps the quads of sprites that share its texture in one TextureAtlas.
 * _descendants lists the sprites that hold quads, and after sorting a sprite's atlas index is its
 * place in that list. appendChild adds at the end, growing the atlas when it is full; forgetQuadOf
 * removes a quad and shifts later indices down; sortAllChildren reorders both into drawing order.
 * visit sorts first and then calls updateTransform on each child, so sprites rewrite their quads
 * in this node's space before the children are visited. _linkedSprites holds the sprites that
 * point to this node, so the destructor can detach them.
 */
#include "2d/CCSpriteBatchNode.h"

#include <algorithm>
#include <unordered_map>

#include "2d/CCSprite.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureAtlas.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

// Factories autorelease on success and delete on failure; capacity 0 means DEFAULT_CAPACITY, and a
// negative capacity fails.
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

SpriteBatchNode::SpriteBatchNode()
: _textureAtlas(nullptr), _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED), _atlasOrderDirty(false)
{
}

SpriteBatchNode::~SpriteBatchNode()
{
    // The sprites may outlive this node (a script holds them): they forget it now.
    _descendants.clear();
    // The linked set is moved out and cleared before detaching, because setBatchNode(nullptr)
    // calls back into unlinkSprite, which erases from _linkedSprites; the loop therefore runs over
    // a local copy. _descendants is cleared first, so forgetQuadOf finds nothing to remove.
    const std::unordered_set<Sprite*> linked = std::move(_linkedSprites);
    _linkedSprites.clear();
    for (Sprite* sprite : linked) sprite->setBatchNode(nullptr);
    CC_SAFE_RELEASE(_textureAtlas);
}

bool SpriteBatchNode::initWithTexture(Texture2D* tex, ssize_t capacity)
{
    // A null texture or a negative capacity fails.
    if (!tex || capacity < 0 || !Node::init()) return false;
    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(tex, capacity == 0 ? DEFAULT_CAPACITY : capacity)) {
        atlas->release();
        return false;
    }
    setTextureAtlas(atlas);
    // The creation reference is dropped once setTextureAtlas has retained the atlas; a failed
    // atlas init releases it instead.
    atlas->release();
    // _descendants is sized for the atlas capacity up front.
    _descendants.reserve(size_t(_textureAtlas->getCapacity()));
    updateBlendFunc();
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& fileImage, ssize_t capacity)
{
    // A texture that fails to load is null, so initWithTexture fails.
    return initWithTexture(TextureCache::getInstance()->addImage(fileImage), capacity);
}

Texture2D* SpriteBatchNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    // Without an atlas, or with the same texture, nothing changes.
    if (!_textureAtlas || texture == getTexture()) return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void SpriteBatchNode::updateBlendFunc()
{
    Texture2D* texture = getTexture();
    // Unlike Sprite, no texture here means premultiplied blending.
    _blendFunc = texture && !texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                              : BlendFunc::ALPHA_PREMULTIPLIED;
}

void SpriteBatchNode::setTextureAtlas(TextureAtlas* textureAtlas)
{
    // A null atlas is logged and the current one is kept.
    if (!textureAtlas) {
        log("SpriteBatchNode: a texture atlas is needed");
        return;
    }
    if (textureAtlas == _textureAtlas) return;
    textureAtlas->retain();
    CC_SAFE_RELEASE(_textureAtlas);
    _textureAtlas = textureAtlas;
}

bool SpriteBatchNode::acceptChild(Node* child) const
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("SpriteBatchNode: only sprites can be added");
        return false;
    }
    // Textures are compared as objects, so a sprite showing the same image loaded into another
    // texture is refused.
    if (sprite->getTexture() != getTexture()) {
        log("SpriteBatchNode: a sprite of another texture cannot be added");
        return false;
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag)
{
    if (!acceptChild(child)) return;
    Node::addChild(child, zOrder, tag);
    // appendChild runs only when Node::addChild really attached the child; it gives the sprite and
    // its sprite descendants quads.
    if (child->getParent() == this) appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::addChild(Node* child, int zOrder, const std::string& name)
{
    if (!acceptChild(child)) return;
    Node::addChild(child, zOrder, name);
    if (child->getParent() == this) appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    // Quads of the sprite and its descendants are removed while it is still this node's child,
    // because the parent check needs that order.
    if (child && child->getParent() == this)
        if (auto* sprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(sprite);
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeChildAtIndex(ssize_t index, bool doCleanup)
{
    // An out-of-range index is ignored.
    if (index < 0 || index >= _children.size()) return;
    removeChild(_children.at(index), doCleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // This iterates a copy because setBatchNode(nullptr) calls unlinkSprite, which erases from
    // _descendants. Only sprites still pointing here are detached; then the record and every atlas
    // quad are dropped.
    const std::vector<Sprite*> descendants = _descendants;
    for (Sprite* sprite : descendants)
        if (sprite->getBatchNode() == this) sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    _descendants.clear();
    if (_textureAtlas) _textureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderBatch(bool reorder)
{
    // false only clears the atlas flag; true also asks Node to re-sort the children.
    _atlasOrderDirty = reorder;
    if (reorder) _reorderChildDirty = true;
}

// Drawing order is the negative-z children's subtrees, then the sprite, then the rest, with the
// children sorted first. Example: children at z -1, 0 and 2 give [subtree(-1), sprite, subtree(0),
// subtree(2)].
void SpriteBatchNode::collectInDrawingOrder(Sprite* sprite, std::vector<Sprite*>* order)
{
    sprite->sortAllChildren();
    const auto& children = sprite->getChildren();
    auto it = children.begin();
    for (; it != children.end() && (*it)->getLocalZOrder() < 0; ++it)
        if (auto* child = dynamic_cast<Sprite*>(*it)) collectInDrawingOrder(child, order);
    order->push_back(sprite);
    for (; it != children.end(); ++it)
        if (auto* child = dynamic_cast<Sprite*>(*it)) collectInDrawingOrder(child, order);
}

void SpriteBatchNode::sortAllChildren()
{
    // This is read before Node::sortAllChildren runs, because either flag asks for the atlas to be
    // reordered.
    const bool reordered = _reorderChildDirty || _atlasOrderDirty;
    Node::sortAllChildren();
    if (!reordered || !_textureAtlas) return;
    _atlasOrderDirty = false;

    // place maps each recorded sprite to its current index.
    std::unordered_map<Sprite*, size_t> place;
    for (size_t i = 0; i < _descendants.size(); ++i) place[_descendants[i]] = i;
    std::vector<Sprite*> walk;
    for (Node* child : _children)
        if (auto* sprite = dynamic_cast<Sprite*>(child)) collectInDrawingOrder(sprite, &walk);
    // The recorded places in drawing order; any recorded outside the tree keep their turn after.
    std::vector<size_t> order;
    order.reserve(_descendants.size());
    std::vector<bool> taken(_descendants.size(), false);
    for (Sprite* sprite : walk) {
        auto it = place.find(sprite);
        // taken keeps a sprite seen twice from being placed twice.
        if (it != place.end() && !taken[it->second]) {
            order.push_back(it->second);
            taken[it->second] = true;
        }
    }
    for (size_t i = 0; i < _descendants.size(); ++i)
        if (!taken[i]) order.push_back(i);

    const ssize_t inUse = _textureAtlas->getTotalQuads();
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    // The quads in use are copied before any are overwritten, since a move may read a slot already
    // written. Example: record [A,B,C] and walk [C,A,B] give order [2,0,1], so the quads become
    // [C,A,B] and the atlas indices are C=0, A=1, B=2.
    const std::vector<V3F_C4B_T2F_Quad> before(quads, quads + std::min<ssize_t>(inUse, ssize_t(_descendants.size())));
    std::vector<Sprite*> sorted(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const size_t from = order[i];
        // Only slots present in both the snapshot and the atlas are moved, but every sprite still
        // gets its new index.
        if (from < before.size() && ssize_t(i) < inUse) quads[i] = before[from];
        sorted[i] = _descendants[from];
        sorted[i]->setAtlasIndex(ssize_t(i));
    }
    _descendants = std::move(sorted);
}

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // A hidden node neither sorts nor rewrites quads.
    if (!_visible) return;
    // The record is brought up to date before the children draw, as the engine draws from it.
    sortAllChildren();
    for (Node* child : _children) child->updateTransform();
    Node::visit(renderer, parentTransform, parentFlags);
}

void SpriteBatchNode::increaseAtlasCapacity()
{
    if (!_textureAtlas) return;
    // Capacity grows by about a third: 29 becomes (29+1)*4/3 = 40, capped at kMaxCapacity.
    const ssize_t quantity = std::min((_textureAtlas->getCapacity() + 1) * 4 / 3, TextureAtlas::kMaxCapacity);
    CCLOG("cocos2d: SpriteBatchNode: resizing TextureAtlas capacity from [%zd] to [%zd].", _textureAtlas->getCapacity(),
          quantity);
    _textureAtlas->resizeCapacity(quantity);
}

void SpriteBatchNode::makeRoomForQuadAt(ssize_t index)
{
    // The atlas grows until the index fits below capacity and a free slot exists; it stops when a
    // resize brings no growth.
    while (index >= _textureAtlas->getCapacity() || _textureAtlas->getTotalQuads() >= _textureAtlas->getCapacity()) {
        // At the atlas's largest capacity the quad finds no room: its write is refused (logged).
        const ssize_t before = _textureAtlas->getCapacity();
        increaseAtlasCapacity();
        if (_textureAtlas->getCapacity() == before) return;
    }
}

void SpriteBatchNode::appendChild(Sprite* sprite)
{
    if (!sprite || !_textureAtlas) return;
    // Any append makes the atlas order dirty, to be sorted at the next visit. The sprite is marked
    // dirty so that its next updateTransform rewrites the quad in this node's space.
    _atlasOrderDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);
    // A sprite already recorded gets no second quad. New ones go at the end, with index equal to
    // the record size, holding their local quad for now.
    if (std::find(_descendants.begin(), _descendants.end(), sprite) == _descendants.end()) {
        const ssize_t index = ssize_t(_descendants.size());
        makeRoomForQuadAt(index);
        _descendants.push_back(sprite);
        sprite->setAtlasIndex(index);
        V3F_C4B_T2F_Quad quad = sprite->getQuad();
        _textureAtlas->insertQuad(&quad, index);
    }
    // Sprite children are appended too, recursively.
    for (Node* child : sprite->getChildren())
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) appendChild(childSprite);
}

void SpriteBatchNode::forgetQuadOf(Sprite* sprite)
{
    auto it = std::find(_descendants.begin(), _descendants.end(), sprite);
    // A sprite not in the record is ignored.
    if (it == _descendants.end()) return;
    const ssize_t index = sprite->getAtlasIndex();
    // The quad is removed only when the index is in range.
    if (_textureAtlas && index >= 0 && index < _textureAtlas->getTotalQuads()) _textureAtlas->removeQuadAtIndex(index);
    // Every later sprite moves down one: with record [A,B,C] at indices 0, 1, 2, removing B leaves
    // C at 1.
    for (auto next = it + 1; next != _descendants.end(); ++next) (*next)->setAtlasIndex((*next)->getAtlasIndex() - 1);
    _descendants.erase(it);
}

void SpriteBatchNode::unlinkSprite(Sprite* sprite)
{
    // This is called from Sprite::setBatchNode when a sprite leaves, and drops both the link and
    // the quad.
    _linkedSprites.erase(sprite);
    forgetQuadOf(sprite);
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite)
{
    if (!sprite) return;
    forgetQuadOf(sprite);
    // Detaching here calls unlinkSprite, whose forgetQuadOf then finds nothing left. A sprite that
    // now points to another batch node stays attached there.
    if (sprite->getBatchNode() == this) sprite->setBatchNode(nullptr);
    for (Node* child : sprite->getChildren())
        if (auto* childSprite = dynamic_cast<Sprite*>(child)) removeSpriteFromAtlas(childSprite);
}

void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, ssize_t index)
{
    if (!sprite || !_textureAtlas) return;
    // The index may equal the quad count, which appends, but may not exceed it.
    if (index < 0 || index > _textureAtlas->getTotalQuads()) {
        log("SpriteBatchNode::insertQuadFromSprite: index %zd is outside 0..%zd", index, _textureAtlas->getTotalQuads());
        return;
    }
    makeRoomForQuadAt(index);
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    V3F_C4B_T2F_Quad quad = sprite->getQuad();
    _textureAtlas->insertQuad(&quad, index);
    // Written again, in this node's space, after the insertion.
    sprite->setDirty(true);
    sprite->updateTransform();
}

SpriteBatchNode* SpriteBatchNode::addSpriteWithoutQuad(Sprite* child, int z, int tag)
{
    // A refused child leaves the node unchanged; this is returned either way, for chaining.
    if (!acceptChild(child)) return this;
    // The z order doubles as the atlas index. The sprite goes before the first recorded sprite
    // whose index is at least z: with indices [0,2,5], z 3 puts it before the 5.
    child->setAtlasIndex(z);
    auto it = std::find_if(_descendants.begin(), _descendants.end(),
                           [z](Sprite* sprite) { return sprite->getAtlasIndex() >= z; });
    _descendants.insert(it, child);
    // Not addChild: that would give it a quad.
    Node::addChild(child, z, tag);
    // false means the atlas order is not flagged for sorting.
    reorderBatch(false);
    return this;
}

// Numbers the parent and its sprite descendants consecutively in drawing order, following the
// children's current order, and returns the next free index. Example: starting from 4, a parent
// with children at z -1 and 1 gives child(-1) 4, parent 5 and child(1) 6, and returns 7. A null
// parent or a negative index is logged and returned unchanged.
ssize_t SpriteBatchNode::rebuildIndexInOrder(Sprite* parent, ssize_t index)
{
    if (!parent || index < 0) {
        log("SpriteBatchNode::rebuildIndexInOrder: invalid sprite or index");
        return index;
    }
    const auto& children = parent->getChildren();
    for (Node* child : children)
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getLocalZOrder() < 0)
            index = rebuildIndexInOrder(sprite, index);
    parent->setAtlasIndex(index++);
    for (Node* child : children)
        if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && sprite->getLocalZOrder() >= 0)
            index = rebuildIndexInOrder(sprite, index);
    return index;
}

// Follows the last child down while it is a sprite; when indices follow drawing order, that
// deepest sprite's index is the subtree's highest. A null sprite gives INDEX_NOT_INITIALIZED.
ssize_t SpriteBatchNode::highestAtlasIndexInChild(Sprite* sprite)
{
    if (!sprite) return Sprite::INDEX_NOT_INITIALIZED;
    const auto& children = sprite->getChildren();
    auto* last = children.empty() ? nullptr : dynamic_cast<Sprite*>(children.back());
    return last ? highestAtlasIndexInChild(last) : sprite->getAtlasIndex();
}

// The same walk along first children gives the subtree's lowest index.
ssize_t SpriteBatchNode::lowestAtlasIndexInChild(Sprite* sprite)
{
    if (!sprite) return Sprite::INDEX_NOT_INITIALIZED;
    const auto& children = sprite->getChildren();
    auto* first = children.empty() ? nullptr : dynamic_cast<Sprite*>(children.front());
    return first ? lowestAtlasIndexInChild(first) : sprite->getAtlasIndex();
}

// Gives the index a sprite at z would take among its siblings, from the previous sibling's subtree
// or from the parent's index.
ssize_t SpriteBatchNode::atlasIndexForChild(Sprite* sprite, int z)
{
    Node* parent = sprite ? sprite->getParent() : nullptr;
    if (!parent) {
        log("SpriteBatchNode::atlasIndexForChild: the sprite has no parent");
        return 0;
    }
    const auto& siblings = parent->getChildren();
    const ssize_t childIndex = siblings.getIndex(sprite);
    Sprite* prev = childIndex > 0 ? dynamic_cast<Sprite*>(siblings.at(childIndex - 1)) : nullptr;
    // Directly under this node the parent takes no place.
    if (parent == this) return childIndex <= 0 || !prev ? 0 : highestAtlasIndexInChild(prev) + 1;
    auto* parentSprite = dynamic_cast<Sprite*>(parent);
    if (!parentSprite) return 0;
    // The first sprite child goes before the parent for negative z, and right after it otherwise.
    if (childIndex <= 0 || !prev) return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    // The previous sibling on the same side of the parent: right after its last descendant.
    if ((prev->getLocalZOrder() < 0) == (z < 0)) return highestAtlasIndexInChild(prev) + 1;
    // When the previous sibling is on the negative side and z is not, the sprite goes right after
    // the parent.
    return parentSprite->getAtlasIndex() + 1;
}

} // namespace cocos2d
