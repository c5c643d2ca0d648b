/*
 * Implements the interval actions, which spread an effect over a duration: ActionInterval::step
 * adds each frame's dt to the elapsed time and calls update with the fraction done, clamped to [0,
 * 1], and each subclass maps that fraction onto its target node. Composite actions (Sequence,
 * Spawn, Repeat, RepeatForever, ReverseTime, TargetedAction) retain inner actions and forward
 * startWithTarget, update and stop to them, remapping the fraction on the way. An action must be
 * started with startWithTarget before its first step or update, because that is where the "To"
 * variants compute their deltas from the node's current state, so one instance can move
 * differently on each start. Factories end in finish, which autoreleases the new action or deletes
 * it and returns nullptr when init fails.
 */
#include "2d/CCActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>

#include "2d/CCActionInstant.h"
#include "2d/CCNode.h"
#include "base/ccMacros.h"

namespace cocos2d {

namespace {
// Ends every factory: a successful init leaves the new action autoreleased and returns it, and a
// failed one deletes it at once and returns nullptr, so callers of create must check for null.
template <class T>
T* finish(T* action, bool ok)
{
    if (ok) {
        action->autorelease();
        return action;
    }
    delete static_cast<Ref*>(action);
    return nullptr;
}

// Pads a one-action sequence: an instant action that does nothing.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create()
    {
        auto* ret = new ExtraAction();
        ret->autorelease();
        return ret;
    }
    // Clone and reverse both give a fresh padding action, and update and step change nothing, so
    // the padding adds no effect on the node.
    ExtraAction* clone() const override { return create(); }
    ExtraAction* reverse() const override { return create(); }
    void update(float time) override { CC_UNUSED_PARAM(time); }
    void step(float dt) override { CC_UNUSED_PARAM(dt); }
};

// Sequence and Spawn are built as a left-leaning chain of two-action nodes. A single action is paired
// with ExtraAction so that the result is still of the requested kind.
template <class T>
T* chainFromList(FiniteTimeAction* action1, va_list args)
{
    // A null first action gives nullptr. The rest of the list must end with a null pointer,
    // because the loop reads arguments until va_arg yields nullptr; for example (a, b, c, nullptr)
    // builds T(T(a, b), c).
    if (!action1) return nullptr;
    FiniteTimeAction* prev = action1;
    bool oneAction = true;
    while (FiniteTimeAction* now = va_arg(args, FiniteTimeAction*)) {
        prev = T::createWithTwoActions(prev, now);
        oneAction = false;
    }
    if (oneAction) {
        prev = T::createWithTwoActions(prev, ExtraAction::create());
    }
    return static_cast<T*>(prev);
}

template <class T>
T* chainFromVector(const Vector<FiniteTimeAction*>& actions)
{
    // An empty vector gives nullptr and one action is paired with ExtraAction; otherwise the
    // vector is chained like the list form, so {a, b, c} builds T(T(a, b), c).
    auto count = actions.size();
    if (count == 0) return nullptr;
    FiniteTimeAction* prev = actions.at(0);
    if (count == 1) {
        return T::createWithTwoActions(prev, ExtraAction::create());
    }
    for (ssize_t i = 1; i < count; ++i) {
        prev = T::createWithTwoActions(prev, actions.at(i));
    }
    return static_cast<T*>(prev);
}

// Swaps a retained pointer for another, keeping the reference counts balanced.
template <class T>
void replaceRetained(T*& slot, T* value)
{
    // Equal pointers are left untouched; otherwise the new value is retained before the old one is
    // released.
    if (slot != value) {
        CC_SAFE_RETAIN(value);
        CC_SAFE_RELEASE(slot);
        slot = value;
    }
}

// Moves the node to start + offset while keeping whatever else moved it since the last update:
// that outside move is added to the start position first.
void moveKeepingOutsideMoves(Node* target, Vec2& startPosition, Vec2& previousPosition, const Vec2& offset)
{
    // If the last update put the node at (10, 0) and something else has since moved it to (12, 0),
    // outsideMove is (2, 0): a start of (0, 0) becomes (2, 0), and an offset of (20, 0) places the
    // node at (22, 0).
    Vec2 outsideMove = target->getPosition() - previousPosition;
    startPosition = startPosition + outsideMove;
    Vec2 newPos = startPosition + offset;
    target->setPosition(newPos);
    // Records where this call put the node, so that the next call can tell outside moves apart
    // from its own.
    previousPosition = newPos;
}
} // namespace

// ---------------------------------------------------------------- ActionInterval

bool ActionInterval::initWithDuration(float d)
{
    _duration = d;
    // Avoid a division by zero: an instant interval lasts one epsilon.
    if (_duration == 0) {
        _duration = FLT_EPSILON;
    }
    _elapsed = 0;
    _firstTick = true;
    return true;
}

// Compares seconds rather than the fraction; only step advances _elapsed.
bool ActionInterval::isDone() const { return _elapsed >= _duration; }

