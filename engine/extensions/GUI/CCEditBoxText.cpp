/*
 * Holds the geometry of the edit box's text and the UTF-8 conversions behind its text rules.
 * editBoxReadText decodes to code points, drops U+FFFC, counts UTF-16 units against the limit and
 * encodes the kept characters again. Decoding drops invalid input one byte at a time; encoding
 * takes the code points as given.
 */
#include "extensions/GUI/CCEditBoxText.h"

namespace cocos2d {
namespace extension {

Rect editBoxEditingRect(const Size& boxSize)
{
    // The origin is at the bottom (y up), so the top inset comes from the height alone. For
    // example, a 200×60 box gives Rect(15, 0, 170, 45).
    return Rect(kEditBoxPadding, 0, boxSize.width - 2 * kEditBoxPadding, boxSize.height - kEditBoxPadding);
}

// A 200-point box leaves 170.
float editBoxInactiveTextWidth(float boxWidth) { return boxWidth - 2 * kEditBoxPadding; }

std::u32string editBoxDecodeUtf8(const std::string& text)
{
    std::u32string out;
    // The byte count bounds the number of code points.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        int len = 0;
        char32_t cp = 0, min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            // The mask keeps the lead byte's payload bits. min is the smallest value that needs
            // this length, used below to refuse overlong forms.
            len = 2, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4, cp = b & 0x07, min = 0x10000;
        } else {
            ++i;  // a stray continuation byte or an invalid lead byte
            continue;
        }
        // In a truncated sequence only the lead byte is dropped; the continuation bytes after it
        // are then dropped one by one as strays.
        if (i + size_t(len) > n) {
            ++i;
            continue;
        }
        bool ok = true;
        // A bad continuation byte drops only the lead, so that byte is looked at again as a
        // possible lead.
        for (int k = 1; k < len; ++k) {
            if ((s[i + size_t(k)] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + size_t(k)] & 0x3F);
        }
        // Overlong forms, surrogate halves and values past U+10FFFF are no characters.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // For example, C0 80 decodes to 0, below min 0x80: C0 is dropped, then 80 is dropped
            // as a stray.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

// No checks are made: each value is encoded by its range alone, the top branch taking everything
// from 0x10000 up.
std::string editBoxEncodeUtf8(const std::u32string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            // For example, U+00E9 becomes C3 A9.
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string editBoxReadText(const std::string& text, int maxLength)
{
    const std::u32string chars = editBoxDecodeUtf8(text);
    // -1 turns into 4294967295, so there is no cut, and 0 keeps nothing.
    const unsigned long limit = static_cast<unsigned int>(maxLength);
    std::u32string kept;
    kept.reserve(chars.size());
    unsigned long units = 0;
    for (char32_t c : chars) {
        if (c == 0xFFFC) continue;
        // Characters outside the Basic Multilingual Plane take two UTF-16 units. With a limit of
        // 3, "ab😀c" keeps "ab": the emoji would need units 3 and 4.
        const unsigned long width = c >= 0x10000 ? 2 : 1;
        // A character that would run past the limit ends the text, even when it is the second
        // half of a pair that only half fits.
        if (units + width > limit) break;
        units += width;
        kept.push_back(c);
    }
    return editBoxEncodeUtf8(kept);
}

std::string editBoxSecureText(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 3);
    // Each dot is three bytes in UTF-8, which is why three bytes are reserved per input byte.
    for (size_t i = 0; i < text.size(); ++i) out += "\u25CF";
    return out;
}

} // namespace extension
} // namespace cocos2d
