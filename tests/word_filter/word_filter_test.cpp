// The sensitive-word filter: the masking table (exceptions first, longest words, one "*" per
// UTF-16 unit), the word list's lines, and the Lua function's argument rules.
#include <gtest/gtest.h>

#include <string>

#include "word_filter/WordFilter.h"
#include "base/ccUTF8.h"
#include "platform/CCFileUtils.h"
#include "temp_folder.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

namespace {

std::u16string u16(const std::string& utf8)
{
    std::u16string out;
    EXPECT_TRUE(cocos2d::StringUtils::UTF8ToUTF16(utf8, out)) << utf8;
    return out;
}

std::string u8(const std::u16string& units)
{
    std::string out;
    EXPECT_TRUE(cocos2d::StringUtils::UTF16ToUTF8(units, out));
    return out;
}

class WordFilterTest : public ::testing::Test {
protected:
    void SetUp() override { world_filter_clear(); }
    void TearDown() override { world_filter_clear(); }

    void load(const std::string& list) { world_filter_add_list(list.data(), list.size()); }

    std::string filter(const std::string& text, bool* changed)
    {
        *changed = false;
        return u8(world_filter_check(u16(text), changed));
    }
};

TEST_F(WordFilterTest, MaskingTable)
{
    struct Case {
        const char* list;
        const char* text;
        const char* expected;
        bool changed;
    } cases[] = {
        // An exception is skipped before any word is looked for at its place.
        {"ab\n-abc\n", "abcab", "abc**", true},
        // A word at the very end of the text is masked over its own length only.
        {"ab\n", "xab", "x**", true},
        // The longest word that fully matches wins.
        {"ab\nabcd\n", "abcx", "**cx", true},
        {"ab\nabcd\n", "abcd!", "****!", true},
        // Chinese words; one asterisk per unit.
        {"\xe5\x9d\x8f\xe4\xba\xba\n", "\xe4\xbd\xa0\xe6\x98\xaf\xe5\x9d\x8f\xe4\xba\xba", "\xe4\xbd\xa0\xe6\x98\xaf**",
         true},
        // A character outside the basic plane is two units, so two asterisks.
        {"a\xf0\x9f\x98\x80"
         "b\n",
         "xa\xf0\x9f\x98\x80"
         "by",
         "x****y", true},
        // Words next to each other and repeated.
        {"ab\ncd\n", "abcdab", "******", true},
        // No word: unchanged, and changed stays false.
        {"ab\n", "a b", "a b", false},
        {"ab\n", "", "", false},
        // After a word the search goes on behind it: "bc", which overlaps the masked "ab", is not found.
        {"ab\nbc\n", "abc", "**c", true},
        // An exception longer than the word at the same place keeps the word.
        {"bad\n-badge\n", "badge bad", "badge ***", true},
        // An empty exception (a line of only "-") never matches.
        {"ab\n-\n", "ab", "**", true},
        // Latin letters match as they are (no case folding).
        {"ab\n", "AB", "AB", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " | " + c.text);
        world_filter_clear();
        load(c.list);
        bool changed = false;
        EXPECT_EQ(filter(c.text, &changed), c.expected);
        EXPECT_EQ(changed, c.changed);
    }
}

TEST_F(WordFilterTest, ChangedIsOnlyEverSetNeverCleared)
{
    load("ab\n");
    bool changed = true;
    world_filter_check(u16("xyz"), &changed);
    EXPECT_TRUE(changed);
    world_filter_check(u16("xyz"), nullptr);
}

TEST_F(WordFilterTest, ListLinesSplitAtLfCrAndNul)
{
    struct Case {
        std::string list;
        const char* text;
        const char* expected;
    } cases[] = {
        {"ab\r\ncd\r\n-abx\r\n", "abxcdab", "abx****"},
        {"ab\ncd\n-abx\n", "abxcdab", "abx****"},
        {"ab\rcd", "abcd", "****"},
        {std::string("ab\0cd\0-x", 8), "abcdx", "****x"},
        // Empty lines between entries are skipped.
        {"\n\n\r\nab\n\n", "ab", "**"},
        // A line that is not valid UTF-8 is skipped; its neighbours count.
        {"ab\n\xff\xfe" "cd\n\xed\xa0\x80\nef", "abcdef", "**cd**"},
        // No list at all.
        {"", "ab", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        world_filter_clear();
        load(c.list);
        bool changed = false;
        EXPECT_EQ(filter(c.text, &changed), c.expected);
    }
}

TEST_F(WordFilterTest, CrLfListGivesTheSameTriesAsLf)
{
    load("ab\r\n-abc\r\n\xe5\x9d\x8f\r\n");
    const WordTrie& words = world_filter_words();
    ASSERT_NE(words.root()->child(u'a'), nullptr);
    const CharSlot* b = words.root()->child(u'a')->child(u'b');
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->endsWord());
    EXPECT_EQ(b->children.size(), 1u) << "no CR unit after the word";
    EXPECT_EQ(b->code, u'b');
    EXPECT_EQ(match(u16("abc"), 0, words), 2u);
    EXPECT_EQ(match(u16("abc"), 0, world_filter_exceptions()), 3u);
}

TEST_F(WordFilterTest, LoadingTheSameListAgainChangesNothing)
{
    load("ab\n-abc\n");
    load("ab\n-abc\n");
    const CharSlot* b = world_filter_words().root()->child(u'a')->child(u'b');
    EXPECT_EQ(b->children.size(), 1u);
    bool changed = false;
    EXPECT_EQ(filter("abcab", &changed), "abc**");
}

TEST_F(WordFilterTest, MatchNeverReadsPastTheEndAndStopsAtNulUnits)
{
    load("abc\nab\n");
    std::u16string text = u16("ab");
    // The buffer after the text holds "c", which must not complete "abc".
    text.reserve(8);
    EXPECT_EQ(match(text, 0, world_filter_words()), 2u);
    EXPECT_EQ(match(text, 2, world_filter_words()), 0u);
    EXPECT_EQ(match(text, 99, world_filter_words()), 0u);
    std::u16string withNul = u"ab";
    withNul += char16_t(0);
    withNul += u"c";
    EXPECT_EQ(match(withNul, 0, world_filter_words()), 2u);
    EXPECT_EQ(match(withNul, 2, world_filter_words()), 0u);
    bool changed = false;
    EXPECT_EQ(world_filter_check(withNul, &changed), std::u16string(u"**") + char16_t(0) + u"c");
}

TEST_F(WordFilterTest, AVeryLongWordMatchesWithoutDeepRecursion)
{
    std::string word(200000, 'a');
    load(word + "\n");
    bool changed = false;
    EXPECT_EQ(filter(word + "b", &changed), std::string(200000, '*') + "b");
    EXPECT_TRUE(changed);
}

// The Lua function on a plain Lua state, with the word list read from a resource folder.
class WorldFilterLuaTest : public WordFilterTest {
protected:
    void SetUp() override
    {
        WordFilterTest::SetUp();
        cocos2d::FileUtils::setResourceRoot(_root.path());
        L = luaL_newstate();
        luaL_openlibs(L);
    }
    void TearDown() override
    {
        lua_close(L);
        cocos2d::FileUtils::setResourceRoot("");
        WordFilterTest::TearDown();
    }

