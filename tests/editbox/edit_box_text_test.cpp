// The edit box's text rules and the editing model of its text field, without any drawing.
#include <gtest/gtest.h>

#include "extensions/GUI/CCEditBoxText.h"
#include "extensions/GUI/CCEditableText.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Each constant holds raw UTF-8 bytes, so its std::string size is a byte count: three for kObj and
// kZhong, four for kFace.
const std::string kObj = "\xEF\xBF\xBC";       // U+FFFC
const std::string kFace = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 code units
const std::string kZhong = "\xE4\xB8\xAD";      // 中

TEST(EditBoxText, ReadingAppliesTheCleanUpThenTheLimit)
{
    // The limit counts UTF-16 units after clean-up, so "ab" plus kFace fits a limit of 4 (2 + 2),
    // while "abc" plus kFace needs units 4 and 5 and stops at "abc".
    struct Case {
        const char* name;
        std::string text;
        int maxLength;
        std::string expected;
    } cases[] = {
        {"no limit keeps everything", "abcdefgh", -1, "abcdefgh"},
        {"any negative limit is huge unsigned", "abcdefgh", -7, "abcdefgh"},
        {"eight typed, five read", "abcdefgh", 5, "abcde"},
        {"exactly at the limit", "abcde", 5, "abcde"},
        {"a zero limit reads nothing", "abc", 0, ""},
        {"object replacement removed", "a" + kObj + "b" + kObj, -1, "ab"},
        {"limit counts after removal", kObj + kObj + "abcdef", 3, "abc"},
        {"only replacement characters", kObj + kObj, 1, ""},
        {"astral counts two", "ab" + kFace, 4, "ab" + kFace},
        {"astral that only half fits is left out", "abc" + kFace + "d", 4, "abc"},
        {"astral cut keeps nothing after it", kFace + kFace, 3, kFace},
        {"Chinese counts one per character", kZhong + kZhong + kZhong, 2, kZhong + kZhong},
        {"stray bytes dropped", std::string("a\xFF" "b\x80" "c"), -1, "abc"},
        {"truncated sequence dropped", std::string("ab\xE4\xB8"), -1, "ab"},
        {"encoded surrogate half dropped", std::string("a\xED\xA0\x80" "b"), -1, "ab"},
        {"overlong form dropped", std::string("a\xC0\xAF" "b"), -1, "ab"},
    };
    // Each failure is tagged with the case name, so one broken row doesn't hide the others.
    for (const auto& c : cases) EXPECT_EQ(editBoxReadText(c.text, c.maxLength), c.expected) << c.name;
}

TEST(EditBoxText, PasswordShowsOneDotPerByte)
{
    EXPECT_EQ(editBoxSecureText(""), "");
    // One dot per input byte, not per character; here three bytes give three dots.
    EXPECT_EQ(editBoxSecureText("abc"), "\u25CF\u25CF\u25CF");
    // Three Chinese characters are nine bytes: nine dots.
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += "\u25CF";
    EXPECT_EQ(editBoxSecureText(kZhong + kZhong + kZhong), nine);
}

TEST(EditBoxText, PaddingPlacesTheTypingAreaAndLimitsTheInactiveText)
{
    // The editing rect starts 15 in, is 30 narrower and 15 lower than the box; 200x40 gives
    // 170x25. A 30x15 box collapses to zero, not below it.
    struct Case {
        Size box;
        Rect editing;
        float inactiveWidth;
    } cases[] = {
        {Size(200, 40), Rect(15, 0, 170, 25), 170},
        {Size(400, 60), Rect(15, 0, 370, 45), 370},
        {Size(30, 15), Rect(15, 0, 0, 0), 0},
    };
    for (const auto& c : cases) {
        const Rect r = editBoxEditingRect(c.box);
        EXPECT_EQ(r.origin, c.editing.origin) << c.box.width;
        EXPECT_EQ(r.size, c.editing.size) << c.box.width;
        EXPECT_EQ(editBoxInactiveTextWidth(c.box.width), c.inactiveWidth);
    }
}

TEST(EditBoxText, Utf8RoundTripsEveryPlane)
{
    const std::string all = "a\xC3\xA9" + kZhong + kFace;
    // Decoding yields one char32_t per character whatever its byte length: é takes two bytes,
    // kZhong three, kFace four.
    const std::u32string chars = editBoxDecodeUtf8(all);
    EXPECT_EQ(chars, (std::u32string{U'a', U'\u00E9', U'\u4E2D', U'\U0001F600'}));
    EXPECT_EQ(editBoxEncodeUtf8(chars), all);
}

// One step of editing, and the text, caret and anchor after it.
struct Step {
    std::function<void(EditableText&)> edit;
    std::string text;
    size_t caret;
    size_t anchor;
};

// One EditableText is shared by all steps in order, so each expectation depends on the state the
// earlier steps left behind.
void run(const char* name, std::vector<Step> steps)
{
    EditableText t;
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].edit(t);
        EXPECT_EQ(t.text(), steps[i].text) << name << " step " << i;
        EXPECT_EQ(t.caret(), steps[i].caret) << name << " step " << i;
        EXPECT_EQ(t.anchor(), steps[i].anchor) << name << " step " << i;
    }
}