void ActionInterval::step(float dt)
{
    // The first step after a start ignores dt and reports a fraction of 0, so the action begins
    // exactly at its start state however long the first frame was.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    // For example, a 2 s action with 0.5 s elapsed gets update(0.25), and any overshoot past the
    // end still gives update(1).
    this->update(std::max(0.0f, std::min(1.0f, _elapsed / std::max(_duration, FLT_EPSILON))));
}

// Amplitude is ignored at this level: setting it does nothing and reading it always gives 0.
void ActionInterval::setAmplitudeRate(float amp) { CC_UNUSED_PARAM(amp); }

float ActionInterval::getAmplitudeRate() { return 0; }

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    // Resetting the clock here lets a reused action run from its beginning again.
    _elapsed = 0.0f;
    _firstTick = true;
}

// ---------------------------------------------------------------- Sequence

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo)
{
    auto* seq = new Sequence();
    return finish(seq, seq->initWithTwoActions(actionOne, actionTwo));
}

Sequence* Sequence::create(FiniteTimeAction* action1, ...)
{
    va_list params;
    va_start(params, action1);
    // The arguments after action1 must end with nullptr, as chainFromList requires.
    Sequence* ret = Sequence::createWithVariableList(action1, params);
    va_end(params);
    return ret;
}

Sequence* Sequence::createWithVariableList(FiniteTimeAction* action1, va_list args)
{
    return chainFromList<Sequence>(action1, args);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    return chainFromVector<Sequence>(arrayOfActions);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo)
{
    if (!actionOne || !actionTwo) return false;
    // The sequence lasts as long as both inner actions together, and both are retained until the
    // destructor releases them.
    float d = actionOne->getDuration() + actionTwo->getDuration();
    ActionInterval::initWithDuration(d);
    _actions[0] = actionOne;
    actionOne->retain();
    _actions[1] = actionTwo;
    actionTwo->retain();
    return true;
}

Sequence::~Sequence()
{
    CC_SAFE_RELEASE(_actions[0]);
    CC_SAFE_RELEASE(_actions[1]);
}

