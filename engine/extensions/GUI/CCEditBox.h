#pragma once
// The edit box: a nine-slice background with a one-line text in it. Inactive, it shows its text
// (dots for a password) or its placeholder; a touch that ends on it starts the editing, which
// shows the platform's text field in its place until the return key, a touch elsewhere or another
// box ends it. Its owner hears about it through a delegate and scripts through one handler that
// gets "began", "changed", "ended" and "return" with the box.
#include <string>

#include "2d/CCNode.h"
#include "base/CCIMEDelegate.h"

namespace cocos2d {
class EventListenerTouchOneByOne;

namespace extension {

class EditBox;
class EditBoxImplLinux;
class Scale9Sprite;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() {}
    virtual void editBoxEditingDidBegin(EditBox* editBox) { (void)editBox; }
    virtual void editBoxEditingDidEnd(EditBox* editBox) { (void)editBox; }
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) { (void)editBox, (void)text; }
    // Follows every end of the editing.
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

class EditBox : public Node, public IMEDelegate {
public:
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO };
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag { PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INTIAL_CAPS_ALL_CHARACTERS };

    // A box of `size` over the normal background (shown pressed and disabled with the other two
    // when given); null without a normal background.
    static EditBox* create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite* pressedBackground = nullptr,
                           Scale9Sprite* disabledBackground = nullptr);

    EditBox();
    virtual ~EditBox();
    virtual bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground);

    void setDelegate(EditBoxDelegate* delegate);
    EditBoxDelegate* getDelegate() { return _delegate; }
    // The script handler id that hears the box's events (0: none). Whoever registered it keeps
    // it alive; the box only calls it.
    void registerScriptEditBoxHandler(int handler) { _scriptEditBoxHandler = handler; }
    void unregisterScriptEditBoxHandler() { _scriptEditBoxHandler = 0; }
    int getScriptEditBoxHandler() const { return _scriptEditBoxHandler; }

    void setText(const char* text);
    // The text as read: object replacement characters removed, cut to the maximum length.
    const char* getText();
    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const Color3B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return _placeHolder.c_str(); }
    void setInputMode(InputMode inputMode);
    // In UTF-16 code units; -1 (the default) is no limit. Typing is never limited: the limit
    // applies when the text is read.
    void setMaxLength(int maxLength);
    int getMaxLength();
    void setInputFlag(InputFlag inputFlag);
    void setReturnType(KeyboardReturnType returnType);

    // A disabled box ignores touches and shows its disabled background.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isEditing() const;
    // What a touch that ends on the box does: start the editing.
    void touchDownAction(Ref* sender, int controlEvent);

    virtual void setContentSize(const Size& size) override;
    virtual void setVisible(bool visible) override;
    virtual void onEnter() override;
    virtual void onExit() override;

    // The keyboard's notices: when a keyboard covers the box, the running scene moves up until
    // the box shows above it, and back down when the keyboard hides.
    virtual void keyboardWillShow(IMEKeyboardNotificationInfo& info) override;
    virtual void keyboardWillHide(IMEKeyboardNotificationInfo& info) override;

    // Tells the delegate-less side, the script handler, about an event ("began", ...).
    void sendScriptEvent(const char* eventName);

    EditBoxImplLinux* getImpl() const { return _editBoxImpl; }

protected:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    bool isTouchInside(Touch* touch) const;
    void setHighlighted(bool highlighted);
    void updateBackground();

    EditBoxImplLinux* _editBoxImpl;
    EditBoxDelegate* _delegate;
    Scale9Sprite* _backgrounds[3];  // normal, pressed, disabled
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    int _fontSize;
    std::string _placeholderFontName;
    int _placeholderFontSize;
    int _maxLength;
    int _scriptEditBoxHandler;
    bool _enabled;
    bool _highlighted;
    float _adjustHeight;
    EventListenerTouchOneByOne* _touchListener;
};

} // namespace extension
} // namespace cocos2d
