/*
 * Tests that Lua scripts load through the engine's file utilities. Each test gets its own
 * temporary resource root, with a "writable" folder under it, before the Lua engine starts, and
 * the file utilities are destroyed again afterwards. Scripts are written into that root and read
 * back through executeScriptFile, require with a chosen package.path, a replaced default loader,
 * and the cc.FileUtils and cc.UserDefault bindings.
 */
#include "lua_fixture.h"

#include "temp_folder.h"
#include "platform/CCFileUtils.h"
#include "base/CCUserDefault.h"

using namespace cocos2d;

namespace {

class LuaLoaderTest : public LuaTest {
protected:
    void SetUp() override
    {
        // The order matters: the old instance goes before the roots change, and the engine starts
        // only after both roots point into this test's folder.
        FileUtils::destroyInstance();
        FileUtils::setResourceRoot(root.path());
        FileUtils::setWritableRoot(root.path() + "writable");
        LuaTest::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the engine goes down first, then the file utilities it read
        // through.
        LuaTest::TearDown();
        FileUtils::destroyInstance();
    }
    TempFolder root;
};

} // namespace

TEST_F(LuaLoaderTest, EngineLoaderReadsScriptsThroughTheFileUtilities)
{
    root.write("src/tulsk.lua", "started = (started or 0) + 1");
    root.write("src/app/util.lua", "\xEF\xBB\xBFreturn 'plain'");       // byte-order mark skipped
    root.write("res/app/both.lua", "return 'source'");

    engine()->executeScriptFile("src/tulsk.lua"); // through the default "./?.lua" entry
    EXPECT_EQ("1", eval("return started"));
    // Two entries: app.util is found under src, while app.both exists only under res, so the
    // second entry has to be searched.
    eval("package.path = 'src/?.lua;res/?.lua'");
    EXPECT_EQ("plain", eval("return require('app.util')"));
    EXPECT_EQ("source", eval("return require('app.both')"));
    // A missing module makes require raise; the parentheses keep only pcall's first result, false.
    EXPECT_EQ("false", eval("return (pcall(require, 'app.absent'))"));
    EXPECT_EQ(0, lua_gettop(L()));
}

TEST_F(LuaLoaderTest, CompiledChunksComeBeforeSourceAndSyntaxErrorsAreReported)
{
    // A ".luac" is LuaJIT bytecode; make one with string.dump.
    std::string bytecode = eval("return string.dump(loadstring(\"return 'compiled'\"))");
    // The bytecode and the source share a name; getting 'compiled' back shows the ".luac" is tried
    // first.
    root.write("src/mod.luac", bytecode);
    root.write("src/mod.lua", "return 'source'");
    root.write("src/bad.lua", "return {");
    eval("package.path = 'src/?.lua'");
    EXPECT_EQ("compiled", eval("return require('mod')"));
    EXPECT_EQ("false", eval("return (pcall(require, 'bad'))"));
    EXPECT_TRUE(logContains("load \"src/bad.lua\""));
}

TEST_F(LuaLoaderTest, AProgramLoaderReplacesTheEngineOne)
{
    root.write("src/thing.lua", "return 'from file'");
    // Every module name gets a chunk returning a fixed string, even though src/thing.lua exists on
    // disk.
    LuaStack::setDefaultLuaLoader([](lua_State* L) -> int {
        lua_pushcfunction(L, [](lua_State* S) -> int {
            lua_pushstring(S, "from program loader");
            return 1;
        });
        return 1;
    });
    // The engine is made again so it takes up the new loader. Resetting the default to nullptr
    // afterwards leaves this engine's loader in place, as the require below shows.
    ScriptEngineManager::getInstance()->removeScriptEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    LuaStack::setDefaultLuaLoader(nullptr);
    eval("package.path = 'src/?.lua'");
    EXPECT_EQ("from program loader", eval("return require('thing')"));
}

TEST_F(LuaLoaderTest, FileUtilsAndUserDefaultForScripts)
{
    root.write("res/data.txt", "hello");
    EXPECT_EQ("true", eval(R"(
        local fu = cc.FileUtils:getInstance()
        fu:addSearchPath("res")
        local paths = fu:getSearchPaths()
        return fu:isFileExist("data.txt") and fu:getStringFromFile("data.txt") == "hello"
            and not fu:isFileExist("absent.txt") and #paths >= 1 and fu:getWritablePath() ~= ""
    )"));
    // Calling isFileExist with no argument is refused with an error naming the method.
    EXPECT_NE(std::string::npos,
              rejectionOf("assert(cc.FileUtils:getInstance():isFileExist() == nil)").find("isFileExist"));
    // A non-ASCII string round-trips, and a missing key returns the default it is given (3).
    EXPECT_EQ("true", eval(R"(
        local ud = cc.UserDefault:getInstance()
        ud:setIntegerForKey("level", 7)
        ud:setBoolForKey("low_armature_texture", false)
        ud:setStringForKey("name", "王")
        return ud:getIntegerForKey("level") == 7 and ud:getBoolForKey("low_armature_texture", true) == false
            and ud:getStringForKey("name") == "王" and ud:getIntegerForKey("missing", 3) == 3
    )"));
    UserDefault::destroyInstance();
}