    // Runs a chunk returning the filtered text and the flag, as "text|true".
    std::string run(const std::string& code)
    {
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 2, 0) != 0) {
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_settop(L, 0);
            return "error: " + error;
        }
        size_t length = 0;
        const char* text = lua_tolstring(L, -2, &length);
        std::string out = text ? std::string(text, length) : std::string("nil");
        out += lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "|true" : "|false") : "|?";
        lua_settop(L, 0);
        return out;
    }

    TempFolder _root;
    lua_State* L = nullptr;
};

TEST_F(WorldFilterLuaTest, ArgumentRules)
{
    _root.write("res/world.filter", "ab\r\n-abc\r\n12\r\n");
    world_filter_init(L);
    struct Case {
        const char* code;
        std::string expected;
    } cases[] = {
        {"return world_filter('abcab')", "abc**|true"},
        {"return world_filter('xyz')", "xyz|false"},
        {"return world_filter()", "|false"},
        {"return world_filter(nil)", "|false"},
        // A number is taken as its text.
        {"return world_filter(3124)", "3**4|true"},
        // Not valid UTF-8: back unchanged, false.
        {"return world_filter('ab\\255')", "ab\xff|false"},
        // A NUL inside the text is kept.
        {"return world_filter('ab\\0ab')", std::string("**\0**|true", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(run(c.code), c.expected);
    }
    EXPECT_EQ(run("return world_filter({})").rfind("error: ", 0), 0u);
}

TEST_F(WorldFilterLuaTest, WithoutTheFileEveryTextPassesUnchanged)
{
    world_filter_init(L);
    EXPECT_TRUE(world_filter_words().empty());
    EXPECT_TRUE(world_filter_exceptions().empty());
    EXPECT_EQ(run("return world_filter('ab')"), "ab|false");
}

TEST_F(WorldFilterLuaTest, ABootAgainAddsTheSameEntriesAgain)
{
    _root.write("res/world.filter", "ab\n");
    world_filter_init(L);
    world_filter_init(L);
    EXPECT_EQ(run("return world_filter('xab')"), "x**|true");
}

} // namespace