TEST(EditableText, TypingDeletingAndMovingTheCaret)
{
    // Caret and anchor count characters: after kZhong goes between a and b the caret is 2 though
    // the text is five bytes. Deleting or moving past either end changes nothing.
    run("typing", {
        {[](EditableText& t) { t.insert("ab"); }, "ab", 2, 2},
        {[](EditableText& t) { t.moveLeft(false); }, "ab", 1, 1},
        {[](EditableText& t) { t.insert(kZhong); }, "a" + kZhong + "b", 2, 2},
        {[](EditableText& t) { t.deleteBackward(); }, "ab", 1, 1},
        {[](EditableText& t) { t.deleteForward(); }, "a", 1, 1},
        {[](EditableText& t) { t.deleteForward(); }, "a", 1, 1},
        {[](EditableText& t) { t.moveHome(false); }, "a", 0, 0},
        {[](EditableText& t) { t.deleteBackward(); }, "a", 0, 0},
        {[](EditableText& t) { t.moveLeft(false); }, "a", 0, 0},
        {[](EditableText& t) { t.moveEnd(false); }, "a", 1, 1},
        {[](EditableText& t) { t.moveRight(false); }, "a", 1, 1},
    });
    // CR LF collapses to one space, LF and tab each become a space, and 0x01 is dropped, leaving
    // eight characters.
    run("line breaks and control characters", {
        {[](EditableText& t) { t.insert("a\r\nb\nc\td\x01" "e"); }, "a b c de", 8, 8},
    });
    // moveTo past the end clamps to the length, 5.
    run("setText puts the caret at the end", {
        {[](EditableText& t) { t.setText("hello"); }, "hello", 5, 5},
        {[](EditableText& t) { t.moveTo(99, false); }, "hello", 5, 5},
    });
}

TEST(EditableText, SelectionWithShiftAndItsReplacement)
{
    // A shift move keeps the anchor. Typing replaces the selection [3,5), "lo", with "p!". A plain
    // move with a selection collapses to the selection's right or left edge.
    run("shift arrows", {
        {[](EditableText& t) { t.setText("hello"); }, "hello", 5, 5},
        {[](EditableText& t) { t.moveLeft(true); }, "hello", 4, 5},
        {[](EditableText& t) { t.moveLeft(true); }, "hello", 3, 5},
        {[](EditableText& t) { t.insert("p!"); }, "help!", 5, 5},
        {[](EditableText& t) { t.moveHome(true); }, "help!", 0, 5},
        {[](EditableText& t) { t.moveRight(false); }, "help!", 5, 5},
        {[](EditableText& t) { t.moveHome(true); t.moveLeft(false); }, "help!", 0, 0},
    });
    // selectAll puts the anchor at 0 and the caret at the end, so the selection runs backwards
    // from the caret.
    run("select all then delete", {
        {[](EditableText& t) { t.setText("abc"); t.selectAll(); }, "abc", 3, 0},
        {[](EditableText& t) { t.deleteForward(); }, "", 0, 0},
    });
    EditableText t;
    t.setText("a" + kZhong + "c");
    t.moveTo(1, false);
    // A shift move from 1 to 2 selects one character, which is all three bytes of kZhong.
    t.moveTo(2, true);
    EXPECT_EQ(t.selectedText(), kZhong);
}

TEST(EditableText, CompositionShowsInPlaceUntilCommitted)
{
    EditableText t;
    t.setText("ab");
    t.moveLeft(false);
    // The second argument is the caret inside the composition, so the shown caret is 1 + 1 = 2.
    t.setComposition("ni", 1);
    EXPECT_TRUE(t.isComposing());
    EXPECT_EQ(t.text(), "ab");  // not part of the text yet
    EXPECT_EQ(t.shownChars(), U"anib");
    EXPECT_EQ(t.shownCaret(), 2u);
    // With -1 the caret sits after the composition's four characters: 1 + 4 = 5.
    t.setComposition("ni h", -1);  // the caret at its end
    EXPECT_EQ(t.shownCaret(), 5u);
    // Inserting commits at the caret and drops the composition, leaving the caret after the
    // inserted character.
    t.insert(kZhong);  // committed: the composition goes
    EXPECT_FALSE(t.isComposing());
    EXPECT_EQ(t.text(), "a" + kZhong + "b");
    EXPECT_EQ(t.caret(), 2u);
    // A composition over a selection replaces it only when shown; cancelling leaves the text.
    t.selectAll();
    // The shown characters drop the selected text while composing, but text() and chars() keep it.
    t.setComposition("x", 1);
    EXPECT_EQ(t.shownChars(), U"x");
    // An empty composition cancels it, and the shown characters match chars() again.
    t.setComposition("", 0);
    EXPECT_EQ(t.text(), "a" + kZhong + "b");
    EXPECT_EQ(t.shownChars(), t.chars());
}

} // namespace
