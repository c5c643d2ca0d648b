// A king's banner: the banner armature with the chosen piece armature shown on each of its six
// piece bones.
#pragma once

#include "ArmatureWithArmatureBone.h"
#include "battlefield/battle_types.h"

class KingFlagSprite : public ArmatureWithArmatureBone {
public:
    // NULL when the flag has no id, no pieces, or the banner files are missing.
    static KingFlagSprite* create(KingFlag* flag);
    using cocostudio::Armature::init;
    bool init(KingFlag* flag);
};
