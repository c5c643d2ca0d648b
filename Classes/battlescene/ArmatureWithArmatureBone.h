// An armature some of whose bones show other armatures; playing a movement plays it on those
// nested armatures too, where they have it.
#pragma once

#include <set>
#include <string>

#include "cocostudio/CocoStudio.h"

class ArmatureWithArmatureBone : public cocostudio::Armature {
public:
    // Puts display at index of the named bone and shows it; nothing for a NULL display or an
    // unknown bone.
    void changeBoneDisplay(const std::string& bone, cocos2d::Node* display, int index);
    // Nothing when the movement already plays or the armature lacks it.
    void play(const std::string& movement, int loop);

    const std::set<std::string>& getArmatureBones() const { return _armatureBones; }

protected:
    ~ArmatureWithArmatureBone() override;

private:
    std::set<std::string> _armatureBones;
};