Sequence* Sequence::clone() const
{
    // Both inner actions are cloned, so the copy shares no running state with this one.
    return Sequence::createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

Sequence* Sequence::reverse() const
{
    // Reversing swaps the order as well as reversing each half, so (a, b) becomes (reverse of b,
    // reverse of a). If either reverse is nullptr, init fails and this returns nullptr.
    return Sequence::createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // _split is the fraction of the whole at which the second action takes over; durations of 1 s
    // and 3 s give 0.25. _last = -1 marks that neither inner action has been updated yet.
    _split = _actions[0]->getDuration() / _duration;
    _last = -1;
}

void Sequence::stop()
{
    // The running inner action stops as well.
    if (_last != -1) {
        _actions[_last]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    int found = 0;
    float new_t = 0.0f;

    // Each half is rescaled to its own [0, 1]. With _split at 0.25, t = 0.1 gives action 0 a time
    // of 0.4, and t = 0.5 gives action 1 a time of (0.5 - 0.25) / 0.75 ≈ 0.33. A half of zero
    // length maps straight to 1.
    if (t < _split) {
        found = 0;
        new_t = _split != 0 ? t / _split : 1;
    } else {
        found = 1;
        new_t = _split == 1 ? 1 : (t - _split) / (1 - _split);
    }

    if (found == 1) {
        if (_last == -1) {
            // The first action was skipped over in one step: run it whole.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (found == 0 && _last == 1) {
        // Running backwards.
        _actions[1]->update(0);
        _actions[1]->stop();
    }

    // The last action found is done already.
    if (found == _last && _actions[found]->isDone()) {
        return;
    }
    // Moving into the other half starts that half's action on the same target, while staying in
    // the same half only updates it.
    if (found != _last) {
        _actions[found]->startWithTarget(_target);
    }
    _actions[found]->update(new_t);
    _last = found;
}

// ---------------------------------------------------------------- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    auto* ret = new Repeat();
    return finish(ret, ret->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times)
{
    if (!action) {
        CCLOG("Repeat: the inner action is null; no action is made");
        return false;
    }
    // The total duration is the inner duration times the count. A count of zero gives a zero
    // duration, which initWithDuration turns into one epsilon, and isDone is then true from the
    // start because _total already equals _times.
    float d = action->getDuration() * times;
    ActionInterval::initWithDuration(d);
    _times = times;
    _innerAction = action;
    action->retain();
    // An instant action has no duration: every round runs whole in update. (Counting one round
    // less for it, as some engine versions do, would run it times - 1 times.)
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    _total = 0;
    return true;
}

Repeat::~Repeat() { CC_SAFE_RELEASE(_innerAction); }

void Repeat::setInnerAction(FiniteTimeAction* action)
{
    if (action == nullptr) {
        CCLOG("Repeat::setInnerAction: the action is null; the current one is kept");
        return;
    }
    replaceRetained(_innerAction, action);
}

Repeat* Repeat::clone() const
{
    // Clone and reverse keep the count, so the reverse of Repeat(a, 3) runs the reverse of a three
    // times.
    return Repeat::create(_innerAction->clone(), _times);
}

Repeat* Repeat::reverse() const
{
    return Repeat::create(_innerAction->reverse(), _times);
}

void Repeat::startWithTarget(Node* target)
{
    _total = 0;
    // _nextDt is the outer fraction at which the current round ends, and it starts at one round's
    // share: a 1 s inner action repeated 4 times gives 0.25.
    _nextDt = _innerAction->getDuration() / _duration;
    ActionInterval::startWithTarget(target);
    // The inner action is started here, so the first round can be updated without another start.
    _innerAction->startWithTarget(target);
}

void Repeat::stop()
{
    _innerAction->stop();
    ActionInterval::stop();
}

void Repeat::update(float dt)
{
    // Once the fraction reaches the end of the current round, the completed rounds are finished
    // one at a time: each is updated to 1, stopped, counted and restarted, and _nextDt moves to
    // the end of the next round. With 3 rounds, dt = 0.5 finishes round one and sets _nextDt to
    // about 0.67.
    if (dt >= _nextDt) {
        bool lastRoundDone = false;
        while (dt > _nextDt && _total < _times) {
            _innerAction->update(1.0f);
            _total++;
            _innerAction->stop();
            if (_total == _times) {
                // The last round is complete: it must not be started and finished once more
                // (that would run its callbacks, or add its moves, a second time).
                lastRoundDone = true;
                break;
            }
            _innerAction->startWithTarget(_target);
            // The end of round _total + 1, counted from the start: one round's share times the
            // number of rounds done plus one.
            _nextDt = _innerAction->getDuration() / _duration * (_total + 1);
        }
        // Reaching the end counts the last round even when dt equals its boundary.
        if (dt >= 1.0f && _total < _times) {
            _total++;
        }
        // An instant action has nothing to finish.
        if (!_actionInstant) {
            if (_total == _times) {
                if (!lastRoundDone) {
                    _innerAction->update(1);
                    _innerAction->stop();
                }
            } else {
                // Passes how far dt lies past the fraction at which the unfinished round began.
                _innerAction->update(dt - (_nextDt - _innerAction->getDuration() / _duration));
            }
        }
    } else {
        // Inside the first round, the inner time is the fraction times the count, wrapped into [0,
        // 1): with 3 rounds, dt = 0.2 gives 0.6.
        _innerAction->update(std::fmod(dt * _times, 1.0f));
    }
}

// Done once every round has been counted, not when the elapsed time runs out.
bool Repeat::isDone() const { return _total == _times; }

// ---------------------------------------------------------------- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    auto* ret = new RepeatForever();
    return finish(ret, ret->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action)
{
    if (!action) {
        CCLOG("RepeatForever: the inner action is null; no action is made");
        return false;
    }
    // Retained until the destructor releases it or setInnerAction swaps it out.
    action->retain();
    _innerAction = action;
    return true;
}

RepeatForever::~RepeatForever() { CC_SAFE_RELEASE(_innerAction); }

void RepeatForever::setInnerAction(ActionInterval* action)
{
    if (action == nullptr) {
        CCLOG("RepeatForever::setInnerAction: the action is null; the current one is kept");
        return;
    }
    replaceRetained(_innerAction, action);
}

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(_innerAction->clone()); }

RepeatForever* RepeatForever::reverse() const { return RepeatForever::create(_innerAction->reverse()); }

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    // The outer clock is never advanced: time flows only into the inner action, and isDone below
    // keeps the outer action running for ever.
    _innerAction->step(dt);
    if (_innerAction->isDone()) {
        // diff is how far the inner round ran past its end; a 1 s inner action at 1.2 s elapsed
        // gives 0.2. An overshoot longer than a whole round is wrapped with fmod, so skipped
        // rounds are dropped rather than replayed.
        float diff = _innerAction->getElapsed() - _innerAction->getDuration();
        if (diff > _innerAction->getDuration()) {
            diff = std::fmod(diff, _innerAction->getDuration());
        }
        // The restart makes the next step a first tick that forces elapsed to 0 whatever its dt.
        // step(0) takes that tick, so step(diff) after it really advances by diff.
        _innerAction->startWithTarget(_target);
        // Carry the overshoot into the next round so the motion does not jerk.
        _innerAction->step(0.0f);
        _innerAction->step(diff);
    }
}

bool RepeatForever::isDone() const { return false; }

// ---------------------------------------------------------------- Spawn

Spawn* Spawn::create(FiniteTimeAction* action1, ...)
{
    va_list params;
    va_start(params, action1);
    Spawn* ret = Spawn::createWithVariableList(action1, params);
    va_end(params);
    return ret;
}

Spawn* Spawn::createWithVariableList(FiniteTimeAction* action1, va_list args)
{
    return chainFromList<Spawn>(action1, args);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    return chainFromVector<Spawn>(arrayOfActions);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2)
{
    auto* spawn = new Spawn();
    return finish(spawn, spawn->initWithTwoActions(action1, action2));
}

bool Spawn::initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2)
{
    if (!action1 || !action2) return false;
    float d1 = action1->getDuration();
    float d2 = action2->getDuration();
    // Spawn lasts as long as its longer action. The shorter one is wrapped in a Sequence with a
    // DelayTime for the difference, so both halves span the same time and take the same fraction;
    // 2 s and 0.5 s pads the second half with a 1.5 s delay.
    ActionInterval::initWithDuration(std::max(d1, d2));
    _one = action1;
    _two = action2;
    if (d1 > d2) {
        _two = Sequence::createWithTwoActions(action2, DelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        _one = Sequence::createWithTwoActions(action1, DelayTime::create(d2 - d1));
    }
    // The halves are retained only after padding, so the Spawn holds the Sequence wrapper rather
    // than the bare action.
    _one->retain();
    _two->retain();
    return true;
}

Spawn::~Spawn()
{
    CC_SAFE_RELEASE(_one);
    CC_SAFE_RELEASE(_two);
}

// Clone copies the halves as they are stored, padding included. Reversing a padded half puts its
// delay first.
Spawn* Spawn::clone() const { return Spawn::createWithTwoActions(_one->clone(), _two->clone()); }

Spawn* Spawn::reverse() const { return Spawn::createWithTwoActions(_one->reverse(), _two->reverse()); }

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Both halves start on the same node, and update then gives each the same fraction.
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop()
{
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float time)
{
    if (_one) _one->update(time);
    if (_two) _two->update(time);
}

// ---------------------------------------------------------------- RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float deltaAngle)
{
    auto* ret = new RotateTo();
    // One angle sets both the X and the Y rotation skew.
    return finish(ret, ret->initWithDuration(duration, deltaAngle, deltaAngle));
}

RotateTo* RotateTo::create(float duration, float deltaAngleX, float deltaAngleY)
{
    auto* ret = new RotateTo();
    return finish(ret, ret->initWithDuration(duration, deltaAngleX, deltaAngleY));
}

bool RotateTo::initWithDuration(float duration, float deltaAngleX, float deltaAngleY)
{
    ActionInterval::initWithDuration(duration);
    _dstAngleX = deltaAngleX;
    _dstAngleY = deltaAngleY;
    return true;
}

RotateTo* RotateTo::clone() const { return RotateTo::create(_duration, _dstAngleX, _dstAngleY); }

// No reverse exists for this action, so callers get nullptr.
RotateTo* RotateTo::reverse() const { return nullptr; }

// The shortest way round: the difference is brought into (-180, 180].
static float shortestTurn(float start, float dst, float* normalizedStart)
{
    // The start angle is first reduced with fmod, keeping its sign, so 370 becomes 10 and -370
    // becomes -10. Example: from 350 to 10 the difference is -340, which becomes 20, a 20-degree
    // turn forward instead of 340 back.
    if (start > 0) {
        start = std::fmod(start, 360.0f);
    } else {
        start = std::fmod(start, -360.0f);
    }
    float diff = dst - start;
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    *normalizedStart = start;
    return diff;
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The X and Y skew angles are handled independently, each by its own shortest turn.
    _diffAngleX = shortestTurn(target->getRotationSkewX(), _dstAngleX, &_startAngleX);
    _diffAngleY = shortestTurn(target->getRotationSkewY(), _dstAngleY, &_startAngleY);
}

void RotateTo::update(float time)
{
    if (_target) {
        _target->setRotationSkewX(_startAngleX + _diffAngleX * time);
        _target->setRotationSkewY(_startAngleY + _diffAngleY * time);
    }
}

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    auto* ret = new RotateBy();
    return finish(ret, ret->initWithDuration(duration, deltaAngle, deltaAngle));
}

