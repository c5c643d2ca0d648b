#pragma once
// A skeleton of bones that play movements and draw their displays; skins of one sheet texture
// are drawn in one batch by the renderer.
#include <string>
#include <vector>

#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"
#include "base/CCMap.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "cocostudio/CCBone.h"
#include "cocostudio/CCDatas.h"

namespace cocostudio {
class BatchNode;

class Armature : public cocos2d::Node, public cocos2d::BlendProtocol {
public:
    // An empty armature ("new_armature").
    static Armature* create();
    // The armature of that name in the ArmatureDataManager; null for an unknown name.
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, Bone* parentBone);

    // A bare armature (a script's new()) has no animation until init: it draws and moves nothing.
    Armature();
    virtual ~Armature();

    bool init() override;
    virtual bool init(const std::string& name);
    virtual bool init(const std::string& name, Bone* parentBone);

    // ---- bones
    virtual void addBone(Bone* bone, const std::string& parentName);
    virtual Bone* getBone(const std::string& name) const;
    virtual void changeBoneParent(Bone* bone, const std::string& parentName);
    virtual void removeBone(Bone* bone, bool recursion);
    const cocos2d::Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
    // Bones in the order they were made (parents first, then document order).
    const std::vector<Bone*>& getBonesInOrder() const { return _boneOrder; }
    // The topmost bone whose shown sprite display contains the world point.
    virtual Bone* getBoneAtPoint(float x, float y) const;

    // ---- frame
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    using cocos2d::Node::draw;
    using cocos2d::Node::visit;

    // The rectangle of the shown displays, in the parent's space.
    cocos2d::Rect getBoundingBox() const override;
    // The same in the armature's own space.
    cocos2d::Rect getBoundingBoxInArmature() const;
    // An armature shown by a bone of another armature is placed by that bone.
    cocos2d::Mat4 getNodeToWorldTransform() const override;

    void setBlendFunc(const cocos2d::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const cocos2d::BlendFunc& getBlendFunc() const override { return _blendFunc; }

    ArmatureAnimation* getAnimation() const { return _animation; }
    void setAnimation(ArmatureAnimation* animation);
    ArmatureData* getArmatureData() const { return _armatureData; }
    void setArmatureData(ArmatureData* armatureData);
    void setParentBone(Bone* parentBone);
    Bone* getParentBone() const { return _parentBone; }
    bool getArmatureTransformDirty() const { return true; }
    void setVersion(float version) { _version = version; }
    // The batch node the armature was added to (null when none); drawing stays the armature's own.
    void setBatchNode(BatchNode* batchNode) { _batchNode = batchNode; }
    BatchNode* getBatchNode() const { return _batchNode; }
    float getVersion() const { return _version; }

    std::string getDescription() const override;

protected:
    Bone* createBone(const std::string& boneName, int depth = 0);

    ArmatureData* _armatureData;  // retained
    cocos2d::BlendFunc _blendFunc;
    Bone* _parentBone;
    cocos2d::Map<std::string, Bone*> _boneDic;
    std::vector<Bone*> _boneOrder;
    cocos2d::Vector<Bone*> _topBoneList;
    ArmatureAnimation* _animation;  // retained
    float _version;
    BatchNode* _batchNode = nullptr;  // not retained: the batch node holds the armature
};

} // namespace cocostudio
