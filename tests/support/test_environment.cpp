// Linked into every GoogleTest program (tulsk_add_test): the process environment the tests run in,
// set before main so that it also holds when a program is run by hand. SDL's audio is the silent
// dummy driver (the child processes a test starts inherit it). Tests inject taps back to back, so
// the engine's touch-began debounce reads a clock that moves one second on every reading (in the
// programs that link the engine's GL view at all: the reference is weak).
#include <cstdlib>

namespace cocos2d {
typedef double (*TouchBeganClock)();
extern TouchBeganClock touchBeganClock __attribute__((weak));
} // namespace cocos2d

namespace {
double steppingTouchClock()
{
    static double now = 0;
    return now += 1000.0;
}

const bool kEnvironmentSet = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (&cocos2d::touchBeganClock) cocos2d::touchBeganClock = steppingTouchClock;
    return true;
}();
} // namespace
