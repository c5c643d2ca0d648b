/*
 * Computes each bone's pose per frame. update copies the tween's key-frame values, adds the rest
 * pose for combined-format documents, applies the node's own position, scale and rotation, folds
 * in the parent bone's world pose, builds the armature-space matrix, refreshes the display and
 * then recurses into the child bones. Methods that need the parts made by init check isReady
 * first. addChildBone bounds the depth that this recursion walks.
 */
#include "cocostudio/CCBone.h"

#include <vector>

#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureDefine.h"
#include "cocostudio/CCDisplayFactory.h"
#include "cocostudio/CCTransformHelp.h"

using namespace cocos2d;

namespace cocostudio {

namespace {
// Degrees to radians (pi/180), for turning the node's rotation into skew.
constexpr float kDegToRad = 0.017453292519943295f;
}

Bone* Bone::create()
{
    auto* bone = new Bone();
    if (bone->init()) {
        bone->autorelease();
        return bone;
    }
    delete bone;
    return nullptr;
}

Bone* Bone::create(const std::string& name)
{
    auto* bone = new Bone();
    if (bone->init(name)) {
        bone->autorelease();
        return bone;
    }
    delete bone;
    return nullptr;
}

Bone::Bone()
: _boneData(nullptr), _armature(nullptr), _childArmature(nullptr), _displayManager(nullptr),
  _ignoreMovementBoneData(false), _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED), _blendDirty(false), _tween(nullptr),
  _tweenData(nullptr), _parentBone(nullptr), _boneTransformDirty(true), _worldTransform(Mat4::IDENTITY),
  _worldInfo(nullptr), _armatureParentBone(nullptr), _dataVersion(0)
{
}

Bone::~Bone()
{
    CC_SAFE_RELEASE(_tweenData);
    CC_SAFE_RELEASE(_childArmature);
    CC_SAFE_RELEASE(_worldInfo);
    CC_SAFE_RELEASE(_boneData);
    CC_SAFE_RELEASE(_tween);
    CC_SAFE_RELEASE(_displayManager);
}

bool Bone::init() { return init(""); }

