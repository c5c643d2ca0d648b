#pragma once
// Frame numbers read from the editor's exports (armature movements, UI animations) are kept within
// a bound, whatever the file says: over four hours at 60 frames a second, exact as floats, and
// differences and products with a movement's scale stay within int.

namespace cocostudio {

constexpr int kMaxFrameNumber = 1 << 20;

inline int clampFrameNumber(int frame)
{
    return frame < -kMaxFrameNumber ? -kMaxFrameNumber : frame > kMaxFrameNumber ? kMaxFrameNumber : frame;
}

} // namespace cocostudio
