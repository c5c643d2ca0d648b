#pragma once
// Makes the node of a bone's display from its data (a skin from a sheet frame, a child armature,
// a particle system) and keeps it in step with the bone each frame.
#include "cocostudio/CCDatas.h"

namespace cocostudio {

class Bone;
class DecorativeDisplay;

class DisplayFactory {
public:
    static void addDisplay(Bone* bone, DecorativeDisplay* decoDisplay, DisplayData* displayData);
    static void createDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
    static void updateDisplay(Bone* bone, float dt, bool dirty);

    static void createSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
    static void initSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay, const std::string& displayName,
                                  class Skin* skin);
    static void createArmatureDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
    static void createParticleDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
};

} // namespace cocostudio
