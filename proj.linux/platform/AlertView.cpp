#include "AlertView.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "engine_changes/MessageBox2.h"
#include "platform/CCGLView.h"

namespace platform {

namespace {
struct Entry {
    ShownAlert info;
    // Held while the dialog waits; the delegate goes once it has handed over the answer.
    AlertViewDelegateWithOKAndCancel* delegate = nullptr;
};

std::mutex& mutex()
{
    static std::mutex m;
    return m;
}

std::vector<Entry>& entries()
{
    static std::vector<Entry> e;
    return e;
}

int s_nextId = 1;

// The button that TULSK_DIALOG_ANSWER names, or -1 when dialogs wait for the player.
int automaticAnswer()
{
    const char* value = std::getenv("TULSK_DIALOG_ANSWER");
    if (!value || !*value) return -1;
    if (std::strcmp(value, "ok") == 0) return 0;
    if (std::strcmp(value, "cancel") == 0) return 1;
    cocos2d::log("TULSK_DIALOG_ANSWER=%s is neither \"ok\" nor \"cancel\"; dialogs wait for the player", value);
    return -1;
}

bool displayIsDrawn()
{
    auto view = cocos2d::Director::getInstance()->getOpenGLView();
    return view && view->isOpenGLReady();
}

void present(const AlertViewContent& content, AlertViewDelegateWithOKAndCancel* delegate)
{
    ShownAlert info;
    info.hasTitle = content.hasTitle;
    info.title = content.title;
    info.hasMessage = content.hasMessage;
    info.message = content.message;
    info.okText = content.buttons[0];
    info.cancelText = content.buttons[1];
    info.overlay = displayIsDrawn();
    {
        std::lock_guard<std::mutex> lock(mutex());
        info.id = s_nextId++;
        delegate->retain();
        entries().push_back(Entry{info, delegate});
    }
    cocos2d::log("dialog %d: \"%s\" \"%s\" [0: %s] [1: %s]", info.id, info.title.c_str(), info.message.c_str(),
                 info.okText.c_str(), info.cancelText.c_str());

    int answer = automaticAnswer();
    if (answer >= 0) {
        int id = info.id;
        cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(
            [id, answer] { AlertViews::press(id, answer); });
    }
}
} // namespace

void AlertViews::install() { setAlertViewPresenter(present); }

std::vector<ShownAlert> AlertViews::shown()
{
    std::lock_guard<std::mutex> lock(mutex());
    std::vector<ShownAlert> out;
    for (auto& e : entries()) out.push_back(e.info);
    return out;
}

std::vector<ShownAlert> AlertViews::waiting()
{
    std::lock_guard<std::mutex> lock(mutex());
    std::vector<ShownAlert> out;
    for (auto& e : entries()) {
        if (e.info.answer < 0) out.push_back(e.info);
    }
    return out;
}

bool AlertViews::press(int id, int buttonIndex)
{
    if (buttonIndex != 0 && buttonIndex != 1) return false;
    AlertViewDelegateWithOKAndCancel* delegate = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex());
        for (auto& e : entries()) {
            if (e.info.id == id && e.info.answer < 0) {
                e.info.answer = buttonIndex;
                delegate = e.delegate;
                e.delegate = nullptr;
                break;
            }
        }
    }
    if (!delegate) return false;
    delegate->clickedButtonAtIndex(buttonIndex);
    delegate->release();
    return true;
}

bool AlertViews::pressNewest(int buttonIndex)
{
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(mutex());
        for (auto it = entries().rbegin(); it != entries().rend(); ++it) {
            if (it->info.answer < 0) {
                id = it->info.id;
                break;
            }
        }
    }
    return id != 0 && press(id, buttonIndex);
}

void AlertViews::clear()
{
    std::vector<Entry> old;
    {
        std::lock_guard<std::mutex> lock(mutex());
        old.swap(entries());
    }
    for (auto& e : old) {
        if (e.delegate) e.delegate->release();
    }
}

} // namespace platform
