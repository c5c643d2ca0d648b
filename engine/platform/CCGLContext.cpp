/*
 * Keeps one process-wide flag, read and written with relaxed atomic operations, telling whether a
 * GL context is available.
 */
#include "platform/CCGLContext.h"

#include <atomic>

namespace cocos2d {

static std::atomic<bool> s_glAvailable{false};

bool isGLContextAvailable() { return s_glAvailable.load(std::memory_order_relaxed); }
void setGLContextAvailable(bool available) { s_glAvailable.store(available, std::memory_order_relaxed); }

} // namespace cocos2d
