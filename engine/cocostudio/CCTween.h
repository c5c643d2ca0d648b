#pragma once
// Moves one bone through the key frames of the playing movement: blends from the bone's pose into
// the first frame, then interpolates between key frames with their easing, changes the bone's
// display, z-order and blend function at each key frame and reports frame events.
#include "cocostudio/CCDatas.h"
#include "cocostudio/CCProcessBase.h"

namespace cocostudio {

class Bone;
class ArmatureAnimation;

class Tween : public ProcessBase {
public:
    static Tween* create(Bone* bone);
    // Without a bone (a script's new() before init) it plays nothing; init refuses a bare bone.
    Tween();
    virtual ~Tween();
    bool init(Bone* bone);

    using ProcessBase::play;
    void play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop, int tweenEasing);
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);

    void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
    ArmatureAnimation* getAnimation() const { return _animation; }
    void setMovementBoneData(MovementBoneData* data);
    MovementBoneData* getMovementBoneData() const { return _movementBoneData; }

protected:
    void updateHandler() override;
    float updateFrameData(float currentPercent);
    void setBetween(FrameData* from, FrameData* to, bool limit = true);
    FrameData* tweenNodeTo(float percent, FrameData* node = nullptr);
    void tweenColorTo(float percent, FrameData* node);
    void arriveKeyFrame(FrameData* keyFrameData);

    MovementBoneData* _movementBoneData;  // retained
    FrameData* _tweenData;                // the bone's
    FrameData* _from;
    FrameData* _to;
    FrameData* _between;
    Bone* _bone;
    tweenfunc::TweenType _frameTweenEasing;
    int _betweenDuration;
    int _totalDuration;
    int _fromIndex;
    int _toIndex;
    ArmatureAnimation* _animation;
    bool _passLastFrame;
};

} // namespace cocostudio
