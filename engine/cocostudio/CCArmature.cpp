/*
 * Builds an armature from the data named in ArmatureDataManager, creating its bones parents first,
 * and keeps three views of them in step: a name map, the creation order, and the top bones that
 * have no accepted parent. Each update advances the ArmatureAnimation and then the top bones.
 * visit skips Node's walk of children, and draw renders each bone's current display itself,
 * composing nested armatures through their bone's transform. Bones are added, reparented and
 * removed only through the armature, so that the three views stay consistent. onEnter and onExit
 * schedule the update and carry plain node displays on and off the stage.
 */
#include "cocostudio/CCArmature.h"

#include <algorithm>

#include "2d/CCParticleSystem.h"
#include "base/ccMacros.h"
#include "cocostudio/CCArmatureDataManager.h"
#include "cocostudio/CCSkin.h"
#include "cocostudio/CCTransformHelp.h"
#include "renderer/CCRenderer.h"

using namespace cocos2d;

namespace cocostudio {

// Two-phase creation: a failed init deletes the object and returns null; otherwise the object is
// autoreleased, so the caller must retain it to keep it.
Armature* Armature::create()
{
    auto* armature = new Armature();
    if (armature->init()) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

// Returns null when the manager has no armature data under that name.
Armature* Armature::create(const std::string& name)
{
    auto* armature = new Armature();
    if (armature->init(name)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

// The parent bone is stored before init(name) builds the bones.
Armature* Armature::create(const std::string& name, Bone* parentBone)
{
    auto* armature = new Armature();
    if (armature->init(name, parentBone)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

// _animation starts null; update returns early until an init creates one.
Armature::Armature()
: _armatureData(nullptr), _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED), _parentBone(nullptr), _animation(nullptr),
  _version(0)
{
}

// _boneDic and _topBoneList release the bones they hold; _boneOrder holds plain pointers only. The
// animation and data were retained by this object.
Armature::~Armature()
{
    _boneDic.clear();
    _topBoneList.clear();
    _boneOrder.clear();
    CC_SAFE_RELEASE_NULL(_animation);
    CC_SAFE_RELEASE_NULL(_armatureData);
}

bool Armature::init() { return init(""); }

bool Armature::init(const std::string& name, Bone* parentBone)
{
    _parentBone = parentBone;
    return init(name);
}

// Retains the new data before releasing the old, and passing the current pointer does nothing, so
// shared data is never released to zero in between.
void Armature::setArmatureData(ArmatureData* armatureData)
{
    if (armatureData == _armatureData) return;
    CC_SAFE_RETAIN(armatureData);
    CC_SAFE_RELEASE(_armatureData);
    _armatureData = armatureData;
}

void Armature::setAnimation(ArmatureAnimation* animation)
{
    if (animation == _animation) return;
    CC_SAFE_RETAIN(animation);
    CC_SAFE_RELEASE(_animation);
    _animation = animation;
}

// Can run again: each init drops the old children, animation and bone views before building anew.
// For an unknown name it logs and returns false, leaving the fresh animation in place.
bool Armature::init(const std::string& name)
{
    if (!Node::init()) return false;
    removeAllChildren();
    CC_SAFE_RELEASE_NULL(_animation);
    // Created with new, so this object owns its reference; it is released by the next init or by
    // the destructor.
    _animation = new ArmatureAnimation();
    _animation->init(this);
    _boneDic.clear();
    _boneOrder.clear();
    _topBoneList.clear();
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _name = name;

    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!name.empty()) {
        ArmatureData* armatureData = manager->getArmatureData(name);
        if (!armatureData) {
            log("Armature: no armature data \"%s\"", name.c_str());
            return false;
        }
        AnimationData* animationData = manager->getAnimationData(name);
        if (!animationData) {
            // With no animation data of that name, an empty one is used: the bones show, but there
            // are no movements to play.
            animationData = AnimationData::create();
            animationData->name = name;
        }
        _animation->setAnimationData(animationData);
        setArmatureData(armatureData);

        // The first listed movement supplies the starting pose; with none, bones keep the hidden
        // display that createBone gave them.
        MovementData* firstMovement =
            animationData->movementNames.empty() ? nullptr : animationData->getMovement(animationData->movementNames[0]);
        for (const std::string& boneName : armatureData->boneNames) {
            Bone* bone = createBone(boneName);
            if (!bone || !firstMovement) continue;
            // Bones start in the pose of the first movement's first frame.
            MovementBoneData* movBoneData = firstMovement->getMovementBoneData(bone->getName());
            FrameData* frameData = movBoneData ? movBoneData->getFrameData(0) : nullptr;
            if (!frameData) continue;
            bone->getTweenData()->copy(frameData);
            bone->changeDisplayWithIndex(frameData->displayIndex, false);
        }
        // A zero-length update applies the copied first-frame pose before the armature is first
        // drawn.
        update(0);
    } else {
        // An unnamed armature registers empty data under "new_armature" in the shared manager, so
        // later lookups by that name find it.
        _name = "new_armature";
        ArmatureData* armatureData = ArmatureData::create();
        armatureData->name = _name;
        AnimationData* animationData = AnimationData::create();
        animationData->name = _name;
        manager->addArmatureData(_name, armatureData);
        manager->addAnimationData(_name, animationData);
        _animation->setAnimationData(animationData);
        setArmatureData(armatureData);
    }
    // Opacity and color set on the armature pass down to its bones.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Returns an existing bone of that name, so a bone reached both directly and as some bone's parent
// is made only once. Returns null when the armature data has no such bone.
Bone* Armature::createBone(const std::string& boneName, int depth)
{
    if (Bone* existing = getBone(boneName)) return existing;
    BoneData* boneData = _armatureData ? _armatureData->getBoneData(boneName) : nullptr;
    if (!boneData) return nullptr;

    std::string parentName = boneData->parentName;
    // A parent that is missing, or a loop of parents, makes the bone a top bone; so does a chain
    // of parents longer than a bone may hang below its top bone (made from the bottom up here).
    const int maxDepth = std::min(int(_armatureData->boneNames.size()), Bone::kMaxChainDepth);
    if (!parentName.empty() && depth >= Bone::kMaxChainDepth)
        log("Armature \"%s\": bone \"%s\" hangs more than %d levels below its top bone; made a top bone",
            getName().c_str(), boneName.c_str(), Bone::kMaxChainDepth);
    // Bounding the depth by the number of bone names ends any loop of parents. Example with A's
    // parent B and B's parent A (two names): createBone(A,0) calls createBone(B,1), which calls
    // createBone(A,2). At depth 2 A's parent is cleared and A becomes a top bone, then B is added
    // under A.
    if (!parentName.empty() && (depth >= maxDepth || !_armatureData->getBoneData(parentName))) parentName.clear();
    if (!parentName.empty()) {
        createBone(parentName, depth + 1);
        // The recursion may already have made this bone, as in the loop case above, so it is
        // returned rather than added twice.
        if (Bone* again = getBone(boneName)) return again;
        // The parent can still be absent if addBone refused it; the bone then becomes a top bone.
        if (!getBone(parentName)) parentName.clear();
    }
    Bone* bone = Bone::create(boneName);
    addBone(bone, parentName);
    bone->setBoneData(boneData);
    // New bones start with no display shown; init then shows the first frame's display where a
    // movement gives one.
    bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    return bone;
}

void Armature::addBone(Bone* bone, const std::string& parentName)
{
    // _boneDic is keyed by name, so a second bone with a used name is rejected.
    if (!bone || _boneDic.at(bone->getName())) {
        CCLOG("Armature::addBone: no bone, or a bone of that name is already added");
        return;
    }
    if (!readyOrIgnored(bone->getDisplayManager() != nullptr, "Armature::addBone of a bone")) return;
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    if (parent) parent->addChildBone(bone);
    // A parent that refused the bone (its chain is at the bound) leaves it a top bone.
    if (!parent || bone->getParentBone() != parent) _topBoneList.pushBack(bone);
    bone->setArmature(this);
    // The bone is registered in all three views together; removeBone and changeBoneParent rely on
    // that.
    _boneDic.insert(bone->getName(), bone);
    _boneOrder.push_back(bone);
    addChild(bone);
}

// cocos2d::Map::at gives null for an unknown name, which createBone and addBone rely on.
Bone* Armature::getBone(const std::string& name) const { return _boneDic.at(name); }

void Armature::removeBone(Bone* bone, bool recursion)
{
    // Ignores a bone that this armature does not hold under its name.
    if (!bone || getBone(bone->getName()) != bone) return;
    // The retain keeps the bone alive while _boneDic and removeChild each drop their reference; it
    // is released last.
    bone->retain();
    if (recursion) {
        // A copy, since each child's removeBone changes the list being walked.
        Vector<Bone*> children = bone->getChildrenBone();
        for (Bone* child : children) removeBone(child, true);
    }
    bone->setArmature(nullptr);
    bone->removeFromParent(recursion);
    for (Bone* child : Vector<Bone*>(bone->getChildrenBone())) {
        // Children kept (no recursion) become top bones.
        bone->removeChildBone(child, false);
        _topBoneList.pushBack(child);
    }
    _topBoneList.eraseObject(bone);
    _boneDic.erase(bone->getName());
    // Only the first match is erased, since addBone puts each bone into _boneOrder once.
    for (auto it = _boneOrder.begin(); it != _boneOrder.end(); ++it) {
        if (*it == bone) {
            _boneOrder.erase(it);
            break;
        }
    }
    removeChild(bone, true);
    bone->release();
}

// Moves a held bone under another bone, or to the top level when parentName is empty or unknown.
void Armature::changeBoneParent(Bone* bone, const std::string& parentName)
{
    if (!bone || getBone(bone->getName()) != bone) return;
    Bone* parent = parentName.empty() ? nullptr : getBone(parentName);
    // A bone cannot become its own ancestor.
    for (Bone* p = parent; p; p = p->getParentBone()) {
        if (p == bone) {
            CCLOG("Armature::changeBoneParent: \"%s\" would become its own ancestor", bone->getName().c_str());
            return;
        }
    }
    // The bone is held across the move, because erasing it from the old parent's Vector drops that
    // Vector's reference.
    bone->retain();
    if (Bone* old = bone->getParentBone()) {
        // Detach without hiding the display.
        Vector<Bone*>& siblings = const_cast<Vector<Bone*>&>(old->getChildrenBone());
        siblings.eraseObject(bone);
        bone->setParentBone(nullptr);
    }
    // addChildBone may refuse the bone, so the top list follows the bone's actual parent
    // afterwards; contains() keeps the bone from being listed twice.
    if (parent) parent->addChildBone(bone);
    if (parent && bone->getParentBone() == parent) {
        _topBoneList.eraseObject(bone);
    } else if (!_topBoneList.contains(bone)) {
        _topBoneList.pushBack(bone);
    }
    bone->release();
}

void Armature::setParentBone(Bone* parentBone)
{
    _parentBone = parentBone;
    // Every bone is given the armature again after the parent bone changes.
    for (auto& element : _boneDic) element.second->setArmature(this);
}

void Armature::update(float dt)
{
    // A bare armature (a script's new() before init) has nothing to move yet; on the stage it
    // is asked every frame, so quietly.
    if (!_animation) return;
    _animation->update(dt);
    // A copy, so bones added or removed during a bone's update don't disturb the loop. Only top
    // bones are updated here.
    Vector<Bone*> topBones = _topBoneList;
    for (Bone* bone : topBones) bone->update(dt);
}

namespace {
// Node displays (any node a bone shows that is no skin, armature or particle system) follow their
// armature onto and off the stage, once each.
template <class F>
void forEachNodeDisplay(const std::vector<Bone*>& bones, F f)
{
    for (Bone* bone : bones) {
        Node* node = bone->getDisplayRenderNode();
        if (node && bone->getDisplayRenderNodeType() == CS_DISPLAY_MAX) f(node);
    }
}
} // namespace

void Armature::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
    // A copy of the creation order, so changes to the bones made during a display's onEnter don't
    // disturb the loop; isRunning makes each display enter only once.
    std::vector<Bone*> bones = _boneOrder;
    forEachNodeDisplay(bones, [](Node* node) {
        if (!node->isRunning()) node->onEnter();
    });
}

// Mirror of onEnter: the displays leave before the armature itself does.
void Armature::onExit()
{
    std::vector<Bone*> bones = _boneOrder;
    forEachNodeDisplay(bones, [](Node* node) {
        if (node->isRunning()) node->onExit();
    });
    Node::onExit();
    unscheduleUpdate();
}

// Replaces Node::visit with no walk of the children: draw renders the bones and any other
// children, after sortAllChildren puts them in z order.
void Armature::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    sortAllChildren();
    draw(renderer, _modelViewTransform, flags);
}

// Bones draw nothing themselves; each one contributes its current display, and a missing or hidden
// display is skipped.
void Armature::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    for (Node* child : _children) {
        Bone* bone = dynamic_cast<Bone*>(child);
        if (!bone) {
            child->visit(renderer, transform, flags);
            continue;
        }
        Node* node = bone->getDisplayRenderNode();
        if (!node || !node->isVisible()) continue;
        switch (bone->getDisplayRenderNodeType()) {
        case CS_DISPLAY_SPRITE: {
            auto* skin = static_cast<Skin*>(node);
            // A key frame's blend function wins, then the armature's (enableBlendAdditive), then
            // the skin's own.
            BlendFunc blend = skin->getBlendFunc();
            // Example: a key frame with additive blending on the bone wins even over an armature
            // set to another non-default blend; when both are default, the skin keeps its own.
            if (bone->getBlendFunc() != BlendFunc::ALPHA_PREMULTIPLIED) blend = bone->getBlendFunc();
            else if (_blendFunc != BlendFunc::ALPHA_PREMULTIPLIED) blend = _blendFunc;
            skin->drawInArmature(renderer, transform, blend);
            break;
        }
        case CS_DISPLAY_ARMATURE: {
            auto* armature = static_cast<Armature*>(node);
            // A nested armature is not visited. Its transform is composed by hand: the outer
            // transform, times the bone's place in this armature, times the child's own.
            // FLAGS_TRANSFORM_DIRTY makes its children recompute from that.
            Mat4 childTransform = transform * bone->getNodeToArmatureTransform() * armature->getNodeToParentTransform();
            armature->sortAllChildren();
            armature->draw(renderer, childTransform, flags | FLAGS_TRANSFORM_DIRTY);
            break;
        }
        default:
            // Particle systems and plain nodes are visited with the dirty flag, so their
            // transforms are recomputed from the armature's.
            node->visit(renderer, transform, flags | FLAGS_TRANSFORM_DIRTY);
            break;
        }
    }
}

// Union of the bones' non-zero display rectangles. Example: (0,0,10,10) and (5,-5,10,10) give min
// (0,-5) and max (15,10), so Rect(0,-5,15,15). With no such display the result is Rect(0,0,0,0).
Rect Armature::getBoundingBoxInArmature() const
{
    bool first = true;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (Node* child : _children) {
        Bone* bone = dynamic_cast<Bone*>(child);
        if (!bone || !bone->getDisplayManager()) continue;
        Rect r = bone->getDisplayManager()->getBoundingBox();
        // Rect::ZERO marks a bone with nothing to measure; counting it would pull the box toward
        // the origin.
        if (r.equals(Rect::ZERO)) continue;
        if (first) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            first = false;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect Armature::getBoundingBox() const
{
    return TransformHelp::transformRect(getBoundingBoxInArmature(), getNodeToParentTransform());
}

Mat4 Armature::getNodeToWorldTransform() const
{
    // When a bone shows this armature, the world transform comes through that bone instead of the
    // node parent chain.
    if (_parentBone) return _parentBone->getNodeToWorldTransform() * getNodeToParentTransform();
    return Node::getNodeToWorldTransform();
}

Bone* Armature::getBoneAtPoint(float x, float y) const
{
    // Walks the children from last to first, so the one drawn on top is found first. ssize_t keeps
    // i signed, so an empty list starts at -1 and the loop does not run.
    for (ssize_t i = _children.size() - 1; i >= 0; --i) {
        Bone* bone = dynamic_cast<Bone*>(_children.at(i));
        if (bone && bone->getDisplayManager() && bone->getDisplayManager()->containPoint(x, y)) return bone;
    }
    return nullptr;
}

std::string Armature::getDescription() const { return "<Armature | Name = " + _name + ">"; }

} // namespace cocostudio
