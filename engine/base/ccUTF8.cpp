/*
 * Converts text between UTF-8 and UTF-16 with strict checks, formats printf-style strings into
 * std::string, classifies and trims UTF-16 characters, and counts UTF-8 characters by their lead
 * bytes. Both converters build into a local string and swap it into the caller's only after the
 * whole input has passed, so on failure the caller's string is left as it was.
 */
#include "base/ccUTF8.h"
#include <cstdarg>
#include <cstdio>

NS_CC_BEGIN

namespace StringUtils {

std::string format(const char* fmt, ...)
{
    if (!fmt)
        return std::string();
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The first vsnprintf uses up its argument list, so it measures with a copy and the real write
    // below still gets an untouched args.
    va_copy(copy, args);
    const int needed = vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    // A result of zero or a negative result (a formatting error) leaves the string empty.
    if (needed > 0)
    {
        // The extra byte holds the terminator that vsnprintf writes; the second resize drops it,
        // so size() equals the formatted length.
        out.resize(static_cast<size_t>(needed) + 1);
        vsnprintf(&out[0], out.size(), fmt, args);
        out.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    return out;
}

bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16)
{
    std::u16string out;
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char b0 = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t len;
        char32_t minimum;
        // The lead byte fixes the sequence length and the smallest code point that length may
        // carry; a stray continuation byte (10xxxxxx) or a lead above 11110xxx fails.
        if (b0 < 0x80) { cp = b0; len = 1; minimum = 0; }
        else if ((b0 & 0xE0) == 0xC0) { cp = b0 & 0x1F; len = 2; minimum = 0x80; }
        else if ((b0 & 0xF0) == 0xE0) { cp = b0 & 0x0F; len = 3; minimum = 0x800; }
        else if ((b0 & 0xF8) == 0xF0) { cp = b0 & 0x07; len = 4; minimum = 0x10000; }
        else
            return false;
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k)
        {
            const unsigned char b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC builds 0x02, then 0x82, then 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        // Rejects overlong forms (C0 80 decodes to 0, below its minimum 0x80), values past
        // U+10FFFF and encoded surrogate halves.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp >= 0x10000)
        {
            // Supplementary code points become a surrogate pair: U+1F600 leaves 0xF600, giving
            // 0xD83D and then 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    outUtf16.swap(out);
    return true;
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8)
{
    std::string out;
    // Three bytes per unit is the most any unit needs, since a four-byte character takes two
    // units.
    out.reserve(utf16.size() * 3);
    const size_t n = utf16.size();
    for (size_t i = 0; i < n; ++i)
    {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF)
        {
            // A high surrogate must be followed at once by a low one, and i then skips the pair; a
            // lone low surrogate fails at the next branch.
            if (i + 1 >= n || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF)
                return false;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        else if (cp >= 0xDC00 && cp <= 0xDFFF)
        {
            return false;
        }
        if (cp < 0x80)
        {
            out.push_back(static_cast<char>(cp));
        }
        else if (cp < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else if (cp < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    outUtf8.swap(out);
    return true;
}

bool isUnicodeSpace(char16_t ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 ||
           ch == 0x1680 || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 ||
           ch == 0x202F || ch == 0x205F || ch == 0x3000;
}

bool isCJKUnicode(char16_t ch)
{
    return (ch >= 0x4E00 && ch <= 0x9FBF)    // unified ideographs
        || (ch >= 0x2E80 && ch <= 0x2FDF)    // radicals supplement, Kangxi radicals
        || (ch >= 0x2FF0 && ch <= 0x30FF)    // description characters, symbols and punctuation, kana
        || (ch >= 0x3100 && ch <= 0x31BF)    // bopomofo, Hangul compatibility jamo, kanbun
        || (ch >= 0xAC00 && ch <= 0xD7AF)    // Hangul syllables
        || (ch >= 0xF900 && ch <= 0xFAFF)    // compatibility ideographs
        || (ch >= 0xFE30 && ch <= 0xFE4F)    // compatibility forms
        || (ch >= 0x31C0 && ch <= 0x4DFF);   // strokes, katakana extensions, enclosed, extension A
}

unsigned int getIndexOfLastNotChar16(const std::vector<char16_t>& str, char16_t c)
{
    int len = static_cast<int>(str.size());
    // When the vector is empty or every element equals c, the loop ends with i at -1, and the cast
    // turns that into the largest unsigned value. For example, {'a', ' ', ' '} with a space gives
    // 0.
    int i = len - 1;
    for (; i >= 0; --i)
        if (str[static_cast<size_t>(i)] != c)
            return static_cast<unsigned int>(i);
    return static_cast<unsigned int>(i);
}

void trimUTF16Vector(std::vector<char16_t>& str)
{
    size_t len = str.size();
    // Only the tail is trimmed; leading white space stays.
    while (len > 0 && isUnicodeSpace(str[len - 1]))
        --len;
    str.resize(len);
}

long getCharacterCountInUTF8String(const std::string& utf8)
{
    return cc_utf8_strlen(utf8.c_str(), static_cast<int>(utf8.size()));
}

std::vector<char16_t> getChar16VectorFromUTF16String(const std::u16string& utf16)
{
    return std::vector<char16_t>(utf16.begin(), utf16.end());
}

} // namespace StringUtils

long cc_utf8_strlen(const char* p, int max)
{
    if (!p)
        return 0;
    long count = 0;
    // With max below zero the scan stops at the terminator; otherwise it reads exactly max bytes,
    // past any embedded NUL. C3 A9 counts once, since A9 is a continuation byte.
    for (int i = 0; max < 0 ? p[i] != '\0' : i < max; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80)
            ++count;
    return count;
}

NS_CC_END
