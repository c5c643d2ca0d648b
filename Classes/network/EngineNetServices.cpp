#include "MessageBox2.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "platform/CCCommon.h"
#include "network/NetServices.h"
#include "utils/SoftRestart.h"

namespace {

// The engine's side: the director's scheduler runs the updates and the posted functions.
class EngineNetServices : public NetServices {
public:
    void performFunctionInMainThread(std::function<void()> fn) override
    {
        // Results that arrive after the director's end are dropped: no engine is made for them
        // on a worker thread.
        cocos2d::Director::performInCocosThreadIfRunning(fn);
    }
    void scheduleUpdate(void* target, std::function<void(float)> update) override
    {
        cocos2d::Director::getInstance()->getScheduler()->schedulePerFrame(update, target, 0, false);
    }
    void unscheduleUpdate(void* target) override
    {
        cocos2d::Director::getInstance()->getScheduler()->unscheduleUpdate(target);
    }
    void messageBox2(const char* message, const char* title, const char* okText, const char* cancelText,
                     std::function<void()> onOK, std::function<void()> onCancel) override
    {
        cocos2d::MessageBox2(message, title, okText, cancelText, std::move(onOK), std::move(onCancel));
    }
    void messageBox(const char* message, const char* title) override
    {
        cocos2d::MessageBox(message, title);
    }
    void restartSoftly() override { zw_restart_softly(); }
    void endDirector() override { cocos2d::Director::getInstance()->end(); }
};

} // namespace

NetServices* engineNetServices()
{
    // Never destroyed: a transfer thread still finishing while the process exits posts its result
    // here after the static objects are gone, and must find the services whole (they then drop it).
    static EngineNetServices* services = new EngineNetServices();
    return services;
}