RotateBy* RotateBy::create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y)
{
    auto* ret = new RotateBy();
    return finish(ret, ret->initWithDuration(duration, deltaAngleZ_X, deltaAngleZ_Y));
}

bool RotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY)
{
    ActionInterval::initWithDuration(duration);
    _angleZ_X = deltaAngleX;
    _angleZ_Y = deltaAngleY;
    return true;
}

RotateBy* RotateBy::clone() const { return RotateBy::create(_duration, _angleZ_X, _angleZ_Y); }

RotateBy* RotateBy::reverse() const { return RotateBy::create(_duration, -_angleZ_X, -_angleZ_Y); }

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The raw start angles are read and the full amount is added with no wrapping, so 720 turns
    // the node twice.
    _startAngleZ_X = target->getRotationSkewX();
    _startAngleZ_Y = target->getRotationSkewY();
}

void RotateBy::update(float time)
{
    if (_target) {
        _target->setRotationSkewX(_startAngleZ_X + _angleZ_X * time);
        _target->setRotationSkewY(_startAngleZ_Y + _angleZ_Y * time);
    }
}

// ---------------------------------------------------------------- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition)
{
    auto* ret = new MoveBy();
    return finish(ret, ret->initWithDuration(duration, deltaPosition));
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition)
{
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    return true;
}

