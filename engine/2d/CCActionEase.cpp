/*
 * Implements the easing actions. The tweenfunc curves map a progress in 0..1 to an eased progress.
 * Each ease class wraps an inner interval action, forwards start and stop to it, and feeds it the
 * curved progress in update. Three macros stamp out create, clone, update and reverse, and create
 * returns null when init fails.
 */
#include "2d/CCActionEase.h"

#include <cmath>

#include "base/ccMacros.h"

namespace cocos2d {

namespace {

const float kPi = 3.14159265358979f;

// Finishes a create: a successful action goes to the autorelease pool and is returned, otherwise
// it is deleted outright, since nothing holds it yet, and the caller gets nullptr.
template <class T>
T* autoreleased(T* action, bool ok)
{
    if (ok) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

} // namespace

namespace tweenfunc {

float easeIn(float time, float rate) { return powf(time, rate); }

// The out-curve is the in-curve with the reciprocal exponent; rate 2 gives the square root, so
// time 0.25 maps to 0.5.
float easeOut(float time, float rate) { return powf(time, 1 / rate); }

float easeInOut(float time, float rate)
{
    // Progress is doubled so each half runs over 0..2; with rate 2, time 0.25 becomes 0.5 and
    // returns 0.125, while time 0.75 becomes 1.5 and returns 1 - 0.5 * 0.25 = 0.875.
    time *= 2;
    if (time < 1) {
        return 0.5f * powf(time, rate);
    }
    return 1.0f - 0.5f * powf(2 - time, rate);
}

float expoEaseIn(float time) { return time == 0 ? 0 : powf(2, 10 * (time / 1 - 1)) - 1 * 0.001f; }

// The end is pinned because the formula at time 1 gives 1 - 2^-10; at 0.5 it gives 1 - 2^-5 =
// 0.96875.
float expoEaseOut(float time) { return time == 1 ? 1 : (-powf(2, -10 * time / 1) + 1); }

float expoEaseInOut(float time)
{
    // The exponential halves only approach 0 and 1, so the ends are returned as they are; time
    // 0.25 gives 0.5 * 2^-5 = 0.015625.
    if (time == 0 || time == 1) {
        return time;
    }
    if (time < 0.5f) {
        return 0.5f * powf(2, 10 * (time * 2 - 1));
    }
    return 0.5f * (-powf(2, -10 * (time * 2 - 1)) + 2);
}

float sineEaseIn(float time) { return -1 * cosf(time * kPi / 2) + 1; }

float sineEaseOut(float time) { return sinf(time * kPi / 2); }

float sineEaseInOut(float time) { return -0.5f * (cosf(kPi * time) - 1); }

float elasticEaseIn(float time, float period)
{
    if (time == 0 || time == 1) {
        return time;
    }
    // The sine is shifted by a quarter period, and time moves to -1..0 so the envelope 2^(10*time)
    // grows from 2^-10 toward 1 near the end.
    float s = period / 4;
    time = time - 1;
    return -powf(2, 10 * time) * sinf((time - s) * kPi * 2 / period);
}

float elasticEaseOut(float time, float period)
{
    if (time == 0 || time == 1) {
        return time;
    }
    float s = period / 4;
    return powf(2, -10 * time) * sinf((time - s) * kPi * 2 / period) + 1;
}

float elasticEaseInOut(float time, float period)
{
    if (time == 0 || time == 1) {
        return time;
    }
    time = time * 2;
    // A zero period is replaced with 0.3 * 1.5 = 0.45 before the division by period below.
    if (period == 0) {
        period = 0.3f * 1.5f;
    }
    float s = period / 4;
    // Time now runs -1..1; both halves give 0.5 at time 0, because the sine there is of -pi/2,
    // which is -1.
    time = time - 1;
    if (time < 0) {
        return -0.5f * powf(2, 10 * time) * sinf((time - s) * kPi * 2 / period);
    }
    return powf(2, -10 * time) * sinf((time - s) * kPi * 2 / period) * 0.5f + 1;
}

float bounceEaseOut(float time)
{
    // Four parabolic arcs split at 1/2.75, 2/2.75 and 2.5/2.75, each lifted higher; time 0.5 lands
    // in the second arc at about -0.045 and returns about 0.766, while time 1 returns 0.015625 +
    // 0.984375 = 1.
    if (time < 1 / 2.75f) {
        return 7.5625f * time * time;
    }
    if (time < 2 / 2.75f) {
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    if (time < 2.5f / 2.75f) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

float bounceEaseIn(float time) { return 1 - bounceEaseOut(1 - time); }

float bounceEaseInOut(float time)
{
    if (time < 0.5f) {
        return bounceEaseIn(time * 2) * 0.5f;
    }
    return bounceEaseOut(time * 2 - 1) * 0.5f + 0.5f;
}

float backEaseIn(float time)
{
    // With this overshoot the curve dips below 0 first: time 0.5 gives 0.25 * (1.35079 - 1.70158),
    // about -0.088.
    const float overshoot = 1.70158f;
    if (time == 0 || time == 1) {
        return time;
    }
    return time * time * ((overshoot + 1) * time - overshoot);
}

float backEaseOut(float time)
{
    const float overshoot = 1.70158f;
    time = time - 1;
    return time * time * ((overshoot + 1) * time + overshoot) + 1;
}

float backEaseInOut(float time)
{
    // The overshoot grows to about 2.595, and the doubled progress makes each half a back curve
    // scaled by one half.
    const float overshoot = 1.70158f * 1.525f;
    time = time * 2;
    if (time < 1) {
        return (time * time * ((overshoot + 1) * time - overshoot)) / 2;
    }
    time = time - 2;
    return (time * time * ((overshoot + 1) * time + overshoot)) / 2 + 1;
}

} // namespace tweenfunc

// ---- ActionEase

ActionEase::~ActionEase() { CC_SAFE_RELEASE(_inner); }

// A null inner action makes create return nullptr; otherwise the ease copies the inner action's
// duration as it is now.
bool ActionEase::initWithAction(ActionInterval* action)
{
    if (action == nullptr) {
        CCLOG("ActionEase: the inner action is null; no action is made");
        return false;
    }
    if (!ActionInterval::initWithDuration(action->getDuration())) {
        return false;
    }
    // Balanced by the release in the destructor, so the inner action lives at least as long as the
    // ease.
    action->retain();
    _inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target)
{
    // The base start comes first because it sets _target, and the inner action is then started on
    // that target.
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(_target);
}

void ActionEase::stop()
{
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float time) { _inner->update(time); }

bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    if (!ActionEase::initWithAction(action)) {
        return false;
    }
    _rate = rate;
    return true;
}

bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    if (!ActionEase::initWithAction(action)) {
        return false;
    }
    _period = period;
    return true;
}

// ---- rate easings

#define CC_EASE_RATE_COMMON(CLASS)                                                                         \
    CLASS* CLASS::create(ActionInterval* action, float rate)                                               \
    {                                                                                                      \
        auto* ease = new CLASS();                                                                          \
        return autoreleased(ease, ease->initWithAction(action, rate));                                     \
    }                                                                                                      \
    CLASS* CLASS::clone() const { return CLASS::create(_inner->clone(), _rate); }

CC_EASE_RATE_COMMON(EaseIn)
void EaseIn::update(float time) { _inner->update(tweenfunc::easeIn(time, _rate)); }
// The reverse uses the reciprocal rate over the reversed inner action: rate 2 becomes 0.5.
EaseIn* EaseIn::reverse() const { return EaseIn::create(_inner->reverse(), 1 / _rate); }

CC_EASE_RATE_COMMON(EaseOut)
void EaseOut::update(float time) { _inner->update(tweenfunc::easeOut(time, _rate)); }
EaseOut* EaseOut::reverse() const { return EaseOut::create(_inner->reverse(), 1 / _rate); }

CC_EASE_RATE_COMMON(EaseInOut)
void EaseInOut::update(float time) { _inner->update(tweenfunc::easeInOut(time, _rate)); }
// The in-out curve is point-symmetric, f(1 - t) = 1 - f(t), so reversing keeps the rate.
EaseInOut* EaseInOut::reverse() const { return EaseInOut::create(_inner->reverse(), _rate); }

// ---- plain easings

#define CC_EASE_COMMON(CLASS, CURVE, REVERSE)                                                              \
    CLASS* CLASS::create(ActionInterval* action)                                                           \
    {                                                                                                      \
        auto* ease = new CLASS();                                                                          \
        return autoreleased(ease, ease->initWithAction(action));                                           \
    }                                                                                                      \
    CLASS* CLASS::clone() const { return CLASS::create(_inner->clone()); }                                 \
    void CLASS::update(float time) { _inner->update(tweenfunc::CURVE(time)); }                             \
    ActionEase* CLASS::reverse() const { return REVERSE::create(_inner->reverse()); }

// The third argument is the class built by reverse, so In and Out swap and InOut maps to itself.
CC_EASE_COMMON(EaseExponentialIn, expoEaseIn, EaseExponentialOut)
CC_EASE_COMMON(EaseExponentialOut, expoEaseOut, EaseExponentialIn)
CC_EASE_COMMON(EaseExponentialInOut, expoEaseInOut, EaseExponentialInOut)
CC_EASE_COMMON(EaseSineIn, sineEaseIn, EaseSineOut)
CC_EASE_COMMON(EaseSineOut, sineEaseOut, EaseSineIn)
CC_EASE_COMMON(EaseSineInOut, sineEaseInOut, EaseSineInOut)
CC_EASE_COMMON(EaseBounceIn, bounceEaseIn, EaseBounceOut)
CC_EASE_COMMON(EaseBounceOut, bounceEaseOut, EaseBounceIn)
CC_EASE_COMMON(EaseBounceInOut, bounceEaseInOut, EaseBounceInOut)
CC_EASE_COMMON(EaseBackIn, backEaseIn, EaseBackOut)
CC_EASE_COMMON(EaseBackOut, backEaseOut, EaseBackIn)
CC_EASE_COMMON(EaseBackInOut, backEaseInOut, EaseBackInOut)

// ---- elastic easings

#define CC_EASE_ELASTIC_COMMON(CLASS, CURVE, REVERSE)                                                      \
    CLASS* CLASS::create(ActionInterval* action) { return CLASS::create(action, 0.3f); }                   \
    CLASS* CLASS::create(ActionInterval* action, float period)                                             \
    {                                                                                                      \
        auto* ease = new CLASS();                                                                          \
        return autoreleased(ease, ease->initWithAction(action, period));                                   \
    }                                                                                                      \
    CLASS* CLASS::clone() const { return CLASS::create(_inner->clone(), _period); }                        \
    void CLASS::update(float time) { _inner->update(tweenfunc::CURVE(time, _period)); }                    \
    EaseElastic* CLASS::reverse() const { return REVERSE::create(_inner->reverse(), _period); }

CC_EASE_ELASTIC_COMMON(EaseElasticIn, elasticEaseIn, EaseElasticOut)
CC_EASE_ELASTIC_COMMON(EaseElasticOut, elasticEaseOut, EaseElasticIn)
CC_EASE_ELASTIC_COMMON(EaseElasticInOut, elasticEaseInOut, EaseElasticInOut)

} // namespace cocos2d
