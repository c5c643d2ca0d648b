#pragma once
// The two-button native alert. Answers always arrive on the main thread, in a later frame.
#include <functional>
#include <string>

#include "base/CCRef.h"

namespace cocos2d {

// Shows the alert and returns at once. A null title or message shows none; a null okText shows
// "OK", a null cancelText "Cancel". The okText button is button 0 and runs onOK; the other,
// button 1, runs onCancel.
void MessageBox2(const char* message, const char* title, const char* okText, const char* cancelText,
                 std::function<void()> onOK, std::function<void()> onCancel);

} // namespace cocos2d

// The alert's delegate: keeps both callbacks and hands the pressed button's one to the main thread.
class AlertViewDelegateWithOKAndCancel : public cocos2d::Ref {
public:
    AlertViewDelegateWithOKAndCancel();
    // Stores copies of the callbacks (a null pointer leaves that one empty).
    AlertViewDelegateWithOKAndCancel* initWith(const std::function<void()>* onOK,
                                               const std::function<void()>* onCancel);
    // Index 0 posts the OK callback, any other index the cancel callback, through the scheduler's
    // queue of functions for the main thread: the callback never runs inside the caller.
    void clickedButtonAtIndex(int buttonIndex);

    std::function<void()> _onOK;
    std::function<void()> _onCancel;
};

// What the platform's alert view shows.
struct AlertViewContent {
    bool hasTitle = false;
    std::string title;
    bool hasMessage = false;
    std::string message;
    // Button 0 (the OK text) and button 1 (the cancel text).
    std::string buttons[2];
};

// The platform's alert view: shows the content and, when a button is pressed, calls the delegate's
// clickedButtonAtIndex. It keeps the delegate alive (retain) as long as it needs it.
typedef std::function<void(const AlertViewContent& content, AlertViewDelegateWithOKAndCancel* delegate)>
    AlertViewPresenter;
// Installed by the platform layer at start-up; an empty function removes it. Without one, an
// alert is only written to the log.
void setAlertViewPresenter(const AlertViewPresenter& presenter);
