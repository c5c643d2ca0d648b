/*
 * Edits a one-line text held as code points, with the caret and anchor as indices into it and
 * every change of text going through insert or the deletes. All incoming text is normalized by
 * singleLineChars. An input method's composition is kept apart from _chars and only merged into a
 * copy by shownChars, until insert commits it or an empty composition clears it.
 */
#include "extensions/GUI/CCEditableText.h"

#include <algorithm>

#include "extensions/GUI/CCEditBoxText.h"

namespace cocos2d {
namespace extension {

std::u32string singleLineChars(const std::string& utf8)
{
    std::u32string out;
    char32_t prev = 0;
    for (char32_t c : editBoxDecodeUtf8(utf8)) {
        // "a\r\nb" becomes "a b": the '\r' gives the space and the '\n' after it is skipped.
        const bool crlf = c == '\n' && prev == '\r';  // one line break, one space
        prev = c;
        if (crlf) continue;
        if (c == '\n' || c == '\r' || c == '\t') {
            out.push_back(' ');
        } else if (c >= 0x20 && c != 0x7F) {
            out.push_back(c);
        }
    }
    return out;
}

void EditableText::setText(const std::string& utf8)
{
    _chars = singleLineChars(utf8);
    // Caret and anchor both go to the end, so nothing is selected.
    _caret = _anchor = _chars.size();
    _composition.clear();
    _compositionCursor = 0;
}

std::string EditableText::text() const { return editBoxEncodeUtf8(_chars); }

std::string EditableText::selectedText() const
{
    return editBoxEncodeUtf8(_chars.substr(selectionStart(), selectionEnd() - selectionStart()));
}

void EditableText::moveTo(size_t pos, bool extend)
{
    // Clamped to the text's length; the anchor stays only when extending.
    _caret = std::min(pos, _chars.size());
    if (!extend) _anchor = _caret;
}

void EditableText::moveLeft(bool extend)
{
    // Without shift, a selection collapses to its start.
    if (!extend && hasSelection()) return moveTo(selectionStart(), false);
    // At position 0 the caret stays put; with extend, the selection grows leftward.
    moveTo(_caret > 0 ? _caret - 1 : 0, extend);
}

void EditableText::moveRight(bool extend)
{
    if (!extend && hasSelection()) return moveTo(selectionEnd(), false);
    // moveTo's clamp keeps the caret at the end when it is already there.
    moveTo(_caret + 1, extend);
}

void EditableText::selectAll()
{
    _anchor = 0;
    _caret = _chars.size();
}

bool EditableText::insert(const std::string& utf8)
{
    const std::u32string add = singleLineChars(utf8);
    _composition.clear();
    _compositionCursor = 0;
    // False only when there is nothing to add and nothing to delete; the composition has been
    // cleared even then.
    if (add.empty() && !hasSelection()) return false;
    const size_t start = selectionStart();
    _chars.replace(start, selectionEnd() - start, add);
    // For example, "hello" with 1..3 selected and "XY" inserted gives "hXYlo" with the caret at 3.
    _caret = _anchor = start + add.size();
    return true;
}

bool EditableText::deleteBackward()
{
    // A selection is deleted as an empty replacement.
    if (hasSelection()) return insert("");
    if (_caret == 0) return false;
    _chars.erase(_caret - 1, 1);
    _caret = _anchor = _caret - 1;
    return true;
}

bool EditableText::deleteForward()
{
    if (hasSelection()) return insert("");
    if (_caret >= _chars.size()) return false;
    // The caret keeps its index, and the anchor already equals it.
    _chars.erase(_caret, 1);
    return true;
}

void EditableText::setComposition(const std::string& utf8, int cursor)
{
    _composition = singleLineChars(utf8);
    // A negative cursor puts the IME caret at the composition's end; others are clamped to its
    // length.
    _compositionCursor = cursor < 0 ? _composition.size() : std::min(size_t(cursor), _composition.size());
}

std::u32string EditableText::shownChars() const
{
    if (_composition.empty()) return _chars;
    std::u32string shown = _chars;
    const size_t start = selectionStart();
    // Only the copy changes; the selection in _chars stays until the composition is committed.
    shown.replace(start, selectionEnd() - start, _composition);
    return shown;
}

size_t EditableText::shownCaret() const
{
    if (_composition.empty()) return _caret;
    // With "ab", the caret at 1 and composition "xyz" at cursor 2, the shown text is "axyzb" with
    // the caret at 3.
    return selectionStart() + _compositionCursor;
}

} // namespace extension
} // namespace cocos2d
