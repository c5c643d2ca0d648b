#include "platform/CCDevice.h"

#include <SDL.h>

#include <cmath>

namespace cocos2d {

namespace {
// The density a display of unknown size is taken to have (a medium-density screen).
const int kUnknownDPI = 160;
} // namespace

int Device::getDPI()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return kUnknownDPI;
    float diagonal = 0, horizontal = 0, vertical = 0;
    if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0 || !(horizontal > 0)) return kUnknownDPI;
    return int(std::lround(horizontal));
}

void Device::setAccelerometerEnabled(bool) {}

void Device::setAccelerometerInterval(float) {}

} // namespace cocos2d
