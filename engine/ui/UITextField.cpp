/*
 * Builds an editable text widget from two parts. UICCTextField is the label the input method types
 * into: it keeps the typed UTF-8 text and its character count, and shows the placeholder when
 * empty or one style character per character in password mode. It also raises a flag when it
 * attaches, detaches, inserts or deletes. TextField owns one as its renderer and attaches it when
 * a touch hits. From onEnter on, it polls those flags each frame in update, turning them into
 * callbacks and resizing itself to the renderer.
 */
#include "ui/UITextField.h"

#include <algorithm>
#include <cstring>

#include "base/CCDirector.h"
#include "base/CCIMEDispatcher.h"
#include "base/ccUTF8.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGLView.h"
#include "ui/UIHelper.h"

namespace cocos2d {
namespace ui {

namespace {
const int TEXTFIELD_RENDERER_Z = -1;

// Shows or hides the on-screen keyboard, and does nothing when the director has no view.
void setKeyboardShown(bool shown)
{
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setIMEKeyboardState(shown);
}
} // namespace

// ---------------------------------------------------------------- the edited label

UICCTextField::UICCTextField() {}

UICCTextField::~UICCTextField()
{
    // Destroyed while typing (its screen closed): the keyboard must not stay up for nothing.
    // The base destructor would only forget the delegate.
    if (IMEDispatcher::sharedDispatcher()->getAttachedDelegate() == this) {
        IMEDelegate::detachWithIME();
        if (!IMEDispatcher::sharedDispatcher()->isAnyDelegateAttachedWithIME()) setKeyboardShown(false);
    }
}

UICCTextField* UICCTextField::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    auto* field = new UICCTextField();
    field->init();
    field->autorelease();
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        TTFConfig config = field->getTTFConfig();
        config.fontFilePath = fontName;
        config.fontSize = static_cast<int>(fontSize);
        field->setTTFConfig(config);
    } else {
        field->setSystemFontName(fontName);
        field->setSystemFontSize(fontSize);
    }
    field->setPlaceHolder(placeholder);
    return field;
}

// When nothing is typed, the label draws the placeholder in its colour. Otherwise it uses the text
// colour and draws either the text or _passwordStyleText repeated once per character, so "héllo",
// six bytes but five characters, shows five style characters.
void UICCTextField::refreshShownText()
{
    if (_inputText.empty()) {
        Label::setTextColor(_colorSpaceHolder);
        Label::setString(_placeHolder);
        return;
    }
    Label::setTextColor(_colorText);
    if (_passwordEnabled) {
        std::string stars;
        for (int i = 0; i < _charCount; ++i) stars += _passwordStyleText;
        Label::setString(stars);
    } else {
        Label::setString(_inputText);
    }
}

void UICCTextField::setInputText(const std::string& text)
{
    _inputText = text;
    // The count is in characters, not bytes, so password masking and the length limit both work on
    // characters.
    _charCount = static_cast<int>(StringUtils::getCharacterCountInUTF8String(text));
    refreshShownText();
}

void UICCTextField::setPlaceHolder(const std::string& text)
{
    _placeHolder = text;
    // The placeholder is only on screen while nothing is typed, so otherwise there is nothing to
    // redraw.
    if (_inputText.empty()) refreshShownText();
}

void UICCTextField::setPlaceHolderColor(const Color4B& color)
{
    _colorSpaceHolder = color;
    refreshShownText();
}

void UICCTextField::setInputTextColor(const Color4B& color)
{
    _colorText = color;
    refreshShownText();
}

void UICCTextField::setPasswordEnabled(bool enable)
{
    _passwordEnabled = enable;
    // Shown at once: a password set before the switch must not stay readable.
    refreshShownText();
}

void UICCTextField::setPasswordStyleText(const std::string& styleText)
{
    // Only a single printable, non-space ASCII character such as "*" is accepted; "**", " " or an
    // empty string leave the style as it was.
    if (styleText.size() != 1) return;
    const char value = styleText[0];
    if (value < 33 || value > 126) return;
    _passwordStyleText = styleText;
    refreshShownText();
}

void UICCTextField::insertText(const char* text, size_t len)
{
    std::string input(text, len);
    // A line break ends the editing; what comes before it is still typed.
    const size_t breakAt = input.find('\n');
    if (breakAt != std::string::npos) input.erase(breakAt);

    if (!input.empty() && _maxLengthEnabled) {
        // Room is the number of characters left under the limit, never below 0. With a limit of 5
        // and 3 characters typed, pasting "wxyz" keeps "wx".
        const long room = std::max(0L, static_cast<long>(_maxLength) - _charCount);
        if (StringUtils::getCharacterCountInUTF8String(input) > room) {
            input = Helper::getSubStringOfUTF8String(input, 0, static_cast<size_t>(room));
        }
    }
    if (!input.empty()) {
        // The flag is raised only when something was actually added, so a full field reports no
        // insert.
        _insertText = true;
        setInputText(_inputText + input);
    }
    // Detaching comes after the insert, so "ab\ncd" adds "ab" and then closes the keyboard.
    if (breakAt != std::string::npos) detachWithIME();
}

