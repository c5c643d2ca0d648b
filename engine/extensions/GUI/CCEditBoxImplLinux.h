#pragma once
// The Linux side of the edit box: the inactive text and placeholder labels, and the engine-drawn
// text field shown while editing. The text is read with the clean-up and the maximum length
// applied; while editing nothing limits the typing.
#include <string>

#include "extensions/GUI/CCEditBox.h"

namespace cocos2d {
class Label;

namespace extension {

class LinuxTextField;

class EditBoxImplLinux {
public:
    explicit EditBoxImplLinux(EditBox* editBox);
    ~EditBoxImplLinux();

    bool initWithSize(const Size& size);
    void setFont(const char* fontName, int fontSize);
    void setFontColor(const Color3B& color);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    void setInputMode(EditBox::InputMode inputMode);
    void setInputFlag(EditBox::InputFlag inputFlag);
    void setMaxLength(int maxLength) { _maxTextLength = maxLength; }
    int getMaxLength() const { return _maxTextLength; }
    void setReturnType(EditBox::KeyboardReturnType returnType) { _returnType = returnType; }
    bool isEditing() const;
    void setText(const char* text);
    // Valid until the next call.
    const char* getText();
    void setPlaceHolder(const char* text);
    void setContentSize(const Size& size);
    void openKeyboard();
    void closeKeyboard();

    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }
    EditBox* getEditBox() const { return _editBox; }

    // The inactive labels: both at (padding, half the height).
    void placeInactiveLabels();
    // The inactive label shows the read text (dots for a password), clipped to the box less two
    // paddings when it is wider.
    void setInactiveText(const char* text);
    // Shows the text or the placeholder, whichever applies, while not editing.
    void refreshInactiveText();

    Label* getLabel() const { return _label; }
    Label* getPlaceholderLabel() const { return _labelPlaceHolder; }
    LinuxTextField* getField() const { return _field; }

private:
    void onBegan();
    void onChanged();
    void onEnded();

    EditBox* _editBox;
    EditBoxDelegate* _delegate;
    Label* _label;
    Label* _labelPlaceHolder;
    LinuxTextField* _field;
    Size _contentSize;
    int _maxTextLength;
    bool _secure;
    EditBox::KeyboardReturnType _returnType;
    std::string _readText;
};

} // namespace extension
} // namespace cocos2d
