/*
 * Maps linear progress to eased progress for each tween curve type. tweenTo pins the two ends and
 * then picks the curve by type. The power curves, the bounce curve and the mirrored in-out shapes
 * share small helpers.
 */
#include "cocostudio/CCTweenFunction.h"

#include <cmath>

namespace cocostudio {
namespace tweenfunc {

namespace {

constexpr float kPi = 3.14159265358979323846f;

float bounceOut(float t)
{
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float powIn(float t, float p) { return std::pow(t, p); }
float powOut(float t, float p) { return 1 - std::pow(1 - t, p); }
// Uses the in-curve on each half, with the second half mirrored: the quad curve gives 0.125 at
// 0.25 and 0.875 at 0.75.
float powInOut(float t, float p)
{
    return t < 0.5f ? std::pow(2 * t, p) / 2 : 1 - std::pow(2 * (1 - t), p) / 2;
}

} // namespace

float tweenTo(float t, TweenType type)
{
    // The ends are returned exactly. Curves that miss 0 or 1 there, such as Expo_EaseIn giving
    // about 0.001 at t = 0, and input outside [0, 1] still end at exactly 0 and 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (type) {
    case Sine_EaseIn: return 1 - std::cos(t * kPi / 2);
    case Sine_EaseOut: return std::sin(t * kPi / 2);
    case Sine_EaseInOut: return -0.5f * (std::cos(kPi * t) - 1);
    case Quad_EaseIn: return powIn(t, 2);
    case Quad_EaseOut: return powOut(t, 2);
    case Quad_EaseInOut: return powInOut(t, 2);
    case Cubic_EaseIn: return powIn(t, 3);
    case Cubic_EaseOut: return powOut(t, 3);
    case Cubic_EaseInOut: return powInOut(t, 3);
    case Quart_EaseIn: return powIn(t, 4);
    case Quart_EaseOut: return powOut(t, 4);
    case Quart_EaseInOut: return powInOut(t, 4);
    case Quint_EaseIn: return powIn(t, 5);
    case Quint_EaseOut: return powOut(t, 5);
    case Quint_EaseInOut: return powInOut(t, 5);
    case Expo_EaseIn: return std::pow(2.0f, 10 * (t - 1));
    case Expo_EaseOut: return 1 - std::pow(2.0f, -10 * t);
    case Expo_EaseInOut:
        return t < 0.5f ? 0.5f * std::pow(2.0f, 10 * (2 * t - 1)) : 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
    case Circ_EaseIn: return 1 - std::sqrt(1 - t * t);
    case Circ_EaseOut: return std::sqrt(1 - (t - 1) * (t - 1));
    case Circ_EaseInOut:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
    case Elastic_EaseIn: {
        const float p = 0.3f;
        return -std::pow(2.0f, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPi / p);
    }
    case Elastic_EaseOut: {
        const float p = 0.3f;
        return std::pow(2.0f, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1;
    }
    case Elastic_EaseInOut: {
        const float p = 0.45f;
        float s = 2 * t - 1;
        if (s < 0) return -0.5f * std::pow(2.0f, 10 * s) * std::sin((s - p / 4) * 2 * kPi / p);
        return std::pow(2.0f, -10 * s) * std::sin((s - p / 4) * 2 * kPi / p) * 0.5f + 1;
    }
    // The back curves overshoot inside the range: Back_EaseIn gives about -0.014 at t = 0.1.
    case Back_EaseIn: {
        const float s = 1.70158f;
        return t * t * ((s + 1) * t - s);
    }
    case Back_EaseOut: {
        const float s = 1.70158f;
        float u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    case Back_EaseInOut: {
        const float s = 1.70158f * 1.525f;
        float u = 2 * t;
        if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
        u -= 2;
        return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    // The bounce in-curve is the out-curve mirrored on both axes.
    case Bounce_EaseIn: return 1 - bounceOut(1 - t);
    case Bounce_EaseOut: return bounceOut(t);
    case Bounce_EaseInOut: return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
    // Linear, CUSTOM_EASING and any other value fall through to t.
    default: return t;
    }
}

} // namespace tweenfunc
} // namespace cocostudio
