#pragma once
#include "base/CCScheduler.h"

namespace cocos2d {

// A timer whose trigger calls a script function with the time elapsed since its last call. The
// timer does not own the function's handler id: whoever gave it keeps and releases it. Once
// cancelled (by a script, or when its repeats are done) it calls nothing more.
class TimerScriptHandler : public Timer {
public:
    TimerScriptHandler();
    bool initWithScriptHandler(int handler, float seconds);
    int getScriptHandler() const { return _scriptHandler; }

    void trigger() override;
    void cancel() override { _cancelled = true; }

private:
    int _scriptHandler;
    bool _cancelled = false;
};

} // namespace cocos2d
