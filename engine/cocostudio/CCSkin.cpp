/*
 * Sprite that stands for a bone's display inside an armature. Its local transform comes from the
 * skin data (position, scales, and skews converted from radians). Its armature-space transform
 * chains the bone's transform in front of that local one, and its world transform puts the
 * armature's in front of that. drawInArmature queues the quad with the armature transform supplied
 * by the caller and the blend function it passes.
 */
#include "cocostudio/CCSkin.h"

#include "2d/CCSpriteFrameCache.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCBone.h"
#include "cocostudio/CCTransformHelp.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"

using namespace cocos2d;

namespace cocostudio {

namespace {
// 180 / π: degrees per radian.
constexpr float kRadToDeg = 57.29577951308232f;
}

Skin* Skin::create()
{
    auto* skin = new Skin();
    if (skin->init()) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

Skin* Skin::createWithSpriteFrameName(const std::string& name)
{
    auto* skin = new Skin();
    if (skin->initWithSpriteFrameName(name)) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

Skin* Skin::create(const std::string& fileName)
{
    auto* skin = new Skin();
    if (skin->initWithFile(fileName)) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

Skin::Skin() : _bone(nullptr) {}

bool Skin::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    if (spriteFrameName.empty()) return false;
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    // An empty name or a name missing from the frame cache makes init fail, and the display name
    // is left unset.
    if (!frame || !initWithSpriteFrame(frame)) return false;
    _displayName = spriteFrameName;
    return true;
}

bool Skin::initWithFile(const std::string& filename)
{
    if (!Sprite::initWithFile(filename)) return false;
    _displayName = filename;
    return true;
}

void Skin::setSkinData(const BaseData& data)
{
    _skinData = data;
    setScaleX(_skinData.scaleX);
    setScaleY(_skinData.scaleY);
    // Skews arrive in radians, so skewX π/2 gives 90°; the Y skew changes sign on the way to the
    // sprite's rotation skew.
    setRotationSkewX(_skinData.skewX * kRadToDeg);
    setRotationSkewY(-_skinData.skewY * kRadToDeg);
    setPosition(Vec2(_skinData.x, _skinData.y));
}

Mat4 Skin::getNodeToArmatureTransform() const
{
    const Mat4& local = getNodeToParentTransform();
    // Without a bone, the armature space and the skin's parent space coincide.
    return _bone ? _bone->getNodeToArmatureTransform() * local : local;
}

Mat4 Skin::getNodeToWorldTransform() const
{
    Armature* armature = _bone ? _bone->getArmature() : nullptr;
    // Falls back to the ordinary node chain while the skin has no bone or the bone has no
    // armature.
    if (!armature) return Node::getNodeToWorldTransform();
    return armature->getNodeToWorldTransform() * getNodeToArmatureTransform();
}

Mat4 Skin::getNodeToWorldTransformAR() const
{
    Mat4 transform = getNodeToWorldTransform();
    // Moving the origin to the anchor point: with an anchor of (32, 16) in points, the anchor maps
    // to where the plain transform's origin would have mapped (32, 16).
    transform.translate(_anchorPointInPoints.x, _anchorPointInPoints.y, 0);
    return transform;
}

Mat4 Skin::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

Rect Skin::getBoundingBoxInArmature() const
{
    Rect rect(0, 0, _contentSize.width, _contentSize.height);
    // The content rectangle is mapped whole into armature space, so rotation and skew are
    // reflected in the box.
    return TransformHelp::transformRect(rect, getNodeToArmatureTransform());
}

void Skin::drawInArmature(Renderer* renderer, const Mat4& armatureTransform, const BlendFunc& blendFunc)
{
    // Draws nothing without a texture or program, or when the texture rect has no area.
    if (!_texture || !_glProgram || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    _quadCommand.init(_globalZOrder, _texture->getName(), _glProgram, blendFunc, &_quad, 1,
                      armatureTransform * getNodeToArmatureTransform());
    renderer->addCommand(&_quadCommand);
}

} // namespace cocostudio
