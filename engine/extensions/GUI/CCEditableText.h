#pragma once
// The text of a one-line text field while it is edited: the characters, the caret, the selection
// and the input method's composition, with the edits a keyboard and a mouse make. Positions count
// characters (code points) from the start, 0 to length().
#include <cstddef>
#include <string>

namespace cocos2d {
namespace extension {

class EditableText {
public:
    // Replaces the whole text; the caret goes to its end, selection and composition go away.
    void setText(const std::string& utf8);
    std::string text() const;
    const std::u32string& chars() const { return _chars; }
    size_t length() const { return _chars.size(); }

    size_t caret() const { return _caret; }
    // The other end of the selection (equal to the caret when nothing is selected).
    size_t anchor() const { return _anchor; }
    bool hasSelection() const { return _caret != _anchor; }
    size_t selectionStart() const { return _caret < _anchor ? _caret : _anchor; }
    size_t selectionEnd() const { return _caret < _anchor ? _anchor : _caret; }
    std::string selectedText() const;

    // Moves the caret to `pos` (clamped); `extend` keeps the anchor, so the selection grows.
    void moveTo(size_t pos, bool extend);
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void moveHome(bool extend) { moveTo(0, extend); }
    void moveEnd(bool extend) { moveTo(_chars.size(), extend); }
    void selectAll();

    // Replaces the selection (or inserts at the caret) with the text; bytes that are not UTF-8 are
    // dropped, line breaks and tabs become spaces, other control characters are dropped. Ends any
    // composition. Answers whether the text changed.
    bool insert(const std::string& utf8);
    // Deletes the selection, else the character before (backspace) or after (delete) the caret.
    bool deleteBackward();
    bool deleteForward();

    // The input method's text being composed, shown at the caret (or in place of the selection)
    // until it is committed with insert() or cleared with an empty text. `cursor` is the input
    // method's caret within it, in characters.
    void setComposition(const std::string& utf8, int cursor);
    const std::u32string& composition() const { return _composition; }
    bool isComposing() const { return !_composition.empty(); }
    size_t compositionCursor() const { return _compositionCursor; }
    // The text as shown: the composition put in at the selection's start, replacing the selection.
    std::u32string shownChars() const;
    // Where the caret is drawn within shownChars().
    size_t shownCaret() const;

private:
    std::u32string _chars;
    size_t _caret = 0;
    size_t _anchor = 0;
    std::u32string _composition;
    size_t _compositionCursor = 0;
};

// The characters of a UTF-8 text that a one-line field takes: invalid bytes dropped, line breaks
// and tabs turned into spaces, other control characters dropped.
std::u32string singleLineChars(const std::string& utf8);

} // namespace extension
} // namespace cocos2d
