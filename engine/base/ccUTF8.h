#pragma once
#include <sstream>
#include <string>
#include <vector>
#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

namespace StringUtils {

template <typename T>
std::string toString(T arg)
{
    std::stringstream ss;
    ss << arg;
    return ss.str();
}

// printf-style formatting into a std::string (no length limit).
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Strict conversions: malformed input (bad sequences, overlong forms, unpaired surrogates,
// code points beyond U+10FFFF) answers false and leaves the output empty.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8);

// Removes the trailing white space (isUnicodeSpace) of a UTF-16 text.
void trimUTF16Vector(std::vector<char16_t>& str);

bool isUnicodeSpace(char16_t ch);
bool isCJKUnicode(char16_t ch);

// Number of characters: every byte that is not a continuation byte (10xxxxxx) starts one.
long getCharacterCountInUTF8String(const std::string& utf8);

// Index of the last element that differs from c, or -1 (as unsigned) when there is none.
unsigned int getIndexOfLastNotChar16(const std::vector<char16_t>& str, char16_t c);

std::vector<char16_t> getChar16VectorFromUTF16String(const std::u16string& utf16);

} // namespace StringUtils

// Character count of at most max bytes of p (max < 0: up to the terminator).
long cc_utf8_strlen(const char* p, int max = -1);

NS_CC_END