void UICCTextField::deleteBackward()
{
    if (_inputText.empty()) return;
    // The last character is the last byte that is no continuation byte, and what follows it.
    size_t cut = _inputText.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(_inputText[cut]) & 0xC0) == 0x80) --cut;
    // For "aé", stored as 'a', 0xC3, 0xA9, the scan moves from index 2 to index 1 and keeps "a". A
    // single character leaves the text empty.
    _deleteBackward = true;
    setInputText(_inputText.substr(0, cut));
}

bool UICCTextField::handleEditKey(IMEEditKey key, bool shift)
{
    (void)shift;
    switch (key) {
    case IMEEditKey::BACKSPACE:
        deleteBackward();
        return true;
    case IMEEditKey::RETURN:
        insertText("\n", 1);
        return true;
    default:
        return false;
    }
}

bool UICCTextField::canAttachWithIME()
{
    // This always accepts and raises the notice flag that the widget later reports.
    _attachWithIME = true;
    return true;
}

bool UICCTextField::canDetachWithIME()
{
    _detachWithIME = true;
    return true;
}

bool UICCTextField::attachWithIME()
{
    // The keyboard is shown only when the attach succeeded, and hidden only after a successful
    // detach below.
    const bool attached = IMEDelegate::attachWithIME();
    if (attached) setKeyboardShown(true);
    return attached;
}

bool UICCTextField::detachWithIME()
{
    const bool detached = IMEDelegate::detachWithIME();
    if (detached) setKeyboardShown(false);
    return detached;
}

// ---------------------------------------------------------------- the widget

TextField::TextField()
    : _textFieldRenderer(nullptr), _touchWidth(0.0f), _touchHeight(0.0f), _useTouchArea(false),
      _fontName("Thonburi"), _fontSize(10), _textFieldRendererAdaptDirty(true)
{
}

TextField::~TextField() {}

TextField* TextField::create()
{
    auto* widget = new TextField();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, int fontSize)
{
    // The name is set before the size because setFontSize picks TTF or system by whether _fontName
    // is an existing file; in the other order it would size the wrong kind of font.
    TextField* widget = create();
    if (!widget) return nullptr;
    widget->setPlaceHolder(placeholder);
    widget->setFontName(fontName);
    widget->setFontSize(fontSize);
    return widget;
}

bool TextField::init()
{
    if (!Widget::init()) return false;
    // A field is touched to type into it.
    setTouchEnabled(true);
    return true;
}

void TextField::initRenderer()
{
    _textFieldRenderer = UICCTextField::create("input words here", "Thonburi", 20);
    addProtectedChild(_textFieldRenderer, TEXTFIELD_RENDERER_Z, -1);
}

void TextField::onEnter()
{
    Widget::onEnter();
    scheduleUpdate();
}

void TextField::setTouchSize(const Size& size)
{
    _touchWidth = size.width;
    _touchHeight = size.height;
}