MoveBy* MoveBy::clone() const { return MoveBy::create(_duration, _positionDelta); }

MoveBy* MoveBy::reverse() const { return MoveBy::create(_duration, -_positionDelta); }

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The start and the last position set both begin at the node's current position, and
    // moveKeepingOutsideMoves keeps them in step after that.
    _previousPosition = _startPosition = target->getPosition();
}

void MoveBy::update(float t)
{
    if (_target) {
        // The offset is the delta times the fraction: a delta of (100, 0) at t = 0.3 puts the node
        // (30, 0) past its start.
        moveKeepingOutsideMoves(_target, _startPosition, _previousPosition, _positionDelta * t);
    }
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* ret = new MoveTo();
    return finish(ret, ret->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position)
{
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const { return MoveTo::create(_duration, _endPosition); }

MoveTo* MoveTo::reverse() const { return nullptr; }

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // The delta is taken from where the node is when the action starts, so the same MoveTo moves a
    // different distance each time and reaches _endPosition plus any outside moves.
    _positionDelta = _endPosition - target->getPosition();
}

// ---------------------------------------------------------------- SkewTo / SkewBy

SkewTo* SkewTo::create(float t, float sx, float sy)
{
    auto* ret = new SkewTo();
    return finish(ret, ret->initWithDuration(t, sx, sy));
}

bool SkewTo::initWithDuration(float t, float sx, float sy)
{
    ActionInterval::initWithDuration(t);
    _endSkewX = sx;
    _endSkewY = sy;
    return true;
}

SkewTo* SkewTo::clone() const { return SkewTo::create(_duration, _endSkewX, _endSkewY); }

SkewTo* SkewTo::reverse() const { return nullptr; }

void SkewTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    float startX = target->getSkewX();
    float startY = target->getSkewY();
    // Skew targets go through the same reduction as rotation, so a difference above 180 is taken
    // the other way round: from skew 0 to 270 the change is -90.
    _deltaX = shortestTurn(startX, _endSkewX, &_startSkewX);
    _deltaY = shortestTurn(startY, _endSkewY, &_startSkewY);
}

void SkewTo::update(float t)
{
    if (_target) {
        _target->setSkewX(_startSkewX + _deltaX * t);
        _target->setSkewY(_startSkewY + _deltaY * t);
    }
}

SkewBy* SkewBy::create(float t, float sx, float sy)
{
    auto* ret = new SkewBy();
    return finish(ret, ret->initWithDuration(t, sx, sy));
}

bool SkewBy::initWithDuration(float t, float deltaSkewX, float deltaSkewY)
{
    // SkewTo's init leaves the deltas in _endSkewX and _endSkewY until startWithTarget below
    // replaces them with absolute end values.
    SkewTo::initWithDuration(t, deltaSkewX, deltaSkewY);
    _skewX = deltaSkewX;
    _skewY = deltaSkewY;
    return true;
}

SkewBy* SkewBy::clone() const { return SkewBy::create(_duration, _skewX, _skewY); }

SkewBy* SkewBy::reverse() const { return SkewBy::create(_duration, -_skewX, -_skewY); }

void SkewBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startSkewX = target->getSkewX();
    _startSkewY = target->getSkewY();
    // Unlike SkewTo, the deltas are used as given with no reduction; update is SkewTo's linear
    // move from the start skew.
    _deltaX = _skewX;
    _deltaY = _skewY;
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
}

