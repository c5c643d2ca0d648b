/*
 * Drives one bone through a movement's key frames. play sets up the blend from the bone's current
 * pose into the first key frame. updateHandler, the ProcessBase hook, then maps the movement's
 * progress to a pair of key frames and a percent within that pair (updateFrameData). tweenNodeTo
 * writes the interpolated pose into the bone's own frame data. _from holds the start pose of the
 * current pair and _between its difference to the end; setBetween refills both, and arriveKeyFrame
 * applies the start frame's display, z-order, blend function and child movement. _fromIndex,
 * _toIndex, _totalDuration and _betweenDuration cache the current pair and are reset whenever
 * playback restarts or wraps.
 */
#include "cocostudio/CCTween.h"

#include <cmath>

#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "cocostudio/CCBone.h"

namespace cocostudio {

Tween* Tween::create(Bone* bone)
{
    auto* tween = new Tween();
    if (tween->init(bone)) {
        tween->autorelease();
        return tween;
    }
    delete tween;
    return nullptr;
}

Tween::Tween()
: _movementBoneData(nullptr), _tweenData(nullptr), _from(nullptr), _to(nullptr), _between(nullptr), _bone(nullptr),
  _frameTweenEasing(tweenfunc::Linear), _betweenDuration(0), _totalDuration(0), _fromIndex(0), _toIndex(0),
  _animation(nullptr), _passLastFrame(false)
{
}

// _tweenData belongs to the bone, so only the two frames made in init and the retained movement
// data are released here.
Tween::~Tween()
{
    CC_SAFE_RELEASE(_from);
    CC_SAFE_RELEASE(_between);
    CC_SAFE_RELEASE(_movementBoneData);
}

bool Tween::init(Bone* bone)
{
    // A bone that is itself bare has no key-frame data for a tween to move.
    if (bone == nullptr) {
        cocos2d::log("Tween::init: the bone is null");
        return false;
    }
    if (!readyOrIgnored(bone->getTweenData() != nullptr, "Tween::init with a bone")) return false;
    // Releasing first lets init run again on the same tween without keeping the old frames.
    CC_SAFE_RELEASE(_from);
    CC_SAFE_RELEASE(_between);
    _from = new FrameData();
    _between = new FrameData();
    _bone = bone;
    _tweenData = _bone->getTweenData();
    // -1 means no display. setBetween treats a start frame with a negative index as empty and
    // starts from the target frame instead.
    _tweenData->displayIndex = -1;
    // A bone with no armature has no animation, and updateFrameData then reports no frame events.
    _animation = _bone->getArmature() ? _bone->getArmature()->getAnimation() : nullptr;
    return true;
}

void Tween::setMovementBoneData(MovementBoneData* data)
{
    // Returning early on the same pointer keeps the only reference from being released before it
    // is retained again. Otherwise the new data is retained before the old is released.
    if (data == _movementBoneData) return;
    CC_SAFE_RETAIN(data);
    CC_SAFE_RELEASE(_movementBoneData);
    _movementBoneData = data;
}

void Tween::play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop, int tweenEasing)
{
    if (!readyOrIgnored(_bone != nullptr, "Tween::play") || !movementBoneData) return;
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    // Any non-zero loop first plays the blend-in; updateHandler later switches it to the looping
    // state.
    _loopType = loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;
    _totalDuration = 0;
    _betweenDuration = 0;
    _fromIndex = _toIndex = 0;

    // difMovement decides below whether a multi-frame movement blends from the current pose.
    // Replaying the same movement snaps to its first frame.
    bool difMovement = movementBoneData != _movementBoneData;
    setMovementBoneData(movementBoneData);
    // The duration is truncated to whole frames; updateFrameData spreads the progress over frames
    // 0 to _rawDuration - 1.
    _rawDuration = int(_movementBoneData->duration);

    FrameData* nextKeyFrame = _movementBoneData->getFrameData(0);
    if (!nextKeyFrame) return;
    _tweenData->displayIndex = nextKeyFrame->displayIndex;

    // A single key frame, or a zero duration, leaves nothing to interpolate. The bone snaps to the
    // frame when durationTo is 0 and otherwise blends from its current pose.
    if (_rawDuration == 0 || _movementBoneData->frameList.size() == 1) {
        _loopType = SINGLE_FRAME;
        if (durationTo == 0) setBetween(nextKeyFrame, nextKeyFrame);
        else setBetween(_tweenData, nextKeyFrame);
        _frameTweenEasing = tweenfunc::Linear;
    } else if (_movementBoneData->frameList.size() > 1) {
        // The tween duration scales with the movement: 30 frames at scale 0.5 become 15, truncated
        // to int.
        _durationTween = int(durationTween * _movementBoneData->scale);
        if (loop && _movementBoneData->delay != 0) {
            // A looping movement with a delay starts part-way. The pose at 1 - delay is computed
            // into _between, and the bone blends from its current pose to it.
            setBetween(_tweenData, tweenNodeTo(updateFrameData(1 - _movementBoneData->delay), _between));
        } else if (!difMovement || durationTo == 0) {
            setBetween(nextKeyFrame, nextKeyFrame);
        } else {
            setBetween(_tweenData, nextKeyFrame);
        }
    }
    // Applies the start of the pair at once, so the bone shows the blend's first pose right away.
    tweenNodeTo(0);
}

