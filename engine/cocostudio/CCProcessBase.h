#pragma once
// The timeline shared by an armature's animation and each bone's tween: frames advance by
// elapsed time / animation interval (1/60 s) times the process scale; first over the blend
// ("durationTo") frames, then over the movement's frames.
#include "base/CCRef.h"
#include "cocostudio/CCTweenFunction.h"
#include "int_convert.h"

namespace cocostudio {

enum AnimationType {
    SINGLE_FRAME = -4,
    ANIMATION_NO_LOOP,
    ANIMATION_TO_LOOP_FRONT,
    ANIMATION_TO_LOOP_BACK,
    ANIMATION_LOOP_FRONT,
    ANIMATION_LOOP_BACK,
    ANIMATION_MAX,
};

class ProcessBase : public cocos2d::Ref {
public:
    ProcessBase();
    virtual ~ProcessBase();

    // Starts: `durationTo` frames of blending, then the movement.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual void gotoFrame(int frameIndex);
    virtual int getCurrentFrameIndex();
    virtual void update(float dt);

    virtual void setProcessScale(float processScale) { _processScale = processScale; }
    virtual float getProcessScale() const { return _processScale; }
    virtual void setIsPause(bool pause) { _isPause = pause; }
    virtual bool isPause() const { return _isPause; }
    virtual void setIsComplete(bool complete) { _isComplete = complete; }
    virtual bool isComplete() const { return _isComplete; }
    virtual void setIsPlaying(bool playing) { _isPlaying = playing; }
    virtual bool isPlaying() const { return _isPlaying; }
    virtual float getCurrentPercent() const { return _currentPercent; }
    virtual int getRawDuration() const { return _rawDuration; }

protected:
    // Runs when the current stretch of the timeline is over (percent reached 1).
    virtual void updateHandler() {}

    float _processScale;
    bool _isComplete;
    bool _isPause;
    bool _isPlaying;
    float _currentPercent;
    int _rawDuration;
    AnimationType _loopType;
    tweenfunc::TweenType _tweenEasing;
    float _animationInternal;
    int _durationTween;
    float _currentFrame;
    int _curFrameIndex;
    bool _isLoopBack;
    int _nextFrameIndex;
};

// A frame position as a whole frame number, by the quantity rule: truncated; positions beyond int's
// range (a speed scale or a document far out of the ordinary) give its ends, NaN gives 0.
inline int frameIndexOf(float frames) { return i32_from_float(frames); }

} // namespace cocostudio