// ---------------------------------------------------------------- JumpBy / JumpTo

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps)
{
    auto* ret = new JumpBy();
    return finish(ret, ret->initWithDuration(duration, position, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps)
{
    // A negative jump count fails init, so create returns nullptr. With zero jumps, frac is always
    // 0 and the node moves straight along the delta.
    if (jumps < 0) return false;
    ActionInterval::initWithDuration(duration);
    _delta = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const { return JumpBy::create(_duration, _delta, _height, _jumps); }

JumpBy* JumpBy::reverse() const { return JumpBy::create(_duration, Vec2(-_delta.x, -_delta.y), _height, _jumps); }

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _previousPos = _startPosition = target->getPosition();
}

void JumpBy::update(float t)
{
    if (_target) {
        // frac is the position within the current hop, and 4 * frac * (1 - frac) rises from 0 to 1
        // at mid-hop and falls back. With 2 jumps of height 50 at t = 0.25, frac is 0.5, so y is
        // 50 plus a quarter of delta.y.
        float frac = std::fmod(t * _jumps, 1.0f);
        float y = _height * 4 * frac * (1 - frac);
        y += _delta.y * t;
        float x = _delta.x * t;
        moveKeepingOutsideMoves(_target, _startPosition, _previousPos, Vec2(x, y));
    }
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    auto* ret = new JumpTo();
    // JumpBy's init is called directly. The end position is stored only when init succeeds;
    // otherwise finish deletes the action.
    bool ok = ret->JumpBy::initWithDuration(duration, position, height, jumps);
    if (ok) ret->_endPosition = position;
    return finish(ret, ok);
}

JumpTo* JumpTo::clone() const { return JumpTo::create(_duration, _endPosition, _height, _jumps); }

JumpTo* JumpTo::reverse() const { return nullptr; }

void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    // The delta is recomputed from the start position on every start, replacing the end point that
    // init also stored in _delta.
    _delta = Vec2(_endPosition.x - _startPosition.x, _endPosition.y - _startPosition.y);
}

// ---------------------------------------------------------------- BezierBy / BezierTo

static float bezierat(float a, float b, float c, float d, float t)
{
    // A cubic Bezier in one coordinate, with weights (1-t)^3, 3t(1-t)^2, 3t^2(1-t) and t^3 for a,
    // b, c and d; t = 0 gives a and t = 1 gives d.
    return std::pow(1 - t, 3) * a + 3 * t * std::pow(1 - t, 2) * b + 3 * std::pow(t, 2) * (1 - t) * c +
           std::pow(t, 3) * d;
}

BezierBy* BezierBy::create(float t, const ccBezierConfig& c)
{
    auto* ret = new BezierBy();
    return finish(ret, ret->initWithDuration(t, c));
}

bool BezierBy::initWithDuration(float t, const ccBezierConfig& c)
{
    ActionInterval::initWithDuration(t);
    _config = c;
    return true;
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

BezierBy* BezierBy::clone() const { return BezierBy::create(_duration, _config); }

void BezierBy::update(float time)
{
    if (_target) {
        // The curve starts at 0 and the config points are offsets, so the node ends at its start
        // position plus endPosition.
        float xa = 0, xb = _config.controlPoint_1.x, xc = _config.controlPoint_2.x, xd = _config.endPosition.x;
        float ya = 0, yb = _config.controlPoint_1.y, yc = _config.controlPoint_2.y, yd = _config.endPosition.y;
        float x = bezierat(xa, xb, xc, xd, time);
        float y = bezierat(ya, yb, yc, yd, time);
        moveKeepingOutsideMoves(_target, _startPosition, _previousPosition, Vec2(x, y));
    }
}

BezierBy* BezierBy::reverse() const
{
    ccBezierConfig r;
    // The reversed curve runs back to the start: its end is -endPosition, and the control points
    // swap order, each shifted by -endPosition. An end of (100, 0) with controls (20, 50) and (80,
    // 50) gives an end of (-100, 0) with controls (-20, 50) and (-80, 50).
    r.endPosition = -_config.endPosition;
    r.controlPoint_1 = _config.controlPoint_2 + (-_config.endPosition);
    r.controlPoint_2 = _config.controlPoint_1 + (-_config.endPosition);
    return BezierBy::create(_duration, r);
}

BezierTo* BezierTo::create(float t, const ccBezierConfig& c)
{
    auto* ret = new BezierTo();
    return finish(ret, ret->initWithDuration(t, c));
}

bool BezierTo::initWithDuration(float t, const ccBezierConfig& c)
{
    ActionInterval::initWithDuration(t);
    _toConfig = c;
    return true;
}

BezierTo* BezierTo::clone() const { return BezierTo::create(_duration, _toConfig); }

void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    // BezierTo's config holds absolute points, which become offsets from the node's position at
    // start; BezierBy's update then does the rest.
    _config.controlPoint_1 = _toConfig.controlPoint_1 - _startPosition;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

BezierTo* BezierTo::reverse() const { return nullptr; }

// ---------------------------------------------------------------- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float s)
{
    auto* ret = new ScaleTo();
    return finish(ret, ret->initWithDuration(duration, s, s, s));
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy)
{
    auto* ret = new ScaleTo();
    // The two-factor form sets the Z target to 1.0, while the one-factor form sets all three axes.
    return finish(ret, ret->initWithDuration(duration, sx, sy, 1.0f));
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz)
{
    auto* ret = new ScaleTo();
    return finish(ret, ret->initWithDuration(duration, sx, sy, sz));
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz)
{
    ActionInterval::initWithDuration(duration);
    _endScaleX = sx;
    _endScaleY = sy;
    _endScaleZ = sz;
    return true;
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(_duration, _endScaleX, _endScaleY, _endScaleZ); }

ScaleTo* ScaleTo::reverse() const { return nullptr; }

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    // The deltas are taken from the node's current scale, and update blends linearly: from 1 to 3,
    // t = 0.5 gives 2.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float time)
{
    if (_target) {
        _target->setScaleX(_startScaleX + _deltaX * time);
        _target->setScaleY(_startScaleY + _deltaY * time);
        _target->setScaleZ(_startScaleZ + _deltaZ * time);
    }
}

ScaleBy* ScaleBy::create(float duration, float s)
{
    auto* ret = new ScaleBy();
    return finish(ret, ret->initWithDuration(duration, s, s, s));
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy)
{
    auto* ret = new ScaleBy();
    return finish(ret, ret->initWithDuration(duration, sx, sy, 1.0f));
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz)
{
    auto* ret = new ScaleBy();
    return finish(ret, ret->initWithDuration(duration, sx, sy, sz));
}

// In ScaleBy the _endScale fields hold factors rather than end scales, and clone passes them on as
// factors.
ScaleBy* ScaleBy::clone() const { return ScaleBy::create(_duration, _endScaleX, _endScaleY, _endScaleZ); }

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // The delta is the start times the factor minus the start, so a start of 2 with a factor of
    // 1.5 gives a delta of 1 and an end scale of 3.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

ScaleBy* ScaleBy::reverse() const
{
    // Reversing uses each reciprocal factor, so 1.5 followed by 1/1.5 returns the node to its
    // starting scale.
    return ScaleBy::create(_duration, 1 / _endScaleX, 1 / _endScaleY, 1 / _endScaleZ);
}

// ---------------------------------------------------------------- Blink

Blink* Blink::create(float duration, int blinks)
{
    auto* ret = new Blink();
    return finish(ret, ret->initWithDuration(duration, blinks));
}

bool Blink::initWithDuration(float duration, int blinks)
{
    // A negative count fails init. Zero passes init, but update then never changes visibility.
    if (blinks < 0) return false;
    ActionInterval::initWithDuration(duration);
    _times = blinks;
    return true;
}

void Blink::stop()
{
    // Stopping restores the visibility the node had at start, whatever state the last blink left.
    if (_target) _target->setVisible(_originalState);
    ActionInterval::stop();
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _originalState = target->isVisible();
}

Blink* Blink::clone() const { return Blink::create(_duration, _times); }

void Blink::update(float time)
{
    // No change is made once the elapsed time reaches the duration, and stop then restores the
    // original visibility.
    if (_target && !isDone() && _times > 0) {
        // Each blink takes 1/_times of the fraction, hidden in the first half of its slice and
        // shown in the second. With 4 blinks, t = 0.3 leaves a remainder of 0.05 and hides the
        // node, while t = 0.4 leaves 0.15 > 0.125 and shows it.
        float slice = 1.0f / _times;
        float m = std::fmod(time, slice);
        _target->setVisible(m > slice / 2);
    }
}

Blink* Blink::reverse() const { return clone(); }

// ---------------------------------------------------------------- FadeTo / FadeIn / FadeOut

FadeTo* FadeTo::create(float duration, GLubyte opacity)
{
    auto* ret = new FadeTo();
    return finish(ret, ret->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, GLubyte opacity)
{
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return FadeTo::create(_duration, _toOpacity); }

FadeTo* FadeTo::reverse() const { return nullptr; }

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time)
{
    if (_target) {
        // The opacity is blended linearly and truncated by the cast, so going from 0 to 255, t =
        // 0.5 gives 127.
        _target->setOpacity(static_cast<GLubyte>(_fromOpacity + (_toOpacity - _fromOpacity) * time));
    }
}

FadeIn* FadeIn::create(float d)
{
    auto* ret = new FadeIn();
    return finish(ret, ret->initWithDuration(d, 255));
}

FadeIn* FadeIn::clone() const { return FadeIn::create(_duration); }

FadeTo* FadeIn::reverse() const
{
    // The FadeOut is linked back to this FadeIn, and while linked it fades to the opacity this
    // FadeIn started from instead of to 0.
    auto* action = FadeOut::create(_duration);
    action->setReverseAction(const_cast<FadeIn*>(this));
    return action;
}

void FadeIn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // A FadeIn made by reversing a FadeOut fades back to the opacity that FadeOut started from, so
    // a node faded out from 200 returns to 200 rather than 255.
    _toOpacity = _reverseAction ? _reverseAction->_fromOpacity : 255;
    if (target) _fromOpacity = target->getOpacity();
}

FadeOut* FadeOut::create(float d)
{
    auto* ret = new FadeOut();
    return finish(ret, ret->initWithDuration(d, 0));
}

FadeOut* FadeOut::clone() const { return FadeOut::create(_duration); }

FadeTo* FadeOut::reverse() const
{
    auto* action = FadeIn::create(_duration);
    action->setReverseAction(const_cast<FadeOut*>(this));
    return action;
}

void FadeOut::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // This mirrors FadeIn: a linked FadeIn supplies the opacity to fade down to, in place of 0.
    _toOpacity = _reverseAction ? _reverseAction->_fromOpacity : 0;
    if (target) _fromOpacity = target->getOpacity();
}