void Tween::gotoAndPlay(int frameIndex)
{
    ProcessBase::gotoFrame(frameIndex);
    _totalDuration = 0;
    _betweenDuration = 0;
    _fromIndex = _toIndex = 0;
    _isPlaying = true;
    _isComplete = _isPause = false;
    // Maps the frame to progress: with _rawDuration 11, frame 5 gives 0.5, and one-frame movements
    // stay at 0. Clearing the cached pair above makes updateFrameData search again from the first
    // key frame.
    _currentPercent = _rawDuration > 1 ? float(_curFrameIndex) / (float(_rawDuration) - 1) : 0.0f;
    _currentFrame = _nextFrameIndex * _currentPercent;
}

void Tween::gotoAndPause(int frameIndex)
{
    // Sets the same frame and cached state as gotoAndPlay, then pauses.
    gotoAndPlay(frameIndex);
    pause();
}

void Tween::updateHandler()
{
    // Progress reaching 1 ends the current phase. The loop type decides whether playback stops,
    // moves on to the next phase or wraps.
    if (_currentPercent >= 1) {
        switch (_loopType) {
        case SINGLE_FRAME:
            _currentPercent = 1;
            _isComplete = true;
            _isPlaying = false;
            break;
        case ANIMATION_NO_LOOP:
            _loopType = ANIMATION_MAX;
            // Progress left over past 1 carries into the _durationTween phase. At 1.1, with
            // _nextFrameIndex 20 and _durationTween 40, it becomes 0.05. With no tween duration,
            // playback ends.
            if (_durationTween <= 0) _currentPercent = 1;
            else _currentPercent = (_currentPercent - 1) * _nextFrameIndex / _durationTween;
            if (_currentPercent >= 1) {
                _currentPercent = 1;
                _isComplete = true;
                _isPlaying = false;
            } else {
                _nextFrameIndex = _durationTween;
                _currentFrame = _currentPercent * _nextFrameIndex;
                _totalDuration = 0;
                _betweenDuration = 0;
                _fromIndex = _toIndex = 0;
            }
            break;
        case ANIMATION_TO_LOOP_FRONT:
            _loopType = ANIMATION_LOOP_FRONT;
            // The looping phase lasts _durationTween frames, and at least 1, so the division below
            // never divides by zero. A delay starts each lap at 1 - delay: a delay of 0.25 gives
            // progress 0.75.
            _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
            if (_movementBoneData->delay != 0) {
                _currentFrame = (1 - _movementBoneData->delay) * float(_nextFrameIndex);
                _currentPercent = _currentFrame / _nextFrameIndex;
            } else {
                _currentPercent = 0;
                _currentFrame = 0;
            }
            _totalDuration = 0;
            _betweenDuration = 0;
            _fromIndex = _toIndex = 0;
            break;
        case ANIMATION_MAX:
            _currentPercent = 1;
            _isComplete = true;
            _isPlaying = false;
            break;
        default:
            // Other states wrap the frame counter: frame 25 of 20 becomes 5.
            _currentFrame = _nextFrameIndex > 0 ? std::fmod(_currentFrame, float(_nextFrameIndex)) : 0;
            break;
        }
    }

    // The blend into a movement eases out.
    if (_currentPercent < 1 && _loopType <= ANIMATION_TO_LOOP_BACK)
        _currentPercent = std::sin(_currentPercent * 1.57079632679f);

    // For the key-frame phases, the progress through the whole movement becomes progress inside
    // the current key-frame pair.
    float percent = _currentPercent;
    if (_loopType > ANIMATION_TO_LOOP_BACK) percent = updateFrameData(percent);
    // TWEEN_EASING_MAX skips interpolation, so this step leaves the bone's frame data unchanged.
    if (_frameTweenEasing != tweenfunc::TWEEN_EASING_MAX) tweenNodeTo(percent);
}

