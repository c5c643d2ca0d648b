/*
 * Tests the StringUtils helpers for UTF-8 and UTF-16 conversion, character classes, character
 * counts, trimming and formatting, using tables of inputs and expected results. Conversions must
 * round-trip valid text, reject malformed input in either direction, and leave the output
 * untouched when they fail.
 */
#include <gtest/gtest.h>
#include "base/ccUTF8.h"

using namespace cocos2d;

TEST(StringUtils, Utf8Utf16RoundTrip)
{
    // The samples cover empty text, ASCII, multibyte and four-byte sequences, and a leading
    // byte-order mark that must survive the round trip rather than be stripped.
    const std::string samples[] = {"", "abc", "\xE4\xB8\xAD\xE6\x96\x87", "\xC3\xA9t\xC3\xA9",
                                   "\xF0\x9F\x98\x80 smile", "\xEF\xBB\xBFwith bom"};
    for (const auto& s : samples)
    {
        std::u16string u16;
        ASSERT_TRUE(StringUtils::UTF8ToUTF16(s, u16)) << s;
        std::string back;
        ASSERT_TRUE(StringUtils::UTF16ToUTF8(u16, back));
        EXPECT_EQ(back, s);
    }
    std::u16string u16;
    ASSERT_TRUE(StringUtils::UTF8ToUTF16("\xF0\x9F\x98\x80", u16));
    EXPECT_EQ(u16, std::u16string(u"\xD83D\xDE00")); // surrogate pair
    ASSERT_TRUE(StringUtils::UTF8ToUTF16("\xE4\xB8\xAD", u16));
    EXPECT_EQ(u16, std::u16string(u"\x4E2D"));
}

TEST(StringUtils, MalformedInputIsRejected)
{
    const std::string bad8[] = {"\x80", "\xC3", "\xC0\xAF" /* overlong */, "\xED\xA0\x80" /* surrogate */,
                                "\xF4\x90\x80\x80" /* beyond U+10FFFF */, "ok\xE4\xB8", "\xFF"};
    for (const auto& s : bad8)
    {
        // out is preset, so the check can tell whether a failed call wrote to it.
        std::u16string out = u"keep";
        EXPECT_FALSE(StringUtils::UTF8ToUTF16(s, out));
        EXPECT_EQ(out, u"keep"); // output untouched on failure
    }
    // Lone surrogate units, alone or between other units, have no UTF-8 form.
    const std::u16string bad16[] = {std::u16string(1, char16_t(0xD800)), std::u16string(1, char16_t(0xDC00)),
                                    std::u16string(u"a") + char16_t(0xD800) + u"b"};
    for (const auto& s : bad16)
    {
        std::string out;
        EXPECT_FALSE(StringUtils::UTF16ToUTF8(s, out));
    }
}

TEST(StringUtils, CharacterClassesAndCounts)
{
    struct Case
    {
        char16_t ch;
        bool space;
        bool cjk;
    };
    // Values just inside and just outside several range ends are listed side by side, so a range
    // end that moves by one flips an expectation.
    const Case cases[] = {
        {u' ', true, false},    {u'\t', true, false},   {0x000D, true, false}, {0x0085, true, false},
        {0x00A0, true, false},  {0x200A, true, false},  {0x200B, false, false}, {0x3000, true, true},
        {u'a', false, false},   {0x4E00, false, true},  {0x9FBF, false, true}, {0x9FC0, false, false},
        {0x2E7F, false, false}, {0x2E80, false, true},  {0x2FE0, false, false}, {0x30FF, false, true},
        {0x3100, false, true},  {0x31BF, false, true},  {0x31C0, false, true}, {0x4DFF, false, true},
        {0xAC00, false, true},  {0xD7AF, false, true},  {0xD7B0, false, false}, {0xF900, false, true},
        {0xFAFF, false, true},  {0xFE30, false, true},  {0xFE4F, false, true}, {0xFE50, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.ch));
        EXPECT_EQ(StringUtils::isUnicodeSpace(c.ch), c.space);
        EXPECT_EQ(StringUtils::isCJKUnicode(c.ch), c.cjk);
    }
    EXPECT_EQ(StringUtils::getCharacterCountInUTF8String(""), 0);
    EXPECT_EQ(StringUtils::getCharacterCountInUTF8String("abc"), 3);
    // Characters are counted, not bytes: two three-byte sequences and one ASCII letter, seven
    // bytes in all, count as 3.
    EXPECT_EQ(StringUtils::getCharacterCountInUTF8String("\xE4\xB8\xAD\xE6\x96\x87x"), 3);
    EXPECT_EQ(StringUtils::getCharacterCountInUTF8String("\xF0\x9F\x98\x80"), 1);

    std::vector<char16_t> v{u'a', u'b', u' ', 0x3000, u'\n'};
    // Trailing units that isUnicodeSpace accepts are removed, so the five units become 2.
    StringUtils::trimUTF16Vector(v);
    EXPECT_EQ(v.size(), 2u);
    // Gives the index of the last element that differs from the given one: in x, y, y that is 0.
    EXPECT_EQ(StringUtils::getIndexOfLastNotChar16({u'x', u'y', u'y'}, u'y'), 0u);
}

TEST(StringUtils, Format)
{
    EXPECT_EQ(StringUtils::format("%s-%d", "a", 7), "a-7");
    const std::string longText(20000, 'x'); // longer than any fixed buffer
    EXPECT_EQ(StringUtils::format("%s!", longText.c_str()).size(), 20001u);
    // An empty result is still a valid string.
    EXPECT_EQ(StringUtils::format("%s", ""), "");
}
