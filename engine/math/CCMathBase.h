/*
 * Shared math macros: namespace helpers, degree and radian conversion factors, small tolerances
 * used as zero tests, pi multiples and a ternary clamp.
 */
#pragma once
#include <cmath>
#include <cstring>
#include "platform/CCPlatformMacros.h"

#define NS_CC_MATH_BEGIN namespace cocos2d {
#define NS_CC_MATH_END }
#define USING_NS_CC_MATH using namespace cocos2d

#define MATH_DEG_TO_RAD(x) ((x) * 0.0174532925f)
#define MATH_RAD_TO_DEG(x) ((x) * 57.29577951f)
#define MATH_FLOAT_SMALL 1.0e-37f
#define MATH_TOLERANCE 2e-37f
#define MATH_PIOVER2 1.57079632679489661923f
#define MATH_PIX2 6.28318530717958647693f
#define MATH_EPSILON 0.000001f
#define MATH_CLAMP(x, lo, hi) ((x < lo) ? lo : ((x > hi) ? hi : x))
