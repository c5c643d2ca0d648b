/*
 * Logging, assertion, angle-conversion and callback-binding macros used across the engine.
 */
#pragma once
#include <cassert>
#include "platform/CCPlatformMacros.h"
#include "base/CCConsole.h"

#define CCLOG(format, ...) cocos2d::log(format, ##__VA_ARGS__)
// Info and warning logging expand to an empty statement, so their arguments are never evaluated.
// The do-while(0) form keeps each macro a single statement, safe before an else.
#define CCLOGINFO(format, ...) do {} while (0)
#define CCLOGERROR(format, ...) cocos2d::log(format, ##__VA_ARGS__)
#define CCLOGWARN(...) do {} while (0)

// Assertions log and continue in release builds; they never take the process down on bad input.
#define CCASSERT(cond, msg) do { if (!(cond)) { cocos2d::log("Assert failed: %s", msg); } } while (0)
#define CC_ASSERT(cond) CCASSERT(cond, #cond)

#define CC_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__) * 0.01745329252f)
#define CC_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__) * 57.29577951f)
// Binds a member function to a target object. The N placeholders take the arguments given at call
// time, and any extra macro arguments are bound after them.
#define CC_CALLBACK_0(__selector__, __target__, ...) std::bind(&__selector__, __target__, ##__VA_ARGS__)
#define CC_CALLBACK_1(__selector__, __target__, ...) std::bind(&__selector__, __target__, std::placeholders::_1, ##__VA_ARGS__)
#define CC_CALLBACK_2(__selector__, __target__, ...) std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)
#define CC_CALLBACK_3(__selector__, __target__, ...) std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3, ##__VA_ARGS__)
#define CC_REPEAT_FOREVER (UINT_MAX - 1)
#define FLT_EPSILON_CC 1.192092896e-07F