bool Bone::init(const std::string& name)
{
    if (!Node::init()) return false;
    _name = name;
    if (_displayManager) return true;
    _tweenData = new FrameData();
    _tween = new Tween();
    _tween->init(this);
    _displayManager = new DisplayManager();
    _displayManager->init(this);
    _worldInfo = new BaseData();
    _boneData = new BoneData();
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Bone::setBoneData(BoneData* boneData)
{
    if (!boneData || !isReady("Bone::setBoneData")) return;
    // The new data is retained before the old one is released; passing the same pointer again
    // skips both.
    if (_boneData != boneData) {
        boneData->retain();
        CC_SAFE_RELEASE(_boneData);
        _boneData = boneData;
    }
    _name = _boneData->name;
    _localZOrder = _boneData->zOrder;
    // Name and z-order come from the data, and the display list is rebuilt from it on every call.
    _displayManager->initDisplayList(boneData);
}

void Bone::setArmature(Armature* armature)
{
    if (!isReady("Bone::setArmature")) return;
    _armature = armature;
    if (_armature) {
        _tween->setAnimation(_armature->getAnimation());
        // With no armature data the version is 0, so update and updateZOrder take the uncombined
        // path.
        _dataVersion = _armature->getArmatureData() ? _armature->getArmatureData()->dataVersion : 0;
        _armatureParentBone = _armature->getParentBone();
    } else {
        _armatureParentBone = nullptr;
    }
}

void Bone::update(float delta)
{
    // Quietly: a bare bone a script scheduled would log every frame.
    if (!_displayManager) return;
    // The key frame's pose is relative to the bone's rest pose in documents of the combined
    // format (scale 1 meaning unchanged).
    BaseData local;
    local.copy(_tweenData);
    if (_dataVersion >= VERSION_COMBINED && _boneData) {
        TransformHelp::nodeConcat(local, *_boneData);
        local.scaleX -= 1;
        local.scaleY -= 1;
    }
    _worldInfo->copy(&local);
    _worldInfo->x = local.x + _position.x;
    _worldInfo->y = local.y + _position.y;
    _worldInfo->scaleX = local.scaleX * _scaleX;
    _worldInfo->scaleY = local.scaleY * _scaleY;
    // Rotation adds to skewX and subtracts from skewY: a rotation of 90 degrees on both adds about
    // 1.5708 to skewX and takes it from skewY.
    _worldInfo->skewX = local.skewX + _rotationZ_X * kDegToRad;
    _worldInfo->skewY = local.skewY - _rotationZ_Y * kDegToRad;
    // When reached through the loop below, the parent's world info and matrix are already this
    // frame's, since a parent computes its own before updating its children.
    if (_parentBone) applyParentTransform(_parentBone);
    TransformHelp::nodeToMatrix(*_worldInfo, _worldTransform);

    // The display sees the dirty flag before it is cleared at the end.
    DisplayFactory::updateDisplay(this, delta, _boneTransformDirty);
    for (Bone* child : _childBones) child->update(delta);
    _boneTransformDirty = false;
}

void Bone::applyParentTransform(Bone* parent)
{
    if (!parent->_worldInfo) return;  // a bare parent has no pose yet
    const Mat4& p = parent->_worldTransform;
    float x = _worldInfo->x;
    float y = _worldInfo->y;
    // Only the parent's 2x2 part (m[0], m[1], m[4], m[5]) moves the child's offset; the
    // translation comes from the parent's world info. With m[0] = 2, m[1] = 0 and parent x = 10, a
    // child at (5, 0) lands at x = 20.
    _worldInfo->x = x * p.m[0] + y * p.m[4] + parent->_worldInfo->x;
    _worldInfo->y = x * p.m[1] + y * p.m[5] + parent->_worldInfo->y;
    _worldInfo->scaleX *= parent->_worldInfo->scaleX;
    _worldInfo->scaleY *= parent->_worldInfo->scaleY;
    _worldInfo->skewX += parent->_worldInfo->skewX;
    _worldInfo->skewY += parent->_worldInfo->skewY;
}

Mat4 Bone::getNodeToWorldTransform() const
{
    // The armature's world matrix times the bone's armature-space matrix; without an armature, the
    // latter alone.
    return _armature ? _armature->getNodeToWorldTransform() * _worldTransform : _worldTransform;
}

void Bone::updateDisplayedColor(const Color3B& parentColor)
{
    // Resetting the bone's own colour to white makes its displayed colour the parent's alone; the
    // tween tints it later in updateColor.
    _realColor = Color3B(255, 255, 255);
    Node::updateDisplayedColor(parentColor);
}

void Bone::updateDisplayedOpacity(GLubyte parentOpacity)
{
    _realOpacity = 255;
    Node::updateDisplayedOpacity(parentOpacity);
}

void Bone::updateColor()
{
    Node* display = _displayManager ? _displayManager->getDisplayRenderNode() : nullptr;
    if (!display) return;
    // Tween values are clamped to 0..255 and scale the displayed channel: displayed 200 with tween
    // 128 gives 200 * 128 / 255 = 100 after truncation.
    auto channel = [](int displayed, int tween) { return GLubyte(displayed * std::min(255, std::max(0, tween)) / 255); };
    display->setColor(Color3B(channel(_displayedColor.r, _tweenData->r), channel(_displayedColor.g, _tweenData->g),
                              channel(_displayedColor.b, _tweenData->b)));
    display->setOpacity(channel(_displayedOpacity, _tweenData->a));
}

void Bone::updateZOrder()
{
    if (!isReady("Bone::updateZOrder")) return;
    // Example: key-frame z 2 plus bone z 3 gives 5 in combined documents; older ones use 2.
    if (_dataVersion >= VERSION_COMBINED && _boneData) setLocalZOrder(_tweenData->zOrder + _boneData->zOrder);
    else setLocalZOrder(_tweenData->zOrder);
}

void Bone::setLocalZOrder(int zOrder)
{
    if (_localZOrder != zOrder) Node::setLocalZOrder(zOrder);
}

void Bone::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blendFunc != blendFunc) {
        // The flag stays set until setBlendDirty(false) is called.
        _blendFunc = blendFunc;
        _blendDirty = true;
    }
}

