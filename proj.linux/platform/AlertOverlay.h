#pragma once
// The Linux stand-in for the native two-button alert: a dialog drawn over the running scene (title,
// message, the OK-text button as button 0 on the left, the cancel-text button as button 1 on the
// right), answered by a touch or click; input below it is blocked while it is up. Alerts shown while
// there is no GL display go to the engine's recorder instead. One dialog is up at a time; later
// alerts wait their turn.
#include <deque>
#include <functional>

#include "cocos2d.h"
#include "native/MessageBox2.h"

class AlertOverlayPresenter : public cocos2d::AlertPresenter {
public:
    ~AlertOverlayPresenter() override;

    void show(const cocos2d::AlertContent& content, std::function<void(int)> onButton) override;

    // The dialog on screen, or null.
    cocos2d::Node* currentDialog() const { return _dialog; }
    // Where button 0 or 1 of the dialog on screen lies, in scene coordinates.
    cocos2d::Rect buttonRect(int index) const;
    size_t waiting() const { return _queue.size(); }

private:
    struct Pending {
        cocos2d::AlertContent content;
        std::function<void(int)> onButton;
    };
    void presentNext();
    void answer(int index);
    void dismiss();

    std::deque<Pending> _queue;
    Pending _current;
    cocos2d::Node* _dialog = nullptr;
    cocos2d::EventListenerTouchOneByOne* _listener = nullptr;
    cocos2d::Rect _buttons[2];
};

// Installs the overlay as the process's alert presenter (the engine's recorder stays in use while
// there is no GL display). Called once at start-up.
void platform_install_alert_overlay();