// ---------------------------------------------------------------- TintTo / TintBy

TintTo* TintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    auto* ret = new TintTo();
    return finish(ret, ret->initWithDuration(duration, red, green, blue));
}

bool TintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    ActionInterval::initWithDuration(duration);
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const { return TintTo::create(_duration, _to.r, _to.g, _to.b); }

TintTo* TintTo::reverse() const { return nullptr; }

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The start color is read here, and update blends each channel linearly with the result
    // truncated to GLubyte: red from 0 to 255 gives 127 at t = 0.5.
    if (_target) _from = _target->getColor();
}

void TintTo::update(float time)
{
    if (_target) {
        _target->setColor(Color3B(static_cast<GLubyte>(_from.r + (_to.r - _from.r) * time),
                                  static_cast<GLubyte>(_from.g + (_to.g - _from.g) * time),
                                  static_cast<GLubyte>(_from.b + (_to.b - _from.b) * time)));
    }
}

TintBy* TintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    auto* ret = new TintBy();
    return finish(ret, ret->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    ActionInterval::initWithDuration(duration);
    // The deltas are signed, so a channel can go down; update adds delta times fraction to each
    // start value, so a start of 100 with a delta of -50 is 75 at t = 0.5.
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const { return TintBy::create(_duration, _deltaR, _deltaG, _deltaB); }

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        Color3B color = target->getColor();
        _fromR = color.r;
        _fromG = color.g;
        _fromB = color.b;
    }
}

