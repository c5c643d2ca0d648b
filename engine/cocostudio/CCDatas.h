#pragma once
// The armature data of export documents: armatures with their bones and displays, animations with
// their movements and key frames, and the textures' pivots and contours. Plain reference-counted
// records; the data reader fills them, the armature runtime reads them.
#include <string>
#include <vector>

#include "base/CCMap.h"
#include "base/CCRef.h"
#include "base/CCVector.h"
#include "base/ccTypes.h"
#include "cocostudio/CCTweenFunction.h"
#include "math/CCAffineTransform.h"
#include "math/Vec2.h"

namespace cocostudio {

enum DisplayType {
    CS_DISPLAY_SPRITE,
    CS_DISPLAY_ARMATURE,
    CS_DISPLAY_PARTICLE,
    CS_DISPLAY_MAX
};

// A transform (position, skews in radians, scales), a z-order and an optional colour.
class BaseData : public cocos2d::Ref {
public:
    static BaseData* create();
    BaseData();
    virtual ~BaseData();

    virtual void copy(const BaseData* node);
    virtual void setColor(const cocos2d::Color4B& color);
    virtual cocos2d::Color4B getColor();
    // this = to - from; with `limit`, skew differences beyond half a turn take the short way round.
    virtual void subtract(BaseData* from, BaseData* to, bool limit);

    float x;
    float y;
    int zOrder;
    float skewX;
    float skewY;
    float scaleX;
    float scaleY;
    float tweenRotate;
    bool isUseColorInfo;
    int a, r, g, b;
};

class DisplayData : public cocos2d::Ref {
public:
    static DisplayData* create();
    // The texture name of a display name: the name without its extension ("head.png" -> "head").
    static const std::string changeDisplayToTexture(const std::string& displayName);

    DisplayData();
    virtual ~DisplayData() {}
    virtual void copy(DisplayData* displayData);

    DisplayType displayType;
    std::string displayName;
};

class SpriteDisplayData : public DisplayData {
public:
    static SpriteDisplayData* create();
    SpriteDisplayData() { displayType = CS_DISPLAY_SPRITE; }
    void copy(DisplayData* displayData) override;

    // The skin's offset from its bone.
    BaseData skinData;
};

class ArmatureDisplayData : public DisplayData {
public:
    static ArmatureDisplayData* create();
    ArmatureDisplayData() { displayType = CS_DISPLAY_ARMATURE; }
};

class ParticleDisplayData : public DisplayData {
public:
    static ParticleDisplayData* create();
    ParticleDisplayData() { displayType = CS_DISPLAY_PARTICLE; }
    void copy(DisplayData* displayData) override;

    std::string plist;
};

// A bone's rest pose, parent and displays.
class BoneData : public BaseData {
public:
    static BoneData* create();
    BoneData();
    ~BoneData();
    virtual bool init();

    void addDisplayData(DisplayData* displayData);
    // Null for an index outside the list.
    DisplayData* getDisplayData(int index);

    std::string name;
    std::string parentName;
    cocos2d::Vector<DisplayData*> displayDataList;
    cocos2d::AffineTransform boneDataTransform;
};

class ArmatureData : public cocos2d::Ref {
public:
    static ArmatureData* create();
    ArmatureData();
    ~ArmatureData();
    bool init();

    // A later bone of the same name replaces the earlier one (in place, keeping the order).
    void addBoneData(BoneData* boneData);
    BoneData* getBoneData(const std::string& boneName);

    std::string name;
    cocos2d::Map<std::string, BoneData*> boneDataDic;
    // Bone names in document order (the map has none).
    std::vector<std::string> boneNames;
    float dataVersion;
};

class FrameData : public BaseData {
public:
    static FrameData* create();
    FrameData();
    ~FrameData();

    void copy(const BaseData* baseData) override;

    int frameID;
    int duration;
    tweenfunc::TweenType tweenEasing;
    std::vector<float> easingParams;
    bool isTween;
    int displayIndex;
    cocos2d::BlendFunc blendFunc;
    std::string strEvent;
    std::string strMovement;
    std::string strSound;
    std::string strSoundEffect;
};

class MovementBoneData : public cocos2d::Ref {
public:
    static MovementBoneData* create();
    MovementBoneData();
    ~MovementBoneData();
    bool init();

    void addFrameData(FrameData* frameData);
    // Null for an index outside the list.
    FrameData* getFrameData(int index);

    float delay;
    float scale;
    float duration;
    std::string name;
    cocos2d::Vector<FrameData*> frameList;
};

class MovementData : public cocos2d::Ref {
public:
    static MovementData* create();
    MovementData();
    ~MovementData();

    void addMovementBoneData(MovementBoneData* movBoneData);
    MovementBoneData* getMovementBoneData(const std::string& boneName);

    std::string name;
    int duration;
    float scale;
    int durationTo;
    int durationTween;
    bool loop;
    tweenfunc::TweenType tweenEasing;
    cocos2d::Map<std::string, MovementBoneData*> movBoneDataDic;
};

class AnimationData : public cocos2d::Ref {
public:
    static AnimationData* create();
    AnimationData();
    ~AnimationData();

    // A movement of a name already present replaces it; the name list keeps each name once.
    void addMovement(MovementData* movData);
    MovementData* getMovement(const std::string& movementName);
    ssize_t getMovementCount() const;

    std::string name;
    cocos2d::Map<std::string, MovementData*> movementDataDic;
    std::vector<std::string> movementNames;
};

class ContourData : public cocos2d::Ref {
public:
    static ContourData* create();
    ContourData();
    ~ContourData();
    virtual bool init();
    virtual void addVertex(cocos2d::Vec2& vertex);

    std::vector<cocos2d::Vec2> vertexList;
};

// A texture's size, pivot (anchor point of skins showing it) and contours.
class TextureData : public cocos2d::Ref {
public:
    static TextureData* create();
    TextureData();
    ~TextureData();
    virtual bool init();

    void addContourData(ContourData* contourData);
    ContourData* getContourData(int index);

    float height;
    float width;
    float pivotX;
    float pivotY;
    std::string name;
    cocos2d::Vector<ContourData*> contourDataList;
};

} // namespace cocostudio
