/*
 * Builds two-button alerts and routes their answers. MessageBox2 fills the content with defaults,
 * wraps both callbacks in a shared delegate and hands a button handler to the current presenter. A
 * press reaches the delegate, which posts the chosen callback to the engine's main-thread queue.
 * Without a set presenter, the process-wide recorder keeps the alerts and answers them itself when
 * the environment asks for it.
 */
#include "MessageBox2.h"

#include <cstdlib>
#include <cstring>

#include "base/CCDirector.h"
#include "base/CCScheduler.h"

namespace cocos2d {

namespace {
AlertPresenter* s_presenter = nullptr;
} // namespace

AlertViewDelegateWithOKAndCancel* AlertViewDelegateWithOKAndCancel::initWith(const std::function<void()>* onOK,
                                                                             const std::function<void()>* onCancel)
{
    // A null pointer leaves an empty function, which a later press skips.
    _onOK = onOK ? *onOK : std::function<void()>();
    _onCancel = onCancel ? *onCancel : std::function<void()>();
    return this;
}

void AlertViewDelegateWithOKAndCancel::clickedButtonAtIndex(int buttonIndex)
{
    // The callback is copied, so the posted call does not depend on the delegate staying alive.
    std::function<void()> callback = buttonIndex == 0 ? _onOK : _onCancel;
    if (!callback) {
        return;
    }
    // Never inside the platform's button handler: the engine's queue runs it on the main thread.
    Director::getInstance()->getScheduler()->performFunctionInCocosThread(callback);
}

int AlertPresenter::automaticAnswer()
{
    const char* answer = getenv("TULSK_DIALOG_ANSWER");
    if (answer && strcmp(answer, "ok") == 0) {
        return 0;
    }
    if (answer && strcmp(answer, "cancel") == 0) {
        return 1;
    }
    return -1;
}

void RecordingAlertPresenter::show(const AlertContent& content, std::function<void(int)> onButton)
{
    Shown shown;
    shown.content = content;
    shown.onButton = std::move(onButton);
    _shown.push_back(std::move(shown));
    // The automatic answer is deferred to the main-thread queue, so show returns before the
    // callback chain starts.
    int button = automaticAnswer();
    if (button >= 0) {
        // An index is captured rather than a reference, because later pushes can move the element;
        // the lambda also holds this, so the recorder must outlive the post.
        size_t index = _shown.size() - 1;
        Director::getInstance()->getScheduler()->performFunctionInCocosThread(
            [this, index, button]() { press(index, button); });
    }
}

bool RecordingAlertPresenter::press(size_t index, int buttonIndex)
{
    if (index >= _shown.size() || _shown[index].answered) {
        return false;
    }
    // The alert is marked answered before the call, so a second press on the same alert is refused
    // even from inside onButton.
    _shown[index].answered = true;
    std::function<void(int)> onButton = _shown[index].onButton;
    if (onButton) {
        onButton(buttonIndex);
    }
    return true;
}

void setAlertPresenter(AlertPresenter* presenter)
{
    s_presenter = presenter;
}

RecordingAlertPresenter* getDefaultAlertRecorder()
{
    static RecordingAlertPresenter recorder;
    return &recorder;
}

AlertPresenter* getAlertPresenter()
{
    return s_presenter ? s_presenter : getDefaultAlertRecorder();
}

void MessageBox2(const char* message, const char* title, const char* okText, const char* cancelText,
                 std::function<void()> onOK, std::function<void()> onCancel)
{
    AlertContent content;
    content.hasTitle = title != nullptr;
    content.title = title ? title : "";
    content.hasMessage = message != nullptr;
    content.message = message ? message : "";
    content.okText = okText ? okText : "OK";
    content.cancelText = cancelText ? cancelText : "Cancel";

    // The handler captures the shared pointer, which keeps the delegate alive for as long as the
    // presenter keeps the handler.
    auto delegate = std::make_shared<AlertViewDelegateWithOKAndCancel>();
    delegate->initWith(&onOK, &onCancel);
    auto onButton = [delegate](int buttonIndex) { delegate->clickedButtonAtIndex(buttonIndex); };
    getAlertPresenter()->show(content, onButton);
}

} // namespace cocos2d
