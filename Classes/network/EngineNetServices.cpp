#include <mutex>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "network/NetServices.h"

namespace {

std::mutex g_restartLock;
std::function<void()> g_softRestart;

// The engine's side: the director's scheduler runs the updates and the posted functions.
class EngineNetServices : public NetServices {
public:
    void performFunctionInMainThread(std::function<void()> fn) override
    {
        cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(fn);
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
        (void)okText;
        (void)cancelText;
        (void)onOK;
        (void)onCancel;
        cocos2d::log("%s: %s", title ? title : "", message ? message : "");
    }
    void messageBox(const char* message, const char* title) override
    {
        cocos2d::log("%s: %s", title ? title : "", message ? message : "");
    }
    void restartSoftly() override
    {
        std::function<void()> restart;
        {
            std::lock_guard<std::mutex> hold(g_restartLock);
            restart = g_softRestart;
        }
        if (restart)
            restart();
        else
            cocos2d::log("soft restart requested, but no restart is installed");
    }
    void endDirector() override { cocos2d::Director::getInstance()->end(); }
};

} // namespace

NetServices* engineNetServices()
{
    static EngineNetServices services;
    return &services;
}

void setNetSoftRestart(std::function<void()> restart)
{
    std::lock_guard<std::mutex> hold(g_restartLock);
    g_softRestart = std::move(restart);
}
