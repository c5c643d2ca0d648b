// ccs.ArmatureDataManager for scripts.
#include <chrono>
#include <thread>

#include "../lua/lua_fixture.h"
#include "armature_fixture.h"

using namespace cocos2d;
using cocostudio::Armature;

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

TEST_F(StudioLuaTest, ScriptsPlayArmaturesAndHearTheirEvents)
{
    manager()->addArmatureFileInfo(writeArmature("units", "hero"));
    eval(R"(
        events = {}
        hero = ccs.Armature:create("hero")
        holder = cc.Node:create()
        holder:addChild(hero, 0, 7)
        local anim = hero:getAnimation()
        anim:setMovementEventCallFunc(function(armature, movementType, movementID)
            events[#events + 1] = movementType .. ":" .. movementID
            if movementType == ccs.MovementEventType.complete and movementID == "attack1" then
                armature:getAnimation():play("idle1")
            end
        end)
        anim:setFrameEventCallFunc(function(bone, name, origin, current)
            events[#events + 1] = "event:" .. name .. "@" .. bone:getName()
        end)
        anim:play("attack1", 0, 0)
    )");
    EXPECT_EQ(eval("return tolua.type(holder:getChildByTag(7))"), "ccs.Armature");
    EXPECT_EQ(eval("return tolua.type(hero:getBone('head'))"), "ccs.Bone");
    EXPECT_EQ(eval("return tolua.type(hero:getAnimation())"), "ccs.ArmatureAnimation");
    EXPECT_EQ(eval("return tostring(hero:getAnimation():getMovementCount())"), "8");
    EXPECT_EQ(eval("return tostring(hero:getBone('head'):getDisplayRenderNodeType() == ccs.DisplayType.sprite)"), "true");
    eval("cc.Director:getInstance():getRunningScene():addChild(holder)");
    step(30);
    EXPECT_EQ(eval("return table.concat(events, ',')"), "0:attack1,event:attack@body,1:attack1,0:idle1");
    EXPECT_EQ(eval("return hero:getAnimation():getCurrentMovementID()"), "idle1");
    EXPECT_EQ(eval("return tostring(hero:getBoneAtPoint(0, 0) == nil)"), "true");
    eval("hero:getAnimation():playWithNames({'hit1', 'attack1'}, 0, false)");
    EXPECT_EQ(eval("return hero:getAnimation():getCurrentMovementID()"), "hit1");
    // Wrong calls are Lua errors, not crashes.
    lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    EXPECT_NE(luaL_dostring(L, "hero:getAnimation():play()"), 0);
    lua_settop(L, 0);
    EXPECT_NE(luaL_dostring(L, "ccs.Armature.getBone(cc.Node:create(), 'x')"), 0);
    lua_settop(L, 0);
    EXPECT_EQ(eval("return tostring(ccs.Armature:create('nobody'))"), "nil");
}

TEST_F(StudioLuaTest, ScriptsReadSceneFiles)
{
    manager()->addArmatureFileInfo(writeArmature("units", "hero"));
    dir.write("bg.json", R"({"gameobjects": [{"objecttag": 20000, "gameobjects": [{"objecttag": 200001,
        "components": [{"classname": "CCArmature", "fileData": {"path": "units/hero.ExportJson", "resourceType": 0}}]}]}]})");
    EXPECT_EQ(eval(R"(
        local stage = ccs.SceneReader:getInstance():createNodeWithSceneFile("bg.json")
        local floorHolder = stage:getChildByTag(20000):getChildByTag(200001)
        local armature = floorHolder:getChildren()[1]
        return tolua.type(armature) .. ":" .. tostring(armature:getBone("floor") ~= nil)
    )"),
              "ccs.Armature:true");
    cocostudio::SceneReader::destroyInstance();
}
