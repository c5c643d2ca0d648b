#pragma once
#include <string>

#include "base/CCRef.h"
#include "math/CCGeometry.h"

namespace cocos2d {

class Node;

// Base of all actions. An action runs on a target node through the action manager.
class Action : public Ref, public Clonable {
public:
    static constexpr int INVALID_TAG = -1;

    virtual std::string description() const;
    virtual Action* clone() const override;
    virtual Action* reverse() const;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is removed; the target is forgotten.
    virtual void stop();
    // Called once per frame with the frame's delta time.
    virtual void step(float dt);
    // Called with the progress from 0 to 1.
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* originalTarget) { _originalTarget = originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action();
    virtual ~Action();

    Node* _originalTarget;
    Node* _target;
    int _tag;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Action);
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    virtual FiniteTimeAction* reverse() const override;
    virtual FiniteTimeAction* clone() const override;

protected:
    FiniteTimeAction() : _duration(0) {}
    virtual ~FiniteTimeAction() {}

    float _duration;
};

class ActionInterval;

// Changes the speed of an inner action.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    void setInnerAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return _innerAction; }

    virtual Speed* clone() const override;
    virtual Speed* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void stop() override;
    virtual void step(float dt) override;
    virtual bool isDone() const override;

protected:
    Speed();
    virtual ~Speed();
    bool initWithAction(ActionInterval* action, float speed);

    float _speed;
    ActionInterval* _innerAction;
};

// Keeps a node (the followed one) at the centre of the screen by moving the target, optionally
// within a world rectangle that the view never leaves. Done when the followed node leaves the stage.
class Follow : public Action {
public:
    static Follow* create(Node* followedNode, const Rect& rect = Rect::ZERO);

    bool isBoundarySet() const { return _boundarySet; }
    void setBoudarySet(bool value) { _boundarySet = value; }
    void setBoundarySet(bool value) { _boundarySet = value; }

    virtual Follow* clone() const override;
    virtual Follow* reverse() const override;
    virtual void step(float dt) override;
    virtual bool isDone() const override;
    virtual void stop() override;

protected:
    Follow();
    virtual ~Follow();
    bool initWithTarget(Node* followedNode, const Rect& rect);

    Node* _followedNode;
    bool _boundarySet;
    bool _boundaryFullyCovered;
    Vec2 _halfScreenSize;
    Vec2 _fullScreenSize;
    float _leftBoundary;
    float _rightBoundary;
    float _topBoundary;
    float _bottomBoundary;
    Rect _worldRect;
};

} // namespace cocos2d
