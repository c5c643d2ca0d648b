#pragma once
// Version thresholds of the armature export documents that change how their numbers are read, and
// the check that guards an armature object a script made bare (new) and has not initialised yet.
#include "base/CCConsole.h"

namespace cocostudio {

// From this version on, frames hold offsets relative to the bone's rest pose (scale 1 = unchanged).
constexpr float VERSION_COMBINED = 0.30f;
// Rotations of older documents were kept within (-pi, pi].
constexpr float VERSION_CHANGE_ROTATION_RANGE = 1.0f;
// Older documents gave colours as offsets in a "colorTransform" object.
constexpr float VERSION_COLOR_READING = 1.1f;

// Whether an object is initialised (`ready`); when not, logs that `what` ("Bone::addDisplay") was
// ignored. Until init, such calls do nothing instead of reaching the parts init makes.
inline bool readyOrIgnored(bool ready, const char* what)
{
    if (!ready) cocos2d::log("%s before init: ignored", what);
    return ready;
}

} // namespace cocostudio
