#pragma once
#include "platform/CCGL.h"

namespace cocos2d {

// Whether a GL context is current on the main thread. In display mode "none" it never is: every
// GL call of the engine is skipped then, while sizes, textures' metadata and programs' sources stay.
bool isGLContextAvailable();
void setGLContextAvailable(bool available);

} // namespace cocos2d
