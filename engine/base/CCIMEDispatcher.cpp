/*
 * Connects text-input delegates to one process-wide dispatcher. Each delegate registers in its
 * constructor and leaves in its destructor. At most one is attached at a time and gets text,
 * compositions and editing keys, while keyboard show and hide notices go to every registered
 * delegate. Attaching asks both the old and the new delegate before swapping. Notices walk a copy
 * of the list and recheck membership, because handlers may add or remove delegates.
 */
#include "base/CCIMEDispatcher.h"

#include <algorithm>

namespace cocos2d {

IMEDelegate::IMEDelegate() { IMEDispatcher::sharedDispatcher()->addDelegate(this); }

IMEDelegate::~IMEDelegate() { IMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool IMEDelegate::attachWithIME() { return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this); }

bool IMEDelegate::detachWithIME() { return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this); }

const std::string& IMEDelegate::getContentText()
{
    static const std::string empty;
    return empty;
}

IMEDispatcher* IMEDispatcher::sharedDispatcher()
{
    // Never destroyed: delegates that outlive static destruction still find it.
    static IMEDispatcher* instance = new IMEDispatcher();
    return instance;
}

bool IMEDispatcher::isRegistered(IMEDelegate* delegate) const
{
    return std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end();
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate)
{
    // Null or already registered delegates are ignored, so the list holds each delegate at most
    // once.
    if (delegate && !isRegistered(delegate)) _delegates.push_back(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate)
{
    // Clears the attachment without calling didDetachWithIME: this runs from the delegate's
    // destructor.
    if (delegate == _attached) _attached = nullptr;
    _delegates.erase(std::remove(_delegates.begin(), _delegates.end(), delegate), _delegates.end());
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate)
{
    if (!delegate || !isRegistered(delegate)) return false;
    // Re-attaching the attached delegate succeeds without repeating didAttachWithIME.
    if (_attached == delegate) return true;
    if (_attached) {
        if (!_attached->canDetachWithIME() || !delegate->canAttachWithIME()) return false;
        IMEDelegate* old = _attached;
        // Cleared before the old delegate's notice, so any attach or detach it makes from there
        // sees no attachment.
        _attached = nullptr;
        old->didDetachWithIME();
        // The old delegate's notices may have attached someone else, or destroyed this one.
        if (_attached || !isRegistered(delegate)) return false;
    } else if (!delegate->canAttachWithIME()) {
        return false;
    }
    _attached = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate)
{
    // Succeeds only for the attached delegate and only if it agrees to leave.
    if (!delegate || _attached != delegate || !delegate->canDetachWithIME()) return false;
    _attached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t len)
{
    // Null or zero-length text is dropped and never reaches the delegate.
    if (_attached && text && len > 0) _attached->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (_attached) _attached->deleteBackward();
}

void IMEDispatcher::dispatchCompositionText(const std::string& text, int cursor)
{
    if (_attached) _attached->setCompositionText(text, cursor);
}

bool IMEDispatcher::dispatchEditKey(IMEEditKey key, bool shift)
{
    // False when nothing is attached, as well as when the delegate declines the key.
    return _attached && _attached->handleEditKey(key, shift);
}

const std::string& IMEDispatcher::getContentText()
{
    if (_attached) return _attached->getContentText();
    static const std::string empty;
    return empty;
}

void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    // A delegate removed by an earlier delegate's handler is skipped; one added during the loop is
    // not told this time.
    for (IMEDelegate* d : snapshot())
        if (isRegistered(d)) d->keyboardWillShow(info);
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info)
{
    for (IMEDelegate* d : snapshot())
        if (isRegistered(d)) d->keyboardDidShow(info);
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    for (IMEDelegate* d : snapshot())
        if (isRegistered(d)) d->keyboardWillHide(info);
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info)
{
    for (IMEDelegate* d : snapshot())
        if (isRegistered(d)) d->keyboardDidHide(info);
}

} // namespace cocos2d
