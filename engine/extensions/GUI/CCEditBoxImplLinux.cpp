/*
 * Binds an EditBox to two inactive labels and to a LinuxTextField child. While not editing, the
 * labels show either the read text (dots for a password) or the placeholder. While editing, the
 * field is shown and both labels are hidden. The field's onBegan, onChanged and onEnded callbacks
 * come back into this class, which tells the delegate and then sends the matching script event,
 * with a KeepAlive holding the box meanwhile. Every text handed out goes through editBoxReadText
 * with _maxTextLength. initWithSize must run before any setter, since the setters use _label and
 * _field without checks.
 */
#include "extensions/GUI/CCEditBoxImplLinux.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "int_convert.h"
#include "extensions/GUI/CCEditBoxText.h"
#include "extensions/GUI/CCLinuxTextField.h"

namespace cocos2d {
namespace extension {

namespace {
// Above anything a script adds to the box.
const int kLabelZOrder = 9999;
// Used whenever a font name is null or empty.
const char* const kDefaultFont = "Helvetica";

// Only the ASCII digits count; other scripts' digits are refused by the numeric filters.
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Keeps the box alive while its delegate and script hear about it: either may remove it.
struct KeepAlive {
    // The retain happens on construction and the matching release on leaving the handler's scope,
    // so the box outlives every delegate and script call made inside it.
    explicit KeepAlive(Ref* r) : ref(r) { ref->retain(); }
    ~KeepAlive() { ref->release(); }
    Ref* ref;
};
} // namespace

// A _maxTextLength of -1 means no limit: editBoxReadText compares it as unsigned, so it never
// cuts.
EditBoxImplLinux::EditBoxImplLinux(EditBox* editBox)
: _editBox(editBox), _delegate(nullptr), _label(nullptr), _labelPlaceHolder(nullptr), _field(nullptr),
  _maxTextLength(-1), _secure(false), _returnType(EditBox::KeyboardReturnType::DEFAULT)
{
}

// The labels and the field are children of the box and go with it.
EditBoxImplLinux::~EditBoxImplLinux()
{
    // The callbacks and touchArea capture this, so they are cleared and no later event from the
    // field can reach this object once it is gone.
    if (_field) {
        _field->onBegan = nullptr;
        _field->onChanged = nullptr;
        _field->onEnded = nullptr;
        _field->touchArea = nullptr;
    }
}

// The labels sit at kLabelZOrder and the field one above them. If the field cannot be made, this
// returns false, and the labels already added stay on the box.
bool EditBoxImplLinux::initWithSize(const Size& size)
{
    _label = Label::create();
    _label->setAnchorPoint(Vec2(0, 0.5f));
    _label->setColor(Color3B::WHITE);
    _label->setVisible(false);
    _editBox->addChild(_label, kLabelZOrder);
    _labelPlaceHolder = Label::create();
    _labelPlaceHolder->setAnchorPoint(Vec2(0, 0.5f));
    _labelPlaceHolder->setColor(Color3B::GRAY);
    _editBox->addChild(_labelPlaceHolder, kLabelZOrder);

    // The field covers only the editing rect, inset by the padding.
    const Rect rect = editBoxEditingRect(size);
    _field = LinuxTextField::create(rect.size);
    if (!_field) return false;
    _field->setVisible(false);
    _field->setFontColor(Color3B::WHITE);
    _editBox->addChild(_field, kLabelZOrder + 1);
    // Each callback runs synchronously from the field's IME and touch handling.
    _field->onBegan = [this] { onBegan(); };
    _field->onChanged = [this] { onChanged(); };
    _field->onEnded = [this] { onEnded(); };
    // Touches anywhere on the box stay with the field.
    _field->touchArea = [this] {
        // The field sits at (padding, 0) in the box, so this rect in the field's own space covers
        // the whole box. For example, a 200×60 box gives Rect(-15, 0, 200, 60). It relies on
        // _contentSize, which setContentSize sets below.
        const Vec2 origin = _field->getPosition();
        return Rect(-origin.x, -origin.y, _contentSize.width, _contentSize.height);
    };

    // Two thirds of the box's height: a 60-point box gets a 40-point font.
    const int fontSize = i32_from_float(size.height * 2 / 3);
    setFont(kDefaultFont, fontSize);
    setPlaceholderFont(kDefaultFont, fontSize);
    // Positions the field and labels and draws the first inactive text; the lambda above needs the
    // _contentSize set here.
    setContentSize(size);
    return true;
}

void EditBoxImplLinux::setFont(const char* fontName, int fontSize)
{
    // The same fallback applies to the labels and to the field, so both always use one face.
    const std::string name = fontName && *fontName ? fontName : kDefaultFont;
    _label->setSystemFontName(name);
    _label->setSystemFontSize(float(fontSize));
    _labelPlaceHolder->setSystemFontName(name);
    _labelPlaceHolder->setSystemFontSize(float(fontSize));
    _field->setFont(name, float(fontSize));
    _field->setPlaceholderFont(name, float(fontSize));
    // A new font changes the text's width, so the inactive label's clipping is measured again.
    refreshInactiveText();
}

void EditBoxImplLinux::setFontColor(const Color3B& color)
{
    _label->setColor(color);
    _field->setFontColor(color);
}

void EditBoxImplLinux::setPlaceholderFont(const char* fontName, int fontSize)
{
    const std::string name = fontName && *fontName ? fontName : kDefaultFont;
    _labelPlaceHolder->setSystemFontName(name);
    _labelPlaceHolder->setSystemFontSize(float(fontSize));
    _field->setPlaceholderFont(name, float(fontSize));
}

void EditBoxImplLinux::setPlaceholderFontColor(const Color3B& color)
{
    _labelPlaceHolder->setColor(color);
    _field->setPlaceholderColor(color);
}

// What a device's keyboard of the mode can type; pasting obeys the same.
void EditBoxImplLinux::setInputMode(EditBox::InputMode inputMode)
{
    // NUMERIC and DECIMAL get the same filter, so both accept '.'. Every other mode removes the
    // filter.
    switch (inputMode) {
    case EditBox::InputMode::NUMERIC:
    case EditBox::InputMode::DECIMAL:
        _field->setCharacterFilter([](char32_t c) { return isDigit(c) || c == '.'; });
        break;
    case EditBox::InputMode::PHONE_NUMBER:
        _field->setCharacterFilter([](char32_t c) {
            return isDigit(c) || c == '+' || c == '*' || c == '#' || c == ',' || c == ';' || c == ' ' || c == '-' ||
                   c == '(' || c == ')';
        });
        break;
    default:
        _field->setCharacterFilter(nullptr);
        break;
    }
}

void EditBoxImplLinux::setInputFlag(EditBox::InputFlag inputFlag)
{
    // Only PASSWORD changes anything; another flag returns early and leaves a password box secure.
    if (inputFlag != EditBox::InputFlag::PASSWORD) return;
    _secure = true;
    _field->setSecure(true);
    refreshInactiveText();
}

// False before initWithSize has made the field.
bool EditBoxImplLinux::isEditing() const { return _field && _field->isEditing(); }

void EditBoxImplLinux::setText(const char* text)
{
    // A null text clears the field.
    _field->setText(text ? text : "");
    refreshInactiveText();
}

const char* EditBoxImplLinux::getText()
{
    // Recomputed on every call from the field's full text, so the limit and the U+FFFC removal
    // apply here and not while typing.
    _readText = editBoxReadText(_field->getText(), _maxTextLength);
    return _readText.c_str();
}

void EditBoxImplLinux::setPlaceHolder(const char* text)
{
    const std::string t = text ? text : "";
    _labelPlaceHolder->setString(t);
    _field->setPlaceholder(t);
}

void EditBoxImplLinux::setContentSize(const Size& size)
{
    // Kept for touchArea and for placing the labels.
    _contentSize = size;
    const Rect rect = editBoxEditingRect(size);
    _field->setPosition(rect.origin);
    _field->setContentSize(rect.size);
    placeInactiveLabels();
    refreshInactiveText();
}

void EditBoxImplLinux::placeInactiveLabels()
{
    _label->setPosition(Vec2(kEditBoxPadding, _contentSize.height / 2));
    _labelPlaceHolder->setPosition(Vec2(kEditBoxPadding, _contentSize.height / 2));
}

void EditBoxImplLinux::setInactiveText(const char* text)
{
    const std::string read = text ? text : "";
    // Secure text becomes one dot per byte, so a two-byte character shows as two dots.
    _label->setString(_secure ? editBoxSecureText(read) : read);
    // Measured unclipped, then clipped to the room between the paddings.
    _label->setDimensions(0, 0);
    // For a 200-point box the room is 170: a label measuring 250 wide is fixed to 170 by its own
    // height, and a narrower one keeps its natural size.
    const float maxWidth = editBoxInactiveTextWidth(_editBox->getContentSize().width);
    const Size labelSize = _label->getContentSize();
    if (labelSize.width > maxWidth) _label->setDimensions(u32_from_double(maxWidth), u32_from_double(labelSize.height));
}

void EditBoxImplLinux::refreshInactiveText()
{
    // While editing, the field draws the text and the labels stay hidden.
    if (!_field || _field->isEditing()) return;
    const std::string text = getText();
    setInactiveText(text.c_str());
    _label->setVisible(!text.empty());
    _labelPlaceHolder->setVisible(text.empty());
}

// The labels are hidden first because open() can call onBegan and onEnded before it returns. If
// open fails or the editing has already ended again, the inactive text is shown once more.
void EditBoxImplLinux::openKeyboard()
{
    if (_field->isEditing()) return;
    _label->setVisible(false);
    _labelPlaceHolder->setVisible(false);
    if (!_field->open()) refreshInactiveText();
}

// Closing detaches the field, which reaches onEnded through the field's endEditing.
void EditBoxImplLinux::closeKeyboard() { _field->close(); }

void EditBoxImplLinux::onBegan()
{
    KeepAlive hold(_editBox);
    EditBox* box = _editBox;
    _label->setVisible(false);
    _labelPlaceHolder->setVisible(false);
    // The delegate is told before the script in each of the three handlers.
    if (_delegate) _delegate->editBoxEditingDidBegin(box);
    box->sendScriptEvent("began");
}

void EditBoxImplLinux::onChanged()
{
    KeepAlive hold(_editBox);
    EditBox* box = _editBox;
    // The delegate receives the read text, limited and cleaned, not the raw field text.
    if (_delegate) _delegate->editBoxTextChanged(box, std::string(getText()));
    box->sendScriptEvent("changed");
}

void EditBoxImplLinux::onEnded()
{
    KeepAlive hold(_editBox);
    EditBox* box = _editBox;
    // The inactive labels are back before anyone hears that editing ended.
    refreshInactiveText();
    // The delegate is read again after each call: the first may have replaced it.
    if (_delegate) _delegate->editBoxEditingDidEnd(box);
    // Every end of editing, whether by return, a touch outside or closeKeyboard, is also reported
    // as a return.
    if (box->getDelegate()) box->getDelegate()->editBoxReturn(box);
    box->sendScriptEvent("ended");
    box->sendScriptEvent("return");
}

} // namespace extension
} // namespace cocos2d