void Tween::setBetween(FrameData* from, FrameData* to, bool limit)
{
    // When only one end of the pair shows a display, the difference is zero, so the bone holds one
    // pose instead of tweening into or out of an empty frame. It holds the target when the start
    // is empty, and the start when the target is empty.
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        _from->copy(to);
        _between->subtract(to, to, limit);
    } else if (to->displayIndex < 0 && from->displayIndex >= 0) {
        _from->copy(from);
        _between->subtract(to, to, limit);
    } else {
        _from->copy(from);
        _between->subtract(from, to, limit);
    }
    // A key frame marked as not tweened is copied into the bone as it is, and the bone's data is
    // then marked as tweened.
    if (!from->isTween) {
        _tweenData->copy(from);
        _tweenData->isTween = true;
    }
    // The start frame's display, z-order, blend function and child movement take effect as soon as
    // the pair begins.
    arriveKeyFrame(from);
}

void Tween::arriveKeyFrame(FrameData* keyFrameData)
{
    if (!keyFrameData) return;
    DisplayManager* displayManager = _bone->getDisplayManager();
    // A display that has been forced keeps its choice over the key frame's.
    if (!displayManager->getForceChangeDisplay()) displayManager->changeDisplayWithIndex(keyFrameData->displayIndex, false);

    // The bone's z-order is the frame's plus the bone's own.
    _tweenData->zOrder = keyFrameData->zOrder;
    _bone->updateZOrder();
    _bone->setBlendFunc(keyFrameData->blendFunc);

    // A child armature plays the movement named by the key frame, if the frame names one.
    if (Armature* child = _bone->getChildArmature()) {
        // A bare child armature has no animation to play.
        if (!keyFrameData->strMovement.empty() && child->getAnimation())
            child->getAnimation()->play(keyFrameData->strMovement);
    }
}

FrameData* Tween::tweenNodeTo(float percent, FrameData* node)
{
    node = node ? node : _tweenData;
    // A start frame that is not tweened pins the pose to that frame for the whole pair.
    if (!_from->isTween) percent = 0;
    // Each field blends linearly: a start x of 10 with a difference of 20 gives 15 at percent
    // 0.25.
    node->x = _from->x + percent * _between->x;
    node->y = _from->y + percent * _between->y;
    node->scaleX = _from->scaleX + percent * _between->scaleX;
    node->scaleY = _from->scaleY + percent * _between->scaleY;
    node->skewX = _from->skewX + percent * _between->skewX;
    node->skewY = _from->skewY + percent * _between->skewY;
    _bone->setTransformDirty(true);
    // Colour is tweened only when the pair's difference carries colour.
    if (_between->isUseColorInfo) tweenColorTo(percent, node);
    return node;
}

