/*
 * Routes a two-button alert to a presenter function installed by the platform, or to the log when
 * none is set. The presenter receives the content and a ref-counted delegate. When a button is
 * pressed, the delegate posts the matching callback to the scheduler's main-thread queue.
 */
#include "MessageBox2.h"

#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "base/ccMacros.h"

namespace {
AlertViewPresenter& presenter()
{
    // A function-local static, so a presenter set at any time before the first alert is found
    // regardless of static initialisation order.
    static AlertViewPresenter p;
    return p;
}
} // namespace

void setAlertViewPresenter(const AlertViewPresenter& p) { presenter() = p; }

AlertViewDelegateWithOKAndCancel::AlertViewDelegateWithOKAndCancel() {}

AlertViewDelegateWithOKAndCancel* AlertViewDelegateWithOKAndCancel::initWith(const std::function<void()>* onOK,
                                                                           const std::function<void()>* onCancel)
{
    if (onOK) _onOK = *onOK;
    if (onCancel) _onCancel = *onCancel;
    return this;
}

void AlertViewDelegateWithOKAndCancel::clickedButtonAtIndex(int buttonIndex)
{
    // Copies the callback, so the posted function owns it even after the delegate is gone.
    std::function<void()> callback = buttonIndex == 0 ? _onOK : _onCancel;
    cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread([callback] {
        // A missing callback means nothing to do, not a crash.
        if (callback) callback();
    });
}

namespace cocos2d {

void MessageBox2(const char* message, const char* title, const char* okText, const char* cancelText,
                 std::function<void()> onOK, std::function<void()> onCancel)
{
    AlertViewContent content;
    content.hasTitle = title != nullptr;
    content.title = title ? title : "";
    content.hasMessage = message != nullptr;
    content.message = message ? message : "";
    content.buttons[0] = okText ? okText : "OK";
    content.buttons[1] = cancelText ? cancelText : "Cancel";

    // A new Ref starts at count one; the release below drops that count.
    auto* delegate = new AlertViewDelegateWithOKAndCancel();
    delegate->initWith(&onOK, &onCancel);

    // Calls a copy, so replacing the presenter during the call does not touch the one being run.
    auto show = presenter();
    if (show) {
        show(content, delegate);
    } else {
        CCLOG("MessageBox2: no alert view; \"%s\" / \"%s\" [%s] [%s] is not shown", content.title.c_str(),
              content.message.c_str(), content.buttons[0].c_str(), content.buttons[1].c_str());
    }
    // The alert view holds what it needs.
    delegate->release();
}

} // namespace cocos2d
