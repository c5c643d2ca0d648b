#pragma once
// One bone of an armature: its rest data, the tween that moves it, its displays, its child bones
// and its pose in the armature's space (world info and transform).
#include <string>

#include "2d/CCNode.h"
#include "base/CCVector.h"
#include "cocostudio/CCArmatureDefine.h"
#include "cocostudio/CCDatas.h"
#include "cocostudio/CCDisplayManager.h"
#include "cocostudio/CCTween.h"

namespace cocostudio {

class Armature;

class Bone : public cocos2d::Node {
public:
    static Bone* create();
    static Bone* create(const std::string& name);

    // A bare bone (as a script's new() makes it) has no tween, displays or data until init; the
    // methods that need them log and do nothing until then.
    Bone();
    virtual ~Bone();
    bool init() override;
    // Again on an initialised bone only the name changes: its tween may be in an animation's
    // list, so its parts stay.
    virtual bool init(const std::string& name);

    // ---- displays
    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(cocos2d::Node* display, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    void changeDisplayByIndex(int index, bool force) { changeDisplayWithIndex(index, force); }
    void changeDisplayByName(const std::string& name, bool force) { changeDisplayWithName(name, force); }
    // Null (and no display type) until init.
    cocos2d::Node* getDisplayRenderNode() const
    {
        return _displayManager ? _displayManager->getDisplayRenderNode() : nullptr;
    }
    DisplayType getDisplayRenderNodeType() const
    {
        return _displayManager ? _displayManager->getDisplayRenderNodeType() : CS_DISPLAY_MAX;
    }
    DisplayManager* getDisplayManager() const { return _displayManager; }

    // ---- bone tree
    // A child that is this bone's ancestor, or that would hang more than kMaxChainDepth levels
    // below its top bone (with its own children), is refused with a log line.
    void addChildBone(Bone* child);
    // The deepest a bone may hang below its top bone. Exported armatures nest a few dozen levels;
    // the bound keeps the updates and removals that walk a chain recursively within the stack.
    static constexpr int kMaxChainDepth = 256;
    void removeChildBone(Bone* bone, bool recursion);
    void removeFromParent(bool recursion);
    using cocos2d::Node::removeFromParent;
    void setParentBone(Bone* parent);
    Bone* getParentBone() const { return _parentBone; }
    const cocos2d::Vector<Bone*>& getChildrenBone() const { return _childBones; }

    void setArmature(Armature* armature);
    Armature* getArmature() const { return _armature; }
    void setChildArmature(Armature* childArmature);
    Armature* getChildArmature() const { return _childArmature; }

    // ---- pose
    void update(float delta) override;
    void updateDisplayedColor(const cocos2d::Color3B& parentColor) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    // Applies the armature's colour and opacity, times the tween's, to the shown display.
    void updateColor() override;
    // The bone's z-order: the key frame's plus the bone's own (documents of the combined format).
    void updateZOrder();
    void setLocalZOrder(int zOrder) override;

    void setTransformDirty(bool dirty) { _boneTransformDirty = dirty; }
    bool isTransformDirty() const { return _boneTransformDirty; }
    // The bone's space to the armature's space, and to the world.
    const cocos2d::Mat4& getNodeToArmatureTransform() const { return _worldTransform; }
    cocos2d::Mat4 getNodeToWorldTransform() const override;
    // The bone's pose in the armature's space.
    BaseData* getWorldInfo() const { return _worldInfo; }

    void setBoneData(BoneData* boneData);
    BoneData* getBoneData() const { return _boneData; }
    FrameData* getTweenData() const { return _tweenData; }
    Tween* getTween() const { return _tween; }

    void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }

    void setBlendFunc(const cocos2d::BlendFunc& blendFunc);
    const cocos2d::BlendFunc& getBlendFunc() const { return _blendFunc; }
    bool isBlendDirty() const { return _blendDirty; }
    void setBlendDirty(bool dirty) { _blendDirty = dirty; }

    // Visibility of the bone's display.
    void setVisible(bool visible) override;

    std::string getDescription() const override;

protected:
    void applyParentTransform(Bone* parent);
    bool isReady(const char* what) const { return readyOrIgnored(_displayManager != nullptr, what); }

    BoneData* _boneData;
    Armature* _armature;
    Armature* _childArmature;
    DisplayManager* _displayManager;
    bool _ignoreMovementBoneData;
    cocos2d::BlendFunc _blendFunc;
    bool _blendDirty;
    Tween* _tween;
    FrameData* _tweenData;
    Bone* _parentBone;
    cocos2d::Vector<Bone*> _childBones;
    bool _boneTransformDirty;
    cocos2d::Mat4 _worldTransform;
    BaseData* _worldInfo;
    // The bone of a parent armature that shows this bone's armature.
    Bone* _armatureParentBone;
    float _dataVersion;
};

} // namespace cocostudio
