#pragma once
#include <functional>
#include <string>

namespace cocos2d {

static const int MAX_LOG_LENGTH = 16 * 1024;

// Writes one line to the console (standard error) and to the installed log sink, if any.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests and tools may capture the engine's log. Pass an empty function to restore the default.
void setLogSink(std::function<void(const std::string&)> sink);

} // namespace cocos2d
