#pragma once
// A one-line text input widget: a label that shows a grey placeholder while empty, takes typed text
// from the input method dispatcher while attached (a touch on it attaches it), can limit the text
// to a number of characters and show a password as a row of one style character. What happened to
// it (attached, detached, text inserted, text deleted) is reported to its listener on the next
// frame, in that order, as the engine does.
#include "2d/CCLabel.h"
#include "base/CCIMEDelegate.h"
#include "ui/UIWidget.h"

namespace cocos2d {
namespace ui {

// The label that a text field shows, and the input method delegate that edits it.
class UICCTextField : public Label, public IMEDelegate {
public:
    UICCTextField();
    ~UICCTextField() override;
    static UICCTextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    // The text typed so far (the label shows the placeholder or the password instead).
    void setInputText(const std::string& text);
    const std::string& getInputText() const { return _inputText; }
    int getCharCount() const { return _charCount; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    void setPlaceHolderColor(const Color4B& color);
    void setInputTextColor(const Color4B& color);

    void setMaxLengthEnabled(bool enable) { _maxLengthEnabled = enable; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled() const { return _passwordEnabled; }
    // One printable ASCII character (33..126); anything else is refused.
    void setPasswordStyleText(const std::string& styleText);
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }

    // Typed text as the input method delivers it: cut to the maximum length when that is on; a
    // line break ends the editing (the field lets the input method go).
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;
    bool attachWithIME() override;
    bool detachWithIME() override;

    // What happened since the widget last looked; the widget clears them.
    bool _attachWithIME = false;
    bool _detachWithIME = false;
    bool _insertText = false;
    bool _deleteBackward = false;

protected:
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    const std::string& getContentText() override { return _inputText; }
    bool handleEditKey(IMEEditKey key, bool shift) override;
    void refreshShownText();

    std::string _inputText;
    std::string _placeHolder;
    int _charCount = 0;
    Color4B _colorText = Color4B::WHITE;
    Color4B _colorSpaceHolder = Color4B(127, 127, 127, 255);
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _passwordEnabled = false;
    std::string _passwordStyleText = "*";
};

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    typedef std::function<void(Ref*, EventType)> ccTextFieldCallback;

    TextField();
    ~TextField() override;
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, int fontSize);

    // The touch area, centred like the widget on its anchor, used instead of the content size
    // when enabled.
    void setTouchSize(const Size& size);
    Size getTouchSize() const { return Size(_touchWidth, _touchHeight); }
    void setTouchAreaEnabled(bool enable) { _useTouchArea = enable; }
    bool hitTest(const Vec2& pt) override;

    void setPlaceHolder(const std::string& value);
    const std::string& getPlaceHolder() const { return _textFieldRenderer->getPlaceHolder(); }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    // A font file that exists makes the text TTF; any other name is a system font family.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }

    void didNotSelectSelf();

    // Cut to the maximum length when that is on; no event is reported.
    void setText(const std::string& text);
    const std::string& getStringValue() const { return _textFieldRenderer->getInputText(); }
    ssize_t getStringLength() const { return _textFieldRenderer->getCharCount(); }

    void setMaxLengthEnabled(bool enable) { _textFieldRenderer->setMaxLengthEnabled(enable); }
    bool isMaxLengthEnabled() const { return _textFieldRenderer->isMaxLengthEnabled(); }
    void setMaxLength(int length) { _textFieldRenderer->setMaxLength(length); }
    int getMaxLength() const { return _textFieldRenderer->getMaxLength(); }
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled() const { return _textFieldRenderer->isPasswordEnabled(); }
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const { return _textFieldRenderer->getPasswordStyleText().c_str(); }

    bool getAttachWithIME() const { return _textFieldRenderer->_attachWithIME; }
    void setAttachWithIME(bool attach) { _textFieldRenderer->_attachWithIME = attach; }
    bool getDetachWithIME() const { return _textFieldRenderer->_detachWithIME; }
    void setDetachWithIME(bool detach) { _textFieldRenderer->_detachWithIME = detach; }
    bool getInsertText() const { return _textFieldRenderer->_insertText; }
    void setInsertText(bool insert) { _textFieldRenderer->_insertText = insert; }
    bool getDeleteBackward() const { return _textFieldRenderer->_deleteBackward; }
    void setDeleteBackward(bool deleteBackward) { _textFieldRenderer->_deleteBackward = deleteBackward; }

    void attachWithIME() { _textFieldRenderer->attachWithIME(); }

    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);

    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }

    bool onTouchBegan(Touch* touch, Event* unusedEvent) override;
    void update(float dt) override;
    void onEnter() override;

    std::string getDescription() const override { return "TextField"; }
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _textFieldRenderer; }
    void ignoreContentAdaptWithSize(bool ignore) override;

    bool init() override;

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void textfieldRendererScaleChangedWithSize();
    void updateSizeFromRenderer();
    void report(EventType type);
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    UICCTextField* _textFieldRenderer;
    float _touchWidth;
    float _touchHeight;
    bool _useTouchArea;
    std::string _fontName;
    int _fontSize;
    bool _textFieldRendererAdaptDirty;
    ccTextFieldCallback _eventCallback;
};

} // namespace ui
} // namespace cocos2d
