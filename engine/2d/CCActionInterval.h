/*
 * Declares the actions that run over a span of time. ActionInterval turns the frame steps it
 * receives into a progress value and hands it to update. The composite actions (Sequence, Repeat,
 * RepeatForever, Spawn, ReverseTime, TargetedAction) hold other actions and pass start, stop and
 * progress on to them. The remaining classes move, rotate, skew, jump, scale, blink, fade, tint or
 * wait, each overriding update or inheriting it from the class it extends. Every constructor is
 * protected, so instances come from the static create functions. Each concrete class supplies its
 * own clone and reverse, so an action can be copied or inverted through a base pointer.
 */
#pragma once
#include <vector>

#include "2d/CCAction.h"
#include "base/CCVector.h"
#include "base/ccTypes.h"

namespace cocos2d {

// An action that lasts a duration. The first step adds no time (progress 0); each later step adds
// its dt; the progress passed to update is elapsed / duration, clamped to [0, 1]. A zero duration
// becomes FLT_EPSILON, so such an action finishes on its second step.
class ActionInterval : public FiniteTimeAction {
public:
    float getElapsed() const { return _elapsed; }
    void setAmplitudeRate(float amp);
    float getAmplitudeRate();

    virtual bool isDone() const override;
    virtual void step(float dt) override;
    virtual void startWithTarget(Node* target) override;
    // Pure virtual, so ActionInterval itself cannot be created. The covariant return types let
    // each subclass return its own type, except FadeIn and FadeOut, whose reverse returns a
    // FadeTo.
    virtual ActionInterval* reverse() const override = 0;
    virtual ActionInterval* clone() const override = 0;

    // Subclasses declare initWithDuration with more parameters. By C++ name hiding, those
    // overloads hide this one inside the subclass, so any call to it from such a subclass must be
    // written as ActionInterval::initWithDuration.
    bool initWithDuration(float d);

protected:
    ActionInterval() : _elapsed(0), _firstTick(true) {}

    float _elapsed;
    bool _firstTick;
};

// Runs its actions one after another.
class Sequence : public ActionInterval {
public:
    // A null-terminated list of actions.
    static Sequence* create(FiniteTimeAction* action1, ...) __attribute__((sentinel));
    // Same result as the variadic form, but the list length comes from the container, so no null
    // terminator is needed.
    static Sequence* create(const Vector<FiniteTimeAction*>& arrayOfActions);
    static Sequence* createWithVariableList(FiniteTimeAction* action1, va_list args);
    // A Sequence has only the two child slots in _actions, so a list of more than two actions can
    // exist only as Sequences nested inside those slots.
    static Sequence* createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);

    virtual Sequence* clone() const override;
    virtual Sequence* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void stop() override;
    virtual void update(float t) override;

protected:
    // _last starts at -1, which is outside 0 and 1, the only indexes _actions has.
    Sequence() : _split(0), _last(-1) { _actions[0] = _actions[1] = nullptr; }
    virtual ~Sequence();
    bool initWithTwoActions(FiniteTimeAction* pActionOne, FiniteTimeAction* pActionTwo);

    FiniteTimeAction* _actions[2];
    float _split;
    int _last;
};

// Repeats an action a number of times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    void setInnerAction(FiniteTimeAction* action);
    FiniteTimeAction* getInnerAction() { return _innerAction; }

    virtual Repeat* clone() const override;
    virtual Repeat* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void stop() override;
    virtual void update(float dt) override;
    // Overridden, so Repeat decides for itself when it is finished instead of relying only on the
    // elapsed-time check of ActionInterval.
    virtual bool isDone() const override;

protected:
    Repeat() : _times(0), _total(0), _nextDt(0), _actionInstant(false), _innerAction(nullptr) {}
    virtual ~Repeat();
    bool initWithAction(FiniteTimeAction* pAction, unsigned int times);

    unsigned int _times;
    unsigned int _total;
    float _nextDt;
    bool _actionInstant;
    FiniteTimeAction* _innerAction;
};

// Repeats an action until it is stopped; it is never done.
class RepeatForever : public ActionInterval {
public:
    // Takes an ActionInterval, not a FiniteTimeAction as Repeat does, so only interval actions can
    // be passed in.
    static RepeatForever* create(ActionInterval* action);

    void setInnerAction(ActionInterval* action);
    ActionInterval* getInnerAction() { return _innerAction; }

    virtual RepeatForever* clone() const override;
    virtual RepeatForever* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    // Overrides step itself rather than update, so it takes over the per-frame stepping that
    // ActionInterval::step would otherwise do.
    virtual void step(float dt) override;
    virtual bool isDone() const override;

protected:
    RepeatForever() : _innerAction(nullptr) {}
    virtual ~RepeatForever();
    bool initWithAction(ActionInterval* action);

    ActionInterval* _innerAction;
};

