#pragma once
// What the armature document readers (JSON, binary JSON and XML) share: the bounds numbers of a
// document are kept within, and the steps that finish a bone's list of frames.
#include "cocostudio/CCDatas.h"

namespace cocostudio {
namespace datareader {

constexpr float kPi = 3.14159265358979323846f;

// Numbers of a document are kept within what their fields can hold in the arithmetic of the
// animation, whatever the file says: frame numbers and durations (over four hours at 60 frames a
// second) stay exact as floats and their products with a movement's scale stay within int;
// z-orders add up without overflow; a colour channel is a byte; a delay is a share of the
// movement; easing types are those of the tween functions.
constexpr int kMaxFrames = 1 << 20;
constexpr float kMaxMovementScale = 1000.0f;
constexpr int kMaxZOrder = 1 << 20;

inline int clampInt(int v, int low, int high) { return v < low ? low : v > high ? high : v; }
inline float clampFloat(float v, float low, float high) { return v < low ? low : v > high ? high : v; }
inline int clampFrames(int v) { return clampInt(v, -kMaxFrames, kMaxFrames); }
inline tweenfunc::TweenType clampEasing(int v)
{
    return tweenfunc::TweenType(clampInt(v, tweenfunc::CUSTOM_EASING, tweenfunc::TWEEN_EASING_MAX));
}

// Older documents keep rotations within half a turn; unwraps them so tweens take the short way
// between neighbouring frames.
inline void unwrapRotations(MovementBoneData* bone)
{
    auto& frames = bone->frameList;
    for (ssize_t i = frames.size() - 1; i > 0; --i) {
        float difSkewX = frames.at(i)->skewX - frames.at(i - 1)->skewX;
        float difSkewY = frames.at(i)->skewY - frames.at(i - 1)->skewY;
        if (difSkewX < -kPi || difSkewX > kPi) frames.at(i - 1)->skewX += difSkewX < 0 ? -2 * kPi : 2 * kPi;
        if (difSkewY < -kPi || difSkewY > kPi) frames.at(i - 1)->skewY += difSkewY < 0 ? -2 * kPi : 2 * kPi;
    }
}

// Frames given by duration end with a copy of the last one at the bone's whole duration, so the
// last frame holds until the movement ends.
inline void closeWithLastFrame(MovementBoneData* bone)
{
    if (bone->frameList.empty()) return;
    auto* frameData = new FrameData();
    frameData->copy(bone->frameList.back());
    frameData->frameID = int(bone->duration);
    bone->addFrameData(frameData);
    frameData->release();
}

} // namespace datareader
} // namespace cocostudio
