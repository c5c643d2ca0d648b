/*
 * Eases a float toward a target once per frame: a call with positive elapsed time closes
 * elapsed/(elapsed+response) of the gap, so 1 and 3 close a quarter, and the five-argument form
 * uses riseTime when rising and fallTime when falling.
 */
#pragma once
#include "math/CCMathBase.h"

namespace cocos2d {

class MathUtil {
public:
    static void smooth(float* x, float target, float elapsedTime, float responseTime)
    {
        if (elapsedTime > 0) *x += (target - *x) * elapsedTime / (elapsedTime + responseTime);
    }
    static void smooth(float* x, float target, float elapsedTime, float riseTime, float fallTime)
    {
        if (elapsedTime > 0) {
            float delta = target - *x;
            *x += delta * elapsedTime / (elapsedTime + (delta > 0 ? riseTime : fallTime));
        }
    }
};

} // namespace cocos2d