// Runs its actions at the same time; the shorter ones are padded with a delay.
class Spawn : public ActionInterval {
public:
    // The sentinel attribute makes GCC and Clang warn when the last argument of a call is not a
    // null pointer, the marker that ends the list.
    static Spawn* create(FiniteTimeAction* action1, ...) __attribute__((sentinel));
    static Spawn* createWithVariableList(FiniteTimeAction* action1, va_list args);
    static Spawn* create(const Vector<FiniteTimeAction*>& arrayOfActions);
    // Like Sequence, a Spawn has only two child slots, _one and _two, so longer lists exist only
    // as nested Spawns.
    static Spawn* createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);

    virtual Spawn* clone() const override;
    virtual Spawn* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void stop() override;
    virtual void update(float time) override;

protected:
    Spawn() : _one(nullptr), _two(nullptr) {}
    virtual ~Spawn();
    bool initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);

    FiniteTimeAction* _one;
    FiniteTimeAction* _two;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float deltaAngle);
    static RotateTo* create(float duration, float deltaAngleX, float deltaAngleY);

    virtual RotateTo* clone() const override;
    virtual RotateTo* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    RotateTo() {}
    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);

    // Zero-initialized in the class, so a fresh object has every angle at 0 before
    // initWithDuration runs.
    float _dstAngleX = 0, _startAngleX = 0, _diffAngleX = 0;
    float _dstAngleY = 0, _startAngleY = 0, _diffAngleY = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y);

    virtual RotateBy* clone() const override;
    virtual RotateBy* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    RotateBy() {}
    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);

    float _angleZ_X = 0, _startAngleZ_X = 0;
    float _angleZ_Y = 0, _startAngleZ_Y = 0;
};

// Moves by a delta. Several moves on one node add up: each applies its own change on top of the
// position that the others left.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);

    virtual MoveBy* clone() const override;
    virtual MoveBy* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    MoveBy() {}
    bool initWithDuration(float duration, const Vec2& deltaPosition);

    Vec2 _positionDelta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// MoveTo overrides neither update nor the MoveBy fields, so its motion comes from MoveBy::update
// working on _positionDelta and the other inherited positions. Its startWithTarget is the only
// override through which _endPosition can shape that motion.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    virtual MoveTo* clone() const override;
    virtual MoveTo* reverse() const override;
    virtual void startWithTarget(Node* target) override;

protected:
    MoveTo() {}
    // Same parameter types as MoveBy::initWithDuration, so it hides that one in MoveTo. The base
    // version is reachable here only as MoveBy::initWithDuration.
    bool initWithDuration(float duration, const Vec2& position);

    Vec2 _endPosition;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float t, float sx, float sy);

    virtual SkewTo* clone() const override;
    virtual SkewTo* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    SkewTo() {}
    bool initWithDuration(float t, float sx, float sy);

    float _skewX = 0, _skewY = 0, _startSkewX = 0, _startSkewY = 0;
    float _endSkewX = 0, _endSkewY = 0, _deltaX = 0, _deltaY = 0;
};

// SkewBy adds no update and no fields, so it runs SkewTo::update on the SkewTo state. Only
// startWithTarget, clone, reverse and its init are its own.
class SkewBy : public SkewTo {
public:
    static SkewBy* create(float t, float deltaSkewX, float deltaSkewY);

    virtual void startWithTarget(Node* target) override;
    virtual SkewBy* clone() const override;
    virtual SkewBy* reverse() const override;

protected:
    SkewBy() {}
    bool initWithDuration(float t, float sx, float sy);
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& position, float height, int jumps);

    virtual JumpBy* clone() const override;
    virtual JumpBy* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    JumpBy() {}
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

    Vec2 _startPosition;
    Vec2 _delta;
    float _height = 0;
    int _jumps = 0;
    Vec2 _previousPos;
};

// JumpTo declares no update and no initWithDuration, so it inherits both from JumpBy. Only
// startWithTarget differs, with _endPosition as its extra state.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    virtual void startWithTarget(Node* target) override;
    virtual JumpTo* clone() const override;
    virtual JumpTo* reverse() const override;

protected:
    JumpTo() {}
    Vec2 _endPosition;
};

// Holds the end point and two control points; the curve's start point is not part of the config.
struct _ccBezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};
// Alias so code can name the config without the leading underscore.
typedef _ccBezierConfig ccBezierConfig;

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float t, const ccBezierConfig& c);

    virtual BezierBy* clone() const override;
    virtual BezierBy* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    BezierBy() {}
    bool initWithDuration(float t, const ccBezierConfig& c);

    ccBezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// BezierTo adds no update, so BezierBy::update drives it using the inherited _config. _toConfig is
// a separate copy kept beside it.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float t, const ccBezierConfig& c);

    virtual void startWithTarget(Node* target) override;
    virtual BezierTo* clone() const override;
    virtual BezierTo* reverse() const override;

