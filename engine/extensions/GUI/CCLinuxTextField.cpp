/*
 * Implements a one-line field drawn by the engine. Inside a clipping node, a _content node shifted
 * by the scroll holds the selection highlight, the placeholder, the text label and the
 * caret/underline marks. open attaches it as the IME delegate; didAttachWithIME starts editing and
 * calls onBegan. Typed text, edit keys and compositions then change _state and, on a real change,
 * call changed and onChanged. Detaching, by close, return or a touch outside, ends the editing and
 * calls onEnded. refresh rebuilds the whole drawing from _state, using advances measured once per
 * character pair.
 */
#include "extensions/GUI/CCLinuxTextField.h"

#include <algorithm>
#include <cmath>

#include "2d/CCClippingNode.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCIMEDispatcher.h"
#include "base/CCTouch.h"
#include "extensions/GUI/CCEditBoxText.h"
#include "platform/CCClipboard.h"
#include "platform/CCGLView.h"

namespace cocos2d {
namespace extension {

namespace {
// Ahead of every scene-graph listener: a touch elsewhere must end the editing before it reaches
// whatever it lands on.
const int kTouchPriority = -1000;
// The caret shows for the first half of each period.
const float kBlinkPeriod = 1.0f;
const Color4F kSelectionColour(0.25f, 0.5f, 1.0f, 0.45f);

// Does nothing without a GL view.
void setKeyboardOpen(bool open)
{
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setIMEKeyboardState(open);
}
} // namespace

LinuxTextField::LinuxTextField()
: _editing(false), _secure(false), _scrollX(0), _blinkTime(0), _offsetsDirty(true), _dragging(false),
  _clip(nullptr), _stencil(nullptr), _content(nullptr), _selection(nullptr), _textLabel(nullptr),
  _placeholderLabel(nullptr), _marks(nullptr), _measure(nullptr), _touchListener(nullptr)
{
}

// The listener was retained in initWithSize and is released here. _measure is retained because it
// is never added to the tree.
LinuxTextField::~LinuxTextField()
{
    if (_editing) {
        // Destroyed while it had the keyboard: nothing is told, but the keyboard goes.
        _editing = false;
        IMEDelegate::detachWithIME();
        // The keyboard stays open if another delegate holds the IME.
        if (!IMEDispatcher::sharedDispatcher()->isAnyDelegateAttachedWithIME()) setKeyboardOpen(false);
    }
    if (_touchListener) {
        if (_eventDispatcher) _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
    }
    CC_SAFE_RELEASE(_measure);
}

LinuxTextField* LinuxTextField::create(const Size& size)
{
    // Follows the engine's create pattern: autoreleased on success, deleted on failure.
    auto* f = new LinuxTextField();
    if (f->initWithSize(size)) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

bool LinuxTextField::initWithSize(const Size& size)
{
    // The z-orders put the highlight under the text and the caret and underline above it.
    if (!Node::init()) return false;
    _stencil = DrawNode::create();
    _clip = ClippingNode::create(_stencil);
    addChild(_clip);
    _content = Node::create();
    _clip->addChild(_content);
    _selection = DrawNode::create();
    _content->addChild(_selection, 0);
    _placeholderLabel = Label::create();
    _placeholderLabel->setAnchorPoint(Vec2(0, 0.5f));
    _placeholderLabel->setColor(Color3B::GRAY);
    _content->addChild(_placeholderLabel, 1);
    _textLabel = Label::create();
    _textLabel->setAnchorPoint(Vec2(0, 0.5f));
    _content->addChild(_textLabel, 2);
    _marks = DrawNode::create();
    _content->addChild(_marks, 3);
    _measure = Label::create();
    _measure->retain();

    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    // A touch the field claims goes no further.
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    // Ending or cancelling a touch stops any drag selection.
    _touchListener->onTouchEnded = [this](Touch*, Event*) { _dragging = false; };
    _touchListener->onTouchCancelled = [this](Touch*, Event*) { _dragging = false; };

    setContentSize(size);
    return true;
}

void LinuxTextField::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    // Before initWithSize builds the children, only the node's size is set.
    if (!_stencil) return;
    _stencil->clear();
    // The stencil is the field's rect, so text scrolled outside it is clipped.
    Vec2 corners[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height)};
    _stencil->drawPolygon(corners, 4, Color4F::WHITE, 0, Color4F::WHITE);
    _textLabel->setPosition(Vec2(0, size.height / 2));
    _placeholderLabel->setPosition(Vec2(0, size.height / 2));
    refresh();
}

void LinuxTextField::setFont(const std::string& name, float size)
{
    for (Label* l : {_textLabel, _measure}) {
        l->setSystemFontName(name);
        l->setSystemFontSize(size);
    }
    // Advances depend on the font, so cached widths are thrown away.
    _advances.clear();
    _offsetsDirty = true;
    refresh();
}

void LinuxTextField::setFontColor(const Color3B& color)
{
    _textLabel->setColor(color);
    refresh();
}

void LinuxTextField::setPlaceholder(const std::string& text)
{
    _placeholderLabel->setString(text);
    refresh();
}

void LinuxTextField::setPlaceholderFont(const std::string& name, float size)
{
    _placeholderLabel->setSystemFontName(name);
    _placeholderLabel->setSystemFontSize(size);
}

void LinuxTextField::setPlaceholderColor(const Color3B& color) { _placeholderLabel->setColor(color); }

void LinuxTextField::setSecure(bool secure)
{
    _secure = secure;
    // Secure shows dots, which have their own widths.
    _offsetsDirty = true;
    refresh();
}

void LinuxTextField::setText(const std::string& text)
{
    // The caret goes to the end, and any composition is dropped.
    _state.setText(text);
    _offsetsDirty = true;
    refresh();
}

bool LinuxTextField::open()
{
    if (_editing) return true;
    // Attaching runs didAttachWithIME, which sets _editing and calls onBegan; that callback may
    // close the field again, so the answer is _editing.
    if (!attachWithIME()) return false;
    // The notice of the beginning may already have ended the editing again.
    if (_editing) setKeyboardOpen(true);
    return _editing;
}

void LinuxTextField::close()
{
    if (!_editing) return;
    // Detaching runs didDetachWithIME, which ends the editing.
    detachWithIME();
    if (!IMEDispatcher::sharedDispatcher()->isAnyDelegateAttachedWithIME()) setKeyboardOpen(false);
}

void LinuxTextField::didAttachWithIME()
{
    _editing = true;
    _dragging = false;
    _blinkTime = 0;
    // Each editing session starts with the caret at the end and nothing selected.
    _state.moveEnd(false);
    setVisible(true);
    // update drives the caret's blink while editing.
    scheduleUpdate();
    refresh();
    if (onBegan) onBegan();
}

void LinuxTextField::didDetachWithIME() { endEditing(); }

void LinuxTextField::endEditing()
{
    if (!_editing) return;
    _editing = false;
    _dragging = false;
    // An unfinished composition is thrown away, not committed.
    _state.setComposition("", 0);
    _state.moveEnd(false);
    unscheduleUpdate();
    // Hidden when not editing; the box's labels show the text instead.
    setVisible(false);
    refresh();
    if (onEnded) onEnded();
}

void LinuxTextField::onEnter()
{
    Node::onEnter();
    // Listening only while on stage; added with a fixed priority so it runs ahead of the scene
    // graph.
    if (_eventDispatcher && _touchListener) _eventDispatcher->addEventListenerWithFixedPriority(_touchListener, kTouchPriority);
}

void LinuxTextField::onExit()
{
    if (_eventDispatcher && _touchListener) _eventDispatcher->removeEventListener(_touchListener);
    // A field that left the stage no longer takes the keyboard.
    close();
    Node::onExit();
}

void LinuxTextField::update(float dt)
{
    const bool shown = isCaretShown();
    // Redraws only when the caret flips: 0.45 plus 0.1 gives 0.55 and hides it.
    _blinkTime = std::fmod(_blinkTime + dt, kBlinkPeriod);
    if (shown != isCaretShown()) refresh();
}

bool LinuxTextField::isCaretShown() const { return _editing && _blinkTime < kBlinkPeriod / 2; }

std::string LinuxTextField::filtered(const std::string& text) const
{
    std::u32string chars = singleLineChars(text);
    // The filter runs after normalization and keeps only the characters it accepts.
    if (_filter) chars.erase(std::remove_if(chars.begin(), chars.end(), [this](char32_t c) { return !_filter(c); }), chars.end());
    return editBoxEncodeUtf8(chars);
}

void LinuxTextField::commit(const std::string& text)
{
    const bool wasComposing = _state.isComposing();
    // Committing an empty text changes nothing but still clears the composition, which then has to
    // be erased from the screen.
    if (_state.insert(filtered(text))) changed();
    else if (wasComposing) refresh();
}

void LinuxTextField::changed()
{
    // The caret shows at once after an edit.
    _blinkTime = 0;
    _offsetsDirty = true;
    refresh();
    if (onChanged) onChanged();
}

void LinuxTextField::insertText(const char* text, size_t len)
{
    if (!_editing) return;
    const std::string all(text, len);
    // A line break is the return key: what comes before it is typed, then the editing ends.
    const size_t br = all.find('\n');
    if (br == std::string::npos) return commit(all);
    if (br > 0) commit(all.substr(0, br));
    // "ab\ncd" types "ab", drops "cd" and ends the editing, unless onChanged already closed it.
    if (_editing) close();
}

void LinuxTextField::deleteBackward()
{
    if (_editing && _state.deleteBackward()) changed();
}

const std::string& LinuxTextField::getContentText()
{
    // Kept in a member so a reference can be returned.
    _contentText = _state.text();
    return _contentText;
}

void LinuxTextField::setCompositionText(const std::string& text, int cursor)
{
    if (!_editing) return;
    _state.setComposition(text, cursor);
    _blinkTime = 0;
    _offsetsDirty = true;
    refresh();
}

bool LinuxTextField::handleEditKey(IMEEditKey key, bool shift)
{
    if (!_editing) return false;
    // While the input method composes, the keys are its own.
    if (_state.isComposing()) return true;
    bool edited = false;
    switch (key) {
    case IMEEditKey::BACKSPACE: edited = _state.deleteBackward(); break;
    case IMEEditKey::DELETE_FORWARD: edited = _state.deleteForward(); break;
    case IMEEditKey::LEFT: _state.moveLeft(shift); break;
    case IMEEditKey::RIGHT: _state.moveRight(shift); break;
    case IMEEditKey::HOME: _state.moveHome(shift); break;
    case IMEEditKey::END: _state.moveEnd(shift); break;
    case IMEEditKey::SELECT_ALL: _state.selectAll(); break;
    // Ends the editing and returns without a redraw, since endEditing has redrawn.
    case IMEEditKey::RETURN: close(); return true;
    case IMEEditKey::COPY:
        // Copy and cut do nothing in a secure field, so a password never reaches the clipboard.
        if (!_secure && _state.hasSelection()) setClipboardText(_state.selectedText());
        break;
    case IMEEditKey::CUT:
        if (!_secure && _state.hasSelection()) {
            setClipboardText(_state.selectedText());
            // With a selection, this deletes just the selection.
            edited = _state.deleteBackward();
        }
        break;
    case IMEEditKey::PASTE: {
        // Pasted text passes the same normalization and filter as typed text; nothing happens if
        // none of it survives.
        const std::string pasted = filtered(getClipboardText());
        if (!pasted.empty()) edited = _state.insert(pasted);
        break;
    }
    }
    if (edited) {
        changed();
    } else {
        // Moving the caret restarts the blink and redraws.
        _blinkTime = 0;
        refresh();
    }
    // Every key is answered true while editing, whether it changed anything or not.
    return true;
}

std::u32string LinuxTextField::displayChars() const
{
    std::u32string shown = _state.shownChars();
    // One dot per character here, unlike the per-byte dots of the inactive label.
    if (_secure) shown.assign(shown.size(), U'\u25CF');
    return shown;
}

float LinuxTextField::advance(char32_t prev, char32_t c)
{
    // prev fills the high 32 bits and c the low; prev 0 means the start of the text.
    const uint64_t key = (uint64_t(prev) << 32) | c;
    auto it = _advances.find(key);
    if (it != _advances.end()) return it->second;
    // A label drops trailing spaces from its width: each measure ends with a bar, which is taken
    // off again. The width after `prev c` less the width after `prev` is c's advance plus the
    // kerning between the two.
    auto widthOf = [this](const std::u32string& chars) {
        _measure->setString(editBoxEncodeUtf8(chars) + "|");
        return _measure->getContentSize().width;
    };
    const std::u32string before = prev ? std::u32string(1, prev) : std::u32string();
    // Clamped at zero so positions never go back.
    const float a = std::max(0.0f, widthOf(before + c) - widthOf(before));
    _advances.emplace(key, a);
    return a;
}

float LinuxTextField::positionX(size_t index)
{
    const std::u32string shown = displayChars();
    // Recomputed after any change that alters the shown characters or their widths.
    if (_offsetsDirty || shown != _offsetsText) {
        // Each position's x is the sum of the advances before it: one short measure per pair of
        // characters, however long the text.
        _offsetsText = shown;
        _offsets.assign(shown.size() + 1, 0);
        for (size_t i = 1; i <= shown.size(); ++i)
            _offsets[i] = _offsets[i - 1] + advance(i > 1 ? shown[i - 2] : 0, shown[i - 1]);
        _offsetsDirty = false;
    }
    // Indices past the end map to the end.
    return _offsets.empty() ? 0 : _offsets[std::min(index, _offsets.size() - 1)];
}

float LinuxTextField::caretX() { return positionX(_state.shownCaret()) - _scrollX; }

size_t LinuxTextField::indexAt(float x)
{
    // Field x plus the scroll gives x in _content.
    const float content = x + _scrollX;
    // Brings _offsets up to date for the shown text.
    positionX(0);
    size_t best = 0;
    // Picks the nearest boundary; on a tie the strict comparison keeps the lower index.
    for (size_t i = 1; i < _offsets.size(); ++i)
        if (std::fabs(_offsets[i] - content) < std::fabs(_offsets[best] - content)) best = i;
    // Positions count characters of the text itself; a composition is never touched into.
    return std::min(best, _state.length());
}

bool LinuxTextField::onTouchBegan(Touch* touch, Event*)
{
    if (!_editing) return false;
    const Vec2 p = convertTouchToNodeSpace(touch);
    // Without touchArea, only the field's own rect counts.
    const Rect area = touchArea ? touchArea() : Rect(0, 0, _contentSize.width, _contentSize.height);
    if (!area.containsPoint(p)) {
        // Not claimed, so the touch goes on to whatever it landed on.
        close();
        return false;
    }
    // Claimed, but the caret does not move while the IME composes.
    if (_state.isComposing()) return true;
    _state.moveTo(indexAt(p.x), false);
    _dragging = true;
    _blinkTime = 0;
    refresh();
    return true;
}

void LinuxTextField::onTouchMoved(Touch* touch, Event*)
{
    if (!_editing || !_dragging) return;
    // extend keeps the anchor at the touch-down point, so dragging selects.
    _state.moveTo(indexAt(convertTouchToNodeSpace(touch).x), true);
    _blinkTime = 0;
    refresh();
}

void LinuxTextField::refresh()
{
    // Does nothing before initWithSize has made the labels.
    if (!_textLabel) return;
    const std::u32string shown = displayChars();
    _placeholderLabel->setVisible(shown.empty());

    // Scroll so that the caret stays inside the field, and no further than the text needs.
    const float width = _contentSize.width;
    const float caret = positionX(_state.shownCaret());
    const float total = positionX(shown.size());
    const float room = std::max(0.0f, width - 2);
    // Width 100 gives room 98. With the caret at 150 and the scroll at 0, the scroll becomes 52; a
    // total of 200 caps it at 102, so it stays 52. A text shorter than the room scrolls to 0.
    _scrollX = std::min(_scrollX, caret);
    _scrollX = std::max(_scrollX, caret - room);
    _scrollX = std::max(0.0f, std::min(_scrollX, std::max(0.0f, total - room)));
    _content->setPosition(Vec2(-_scrollX, 0));

    // Only the characters that show (whole or in part) go into the label, so that a text of any
    // length draws: a label's texture has a largest size.
    size_t first = 0, last = shown.size();
    while (first < shown.size() && _offsets[first + 1] <= _scrollX) ++first;
    while (last > first && _offsets[last - 1] >= _scrollX + width) --last;
    _textLabel->setString(editBoxEncodeUtf8(shown.substr(first, last - first)));
    // The label starts at the first visible character's offset within _content.
    _textLabel->setPositionX(_offsets[first]);
    _textLabel->setVisible(last > first);

    const float lineHeight = std::max(1.0f, _textLabel->getLineHeight());
    const float mid = _contentSize.height / 2;
    const float bottom = mid - lineHeight / 2, top = mid + lineHeight / 2;
    _selection->clear();
    // No highlight is drawn while composing.
    if (_editing && _state.hasSelection() && !_state.isComposing()) {
        const float x0 = positionX(_state.selectionStart()), x1 = positionX(_state.selectionEnd());
        Vec2 r[4] = {Vec2(x0, bottom), Vec2(x1, bottom), Vec2(x1, top), Vec2(x0, top)};
        _selection->drawPolygon(r, 4, kSelectionColour, 0, kSelectionColour);
    }
    _marks->clear();
    const Color3B& c = _textLabel->getColor();
    // Marks use the text's colour, fully opaque.
    const Color4F ink(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
    if (_state.isComposing()) {
        const float x0 = positionX(_state.selectionStart());
        const float x1 = positionX(_state.selectionStart() + _state.composition().size());
        // The underline runs the composition's length from the selection's start, one point above
        // the line's bottom.
        _marks->drawSegment(Vec2(x0, bottom + 1), Vec2(x1, bottom + 1), 0.75f, ink);
    }
    if (isCaretShown()) _marks->drawSegment(Vec2(caret + 0.5f, bottom), Vec2(caret + 0.5f, top), 0.75f, ink);
    // Only on a running node, where world coordinates mean something.
    if (_editing && isRunning()) {
        // The input method's candidates go below the caret's line.
        if (GLView* view = Director::getInstance()->getOpenGLView()) {
            const Vec2 a = _content->convertToWorldSpace(Vec2(caret, bottom));
            const Vec2 b = _content->convertToWorldSpace(Vec2(caret + 1, top));
            view->setIMEInputRect(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
        }
    }
}

} // namespace extension
} // namespace cocos2d
