#pragma once
// Plays an armature's movements: timing, looping, blending between movements, speed, and the
// movement and frame events, which are delivered after the frame's update (so a callback may
// play another movement).
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "base/CCVector.h"
#include "cocostudio/CCDatas.h"
#include "cocostudio/CCProcessBase.h"

namespace cocostudio {

class Armature;
class Bone;
class Tween;

enum MovementEventType {
    START,
    COMPLETE,
    LOOP_COMPLETE
};

typedef void (cocos2d::Ref::*SEL_MovementEventCallFunc)(Armature*, MovementEventType, const std::string&);
typedef void (cocos2d::Ref::*SEL_FrameEventCallFunc)(Bone*, const std::string&, int, int);
#define movementEvent_selector(_SELECTOR) (cocostudio::SEL_MovementEventCallFunc)(&_SELECTOR)
#define frameEvent_selector(_SELECTOR) (cocostudio::SEL_FrameEventCallFunc)(&_SELECTOR)

struct FrameEvent {
    Bone* bone;
    std::string frameEventName;
    int originFrameIndex;
    int currentFrameIndex;
};

struct MovementEvent {
    Armature* armature;
    MovementEventType movementType;
    std::string movementID;
};

class ArmatureAnimation : public ProcessBase {
public:
    static ArmatureAnimation* create(Armature* armature);
    // Without an armature (a script's new() before init) it neither plays nor changes speed.
    ArmatureAnimation();
    virtual ~ArmatureAnimation();
    bool init(Armature* armature);

    using ProcessBase::play;
    // durationTo and loop of -1 take the movement's own values. An unknown name plays nothing.
    virtual void play(const std::string& animationName, int durationTo = -1, int loop = -1);
    virtual void playWithIndex(int animationIndex, int durationTo = -1, int loop = -1);
    virtual void playByIndex(int animationIndex, int durationTo = -1, int loop = -1)
    {
        playWithIndex(animationIndex, durationTo, loop);
    }
    // Plays the movements one after another (each once), from the first again when `loop`.
    virtual void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1, bool loop = true);
    virtual void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1, bool loop = true);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    void pause() override;
    void resume() override;
    void stop() override;

    ssize_t getMovementCount() const;
    // The movement playing; "" once it has completed.
    std::string getCurrentMovementID() const;

    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return _speedScale; }
    virtual void setAnimationScale(float scale) { setSpeedScale(scale); }
    virtual float getAnimationScale() const { return getSpeedScale(); }

    void update(float dt) override;

    void setMovementEventCallFunc(cocos2d::Ref* target, SEL_MovementEventCallFunc callFunc);
    void setFrameEventCallFunc(cocos2d::Ref* target, SEL_FrameEventCallFunc callFunc);
    void setMovementEventCallFunc(std::function<void(Armature*, MovementEventType, const std::string&)> listener);
    void setFrameEventCallFunc(std::function<void(Bone*, const std::string&, int, int)> listener);

    void setAnimationData(AnimationData* data);
    AnimationData* getAnimationData() const { return _animationData; }
    MovementData* getMovementData() const { return _movementData; }
    void setUserObject(cocos2d::Ref* userObject);
    cocos2d::Ref* getUserObject() { return _userObject; }

    bool isIgnoreFrameEvent() const { return _ignoreFrameEvent; }
    void setIgnoreFrameEvent(bool ignore) { _ignoreFrameEvent = ignore; }

    // Queued by the tweens and by the timeline; delivered at the end of update.
    void frameEvent(Bone* bone, const std::string& frameEventName, int originFrameIndex, int currentFrameIndex);
    void movementEvent(Armature* armature, MovementEventType movementType, const std::string& movementID);

protected:
    void updateHandler() override;
    void updateMovementList();

    AnimationData* _animationData;  // retained
    float _speedScale;
    MovementData* _movementData;
    Armature* _armature;
    std::string _movementID;
    int _toIndex;
    cocos2d::Vector<Tween*> _tweenList;
    bool _ignoreFrameEvent;
    std::queue<FrameEvent> _frameEventQueue;
    std::queue<MovementEvent> _movementEventQueue;
    std::vector<std::string> _movementList;
    bool _onMovementList;
    bool _movementListLoop;
    unsigned int _movementIndex;
    int _movementListDurationTo;
    cocos2d::Ref* _userObject;

    SEL_MovementEventCallFunc _movementEventCallFunc;
    SEL_FrameEventCallFunc _frameEventCallFunc;
    cocos2d::Ref* _movementEventTarget;
    cocos2d::Ref* _frameEventTarget;
    std::function<void(Armature*, MovementEventType, const std::string&)> _movementEventListener;
    std::function<void(Bone*, const std::string&, int, int)> _frameEventListener;
};

} // namespace cocostudio
