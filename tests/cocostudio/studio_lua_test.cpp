// ccs.ArmatureDataManager for scripts.
#include <chrono>
#include <thread>

#include "../lua/lua_fixture.h"
#include "armature_fixture.h"

using namespace cocos2d;

class StudioLuaTest : public ArmatureTest {
protected:
    void SetUp() override
    {
        ArmatureTest::SetUp();
        auto* manager = ScriptEngineManager::getInstance();
        manager->removeScriptEngine();
        manager->setScriptEngine(LuaEngine::getInstance());
    }
    void TearDown() override
    {
        PoolManager::getInstance()->getCurrentPool()->clear();
        ScriptEngineManager::getInstance()->removeScriptEngine();
        ArmatureTest::TearDown();
    }
    std::string eval(const std::string& code)
    {
        lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
        int top = lua_gettop(L);
        std::string result;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            ADD_FAILURE() << "Lua error: " << (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        } else if (lua_isstring(L, -1)) {
            result = lua_tostring(L, -1);
        } else if (lua_isboolean(L, -1)) {
            result = lua_toboolean(L, -1) ? "true" : "false";
        } else {
            result = lua_typename(L, lua_type(L, -1));
        }
        lua_settop(L, top);
        return result;
    }
    void waitFrames(const std::function<bool()>& done)
    {
        for (int i = 0; i < 400 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            step();
        }
    }
};

TEST_F(StudioLuaTest, ScriptsLoadAndRemoveArmatureFiles)
{
    writeArmature("units", "hero");
    writeArmature("units", "other");
    EXPECT_EQ(eval("local m = ccs.ArmatureDataManager:getInstance()\n"
                   "m:addArmatureFileInfo('units/hero.ExportJson')\n"
                   "m:addArmatureFileInfo('units/other0.png', 'units/other0.plist', 'units/other.ExportJson')\n"
                   "return tolua.type(m)"),
              "ccs.ArmatureDataManager");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    EXPECT_NE(manager()->getArmatureData("other"), nullptr);
    eval("ccs.ArmatureDataManager:getInstance():removeArmatureFileInfo('units/hero.ExportJson')");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    eval("ccs.ArmatureDataManager:getInstance():addSpriteFrameFromFile('units/hero0.plist', 'units/hero0.png')");
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("body.png"), nullptr);
    // Wrong arguments raise the engine's error, not a crash.
    lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    EXPECT_NE(luaL_dostring(L, "ccs.ArmatureDataManager:getInstance():addArmatureFileInfo(1, 2)"), 0);
    lua_settop(L, 0);
}

TEST_F(StudioLuaTest, AsyncLoadCallsTheScriptFunctionOnTheMainThread)
{
    writeArmature("units", "hero");
    eval("done = nil\n"
         "ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync('units/hero.ExportJson',"
         " function(p) done = p end)");
    waitFrames([&] { return eval("return tostring(done)") != "nil"; });
    EXPECT_EQ(eval("return tostring(done)"), "1");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
}

TEST_F(StudioLuaTest, FunctionOfAReplacedLuaStateIsNeverCalled)
{
    writeArmature("units", "hero");
    eval("ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync('units/hero.ExportJson',"
         " function(p) error('must not run') end)");
    // A soft restart brings a new Lua state before the load ends.
    ScriptEngineManager::getInstance()->removeScriptEngine();
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    eval("marker = 'fresh'");
    waitFrames([&] { return manager()->getArmatureData("hero") != nullptr; });
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    EXPECT_EQ(eval("return marker"), "fresh");
}
