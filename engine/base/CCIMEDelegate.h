#pragma once
#include <cstddef>
#include <string>

#include "math/CCGeometry.h"

namespace cocos2d {

// Where the on-screen keyboard starts and ends its move, in points, and how long the move takes.
// A desktop has no on-screen keyboard: both rectangles are empty there.
struct IMEKeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0;
};

// The editing keys a text field understands besides typed text (desktop keyboards).
enum class IMEEditKey {
    BACKSPACE,
    DELETE_FORWARD,
    LEFT,
    RIGHT,
    HOME,
    END,
    RETURN,
    SELECT_ALL,
    COPY,
    CUT,
    PASTE,
};

// Something that takes keyboard text: at most one delegate is attached to the input method at a
// time and receives the typed text; every delegate hears the keyboard showing and hiding.
// A delegate registers itself with the dispatcher when made and leaves it when destroyed.
class IMEDelegate {
public:
    virtual ~IMEDelegate();

    // Asks the dispatcher to make this the delegate that receives text.
    virtual bool attachWithIME();
    // Gives the input method up; false when this was not attached or refuses.
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    virtual void insertText(const char* text, size_t len) { (void)text, (void)len; }
    virtual void deleteBackward() {}
    virtual const std::string& getContentText();
    // The input method's text being composed (empty: the composition ended); `cursor` is its
    // caret within the composition, in characters.
    virtual void setCompositionText(const std::string& text, int cursor) { (void)text, (void)cursor; }
    // An editing key; `shift` extends a selection. Answers whether the key was used.
    virtual bool handleEditKey(IMEEditKey key, bool shift)
    {
        (void)key, (void)shift;
        return false;
    }

    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(IMEKeyboardNotificationInfo& info) { (void)info; }

    IMEDelegate();
};

} // namespace cocos2d
