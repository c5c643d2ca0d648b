#pragma once
#include <string>
#include <vector>

#include "base/CCIMEDelegate.h"

namespace cocos2d {

// Hands keyboard text to the one attached delegate and keyboard notices to all. The GL view feeds
// it from the platform's text input; tests and offscreen runs call the dispatch functions directly.
class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    void dispatchInsertText(const char* text, size_t len);
    void dispatchDeleteBackward();
    void dispatchCompositionText(const std::string& text, int cursor);
    // Answers whether the attached delegate used the key.
    bool dispatchEditKey(IMEEditKey key, bool shift);
    const std::string& getContentText();

    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

    bool isAnyDelegateAttachedWithIME() const { return _attached != nullptr; }
    IMEDelegate* getAttachedDelegate() const { return _attached; }

protected:
    friend class IMEDelegate;

    void addDelegate(IMEDelegate* delegate);
    // The attached delegate is detached first (both must agree).
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);

private:
    IMEDispatcher() = default;
    // A copy of the delegates, for notices that may add or remove delegates while they run.
    std::vector<IMEDelegate*> snapshot() const { return _delegates; }
    bool isRegistered(IMEDelegate* delegate) const;

    std::vector<IMEDelegate*> _delegates;
    IMEDelegate* _attached = nullptr;
};

} // namespace cocos2d
