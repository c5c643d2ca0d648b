/*
 * Plays an armature's movements. play looks up a movement, sets the timing on ProcessBase (lead-in
 * frames, tween length, loop) and starts a tween on each bone the movement moves, hiding the rest.
 * Each update advances ProcessBase and the tweens, then delivers the frame and movement events
 * they queued, frame events first, to both member-function targets and std::function listeners.
 * updateHandler turns the end of a pass into the next loop phase or into completion; on
 * completion, a list set by playWithNames plays its next entry. The speed scale times the
 * movement's scale goes to every bone tween and on to child armatures.
 */
#include "cocostudio/CCArmatureAnimation.h"

#include <cmath>

#include "base/ccMacros.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCBone.h"
#include "cocostudio/CCTween.h"

using namespace cocos2d;

namespace cocostudio {

namespace {
// The animation of the armature a bone shows; null when it shows none or a bare one.
ArmatureAnimation* childAnimation(Bone* bone)
{
    Armature* child = bone->getChildArmature();
    return child ? child->getAnimation() : nullptr;
}
} // namespace

ArmatureAnimation* ArmatureAnimation::create(Armature* armature)
{
    auto* animation = new ArmatureAnimation();
    if (animation->init(armature)) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

// A _movementListDurationTo of -1 means each movement's own lead-in length, as play resolves it.
ArmatureAnimation::ArmatureAnimation()
: _animationData(nullptr), _speedScale(1), _movementData(nullptr), _armature(nullptr), _toIndex(0),
  _ignoreFrameEvent(false), _onMovementList(false), _movementListLoop(false), _movementIndex(0),
  _movementListDurationTo(-1), _userObject(nullptr), _movementEventCallFunc(nullptr), _frameEventCallFunc(nullptr),
  _movementEventTarget(nullptr), _frameEventTarget(nullptr)
{
}

// The event targets are not retained, so only the animation data and the user object are released
// here.
ArmatureAnimation::~ArmatureAnimation()
{
    CC_SAFE_RELEASE_NULL(_animationData);
    CC_SAFE_RELEASE_NULL(_userObject);
}

// The armature is not retained; the armature owns this animation.
bool ArmatureAnimation::init(Armature* armature)
{
    _armature = armature;
    _tweenList.clear();
    return true;
}

void ArmatureAnimation::setAnimationData(AnimationData* data)
{
    if (_animationData == data) return;
    CC_SAFE_RETAIN(data);
    CC_SAFE_RELEASE(_animationData);
    _animationData = data;
}

// Retains before releasing, so passing the current object again keeps it alive.
void ArmatureAnimation::setUserObject(Ref* userObject)
{
    CC_SAFE_RETAIN(userObject);
    CC_SAFE_RELEASE(_userObject);
    _userObject = userObject;
}

void ArmatureAnimation::pause()
{
    // The tweens pause along with the process, so gotoAndPause freezes every bone.
    for (auto* tween : _tweenList) tween->pause();
    ProcessBase::pause();
}

void ArmatureAnimation::resume()
{
    for (auto* tween : _tweenList) tween->resume();
    ProcessBase::resume();
}

void ArmatureAnimation::stop()
{
    for (auto* tween : _tweenList) tween->stop();
    // After stop the tween list is empty, and updates move no bones until play builds the list
    // again.
    _tweenList.clear();
    ProcessBase::stop();
}

void ArmatureAnimation::setSpeedScale(float speedScale)
{
    if (speedScale == _speedScale || !readyOrIgnored(_armature != nullptr, "ArmatureAnimation::setSpeedScale")) return;
    _speedScale = speedScale;
    _processScale = _movementData ? _speedScale * _movementData->scale : _speedScale;
    for (auto& element : _armature->getBoneDic()) {
        Bone* bone = element.second;
        bone->getTween()->setProcessScale(_processScale);
        if (ArmatureAnimation* child = childAnimation(bone)) child->setSpeedScale(_processScale);
    }
}

void ArmatureAnimation::play(const std::string& animationName, int durationTo, int loop)
{
    if (animationName.empty() || !_animationData) {
        CCLOG("ArmatureAnimation::play: no animation data or movement name");
        return;
    }
    if (!readyOrIgnored(_armature != nullptr, "ArmatureAnimation::play")) return;
    MovementData* movementData = _animationData->getMovement(animationName);
    if (!movementData) {
        CCLOG("ArmatureAnimation::play: no movement \"%s\"", animationName.c_str());
        return;
    }
    _movementData = movementData;
    _rawDuration = _movementData->duration;
    _movementID = animationName;
    _processScale = _speedScale * _movementData->scale;

    // A durationTo of -1 and a negative loop take the movement's own values.
    durationTo = durationTo == -1 ? _movementData->durationTo : durationTo;
    // A movement with durationTween 0 tweens over its whole raw duration.
    int durationTween = _movementData->durationTween == 0 ? _rawDuration : _movementData->durationTween;
    tweenfunc::TweenType tweenEasing = _movementData->tweenEasing;
    loop = loop < 0 ? int(_movementData->loop) : loop;

    // A direct play ends any movement list; updateMovementList sets the flag again when it plays
    // from the list.
    _onMovementList = false;
    ProcessBase::play(durationTo, durationTween, loop, tweenEasing);

    // A zero-length movement is a single frame that completes at its first end; _durationTween is
    // left as it was in that case.
    if (_rawDuration == 0) {
        _loopType = SINGLE_FRAME;
    } else {
        _loopType = loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;
        _durationTween = durationTween;
    }

    _tweenList.clear();
    // Bones in document order, so that key-frame side effects happen in a stable order.
    for (Bone* bone : _armature->getBonesInOrder()) {
        MovementBoneData* movementBoneData = _movementData->getMovementBoneData(bone->getName());
        Tween* tween = bone->getTween();
        if (movementBoneData && movementBoneData->frameList.size() > 0) {
            _tweenList.pushBack(tween);
            // The shared bone data's duration is overwritten with the movement's length before its
            // tween plays.
            movementBoneData->duration = float(_movementData->duration);
            tween->play(movementBoneData, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(_processScale);
            if (ArmatureAnimation* child = childAnimation(bone)) child->setSpeedScale(_processScale);
        } else if (!bone->isIgnoreMovementBoneData()) {
            // A bone the movement does not move is hidden.
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
    // A zero-length update applies the new movement's first pose at once.
    _armature->update(0);
}

void ArmatureAnimation::playWithIndex(int animationIndex, int durationTo, int loop)
{
    // A bad index, or no data, is logged and nothing plays; the current movement goes on.
    if (!_animationData || animationIndex < 0 || size_t(animationIndex) >= _animationData->movementNames.size()) {
        CCLOG("ArmatureAnimation::playWithIndex: no movement %d", animationIndex);
        return;
    }
    std::string name = _animationData->movementNames.at(size_t(animationIndex));
    play(name, durationTo, loop);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo, bool loop)
{
    // Starts at entry 0; each later entry plays when the previous one completes, with loop 0.
    _movementList = movementNames;
    _movementListLoop = loop;
    _movementListDurationTo = durationTo;
    _onMovementList = true;
    _movementIndex = 0;
    updateMovementList();
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo, bool loop)
{
    std::vector<std::string> names;
    if (_animationData) {
        // Indexes outside the movement names are dropped, so the list may come out shorter or
        // empty.
        for (int index : movementIndexes) {
            if (index >= 0 && size_t(index) < _animationData->movementNames.size())
                names.push_back(_animationData->movementNames[size_t(index)]);
        }
    }
    playWithNames(names, durationTo, loop);
}

void ArmatureAnimation::gotoAndPlay(int frameIndex)
{
    // Only frames 0 to duration-1 are accepted.
    if (!_movementData || frameIndex < 0 || frameIndex >= _movementData->duration) {
        CCLOG("ArmatureAnimation::gotoAndPlay: frame %d is outside the movement", frameIndex);
        return;
    }
    // The flag is set for the jump and its earlier value is put back afterwards, so a jump made
    // inside a frame-event callback, where update has already set it, leaves it set.
    bool ignoreFrameEvent = _ignoreFrameEvent;
    _ignoreFrameEvent = true;
    _isPlaying = true;
    _isComplete = _isPause = false;
    ProcessBase::gotoFrame(frameIndex);
    // Fraction of the way through the movement: with duration 11 and _curFrameIndex 5 it is 5/10 =
    // 0.5. A one-frame movement gives 0 rather than dividing by zero.
    _currentPercent = _movementData->duration > 1 ? float(_curFrameIndex) / (float(_movementData->duration) - 1) : 0.0f;
    _currentFrame = _nextFrameIndex * _currentPercent;
    for (auto* tween : _tweenList) tween->gotoAndPlay(frameIndex);
    _armature->update(0);
    _ignoreFrameEvent = ignoreFrameEvent;
}

void ArmatureAnimation::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    pause();
}

ssize_t ArmatureAnimation::getMovementCount() const
{
    return _animationData ? _animationData->getMovementCount() : 0;
}

std::string ArmatureAnimation::getCurrentMovementID() const
{
    // Empty once the movement has completed.
    return _isComplete ? std::string() : _movementID;
}

void ArmatureAnimation::update(float dt)
{
    // Quietly: it runs every frame, and a bare animation has no armature to move.
    if (!_armature) return;
    ProcessBase::update(dt);
    // A copy: a tween's key frame may play a movement on a child armature, never on this one.
    Vector<Tween*> tweens = _tweenList;
    for (auto* tween : tweens) tween->update(dt);

    // The tweens only queued their events, so the callbacks run after every bone has moved this
    // frame.
    if (_frameEventQueue.empty() && _movementEventQueue.empty()) return;
    // A callback may remove the armature from the scene; it lives until the frame ends.
    _armature->retain();
    _armature->autorelease();

    while (!_frameEventQueue.empty()) {
        FrameEvent event = _frameEventQueue.front();
        _frameEventQueue.pop();
        // _ignoreFrameEvent is set only while each frame callback runs.
        _ignoreFrameEvent = true;
        if (_frameEventTarget && _frameEventCallFunc)
            (_frameEventTarget->*_frameEventCallFunc)(event.bone, event.frameEventName, event.originFrameIndex,
                                                       event.currentFrameIndex);
        if (_frameEventListener)
            _frameEventListener(event.bone, event.frameEventName, event.originFrameIndex, event.currentFrameIndex);
        _ignoreFrameEvent = false;
    }
    // Movement events go out after all the frame events of the same update.
    while (!_movementEventQueue.empty()) {
        MovementEvent event = _movementEventQueue.front();
        _movementEventQueue.pop();
        if (_movementEventTarget && _movementEventCallFunc)
            (_movementEventTarget->*_movementEventCallFunc)(event.armature, event.movementType, event.movementID);
        if (_movementEventListener) _movementEventListener(event.armature, event.movementType, event.movementID);
    }
}

void ArmatureAnimation::updateHandler()
{
    // Acts only once a pass reaches its end, with the percent at least 1.
    if (_currentPercent < 1) return;
    switch (_loopType) {
    // End of a non-looping movement's first pass; the overshoot carries into the tween. Example:
    // percent 1.2 with _nextFrameIndex 10 gives frame 2; with _durationTween 20 the percent
    // becomes 0.1 and _nextFrameIndex becomes 20.
    case ANIMATION_NO_LOOP: {
        _loopType = ANIMATION_MAX;
        _currentFrame = (_currentPercent - 1) * _nextFrameIndex;
        _currentPercent = _durationTween > 0 ? _currentFrame / _durationTween : 1.0f;
        if (_currentPercent >= 1.0f) {
            // Fall through to completion below on the next update.
        } else {
            _nextFrameIndex = _durationTween;
            movementEvent(_armature, START, _movementID);
        }
        break;
    }
    // Completion: the percent is held at 1, COMPLETE is queued, and a movement list moves on to
    // its next entry.
    case ANIMATION_MAX:
    case SINGLE_FRAME:
        _currentPercent = 1;
        _isComplete = true;
        _isPlaying = false;
        movementEvent(_armature, COMPLETE, _movementID);
        updateMovementList();
        break;
    // First loop, keeping the overshoot: percent 1.25 becomes 0.25, and frame 10 with
    // _nextFrameIndex 8 becomes 2. Each later pass lasts _durationTween frames, and at least 1.
    case ANIMATION_TO_LOOP_FRONT:
        _loopType = ANIMATION_LOOP_FRONT;
        _currentPercent = std::fmod(_currentPercent, 1.0f);
        _currentFrame = _nextFrameIndex == 0 ? 0 : std::fmod(_currentFrame, float(_nextFrameIndex));
        _nextFrameIndex = _durationTween > 0 ? _durationTween : 1;
        movementEvent(_armature, START, _movementID);
        break;
    default:
        // Later loops wrap the frame count: frame 22 with _nextFrameIndex 20 becomes 2.
        _currentFrame = _nextFrameIndex > 0 ? std::fmod(_currentFrame, float(_nextFrameIndex)) : 0;
        _toIndex = 0;
        movementEvent(_armature, LOOP_COMPLETE, _movementID);
        break;
    }
}

// Neither target is retained, so a target must outlive this animation or be replaced with null.
void ArmatureAnimation::setMovementEventCallFunc(Ref* target, SEL_MovementEventCallFunc callFunc)
{
    _movementEventTarget = target;
    _movementEventCallFunc = callFunc;
}

void ArmatureAnimation::setFrameEventCallFunc(Ref* target, SEL_FrameEventCallFunc callFunc)
{
    _frameEventTarget = target;
    _frameEventCallFunc = callFunc;
}

// Listeners are kept beside the target callbacks; when both are set, both are called.
void ArmatureAnimation::setMovementEventCallFunc(
    std::function<void(Armature*, MovementEventType, const std::string&)> listener)
{
    _movementEventListener = std::move(listener);
}

void ArmatureAnimation::setFrameEventCallFunc(std::function<void(Bone*, const std::string&, int, int)> listener)
{
    _frameEventListener = std::move(listener);
}

void ArmatureAnimation::frameEvent(Bone* bone, const std::string& frameEventName, int originFrameIndex,
                                   int currentFrameIndex)
{
    // Events are queued only when some receiver is set at that moment, so an event raised before a
    // receiver is set never reaches it.
    if ((_frameEventTarget && _frameEventCallFunc) || _frameEventListener)
        _frameEventQueue.push(FrameEvent{bone, frameEventName, originFrameIndex, currentFrameIndex});
}

void ArmatureAnimation::movementEvent(Armature* armature, MovementEventType movementType, const std::string& movementID)
{
    if ((_movementEventTarget && _movementEventCallFunc) || _movementEventListener)
        _movementEventQueue.push(MovementEvent{armature, movementType, movementID});
}

void ArmatureAnimation::updateMovementList()
{
    if (!_onMovementList) return;
    // In loop mode the index wraps to 0 after the last entry; otherwise the list ends after its
    // last entry plays.
    if (_movementListLoop) {
        if (_movementList.empty()) return;
        if (_movementIndex >= _movementList.size()) _movementIndex = 0;
        // With loop 0 each entry plays once, and its completion brings on the next.
        play(_movementList.at(_movementIndex), _movementListDurationTo, 0);
        _movementIndex++;
        if (_movementIndex >= _movementList.size()) _movementIndex = 0;
    } else {
        if (_movementIndex < _movementList.size()) {
            play(_movementList.at(_movementIndex), _movementListDurationTo, 0);
            _movementIndex++;
        } else {
            _onMovementList = false;
        }
    }
    // play cleared _onMovementList; it is set again for any nonempty list, so the next completion
    // returns here.
    if (_movementIndex <= _movementList.size() && !_movementList.empty()) _onMovementList = true;
}

} // namespace cocostudio
