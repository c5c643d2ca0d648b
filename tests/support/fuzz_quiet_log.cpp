// Linked into every fuzz target: the engine's log is silenced before the first input, so that
// millions of rejected inputs write no log lines (a run would otherwise fill the disk). Targets
// without the engine have no log to silence: the weak reference is then null.
#include <functional>
#include <string>

namespace cocos2d {
void setLogSink(std::function<void(const std::string&)> sink) __attribute__((weak));
}

namespace {

struct QuietLog {
    QuietLog()
    {
        if (&cocos2d::setLogSink) cocos2d::setLogSink([](const std::string&) {});
    }
};

const QuietLog quietLog;

} // namespace