bool TextField::hitTest(const Vec2& pt)
{
    if (!_useTouchArea) return Widget::hitTest(pt);
    // The area is placed around the anchor as the widget is around it, so a larger area grows
    // evenly past the text's edges.
    Vec2 nsp = convertToNodeSpace(pt);
    // With content of 100 by 20, anchor (0.5, 0.5) and a touch size of 200 by 60, the area runs
    // from (-50, -20) to (150, 40). That reaches 50 past each side and 20 above and below.
    Vec2 anchor(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
    Rect bb(anchor.x - _touchWidth * _anchorPoint.x, anchor.y - _touchHeight * _anchorPoint.y, _touchWidth,
            _touchHeight);
    return bb.containsPoint(nsp);
}

void TextField::updateSizeFromRenderer()
{
    // Marks the renderer for rescaling and takes its new size as the content size; each setter
    // that can change the drawn text ends here.
    _textFieldRendererAdaptDirty = true;
    updateContentSizeWithTextureSize(_textFieldRenderer->getContentSize());
}

void TextField::setText(const std::string& text)
{
    std::string value = text;
    // The text is cut to the limit in characters, so "abcdef" under a limit of 4 becomes "abcd",
    // and a negative limit counts as 0. Unlike typing, this raises no insert flag.
    if (isMaxLengthEnabled()) {
        const long max = getMaxLength();
        if (StringUtils::getCharacterCountInUTF8String(value) > max) {
            value = Helper::getSubStringOfUTF8String(value, 0, static_cast<size_t>(max < 0 ? 0 : max));
        }
    }
    _textFieldRenderer->setInputText(value);
    updateSizeFromRenderer();
}

void TextField::setPlaceHolder(const std::string& value)
{
    _textFieldRenderer->setPlaceHolder(value);
    updateSizeFromRenderer();
}

void TextField::setFontSize(int size)
{
    if (FileUtils::getInstance()->isFileExist(_fontName)) {
        TTFConfig config = _textFieldRenderer->getTTFConfig();
        config.fontSize = size;
        _textFieldRenderer->setTTFConfig(config);
    } else {
        _textFieldRenderer->setSystemFontSize(size);
    }
    _fontSize = size;
    updateSizeFromRenderer();
}

void TextField::setFontName(const std::string& name)
{
    if (FileUtils::getInstance()->isFileExist(name)) {
        TTFConfig config = _textFieldRenderer->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = _fontSize;
        _textFieldRenderer->setTTFConfig(config);
    } else {
        _textFieldRenderer->setSystemFontName(name);
    }
    _fontName = name;
    updateSizeFromRenderer();
}

void TextField::didNotSelectSelf() { _textFieldRenderer->detachWithIME(); }

void TextField::setPasswordEnabled(bool enable)
{
    _textFieldRenderer->setPasswordEnabled(enable);
    updateSizeFromRenderer();
}

void TextField::setPasswordStyleText(const char* styleText)
{
    // A null pointer becomes an empty string, which the renderer rejects, leaving the style
    // unchanged.
    _textFieldRenderer->setPasswordStyleText(styleText ? styleText : "");
    updateSizeFromRenderer();
}

void TextField::setTextAreaSize(const Size& size)
{
    _textFieldRenderer->setDimensions(static_cast<unsigned int>(size.width), static_cast<unsigned int>(size.height));
    updateSizeFromRenderer();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _textFieldRenderer->setHorizontalAlignment(alignment);
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment)
{
    _textFieldRenderer->setVerticalAlignment(alignment);
}

bool TextField::onTouchBegan(Touch* touch, Event* unusedEvent)
{
    const bool pass = Widget::onTouchBegan(touch, unusedEvent);
    // The base handler sets _hitted, so the keyboard opens only for a touch that landed on the
    // field.
    if (_hitted) _textFieldRenderer->attachWithIME();
    return pass;
}

void TextField::report(EventType type)
{
    if (!_eventCallback) return;
    // The extra reference keeps the widget alive if the callback releases it. The copy keeps the
    // running function alive if the callback replaces the listener.
    retain();
    auto callback = _eventCallback;
    callback(this, type);
    release();
}

// The input method's notices are reported once a frame, attach first and delete last.
void TextField::update(float /*dt*/)
{
    // Each flag is cleared before its report, so a flag raised again inside a callback is reported
    // on a later frame. The extra reference keeps the widget alive through all four checks.
    retain();
    if (getAttachWithIME()) {
        setAttachWithIME(false);
        report(EventType::ATTACH_WITH_IME);
    }
    if (getDetachWithIME()) {
        setDetachWithIME(false);
        report(EventType::DETACH_WITH_IME);
    }
    if (getInsertText()) {
        setInsertText(false);
        report(EventType::INSERT_TEXT);
        updateSizeFromRenderer();
    }
    if (getDeleteBackward()) {
        setDeleteBackward(false);
        report(EventType::DELETE_BACKWARD);
        updateSizeFromRenderer();
    }
    release();
}

void TextField::onSizeChanged()
{
    Widget::onSizeChanged();
    _textFieldRendererAdaptDirty = true;
}

void TextField::adaptRenderers()
{
    if (!_textFieldRendererAdaptDirty) return;
    textfieldRendererScaleChangedWithSize();
    _textFieldRendererAdaptDirty = false;
}

void TextField::ignoreContentAdaptWithSize(bool ignore)
{
    Widget::ignoreContentAdaptWithSize(ignore);
    _textFieldRendererAdaptDirty = true;
}

Size TextField::getVirtualRendererSize() const
{
    return _textFieldRenderer ? _textFieldRenderer->getContentSize() : Size::ZERO;
}

void TextField::textfieldRendererScaleChangedWithSize()
{
    if (_ignoreSize) {
        _textFieldRenderer->setScale(1.0f);
    } else {
        // A zero width or height keeps scale 1. Otherwise, content of 150 by 30 over a renderer of
        // 50 by 30 gives scales of 3 and 1, and the renderer is centred in the widget.
        Size textureSize = getVirtualRendererSize();
        if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
            _textFieldRenderer->setScale(1.0f);
        } else {
            _textFieldRenderer->setScaleX(_contentSize.width / textureSize.width);
            _textFieldRenderer->setScaleY(_contentSize.height / textureSize.height);
        }
    }
    _textFieldRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    _textFieldRenderer->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

Widget* TextField::createCloneInstance() { return TextField::create(); }

void TextField::copySpecialProperties(Widget* widget)
{
    auto* field = dynamic_cast<TextField*>(widget);
    if (!field) return;
    // The font name goes before the size as in create, and the limit before the text so setText
    // cuts to it. The callback is shared with the model.
    setFontName(field->_fontName);
    setFontSize(field->_fontSize);
    setPlaceHolder(field->getPlaceHolder());
    setMaxLengthEnabled(field->isMaxLengthEnabled());
    setMaxLength(field->getMaxLength());
    setPasswordStyleText(field->getPasswordStyleText());
    setPasswordEnabled(field->isPasswordEnabled());
    setText(field->getStringValue());
    setTouchSize(field->getTouchSize());
    setTouchAreaEnabled(field->_useTouchArea);
    _eventCallback = field->_eventCallback;
}

} // namespace ui
} // namespace cocos2d
