/*
 * Lets an armature show other armatures on its bones and makes play forward each movement to them.
 * changeBoneDisplay records a bone's name once that bone is given an Armature display, and never
 * removes the name. play later looks up each recorded bone's current render node and skips any
 * bone whose display is no longer an armature.
 */
#include "ArmatureWithArmatureBone.h"

using namespace cocos2d;
using namespace cocostudio;

ArmatureWithArmatureBone::~ArmatureWithArmatureBone() { _armatureBones.clear(); }

void ArmatureWithArmatureBone::changeBoneDisplay(const std::string& boneName, Node* display, int index)
{
    Bone* bone = display ? getBone(boneName) : nullptr;
    if (!bone) return;
    bone->addDisplay(display, index);
    bone->changeDisplayByIndex(index, true);
    if (dynamic_cast<Armature*>(display)) _armatureBones.insert(boneName);
}

namespace {

bool lacksMovement(Armature* armature, const std::string& movement)
{
    ArmatureAnimation* animation = armature->getAnimation();
    AnimationData* data = animation ? animation->getAnimationData() : nullptr;
    return !data || !data->getMovement(movement);
}

}  // namespace

void ArmatureWithArmatureBone::play(const std::string& movement, int loop)
{
    ArmatureAnimation* animation = getAnimation();
    // When the movement is already current or missing from this armature's data, nothing is
    // played, neither here nor on any nested armature.
    if (!animation || animation->getCurrentMovementID() == movement) return;
    if (lacksMovement(this, movement)) return;
    animation->play(movement, -1, loop);
    for (const std::string& name : _armatureBones) {
        Bone* bone = getBone(name);
        auto* nested = bone ? dynamic_cast<Armature*>(bone->getDisplayRenderNode()) : nullptr;
        // Each nested armature is checked on its own: one that lacks the movement keeps playing
        // what it had while the others switch.
        if (!nested || lacksMovement(nested, movement)) continue;
        nested->getAnimation()->play(movement, -1, loop);
    }
}