void TintBy::update(float time)
{
    if (_target) {
        _target->setColor(Color3B(static_cast<GLubyte>(_fromR + _deltaR * time),
                                  static_cast<GLubyte>(_fromG + _deltaG * time),
                                  static_cast<GLubyte>(_fromB + _deltaB * time)));
    }
}

TintBy* TintBy::reverse() const { return TintBy::create(_duration, -_deltaR, -_deltaG, -_deltaB); }

// ---------------------------------------------------------------- DelayTime / ReverseTime / TargetedAction

DelayTime* DelayTime::create(float d)
{
    auto* ret = new DelayTime();
    return finish(ret, ret->initWithDuration(d));
}

DelayTime* DelayTime::clone() const { return DelayTime::create(_duration); }

// Only time passes here: the action fills its duration without touching the node, as in Spawn's
// padding.
void DelayTime::update(float time) { CC_UNUSED_PARAM(time); }

DelayTime* DelayTime::reverse() const { return DelayTime::create(_duration); }

ReverseTime* ReverseTime::create(FiniteTimeAction* action)
{
    auto* ret = new ReverseTime();
    return finish(ret, ret->initWithAction(action));
}

bool ReverseTime::initWithAction(FiniteTimeAction* action)
{
    if (!action) {
        CCLOG("ReverseTime: the action is null; no action is made");
        return false;
    }
    // Passing the action already held fails init; otherwise any earlier action is released before
    // the new one is retained.
    if (action == _other) return false;
    ActionInterval::initWithDuration(action->getDuration());
    CC_SAFE_RELEASE(_other);
    _other = action;
    action->retain();
    return true;
}

ReverseTime* ReverseTime::clone() const { return ReverseTime::create(_other->clone()); }

ReverseTime::~ReverseTime() { CC_SAFE_RELEASE(_other); }

void ReverseTime::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _other->startWithTarget(target);
}

void ReverseTime::stop()
{
    _other->stop();
    ActionInterval::stop();
}

void ReverseTime::update(float time)
{
    // The inner action sees time running backwards, so an outer 0.25 is an inner 0.75 and it plays
    // from its end state to its start state.
    if (_other) _other->update(1 - time);
}

ReverseTime* ReverseTime::reverse() const { return ReverseTime::create(_other->clone()); }

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action)
{
    auto* ret = new TargetedAction();
    return finish(ret, ret->initWithTarget(target, action));
}

TargetedAction::~TargetedAction()
{
    CC_SAFE_RELEASE(_forcedTarget);
    CC_SAFE_RELEASE(_action);
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action)
{
    // Both the node and the action are required, and the log names the one that is missing, or the
    // target when both are.
    if (!target || !action) {
        CCLOG("TargetedAction: the %s is null; no action is made", target ? "action" : "target");
        return false;
    }
    ActionInterval::initWithDuration(action->getDuration());
    // Both are retained until the destructor releases them, so the forced node stays alive as long
    // as this action does.
    CC_SAFE_RETAIN(target);
    _forcedTarget = target;
    CC_SAFE_RETAIN(action);
    _action = action;
    return true;
}

TargetedAction* TargetedAction::clone() const { return TargetedAction::create(_forcedTarget, _action->clone()); }

TargetedAction* TargetedAction::reverse() const
{
    return TargetedAction::create(_forcedTarget, _action->reverse());
}

void TargetedAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The inner action runs on the forced node, not on the node this action was started on.
    _action->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() { _action->stop(); }

// The fraction is passed to the inner action unchanged.
void TargetedAction::update(float time) { _action->update(time); }

void TargetedAction::setForcedTarget(Node* forcedTarget)
{
    if (forcedTarget == nullptr) {
        CCLOG("TargetedAction::setForcedTarget: the target is null; the current one is kept");
        return;
    }
    // The new node takes effect at the next startWithTarget, since the inner action receives the
    // forced node only there.
    replaceRetained(_forcedTarget, forcedTarget);
}

} // namespace cocos2d
