#pragma once
// Version thresholds of the armature export documents that change how their numbers are read.

namespace cocostudio {

// From this version on, frames hold offsets relative to the bone's rest pose (scale 1 = unchanged).
constexpr float VERSION_COMBINED = 0.30f;
// Rotations of older documents were kept within (-pi, pi].
constexpr float VERSION_CHANGE_ROTATION_RANGE = 1.0f;
// Older documents gave colours as offsets in a "colorTransform" object.
constexpr float VERSION_COLOR_READING = 1.1f;

} // namespace cocostudio
