#include "platform/CCCommon.h"

#include "base/CCConsole.h"

namespace cocos2d {

namespace {
MessageBoxPresenter& presenter()
{
    static MessageBoxPresenter p;
    return p;
}
} // namespace

void setMessageBoxPresenter(const MessageBoxPresenter& p) { presenter() = p; }

void MessageBox(const char* msg, const char* title)
{
    const std::string message = msg ? msg : "";
    const std::string heading = title ? title : "";
    // A copy: the presenter may replace itself while it shows the notice.
    auto show = presenter();
    if (show) {
        show(msg != nullptr, message, title != nullptr, heading);
    } else {
        log("MessageBox: no alert view; \"%s\" / \"%s\" is not shown", heading.c_str(), message.c_str());
    }
}

} // namespace cocos2d
