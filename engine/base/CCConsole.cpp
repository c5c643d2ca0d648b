/*
 * Formats a message into a fixed buffer, cut to MAX_LOG_LENGTH − 1 characters. It then hands the
 * text to the installed sink, or writes it to standard error with a newline. The sink is set and
 * called under one mutex, so messages from different threads are not interleaved.
 */
#include "base/CCConsole.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace cocos2d {

namespace {
std::mutex& sinkMutex() { static std::mutex m; return m; }
std::function<void(const std::string&)>& sink() { static std::function<void(const std::string&)> s; return s; }
}

void setLogSink(std::function<void(const std::string&)> s)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(s);
}

void log(const char* format, ...)
{
    char buf[MAX_LOG_LENGTH];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof(buf), format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink()) {
        sink()(buf);
        return;
    }
    fprintf(stderr, "%s\n", buf);
}

} // namespace cocos2d
