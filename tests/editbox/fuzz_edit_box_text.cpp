// Random bytes as typed, pasted or composed text of an edit box. The first byte is the maximum
// length (a signed byte, so negative limits come too); the text is read with the box's rules and,
// split at every 0x01 byte, fed to the field's editing model as a sequence of edits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "extensions/GUI/CCEditBoxText.h"
#include "extensions/GUI/CCEditableText.h"

using namespace cocos2d::extension;

namespace {
size_t utf16Length(const std::u32string& chars)
{
    size_t n = 0;
    for (char32_t c : chars) n += c >= 0x10000 ? 2 : 1;
    return n;
}

// Valid UTF-8 decodes and encodes back to itself.
bool isUtf8(const std::string& s) { return editBoxEncodeUtf8(editBoxDecodeUtf8(s)) == s; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const int maxLength = static_cast<int8_t>(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string read = editBoxReadText(text, maxLength);
    if (!isUtf8(read)) __builtin_trap();
    const std::u32string chars = editBoxDecodeUtf8(read);
    for (char32_t c : chars)
        if (c == 0xFFFC) __builtin_trap();
    if (maxLength >= 0 && utf16Length(chars) > size_t(maxLength)) __builtin_trap();
    // Reading again changes nothing.
    if (editBoxReadText(read, maxLength) != read) __builtin_trap();
    if (editBoxSecureText(read).size() != read.size() * 3) __builtin_trap();

    EditableText edit;
    size_t start = 0;
    unsigned step = 0;
    while (start <= text.size()) {
        size_t end = text.find('\x01', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        const unsigned op = piece.empty() ? step : static_cast<unsigned char>(piece[0]);
        switch (op % 11) {
        case 0: edit.insert(piece); break;
        case 1: edit.setComposition(piece, static_cast<int>(piece.size()) - 2); break;
        case 2: edit.deleteBackward(); break;
        case 3: edit.deleteForward(); break;
        case 4: edit.moveLeft(piece.size() % 2 == 1); break;
        case 5: edit.moveRight(piece.size() % 2 == 1); break;
        case 6: edit.moveTo(piece.size(), piece.size() % 3 == 0); break;
        case 7: edit.selectAll(); break;
        case 8: edit.setText(piece); break;
        case 9: edit.insert(edit.selectedText()); break;
        default: edit.moveHome(true); break;
        }
        if (edit.caret() > edit.length() || edit.anchor() > edit.length()) __builtin_trap();
        if (edit.shownCaret() > edit.shownChars().size()) __builtin_trap();
        if (editBoxDecodeUtf8(edit.text()) != edit.chars()) __builtin_trap();
        for (char32_t c : edit.chars())
            if (c < 0x20 || c == 0x7F) __builtin_trap();
        ++step;
        start = end + 1;
    }
    return 0;
}