void Bone::setVisible(bool visible)
{
    Node::setVisible(visible);
    if (_displayManager) _displayManager->setVisible(visible);
}

void Bone::addDisplay(DisplayData* displayData, int index)
{
    if (isReady("Bone::addDisplay")) _displayManager->addDisplay(displayData, index);
}

void Bone::addDisplay(Node* display, int index)
{
    if (isReady("Bone::addDisplay")) _displayManager->addDisplay(display, index);
}

void Bone::removeDisplay(int index)
{
    if (isReady("Bone::removeDisplay")) _displayManager->removeDisplay(index);
}

void Bone::changeDisplayWithIndex(int index, bool force)
{
    if (isReady("Bone::changeDisplayWithIndex")) _displayManager->changeDisplayWithIndex(index, force);
}

void Bone::changeDisplayWithName(const std::string& name, bool force)
{
    if (isReady("Bone::changeDisplayWithName")) _displayManager->changeDisplayWithName(name, force);
}

namespace {
// Levels below `bone` down to its deepest descendant, counted up to `cap` (a leaf is 0).
int heightBelow(Bone* bone, int cap)
{
    // Walks the tree a level at a time; height can reach cap + 1, enough for the caller's limit
    // check to fail without walking deeper. Example: a bone with one child that has one child
    // gives 2.
    int height = 0;
    std::vector<Bone*> level{bone}, next;
    while (height <= cap) {
        next.clear();
        for (Bone* b : level)
            for (Bone* c : b->getChildrenBone()) next.push_back(c);
        if (next.empty()) break;
        level.swap(next);
        ++height;
    }
    return height;
}
} // namespace

void Bone::addChildBone(Bone* child)
{
    // Null, self and an existing child are ignored without a log line.
    if (!child || child == this || _childBones.contains(child)) return;
    // The child's level below its top bone: this bone's and its ancestors' count.
    int level = 0;
    // level counts this bone and each ancestor, so under a top bone with no parent it is 1; the
    // walk stops once past the limit.
    for (Bone* p = this; p; p = p->_parentBone) {
        if (p == child) {
            cocos2d::log("Bone::addChildBone: \"%s\" would become its own ancestor", child->getName().c_str());
            return;
        }
        if (++level > kMaxChainDepth) break;
    }
    // Example: a leaf added under a top bone gives 1 + 0 = 1; the sum must stay at or below
    // kMaxChainDepth.
    if (level + heightBelow(child, kMaxChainDepth) > kMaxChainDepth) {
        cocos2d::log("Bone::addChildBone: \"%s\" under \"%s\" would hang more than %d levels below its top bone",
                     child->getName().c_str(), getName().c_str(), kMaxChainDepth);
        return;
    }
    _childBones.pushBack(child);
    child->setParentBone(this);
}

void Bone::removeChildBone(Bone* bone, bool recursion)
{
    if (!bone || !_childBones.contains(bone)) return;
    if (recursion) {
        // A copy, since each removal erases from bone's own list while it is walked; grandchildren
        // go first, depth first.
        Vector<Bone*> grandChildren = bone->_childBones;
        for (Bone* child : grandChildren) bone->removeChildBone(child, recursion);
    }
    bone->setParentBone(nullptr);
    if (DisplayManager* displays = bone->getDisplayManager()) displays->setCurrentDecorativeDisplay(nullptr);
    // The erase comes last: it drops this vector's reference, and the calls above still use bone.
    _childBones.eraseObject(bone);
}

void Bone::removeFromParent(bool recursion)
{
    if (_parentBone) _parentBone->removeChildBone(this, recursion);
}

void Bone::setParentBone(Bone* parent) { _parentBone = parent; }

void Bone::setChildArmature(Armature* childArmature)
{
    if (_childArmature == childArmature) return;
    // Clearing the child armature unlinks it from its parent bone before it is released.
    if (!childArmature && _childArmature) _childArmature->setParentBone(nullptr);
    CC_SAFE_RETAIN(childArmature);
    CC_SAFE_RELEASE(_childArmature);
    _childArmature = childArmature;
}

std::string Bone::getDescription() const { return "<Bone | Name = " + _name + ">"; }

} // namespace cocostudio
