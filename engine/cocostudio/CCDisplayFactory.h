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
    // The armature a display names, made for `bone`. Left empty, with a log line, when that
    // armature already holds the bone (itself or one further out: it would nest without end) or
    // when the bone's armature is already nested kMaxArmatureNesting deep.
    static void createArmatureDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
    // The deepest armatures nest inside one another through their bones' displays. Exported
    // armatures nest a weapon or two; each level is built recursively.
    static constexpr int kMaxArmatureNesting = 16;
    static void createParticleDisplay(Bone* bone, DecorativeDisplay* decoDisplay);
};

} // namespace cocostudio
