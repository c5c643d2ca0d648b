/*
 * Defines polynomial, circular and Bezier easing curves and the ease actions that apply them. Each
 * class feeds its curve of the progress to the wrapped inner action. Create deletes the object and
 * returns nullptr when the base init fails, and autoreleases it otherwise. Clone and reverse
 * rebuild from the inner action's clone or reverse, and the Bezier action also carries its four
 * values across.
 */
#include "2d/CCActionEaseCurves.h"

#include <cmath>

namespace cocos2d {

namespace tweenfunc {

float quadraticIn(float time) { return std::pow(time, 2.0f); }
// Equals 2t - t^2, so time 0.5 gives 0.75.
float quadraticOut(float time) { return -time * (time - 2); }
float quadraticInOut(float time)
{
    // The second half is shifted by one and mirrored: time 0.75 becomes 0.5 and returns -0.5 *
    // (0.5 * -1.5 - 1) = 0.875.
    time *= 2;
    if (time < 1) return time * time * 0.5f;
    --time;
    return -0.5f * (time * (time - 2) - 1);
}

float cubicEaseIn(float time) { return time * time * time; }
float cubicEaseOut(float time)
{
    // Shifting time to -1..0 mirrors the cubic, so time 0.5 gives -0.125 + 1 = 0.875.
    time -= 1;
    return time * time * time + 1;
}
float cubicEaseInOut(float time)
{
    time *= 2;
    if (time < 1) return 0.5f * time * time * time;
    // The second half is shifted to -1..0 so it rises from 0.5 to 1, and both halves give 0.5 at
    // the midpoint.
    time -= 2;
    return 0.5f * (time * time * time + 2);
}

float quartEaseIn(float time) { return time * time * time * time; }
float quartEaseOut(float time)
{
    time -= 1;
    return -(time * time * time * time - 1);
}
float quartEaseInOut(float time)
{
    time *= 2;
    if (time < 1) return 0.5f * time * time * time * time;
    time -= 2;
    return -0.5f * (time * time * time * time - 2);
}

float quintEaseIn(float time) { return time * time * time * time * time; }
float quintEaseOut(float time)
{
    time -= 1;
    return time * time * time * time * time + 1;
}
float quintEaseInOut(float time)
{
    time *= 2;
    if (time < 1) return 0.5f * time * time * time * time * time;
    time -= 2;
    return 0.5f * (time * time * time * time * time + 2);
}

// The square roots need the shifted time within -1..1; outside that the result is NaN.
float circEaseIn(float time) { return -1 * (std::sqrt(1 - time * time) - 1); }
float circEaseOut(float time)
{
    time -= 1;
    return std::sqrt(1 - time * time);
}
float circEaseInOut(float time)
{
    time *= 2;
    if (time < 1) return -0.5f * (std::sqrt(1 - time * time) - 1);
    time -= 2;
    return 0.5f * (std::sqrt(1 - time * time) + 1);
}

// Cubic Bernstein form: t 0 gives a, t 1 gives d, and t 0.5 gives (a + 3b + 3c + d) / 8, which is
// 0.5 for 0, 0, 1, 1.
float bezieratFunction(float a, float b, float c, float d, float t)
{
    return std::pow(1 - t, 3.0f) * a + 3 * t * std::pow(1 - t, 2.0f) * b + 3 * std::pow(t, 2.0f) * (1 - t) * c +
           std::pow(t, 3.0f) * d;
}

} // namespace tweenfunc


// Reverse builds the same class, so the curve is kept and only the inner action is reversed.
#define CC_EASE_CURVE(CLASS, CURVE)                                                                        \
    CLASS* CLASS::create(ActionInterval* action)                                                           \
    {                                                                                                      \
        auto* ease = new CLASS();                                                                          \
        if (!ease->initWithAction(action)) {                                                               \
            delete ease;                                                                                   \
            return nullptr;                                                                                \
        }                                                                                                  \
        ease->autorelease();                                                                               \
        return ease;                                                                                       \
    }                                                                                                      \
    CLASS* CLASS::clone() const { return CLASS::create(_inner->clone()); }                                 \
    void CLASS::update(float time) { _inner->update(tweenfunc::CURVE(time)); }                             \
    CLASS* CLASS::reverse() const { return CLASS::create(_inner->reverse()); }

CC_EASE_CURVE(EaseQuadraticActionIn, quadraticIn)
CC_EASE_CURVE(EaseQuadraticActionOut, quadraticOut)
CC_EASE_CURVE(EaseQuadraticActionInOut, quadraticInOut)
CC_EASE_CURVE(EaseCubicActionIn, cubicEaseIn)
CC_EASE_CURVE(EaseCubicActionOut, cubicEaseOut)
CC_EASE_CURVE(EaseCubicActionInOut, cubicEaseInOut)
CC_EASE_CURVE(EaseQuarticActionIn, quartEaseIn)
CC_EASE_CURVE(EaseQuarticActionOut, quartEaseOut)
CC_EASE_CURVE(EaseQuarticActionInOut, quartEaseInOut)
CC_EASE_CURVE(EaseQuinticActionIn, quintEaseIn)
CC_EASE_CURVE(EaseQuinticActionOut, quintEaseOut)
CC_EASE_CURVE(EaseQuinticActionInOut, quintEaseInOut)
CC_EASE_CURVE(EaseCircleActionIn, circEaseIn)
CC_EASE_CURVE(EaseCircleActionOut, circEaseOut)
CC_EASE_CURVE(EaseCircleActionInOut, circEaseInOut)

#undef CC_EASE_CURVE

EaseBezierAction* EaseBezierAction::create(ActionInterval* action)
{
    auto* ease = new EaseBezierAction();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

void EaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3)
{
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

// With the default four zeros, the inner action is always updated with progress 0.
void EaseBezierAction::update(float time)
{
    _inner->update(tweenfunc::bezieratFunction(_p0, _p1, _p2, _p3, time));
}

EaseBezierAction* EaseBezierAction::clone() const
{
    // Create leaves the values at zero, so they are copied afterwards; the copy is null if init
    // failed.
    auto* copy = EaseBezierAction::create(_inner->clone());
    if (copy) copy->setBezierParamer(_p0, _p1, _p2, _p3);
    return copy;
}

EaseBezierAction* EaseBezierAction::reverse() const
{
    auto* reversed = EaseBezierAction::create(_inner->reverse());
    // Reversing the order mirrors the curve in time: 0, 0.2, 0.9, 1 becomes 1, 0.9, 0.2, 0.
    if (reversed) reversed->setBezierParamer(_p3, _p2, _p1, _p0);
    return reversed;
}

} // namespace cocos2d
