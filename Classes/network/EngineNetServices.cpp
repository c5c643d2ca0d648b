#include <mutex>
#include <vector>

#include "base/CCConsole.h"
#include "network/NetServices.h"

namespace {

// Placeholder until the engine's scheduler and dialogs are wired: keeps posted functions and
// updates, and logs what would be shown.
class EngineNetServices : public NetServices {
public:
    void performFunctionInMainThread(std::function<void()> fn) override
    {
        std::lock_guard<std::mutex> hold(_lock);
        _pending.push_back(std::move(fn));
    }
    void scheduleUpdate(void*, std::function<void(float)>) override {}
    void unscheduleUpdate(void*) override {}
    void messageBox2(const char* message, const char* title, const char*, const char*, std::function<void()>,
                     std::function<void()>) override
    {
        cocos2d::log("%s: %s", title ? title : "", message ? message : "");
    }
    void messageBox(const char* message, const char* title) override
    {
        cocos2d::log("%s: %s", title ? title : "", message ? message : "");
    }
    void restartSoftly() override {}
    void endDirector() override {}

private:
    std::mutex _lock;
    std::vector<std::function<void()>> _pending;
};

} // namespace

NetServices* engineNetServices()
{
    static EngineNetServices services;
    return &services;
}
