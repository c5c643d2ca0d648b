/*
 * Tests the script decoder and the Lua searcher, both built on the archive-aware file utilities.
 * The decoder tests check how a word list splits into words, and how an encoded stream of numbers
 * picks words: odd numbers pick from the global list, even numbers from the file's own list. The
 * loader tests call the searcher directly on a fresh Lua state whose package.path is set per test.
 * They check which form wins (".lua", ".luac" bytecode or ".lcode" encoded), and from which source
 * (package, mounted archive or scrambled ".ar" copy). Every fixture writes the same global word
 * list into the package first.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <lua.hpp>
#include "Cocos2dxLuaLoader.h"
#include "FileUtilsAppleWithArchives.h"
#include "LuaDecoder.h"
#include "base/CCConsole.h"
#include "PatchManager.h"
#include "archive_files_fixture.h"
#include "archive_fixture.h"
#include "lcode_writer.h"
#include "temp_folder.h"
#include "log_capture.h"

using namespace cocos2d;

namespace {

// Copies the bytes, so the Data owns its buffer independently of the string.
Data dataOf(const std::string& s)
{
    Data d;
    d.copy(reinterpret_cast<const unsigned char*>(s.data()), static_cast<ssize_t>(s.size()));
    return d;
}

// The global word list every test here uses ("code.dic" is read once per process).
const std::string kDict = std::string("g1\0g2\0return\0 \0\0", 16);

class ScriptFilesTest : public ArchiveFilesTest
{
protected:
    void SetUp() override
    {
        ArchiveFilesTest::SetUp();
        // If the base setup failed fatally, for example because the wrong utilities type was
        // installed, the word list is not written.
        if (HasFatalFailure()) return;
        pkg.write("code.dic", kDict);
    }
    // Encodes against the same kDict the decoder will load, so word numbers agree.
    std::string encoded(const std::string& source)
    {
        std::string out;
        EXPECT_TRUE(lcode::encode(kDict, source, out, nullptr));
        return out;
    }
};

// ---- decoder -------------------------------------------------------------------------------

TEST(LuaDecoderWords, LoadDictCases)
{
    struct Case
    {
        std::string data;
        // used is the count of bytes consumed, including the zero that ends the list. For
        // "ab\0cd\0\0rest" that is 3 for "ab", 3 for "cd" and 1 for the end, giving 7.
        std::vector<std::string> words; // after the empty word 0
        int used;
    };
    const Case cases[] = {
        {std::string("ab\0cd\0\0rest", 11), {"ab", "cd"}, 7},
        {std::string("ab\0cd", 5), {"ab", "cd"}, 5},   // no final zero: the last word ends with the data
        {std::string("ab\0", 3), {"ab"}, 3},
        {std::string("\0xyz", 4), {}, 1},              // an empty list
        {std::string("x", 1), {"x"}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.used);
        Data d = dataOf(c.data);
        // Prefilled with a stale pointer to show that loadDict replaces the vector's contents.
        std::vector<const unsigned char*> words{reinterpret_cast<const unsigned char*>("stale")};
        EXPECT_EQ(LuaDecoder::loadDict(d, words), c.used);
        ASSERT_EQ(words.size(), c.words.size() + 1);
        // Word 0 is always the empty word: its first byte is zero.
        EXPECT_EQ(words[0][0], 0);
        const unsigned char* end = d.getBytes() + d.getSize();
        for (size_t i = 0; i < c.words.size(); ++i)
        {
            const unsigned char* w = words[i + 1];
            size_t len = 0;
            // The scan is bounded by the end of the data, because the last word may have no zero
            // after it.
            while (w + len < end && w[len])
                ++len;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(w), len), c.words[i]);
        }
    }
    std::vector<const unsigned char*> words;
    EXPECT_EQ(LuaDecoder::loadDict(Data(), words), -1);
}

TEST_F(ScriptFilesTest, DecoderStreamCases)
{
    // Builds n zero-ended words "w1" to "wn"; the caller adds the zero that ends the list.
    auto localWords = [](int n) {
        std::string words;
        for (int i = 1; i <= n; ++i) words += "w" + std::to_string(i) + std::string(1, '\0');
        return words;
    };
    const std::string local64 = localWords(64);
    struct Case
    {
        const char* label;
        std::string encoded;
        const char* text; // nullptr: null data
    };
    // A number n picks word n >> 1, global if n is odd and the file's own if even; 0 ends the
    // stream. With kDict, global words 1 to 4 are "g1", "g2", "return" and " ". In "mixed words",
    // 7, 9, 2 and 3 pick "return", " ", own word "x" and "g1". In "number cut short", 0x83 has no
    // following byte, and its low bits 3 still pick "g1".
    const Case cases[] = {
        {"0x03: global word 1", std::string("\0\x03\0", 3), "g1"},
        {"0x02: local word 1", std::string("L\0\0\x02\0", 5), "L"},
        {"0x01: the empty word", std::string("\0\x01\x03\0", 4), "g1"},
        {"0x81 0x00 = 128: local word 64", local64 + std::string("\0\x81\x00\0", 4), "w64"},
        {"four-byte number", std::string("\0\x80\x80\x80\x05\0", 6), "g2"},
        {"four bytes, all 8 bits of the last", std::string("\0\x80\x80\x81\x07\0", 6), nullptr}, // 263 -> beyond
        // 80 80 81 02 = 1 << 8 | 2 = 258: local word 129 (seven bits of the last would give 65).
        {"fourth byte's 8 bits select a local word", localWords(130) + std::string("\0\x80\x80\x81\x02\0", 6), "w129"},
        {"mixed words", std::string("x\0\0\x07\x09\x02\x03", 7), "return xg1"},
        {"stream without its 0", std::string("\0\x03\x05", 3), "g1g2"},
        {"number cut short counts as read", std::string("\0\x03\x83", 3), "g1g1"},
        {"global index beyond the list", std::string("\0\x0B\0", 3), nullptr},
        {"local index beyond the list", std::string("a\0\0\x04\0", 5), nullptr},
        {"decodes to nothing", std::string("\0\x01\0", 3), nullptr},
        {"no stream at all", std::string("abc", 3), nullptr},
        {"text after the ending 0 is ignored", std::string("\0\x03\0\x05", 4), "g1"},
        {"null input", std::string(), nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh decoder per case, so no loaded list carries over between cases.
        LuaDecoder decoder;
        Data out = decoder.decode(dataOf(c.encoded));
        if (c.text)
            EXPECT_EQ(str(out), c.text);
        else
            EXPECT_TRUE(out.isNull());
    }
}

TEST_F(ScriptFilesTest, MissingWordListFailsUntilItAppears)
{
    ::remove((pkg.path() + "code.dic").c_str());
    // Purging makes the next lookup miss the removed file instead of reusing its cached path.
    fu->purgeCachedEntries();
    LuaDecoder decoder;
    const std::string enc = std::string("\0\x03\0", 3);
    // A failed load is not remembered: the same decoder tries again on its next decode.
    EXPECT_TRUE(decoder.decode(dataOf(enc)).isNull());
    pkg.write("code.dic", kDict);
    EXPECT_EQ(str(decoder.decode(dataOf(enc))), "g1"); // the next decode tries again
}

TEST_F(ScriptFilesTest, EncoderRoundTrip)
{
    const std::string source = "local t = {}\nfor i = 1, 10 do t[i] = \"\xE4\xB8\xAD\" end\nreturn t\n";
    std::string enc = encoded(source);
    LuaDecoder decoder;
    EXPECT_EQ(str(decoder.decode(dataOf(enc))), source);
    std::string out;
    std::string error;
    // The encoder refuses source that contains a zero byte, and refuses empty source.
    EXPECT_FALSE(lcode::encode(kDict, std::string("a\0b", 3), out, &error));
    EXPECT_FALSE(lcode::encode(kDict, "", out, &error));

    // every width of stream number survives the round trip
    for (unsigned int v : {1u, 127u, 128u, 16383u, 16384u, 2097151u, 2097152u, (1u << 29) - 1})
    {
        std::string s;
        lcode::putNumber(s, v);
        unsigned int back = 0;
        // Decodes the way the decoder does: the first three bytes give 7 bits each, and a fourth
        // gives all 8, so four bytes reach 7+7+7+8 = 29 bits, which is why (1 << 29) - 1 is the
        // largest value tried.
        for (size_t k = 0; k < s.size(); ++k)
        {
            const unsigned char b = static_cast<unsigned char>(s[k]);
            back = k == 3 ? (back << 8) | b : (back << 7) | (b & 0x7F);
        }
        EXPECT_EQ(back, v);
        // One byte up to 127, two up to 16383, three up to 2097151, four beyond.
        EXPECT_EQ(s.size(), v < 128 ? 1u : v < 16384 ? 2u : v < 2097152 ? 3u : 4u);
    }
}

// ---- loader ----------------------------------------------------------------------------------

class LoaderTest : public ScriptFilesTest
{
protected:
    // The path entries are relative, so they resolve through the utilities' search over the
    // package.
    void SetUp() override
    {
        ScriptFilesTest::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        setPath("src/?.lua;res/?.lua");
    }
    void TearDown() override
    {
        lua_close(L);
        ScriptFilesTest::TearDown();
    }
    void setPath(const char* path)
    {
        lua_getglobal(L, "package");
        lua_pushstring(L, path);
        lua_setfield(L, -2, "path");
        lua_pop(L, 1);
    }

    // Runs the searcher for name: "<none>" when it finds nothing, "<error: ...>" when it answers a
    // load error, otherwise the string the module's chunk returns.
    std::string search(const char* name)
    {
        // The starting stack top is recorded so that every outcome can restore it.
        const int top = lua_gettop(L);
        lua_pushcfunction(L, cocos2dx_lua_loader);
        lua_pushstring(L, name);
        if (lua_pcall(L, 1, LUA_MULTRET, 0) != 0)
        {
            std::string e = std::string("<raised: ") + lua_tostring(L, -1) + ">";
            lua_settop(L, top);
            return e;
        }
        std::string out;
        // A searcher that pushes nothing has found no module.
        if (lua_gettop(L) == top)
            out = "<none>";
        else if (lua_isfunction(L, -1))
        {
            // A returned function is the loaded chunk, and running it gives the module's string.
            if (lua_pcall(L, 0, 1, 0) != 0)
                out = std::string("<run error: ") + lua_tostring(L, -1) + ">";
            else
                out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<no string>";
        }
        else
            out = std::string("<error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?") + ">";
        lua_settop(L, top);
        return out;
    }
    std::string bytecode(const char* source)
    {
        // Compiles the source, then passes the chunk to string.dump to get its bytecode; the pop
        // removes the dump result, the string table and the chunk.
        luaL_loadstring(L, source);
        lua_getglobal(L, "string");
        lua_getfield(L, -1, "dump");
        lua_pushvalue(L, -3);
        lua_call(L, 1, 1);
        size_t len = 0;
        const char* p = lua_tolstring(L, -1, &len);
        std::string out(p, len);
        lua_pop(L, 3);
        return out;
    }
    // Unlike the other fixture, this mount skips the patch manager's check.
    void mount(const std::string& file, const std::vector<archive_pack::Entry>& entries)
    {
        PatchManager::getInstance()->addPatchFile(pkg.write(file, packed(entries)));
    }

    lua_State* L = nullptr;
};

// Each write adds a form under "res/a/b", and the result changes each time, so within one path
// entry ".lcode" beats ".luac", which beats ".lua".
TEST_F(LoaderTest, SearchOrderAcrossPathEntriesAndForms)
{
    pkg.write("res/a/b.lua", "return 'res lua'");
    EXPECT_EQ(search("a.b"), "res lua");
    pkg.write("res/a/b.luac", bytecode("return 'res luac'"));
    EXPECT_EQ(search("a.b"), "res luac");
    pkg.write("res/a/b.lcode", encoded("return 'res lcode'"));
    EXPECT_EQ(search("a.b"), "res lcode");
    pkg.write("src/a/b.lua", "return 'src lua'");
    EXPECT_EQ(search("a.b"), "src lua"); // an earlier path entry wins over every form of a later one
    EXPECT_EQ(search("a.b.lua"), "src lua");
    // Slashes and dots in the module name lead to the same file.
    EXPECT_EQ(search("a/b"), "src lua");
    EXPECT_EQ(search("a.b.luaext"), "src lua"); // cut at the last ".lua"
    EXPECT_EQ(search("nothing.here"), "<none>");
}

TEST_F(LoaderTest, ThreeFormsFromPackageArchiveAndArCopies)
{
    struct Case
    {
        const char* module;
        const char* expected;
    };
    pkg.write("src/p_lua.lua", "return 'package lua'");
    pkg.write("src/p_luac.luac", bytecode("return 'package luac'"));
    pkg.write("src/p_lcode.lcode", encoded("return 'package lcode'"));
    // Each form appears in each of the three sources, so every combination of form and source is
    // loaded once.
    mount("forms.data", {{"src/a_lua.lua", "return 'archive lua'"},
                         {"src/a_luac.luac", bytecode("return 'archive luac'")},
                         {"src/a_lcode.lcode", encoded("return 'archive lcode'")}});
    pkg.write("src/r_lua.lua.ar", scrambledCopy("return 'ar lua'"));
    pkg.write("src/r_luac.luac.ar", scrambledCopy(bytecode("return 'ar luac'")));
    pkg.write("src/r_lcode.lcode.ar", scrambledCopy(encoded("return 'ar lcode'")));
    const Case cases[] = {
        {"p_lua", "package lua"}, {"p_luac", "package luac"}, {"p_lcode", "package lcode"},
        {"a_lua", "archive lua"}, {"a_luac", "archive luac"}, {"a_lcode", "archive lcode"},
        {"r_lua", "ar lua"},      {"r_luac", "ar luac"},      {"r_lcode", "ar lcode"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(search(c.module), c.expected);
    }
}

TEST_F(LoaderTest, FailedDecodeStopsTheWalk)
{
    LogCapture log;
    // 0x7F is 127, which picks global word 63 of a list that ends far below that.
    pkg.write("src/bad.lcode", std::string("\0\x7F\0", 3)); // global word 63 does not exist
    pkg.write("src/bad.lua", "return 'same entry lua'");
    pkg.write("res/bad.lua", "return 'later entry'");
    // The failed decode ends the search, even though a ".lua" file exists in the same entry and
    // another in a later one.
    EXPECT_EQ(search("bad"), "<none>");
    pkg.write("src/empty.lcode", std::string("\0\x01\0", 3)); // decodes to nothing
    pkg.write("res/empty.lua", "return 'later entry'");
    EXPECT_EQ(search("empty"), "<none>");
    // 0x04 picks own word 2, but the file's own list "a" has only words 0 and 1.
    pkg.write("src/own.lcode", std::string("a\0\0\x04\0", 5)); // own word 2 does not exist
    EXPECT_EQ(search("own"), "<none>");
    const std::vector<std::string> logged = log.lines();

    // Each failure says that the encoded file is there and why it was not used.
    const char* expected[] = {
        "script loader: \"src/bad.lcode\" exists but cannot be decoded: byte 1 asks for word 63 of the word "
        "list \"code.dic\", which has only words 0 to ",
        "script loader: \"src/empty.lcode\" exists but cannot be decoded: it decodes to no text; module \"empty\" "
        "not loaded",
        "script loader: \"src/own.lcode\" exists but cannot be decoded: byte 3 asks for word 2 of the file's own "
        "word list, which has only words 0 to 1; module \"own\" not loaded",
    };
    // Exactly one log line per failure, each compared by its prefix.
    ASSERT_EQ(logged.size(), 3u);
    for (size_t i = 0; i < logged.size(); ++i)
        EXPECT_EQ(logged[i].compare(0, strlen(expected[i]), expected[i]), 0) << logged[i];
}

TEST_F(LoaderTest, PathEntryFormsAndOddInput)
{
    pkg.write("src/dot.lua", "return 'dot'");
    pkg.write("lib/plain.lua", "return 'plain prefix'");
    pkg.write("rootmod.lua", "return 'root'");
    // A leading "./" is accepted.
    setPath("./src/?.lua");
    EXPECT_EQ(search("dot"), "dot");
    // An entry with no "?" is used as a plain prefix, so "lib/" finds "lib/plain.lua".
    setPath("lib/");
    EXPECT_EQ(search("plain"), "plain prefix");
    setPath("");
    EXPECT_EQ(search("rootmod"), "root"); // one empty entry
    setPath("nowhere/?.lua;");
    EXPECT_EQ(search("rootmod"), "root"); // the trailing empty entry
    lua_getglobal(L, "package");
    lua_pushnil(L);
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);
    EXPECT_EQ(search("rootmod"), "root"); // a missing path reads as empty

    // A table is pushed in place of the module name.
    lua_pushcfunction(L, cocos2dx_lua_loader);
    lua_newtable(L);
    EXPECT_NE(lua_pcall(L, 1, 0, 0), 0); // a non-string module name raises the argument error
    lua_pop(L, 1);
}

TEST_F(LoaderTest, ByteOrderMarkAndLoadErrors)
{
    pkg.write("src/bom.lua", "\xEF\xBB\xBFreturn 'bom'");
    EXPECT_EQ(search("bom"), "bom");
    pkg.write("src/bomonly.lua", "\xEF\xBB\xBF");
    // The empty chunk runs and returns nothing, so search reports no string.
    EXPECT_EQ(search("bomonly"), "<no string>"); // loaded as it is (an empty chunk to the VM)
    pkg.write("src/broken.lua", "return (");
    const std::string err = search("broken");
    EXPECT_NE(err.find("src/broken.lua"), std::string::npos) << err; // the chunk name is the candidate
}

// The searcher is inserted at position 2 of package.loaders, so require reaches it right after the
// first searcher.
TEST_F(LoaderTest, InstalledAsSecondLoaderServesRequire)
{
    pkg.write("src/req/mod.lcode", encoded("return 'required'"));
    lua_getglobal(L, "table");
    lua_getfield(L, -1, "insert");
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    // Removes the package table, leaving table.insert and the loaders table on the stack for the
    // three-argument call.
    lua_remove(L, -2);
    lua_pushinteger(L, 2);
    lua_pushcfunction(L, cocos2dx_lua_loader);
    lua_call(L, 3, 0);
    // Pops the "table" global left under the call.
    lua_pop(L, 1);
    ASSERT_EQ(luaL_dostring(L, "return require('req.mod')"), 0) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "required");
    lua_pop(L, 1);
}

TEST_F(ScriptFilesTest, ReadEncodeLuaFile)
{
    pkg.write("src/r.lcode", encoded("return 1"));
    // "r.lcode" is found through the "src" search path, and the decoded text comes back.
    EXPECT_EQ(str(read_encode_lua_file("r.lcode")), "return 1");
    EXPECT_TRUE(read_encode_lua_file("missing.lcode").isNull());
}

} // namespace