protected:
    BezierTo() {}
    bool initWithDuration(float t, const ccBezierConfig& c);

    ccBezierConfig _toConfig;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    static ScaleTo* create(float duration, float sx, float sy, float sz);

    virtual ScaleTo* clone() const override;
    virtual ScaleTo* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    ScaleTo() {}
    bool initWithDuration(float duration, float sx, float sy, float sz);

    // Scales default to 1 and deltas to 0, so a ScaleTo that has not been set up describes no
    // change in scale.
    float _scaleX = 1, _scaleY = 1, _scaleZ = 1;
    float _startScaleX = 1, _startScaleY = 1, _startScaleZ = 1;
    float _endScaleX = 1, _endScaleY = 1, _endScaleZ = 1;
    float _deltaX = 0, _deltaY = 0, _deltaZ = 0;
};

// ScaleBy declares no fields, no update and no init, so it runs on ScaleTo's state and
// ScaleTo::update. Only startWithTarget, clone and reverse are its own.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    static ScaleBy* create(float duration, float sx, float sy, float sz);

    virtual void startWithTarget(Node* target) override;
    virtual ScaleBy* clone() const override;
    virtual ScaleBy* reverse() const override;

protected:
    ScaleBy() {}
};

class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);

    virtual Blink* clone() const override;
    virtual Blink* reverse() const override;
    virtual void update(float time) override;
    virtual void startWithTarget(Node* target) override;
    virtual void stop() override;

protected:
    Blink() {}
    bool initWithDuration(float duration, int blinks);

    int _times = 0;
    bool _originalState = true;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, GLubyte opacity);

    virtual FadeTo* clone() const override;
    virtual FadeTo* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    FadeTo() {}
    bool initWithDuration(float duration, GLubyte opacity);

    // GLubyte limits both opacities to the range 0 through 255.
    GLubyte _toOpacity = 0;
    GLubyte _fromOpacity = 0;
    // Friendship lets FadeIn and FadeOut reach these fields on any FadeTo, such as one held in
    // _reverseAction. As subclasses alone, they could reach protected members only through objects
    // of their own type.
    friend class FadeOut;
    friend class FadeIn;
};

// Fades from the node's current opacity to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);

    virtual void startWithTarget(Node* target) override;
    virtual FadeIn* clone() const override;
    virtual FadeTo* reverse() const override;

    // The setter only assigns the pointer; it does not retain it.
    void setReverseAction(FadeTo* ac) { _reverseAction = ac; }

protected:
    FadeIn() : _reverseAction(nullptr) {}
    // Null until setReverseAction is called.
    FadeTo* _reverseAction;
};

// Fades from the node's current opacity to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);

    virtual void startWithTarget(Node* target) override;
    virtual FadeOut* clone() const override;
    virtual FadeTo* reverse() const override;

    void setReverseAction(FadeTo* ac) { _reverseAction = ac; }

protected:
    FadeOut() : _reverseAction(nullptr) {}
    FadeTo* _reverseAction;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);

    virtual TintTo* clone() const override;
    virtual TintTo* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    TintTo() {}
    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);

    Color3B _to;
    Color3B _from;
};

class TintBy : public ActionInterval {
public:
    // GLshort is signed and wider than a byte, so a delta can be negative or larger in size than
    // any single colour channel.
    static TintBy* create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    virtual TintBy* clone() const override;
    virtual TintBy* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

protected:
    TintBy() {}
    bool initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    GLshort _deltaR = 0, _deltaG = 0, _deltaB = 0;
    GLshort _fromR = 0, _fromG = 0, _fromB = 0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);

    // DelayTime has no fields and overrides only update, reverse and clone, so all its state is
    // what ActionInterval keeps.
    virtual void update(float time) override;
    virtual DelayTime* reverse() const override;
    virtual DelayTime* clone() const override;

protected:
    DelayTime() {}
};

class ReverseTime : public ActionInterval {
public:
    static ReverseTime* create(FiniteTimeAction* action);

    virtual ReverseTime* reverse() const override;
    virtual ReverseTime* clone() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void stop() override;
    virtual void update(float time) override;

protected:
    ReverseTime() : _other(nullptr) {}
    virtual ~ReverseTime();
    bool initWithAction(FiniteTimeAction* action);

    // The single wrapped action; null until initWithAction sets it.
    FiniteTimeAction* _other;
};

// Runs an action on another target than the one it was started on.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);

    void setForcedTarget(Node* forcedTarget);
    Node* getForcedTarget() { return _forcedTarget; }

    virtual TargetedAction* clone() const override;
    virtual TargetedAction* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void stop() override;
    virtual void update(float time) override;

protected:
    TargetedAction() : _action(nullptr), _forcedTarget(nullptr) {}
    virtual ~TargetedAction();
    bool initWithTarget(Node* target, FiniteTimeAction* action);

    FiniteTimeAction* _action;
    // Node the inner action runs on in place of the target given to startWithTarget; null until
    // set.
    Node* _forcedTarget;
};

} // namespace cocos2d