void Tween::tweenColorTo(float percent, FrameData* node)
{
    // Channels are truncated to int: 255 with a difference of -255 gives 127 at percent 0.5.
    node->a = int(_from->a + percent * _between->a);
    node->r = int(_from->r + percent * _between->r);
    node->g = int(_from->g + percent * _between->g);
    node->b = int(_from->b + percent * _between->b);
    node->isUseColorInfo = true;
    _bone->updateColor();
}

float Tween::updateFrameData(float currentPercent)
{
    // With a delay, progress past 1 wraps back into the lap, so 1.3 becomes 0.3.
    if (currentPercent > 1 && _movementBoneData->delay != 0) currentPercent = std::fmod(currentPercent, 1.0f);

    // The progress spans the key frames of frames 0 .. duration - 1: the last frame of a loop is
    // the first of the next lap. Frame events are timed on the same scale.
    float playedTime = float(_rawDuration - 1) * currentPercent;
    const auto& frames = _movementBoneData->frameList;
    const int length = int(frames.size());
    // With no key frames, the progress is returned as given.
    if (length == 0) return currentPercent;

    // Find the key frames around the played time when it left the current pair.
    if (playedTime < _totalDuration || playedTime >= _totalDuration + _betweenDuration) {
        FrameData* from = nullptr;
        FrameData* to = nullptr;

        // Before the first key frame the bone holds that frame, and the member progress is
        // returned, not the local one.
        if (playedTime < frames.at(0)->frameID) {
            from = to = frames.at(0);
            setBetween(from, to);
            return _currentPercent;
        }
        // The last key frame is handled once, so its event is reported. On later calls the pose is
        // held there.
        if (playedTime >= frames.at(length - 1)->frameID) {
            // Past the last key frame: stay there (its event has been reported).
            if (_passLastFrame) {
                FrameData* last = frames.at(length - 1);
                _from->copy(last);
                _between->subtract(last, last, false);
                return _currentPercent;
            }
            _passLastFrame = true;
        } else {
            _passLastFrame = false;
        }

        // At most one lap over the key frames.
        for (int guard = 0; guard <= length; ++guard) {
            _fromIndex = _toIndex;
            from = frames.at(_fromIndex);
            _totalDuration = from->frameID;
            _toIndex = _fromIndex + 1;
            if (_toIndex >= length) _toIndex = 0;
            to = frames.at(_toIndex);

            // Every key frame passed reports its event, even when a long frame skips over it.
            if (!from->strEvent.empty() && _animation && !_animation->isIgnoreFrameEvent())
                _animation->frameEvent(_bone, from->strEvent, from->frameID, frameIndexOf(playedTime));

            // Stops on an exact key frame, or on the last frame once it has been passed.
            if (playedTime == from->frameID || (_passLastFrame && _fromIndex == length - 1)) break;
            // Stops when from <= playedTime < to. With keys 0, 4 and 10 and a time of 5, it stops
            // at the pair 4..10.
            if (!(playedTime < from->frameID || playedTime >= to->frameID)) break;
        }

        _betweenDuration = to->frameID - from->frameID;
        _frameTweenEasing = from->tweenEasing;
        setBetween(from, to, false);
    }

    // For the pair 4..10 and a time of 5, this gives (5 - 4) / 6 ≈ 0.17. A zero-length pair gives
    // 0.
    currentPercent = _betweenDuration == 0 ? 0 : (playedTime - _totalDuration) / float(_betweenDuration);

    // The key frame's own easing wins unless it is linear, in which case the movement's easing
    // applies. No easing applies once past the last key frame.
    tweenfunc::TweenType tweenType = _frameTweenEasing != tweenfunc::Linear ? _frameTweenEasing : _tweenEasing;
    if (tweenType != tweenfunc::TWEEN_EASING_MAX && tweenType != tweenfunc::Linear && !_passLastFrame)
        currentPercent = tweenfunc::tweenTo(currentPercent, tweenType);
    return currentPercent;
}

} // namespace cocostudio
