/*
 * Implements the records that armature documents decode into: shared transform and color data,
 * displays, bones, armatures, frames, per-bone movement tracks, movements, animations, contours
 * and textures. Each record comes from a create() factory that autoreleases it. Parents hold their
 * children in name-keyed maps or indexed lists. BaseData holds the transform and color fields that
 * copy and subtract work on, and the subclasses' copy methods add their own fields only when the
 * source has the same type. Index lookups return null when the index is out of range.
 */
#include "cocostudio/CCDatas.h"

#include <cmath>

namespace cocostudio {

using namespace cocos2d;

namespace {

// Allocates a record and hands it to the autorelease pool, so the returned object is released at
// the pool's next drain unless something retains it.
template <class T>
T* createData()
{
    T* data = new T();
    data->autorelease();
    return data;
}

constexpr float kPi = 3.14159265358979323846f;

} // namespace

// ---- BaseData

BaseData* BaseData::create() { return createData<BaseData>(); }

BaseData::BaseData()
: x(0), y(0), zOrder(0), skewX(0), skewY(0), scaleX(1), scaleY(1), tweenRotate(0), isUseColorInfo(false),
  a(255), r(255), g(255), b(255)
{
}

BaseData::~BaseData() {}

// Copies only the shared transform and color fields; a null source leaves this record unchanged.
void BaseData::copy(const BaseData* node)
{
    if (!node) return;
    x = node->x;
    y = node->y;
    zOrder = node->zOrder;
    scaleX = node->scaleX;
    scaleY = node->scaleY;
    skewX = node->skewX;
    skewY = node->skewY;
    tweenRotate = node->tweenRotate;
    isUseColorInfo = node->isUseColorInfo;
    r = node->r;
    g = node->g;
    b = node->b;
    a = node->a;
}

void BaseData::setColor(const Color4B& color)
{
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

Color4B BaseData::getColor() { return Color4B(GLubyte(r), GLubyte(g), GLubyte(b), GLubyte(a)); }

void BaseData::subtract(BaseData* from, BaseData* to, bool limit)
{
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;

    // Color differences are kept when any one of the three records uses color, and the result is
    // then marked as using color. For example, to->a 200 and from->a 50 give a = 150. Otherwise
    // all four channels are zeroed.
    if (isUseColorInfo || from->isUseColorInfo || to->isUseColorInfo) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        isUseColorInfo = true;
    } else {
        a = r = g = b = 0;
    }

    // With limit, each skew difference is moved by at most one full turn: 1.5π becomes -0.5π.
    // Because only one correction is applied, a difference above 3π stays above π.
    if (limit) {
        if (skewX > kPi) skewX -= 2 * kPi;
        if (skewX < -kPi) skewX += 2 * kPi;
        if (skewY > kPi) skewY -= 2 * kPi;
        if (skewY < -kPi) skewY += 2 * kPi;
    }

    // Applied after the wrap and whether or not limit is set: a tweenRotate of 1 adds 2π to skewX
    // and subtracts 2π from skewY.
    if (to->tweenRotate) {
        skewX += to->tweenRotate * kPi * 2;
        skewY -= to->tweenRotate * kPi * 2;
    }
}

// ---- displays

DisplayData* DisplayData::create() { return createData<DisplayData>(); }

DisplayData::DisplayData() : displayType(CS_DISPLAY_MAX) {}

// Removes everything from the last dot onward: "hero.png" gives "hero" and "a.b.png" gives "a.b".
// A name with no dot is returned unchanged.
const std::string DisplayData::changeDisplayToTexture(const std::string& displayName)
{
    std::string textureName = displayName;
    size_t dot = textureName.find_last_of('.');
    if (dot != std::string::npos) textureName.erase(dot);
    return textureName;
}

void DisplayData::copy(DisplayData* displayData)
{
    if (!displayData) return;
    displayName = displayData->displayName;
    displayType = displayData->displayType;
}

SpriteDisplayData* SpriteDisplayData::create() { return createData<SpriteDisplayData>(); }

// The skin is copied only when the source is also a sprite display; any other source contributes
// just its name and type.
void SpriteDisplayData::copy(DisplayData* displayData)
{
    DisplayData::copy(displayData);
    if (auto* sdd = dynamic_cast<SpriteDisplayData*>(displayData)) skinData.copy(&sdd->skinData);
}

ArmatureDisplayData* ArmatureDisplayData::create() { return createData<ArmatureDisplayData>(); }

ParticleDisplayData* ParticleDisplayData::create() { return createData<ParticleDisplayData>(); }

void ParticleDisplayData::copy(DisplayData* displayData)
{
    DisplayData::copy(displayData);
    // The plist name is taken only from another particle display.
    if (auto* pdd = dynamic_cast<ParticleDisplayData*>(displayData)) plist = pdd->plist;
}

// ---- bones and armatures

BoneData* BoneData::create() { return createData<BoneData>(); }

BoneData::BoneData() : boneDataTransform(AffineTransform::IDENTITY) {}

BoneData::~BoneData() {}

bool BoneData::init() { return true; }

void BoneData::addDisplayData(DisplayData* displayData) { displayDataList.pushBack(displayData); }

DisplayData* BoneData::getDisplayData(int index)
{
    // A negative or too-large index returns null instead of failing.
    if (index < 0 || index >= displayDataList.size()) return nullptr;
    return displayDataList.at(index);
}

ArmatureData* ArmatureData::create() { return createData<ArmatureData>(); }

ArmatureData::ArmatureData() : dataVersion(0.1f) {}

ArmatureData::~ArmatureData() {}

bool ArmatureData::init() { return true; }

// A name is added to boneNames only the first time it is seen. boneNames therefore keeps
// first-insertion order without duplicates, while a later bone with the same name replaces the
// earlier one in the map.
void ArmatureData::addBoneData(BoneData* boneData)
{
    if (!boneData) return;
    if (!boneDataDic.at(boneData->name)) boneNames.push_back(boneData->name);
    boneDataDic.insert(boneData->name, boneData);
}

BoneData* ArmatureData::getBoneData(const std::string& boneName) { return boneDataDic.at(boneName); }

// ---- frames and movements

FrameData* FrameData::create() { return createData<FrameData>(); }

// A new frame lasts one frame, eases linearly, tweens, and blends with premultiplied alpha.
FrameData::FrameData()
: frameID(0), duration(1), tweenEasing(tweenfunc::Linear), isTween(true), displayIndex(0),
  blendFunc(BlendFunc::ALPHA_PREMULTIPLIED)
{
}

FrameData::~FrameData() {}

void FrameData::copy(const BaseData* baseData)
{
    BaseData::copy(baseData);
    // The frame-only fields are copied only when the source is a FrameData; frameID is never
    // copied.
    if (const auto* frameData = dynamic_cast<const FrameData*>(baseData)) {
        duration = frameData->duration;
        displayIndex = frameData->displayIndex;
        tweenEasing = frameData->tweenEasing;
        easingParams = frameData->easingParams;
        blendFunc = frameData->blendFunc;
        isTween = frameData->isTween;
        strEvent = frameData->strEvent;
        strMovement = frameData->strMovement;
        strSound = frameData->strSound;
        strSoundEffect = frameData->strSoundEffect;
    }
}

MovementBoneData* MovementBoneData::create() { return createData<MovementBoneData>(); }

MovementBoneData::MovementBoneData() : delay(0), scale(1), duration(0) {}

MovementBoneData::~MovementBoneData() {}

bool MovementBoneData::init() { return true; }

void MovementBoneData::addFrameData(FrameData* frameData) { frameList.pushBack(frameData); }

FrameData* MovementBoneData::getFrameData(int index)
{
    if (index < 0 || index >= frameList.size()) return nullptr;
    return frameList.at(index);
}

MovementData* MovementData::create() { return createData<MovementData>(); }

MovementData::MovementData()
: duration(0), scale(1), durationTo(0), durationTween(0), loop(true), tweenEasing(tweenfunc::Linear)
{
}

MovementData::~MovementData() {}

void MovementData::addMovementBoneData(MovementBoneData* movBoneData)
{
    // Unlike bones and movements, tracks keep no name list, so a repeated bone name just replaces
    // the earlier track. A null track is ignored.
    if (movBoneData) movBoneDataDic.insert(movBoneData->name, movBoneData);
}

MovementBoneData* MovementData::getMovementBoneData(const std::string& boneName)
{
    return movBoneDataDic.at(boneName);
}

AnimationData* AnimationData::create() { return createData<AnimationData>(); }

AnimationData::AnimationData() {}

AnimationData::~AnimationData() {}

void AnimationData::addMovement(MovementData* movData)
{
    if (!movData) return;
    // Same rule as addBoneData: a name is listed once, in first-seen order, and the newest
    // movement with that name wins in the map.
    if (!movementDataDic.at(movData->name)) movementNames.push_back(movData->name);
    movementDataDic.insert(movData->name, movData);
}

MovementData* AnimationData::getMovement(const std::string& movementName)
{
    return movementDataDic.at(movementName);
}

// Counts the distinct movement names held in the map.
ssize_t AnimationData::getMovementCount() const { return movementDataDic.size(); }

// ---- textures

ContourData* ContourData::create() { return createData<ContourData>(); }

ContourData::ContourData() {}

ContourData::~ContourData() {}

bool ContourData::init() { return true; }

void ContourData::addVertex(Vec2& vertex) { vertexList.push_back(vertex); }

TextureData* TextureData::create() { return createData<TextureData>(); }

// The pivot defaults to the centre, (0.5, 0.5); the size starts at zero.
TextureData::TextureData() : height(0), width(0), pivotX(0.5f), pivotY(0.5f) {}

TextureData::~TextureData() {}

bool TextureData::init() { return true; }

void TextureData::addContourData(ContourData* contourData) { contourDataList.pushBack(contourData); }

ContourData* TextureData::getContourData(int index)
{
    // Out-of-range indices, including negative ones, return null.
    if (index < 0 || index >= contourDataList.size()) return nullptr;
    return contourDataList.at(index);
}

} // namespace cocostudio
