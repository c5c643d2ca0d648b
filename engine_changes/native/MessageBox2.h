#pragma once
// The two-button alert. The platform shows it (a dialog drawn over the running scene, or a recorder
// when there is no display); the answer runs the matching callback later on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {

// What one alert shows; the texts already carry their defaults.
struct AlertContent {
    bool hasTitle = false;
    std::string title;
    bool hasMessage = false;
    std::string message;
    std::string okText;     // button 0
    std::string cancelText; // button 1
};

// The alert's delegate: holds copies of both callbacks; a button press posts the matching one to the
// main thread (index 0 the OK callback, any other index the cancel callback).
class AlertViewDelegateWithOKAndCancel {
public:
    AlertViewDelegateWithOKAndCancel* initWith(const std::function<void()>* onOK, const std::function<void()>* onCancel);
    void clickedButtonAtIndex(int buttonIndex);

private:
    std::function<void()> _onOK;
    std::function<void()> _onCancel;
};

// Shows alerts. `onButton` may be called from the presenter's input handling (or any thread); it
// never runs a callback itself.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual void show(const AlertContent& content, std::function<void(int buttonIndex)> onButton) = 0;

    // The button every alert answers itself with on the next frame, for automated runs: 0 when the
    // environment variable TULSK_DIALOG_ANSWER is "ok", 1 when it is "cancel", -1 (wait for the
    // player) otherwise.
    static int automaticAnswer();
};

// Keeps the alerts it is given until a test (or tool) presses a button.
class RecordingAlertPresenter : public AlertPresenter {
public:
    struct Shown {
        AlertContent content;
        std::function<void(int)> onButton;
        bool answered = false;
    };
    void show(const AlertContent& content, std::function<void(int)> onButton) override;
    const std::vector<Shown>& shown() const { return _shown; }
    // Presses a button of the n-th shown alert (once); false when there is no such open alert.
    bool press(size_t index, int buttonIndex);
    void clear() { _shown.clear(); }

private:
    std::vector<Shown> _shown;
};

// The presenter alerts go to (not owned). Without one, alerts go to a process-wide recorder.
void setAlertPresenter(AlertPresenter* presenter);
AlertPresenter* getAlertPresenter();
RecordingAlertPresenter* getDefaultAlertRecorder();

// Shows the alert and returns at once. A null title or message shows none; a null okText shows "OK",
// a null cancelText "Cancel".
void MessageBox2(const char* message, const char* title, const char* okText, const char* cancelText,
                 std::function<void()> onOK, std::function<void()> onCancel);

} // namespace cocos2d
