#pragma once
// The sprite that shows a bone's sprite display. It is no child in the scene graph: the armature
// draws it with the bone's transform (into the armature's space) and its own offset, program and
// blend function.
#include "2d/CCSprite.h"
#include "cocostudio/CCDatas.h"

namespace cocostudio {

class Bone;

class Skin : public cocos2d::Sprite {
public:
    static Skin* create();
    static Skin* createWithSpriteFrameName(const std::string& pszSpriteFrameName);
    static Skin* create(const std::string& pszFileName);

    Skin();

    bool initWithSpriteFrameName(const std::string& spriteFrameName) override;
    bool initWithFile(const std::string& filename) override;

    // The offset from the bone (position, scales, skews in radians).
    void setSkinData(const BaseData& data);
    const BaseData& getSkinData() const { return _skinData; }

    void setBone(Bone* bone) { _bone = bone; }
    Bone* getBone() const { return _bone; }
    const std::string& getDisplayName() const { return _displayName; }

    // The skin's quad space to the armature's space.
    cocos2d::Mat4 getNodeToArmatureTransform() const;
    cocos2d::Mat4 getNodeToWorldTransform() const override;
    cocos2d::Mat4 getWorldToNodeTransform() const override;
    // From the space whose origin is the skin's anchor point to the world's.
    cocos2d::Mat4 getNodeToWorldTransformAR() const;
    // The skin's rectangle in the armature's space.
    cocos2d::Rect getBoundingBoxInArmature() const;

    // Queues the quad with the armature's model-view matrix and the given blend function.
    void drawInArmature(cocos2d::Renderer* renderer, const cocos2d::Mat4& armatureTransform,
                        const cocos2d::BlendFunc& blendFunc);
    void updateArmatureTransform() {}

protected:
    BaseData _skinData;
    Bone* _bone;
    std::string _displayName;
};

} // namespace cocostudio
