// The bitmap-font (".fnt") reader: the fields the layout needs, and bad files refused or trimmed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "2d/CCBMFontConfiguration.h"

using cocos2d::BMFontDefinition;
using cocos2d::parseBMFont;

namespace {

// Reads a whole corpus file into a string; a file that cannot be opened leaves the result empty.
std::string corpusFile(const std::string& name)
{
    // Binary mode hands CR LF line endings to the parser unchanged, which the two_pages_crlf.fnt
    // test depends on.
    std::ifstream in(std::string(TULSK_SOURCE_DIR) + "/tests/render/corpus/bmfont_fuzz/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(BMFontReader, ReadsInfoCommonPagesGlyphsAndKerning)
{
    BMFontDefinition font;
    std::string error;
    // On failure, the streamed error shows the parser's own reason.
    ASSERT_TRUE(parseBMFont(corpusFile("simple.fnt"), &font, &error)) << error;
    EXPECT_EQ("Test", font.face);
    EXPECT_EQ(16, font.fontSize);
    EXPECT_EQ(16, font.lineHeight);
    EXPECT_EQ(12, font.base);
    EXPECT_EQ(64, font.pageWidth);
    ASSERT_EQ(1u, font.pages.size());
    EXPECT_EQ("test.png", font.pages[0]);
    ASSERT_EQ(4u, font.glyphs.size());
    const auto& b = font.glyphs.at('B');
    EXPECT_EQ(8, b.x);
    EXPECT_EQ(12, b.height);
    EXPECT_EQ(2, b.yOffset);
    EXPECT_EQ(9, b.xAdvance);
    EXPECT_EQ(4, font.glyphs.at(' ').xAdvance);
    EXPECT_EQ(-2, font.kerningBetween('A', 'B'));
    // Kerning is looked up by ordered pair, so A then B gives -2 while B then A, which has no
    // entry, gives 0.
    EXPECT_EQ(0, font.kerningBetween('B', 'A'));
}

TEST(BMFontReader, QuotedNamesCrLfPaddingAndGlyphsOnMissingPages)
{
    BMFontDefinition font;
    std::string error;
    ASSERT_TRUE(parseBMFont(corpusFile("two_pages_crlf.fnt"), &font, &error)) << error;
    EXPECT_EQ("Two pages", font.face);
    EXPECT_EQ("b b.png", font.pages.at(1));
    EXPECT_EQ(4, font.padding[3]);
    // Glyph ids are code points, not bytes, so 20013 is a key like any other.
    EXPECT_EQ(21, font.glyphs.at(20013).xAdvance);  // a code point beyond Latin
    EXPECT_EQ(-1, font.glyphs.at('a').xOffset);
    // A glyph whose page is unnamed is dropped from the font, and the parse still succeeds.
    EXPECT_EQ(0u, font.glyphs.count('b'));  // its page 5 is not named
    EXPECT_EQ(1, font.kerningBetween('a', 20013));
}

TEST(BMFontReader, BadFilesAreRefusedWithAReason)
{
    // Each case pairs its text with the exact error string expected; the name tags failures.
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "no \"common\" line"},
        {"noCommon", "page id=0 file=\"a.png\"\nchar id=65 width=1 height=1 xadvance=1\n", "no \"common\" line"},
        {"noPage", "common lineHeight=10\nchar id=65 width=1 height=1 xadvance=1\n", "no page"},
        {"noGlyph", "common lineHeight=10\npage id=0 file=\"a.png\"\n", "no glyph"},
        {"onlyBadGlyphs",
         "common lineHeight=10\npage id=0 file=\"a.png\"\nchar id=65 width=-1 height=1\nchar id=66 width=99999 height=1\n"
         "char id=-3 width=1 height=1\nchar id=67 width=1 height=1 page=300\n",
         "no glyph"},
        {"hugeLineHeight", "common lineHeight=99999999\npage id=0 file=\"a.png\"\nchar id=65 width=1 height=1\n",
         "line height out of range"},
        {"broken", corpusFile("broken.fnt"), "no page"},
    };
    // The onlyBadGlyphs case shows that glyphs dropped one by one for bad sizes, ids or pages can
    // leave none, giving "no glyph".
    for (const auto& c : cases) {
        // A fresh font and error each round keep one case's leftovers from satisfying the next.
        BMFontDefinition font;
        std::string error;
        EXPECT_FALSE(parseBMFont(c.text, &font, &error)) << c.name;
        EXPECT_EQ(c.reason, error) << c.name;
    }
}
