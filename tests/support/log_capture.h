// Captures the engine's log lines for as long as it lives. The sink is removed on every way out of
// the scope, a failed assertion included, so no later test logs into a vector that is gone.
// Captures nest as scopes do: an inner one (a test's own inside its fixture's) takes the lines
// while it lives, and the outer one takes them again after.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/CCConsole.h"

class LogCapture {
public:
    LogCapture() : outer_(innermost())
    {
        innermost() = this;
        install();
    }
    ~LogCapture()
    {
        innermost() = outer_;
        if (outer_)
            outer_->install();
        else
            cocos2d::setLogSink(nullptr);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: other threads may log while the test reads.
    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // Every line so far, each followed by a newline.
    std::string text() const
    {
        std::string all;
        for (const auto& line : lines()) all += line + "\n";
        return all;
    }
    // Whether some line contains part.
    bool contains(const std::string& part) const
    {
        for (const auto& line : lines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    static LogCapture*& innermost()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    void install()
    {
        cocos2d::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }

    LogCapture* const outer_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};
