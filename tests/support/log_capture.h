// Captures the engine's log lines for as long as it lives. The sink is removed on every way out of
// the scope, a failed assertion included, so no later test logs into a vector that is gone.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/CCConsole.h"

class LogCapture {
public:
    LogCapture()
    {
        cocos2d::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { cocos2d::setLogSink(nullptr); }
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
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};
