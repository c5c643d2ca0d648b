/*
 * Keeps a timeline's play flags and moves its frame position forward from elapsed time. play,
 * pause, resume and stop only set the flags; play also resets the frame and makes the blend frames
 * the current stretch. update advances the frame while the timeline is neither complete nor
 * paused, then calls updateHandler for subclasses to react. gotoFrame makes the tween duration the
 * current stretch.
 */
#include "cocostudio/CCProcessBase.h"

#include <cmath>

namespace cocostudio {

ProcessBase::ProcessBase()
: _processScale(1), _isComplete(true), _isPause(true), _isPlaying(false), _currentPercent(0.0f), _rawDuration(0),
  _loopType(ANIMATION_LOOP_BACK), _tweenEasing(tweenfunc::Linear), _animationInternal(1 / 60.0f), _durationTween(0),
  _currentFrame(0), _curFrameIndex(0), _isLoopBack(false), _nextFrameIndex(0)
{
}

ProcessBase::~ProcessBase() {}

void ProcessBase::pause()
{
    _isPause = true;
    _isPlaying = false;
}

void ProcessBase::resume()
{
    _isPause = false;
    _isPlaying = true;
}

void ProcessBase::stop()
{
    _isComplete = true;
    _isPlaying = false;
}

void ProcessBase::play(int durationTo, int, int, int tweenEasing)
{
    _isComplete = false;
    _isPause = false;
    _isPlaying = true;
    _currentFrame = 0;
    // The blend to the movement's first frame comes first; the movement's own frames follow.
    _nextFrameIndex = durationTo;
    _tweenEasing = tweenfunc::TweenType(tweenEasing);
}

void ProcessBase::update(float dt)
{
    if (_isComplete || _isPause) return;
    // A frame longer than a second means the device stalled; skip it rather than jump.
    if (_rawDuration <= 0 || dt > 1) return;

    if (_nextFrameIndex <= 0) {
        _currentPercent = 1;
        _currentFrame = 0;
    } else {
        // Frames gained per tick are dt over the 1/60 s interval times the scale, so dt 1/30 at
        // scale 2 adds 4 frames.
        _currentFrame += _processScale * (dt / _animationInternal);
        _currentPercent = _currentFrame / float(_nextFrameIndex);
        // Percent is taken before wrapping, so it reaches 1 or more at the stretch's end: with 10
        // frames, 12.0 gives 1.2 and wraps to 2.0.
        _currentFrame = std::fmod(_currentFrame, float(_nextFrameIndex));
    }
    updateHandler();
}

void ProcessBase::gotoFrame(int frameIndex)
{
    if (_loopType == ANIMATION_NO_LOOP) _loopType = ANIMATION_MAX;
    else if (_loopType == ANIMATION_TO_LOOP_FRONT) _loopType = ANIMATION_LOOP_FRONT;
    _curFrameIndex = frameIndex;
    _nextFrameIndex = _durationTween;
}

int ProcessBase::getCurrentFrameIndex()
{
    // The percent is mapped onto frames 0 to rawDuration-1: with 31 frames, 0.5 gives 15.
    _curFrameIndex = frameIndexOf((float(_rawDuration) - 1) * _currentPercent);
    return _curFrameIndex;
}

} // namespace cocostudio
