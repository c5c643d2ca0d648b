// ccs.ArmatureDataManager for scripts.
#include "../lua/lua_fixture.h"
#include "armature_fixture.h"
#include "log_capture.h"

using namespace cocos2d;
using cocostudio::Armature;

// Installs the Lua engine before each test and removes it after; the autorelease pool is cleared
// first, so objects made from Lua are freed while the engine is still there.
class StudioLuaTest : public ArmatureTest {
protected:
    void SetUp() override
    {
        ArmatureTest::SetUp();
        auto* manager = ScriptEngineManager::getInstance();
        // Removing first replaces any engine left in place, so each test starts with its own Lua
        // state.
        manager->removeScriptEngine();
        manager->setScriptEngine(LuaEngine::getInstance());
    }
    void TearDown() override
    {
        PoolManager::getInstance()->getCurrentPool()->clear();
        ScriptEngineManager::getInstance()->removeScriptEngine();
        ArmatureTest::TearDown();
    }
    // Runs the code as a chunk with one result and turns it into text: strings and numbers as they
    // print, booleans as "true" or "false", anything else as its type name, so nil gives "nil". A
    // load or run error is reported as a test failure and gives "".
    std::string eval(const std::string& code)
    {
        lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
        // The stack height on entry, restored at the end so each call leaves the stack as it found
        // it.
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
    // Runs a call the bindings reject: it must not raise; answers what it logged.
    std::string rejectionOf(const std::string& code)
    {
        // The capture collects log output for its lifetime; the text is read before it goes out of
        // scope.
        LogCapture log;
        lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
        // A zero return means the rejected call raised no Lua error; on an error the message is on
        // top and is printed.
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << code << ": " << lua_tostring(L, -1);
        // Empties the whole stack, dropping whatever dostring left on it.
        lua_settop(L, 0);
        return log.text();
    }
};

TEST_F(StudioLuaTest, ScriptsLoadAndRemoveArmatureFiles)
{
    // Two armatures: "hero" is added by its document alone, "other" with image, plist and
    // document.
    writeArmature("units", "hero");
    writeArmature("units", "other");
    // The singleton reaches Lua typed under its ccs class name.
    EXPECT_EQ(eval("local m = ccs.ArmatureDataManager:getInstance()\n"
                   "m:addArmatureFileInfo('units/hero.ExportJson')\n"
                   "m:addArmatureFileInfo('units/other0.png', 'units/other0.plist', 'units/other.ExportJson')\n"
                   "return tolua.type(m)"),
              "ccs.ArmatureDataManager");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    EXPECT_NE(manager()->getArmatureData("other"), nullptr);
    // Removing by document path drops "hero"'s data only.
    eval("ccs.ArmatureDataManager:getInstance():removeArmatureFileInfo('units/hero.ExportJson')");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
    // Plist first, image second; the frame "body.png" comes from hero's plist.
    eval("ccs.ArmatureDataManager:getInstance():addSpriteFrameFromFile('units/hero0.plist', 'units/hero0.png')");
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("body.png"), nullptr);
    // Wrong arguments are logged and do nothing, as with the engine 3.2.
    EXPECT_NE(
        rejectionOf("ccs.ArmatureDataManager:getInstance():addArmatureFileInfo(1, 2)").find("addArmatureFileInfo"),
        std::string::npos);
}

TEST_F(StudioLuaTest, AsyncLoadCallsTheScriptFunctionOnTheMainThread)
{
    writeArmature("units", "hero");
    // done is a global so later evals can read it; the callback receives the load's progress.
    eval("done = nil\n"
         "ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync('units/hero.ExportJson',"
         " function(p) done = p end)");
    // Polls until the callback has run; its progress of 1 prints as "1".
    waitFor([&] { return eval("return tostring(done)") != "nil"; });
    EXPECT_EQ(eval("return tostring(done)"), "1");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
}

TEST_F(StudioLuaTest, FunctionOfAReplacedLuaStateIsNeverCalled)
{
    writeArmature("units", "hero");
    // This callback raises an error if it ever runs.
    eval("ccs.ArmatureDataManager:getInstance():addArmatureFileInfoAsync('units/hero.ExportJson',"
         " function(p) error('must not run') end)");
    // A soft restart brings a new Lua state before the load ends.
    ScriptEngineManager::getInstance()->removeScriptEngine();
    // Gives a new Lua state while the load is still on the loader thread.
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    eval("marker = 'fresh'");
    // The data still arrives, and the marker set in the new state is still "fresh" afterwards.
    waitFor([&] { return manager()->getArmatureData("hero") != nullptr; });
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    EXPECT_EQ(eval("return marker"), "fresh");
}

TEST_F(StudioLuaTest, ScriptsPlayArmaturesAndHearTheirEvents)
{
    // writeArmature returns the document's path, as addArmatureFileInfo needs.
    manager()->addArmatureFileInfo(writeArmature("units", "hero"));
    // Movement events are recorded as type:id and frame events as event:name@bone; on completing
    // attack1 the callback starts idle1. play's last two arguments give no blend time and loop 0,
    // so attack1 plays once.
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
    // Thirty frames: attack1 starts (0), its frame event on "body" fires, it completes (1), and
    // the chained idle1 starts (0).
    EXPECT_EQ(eval("return table.concat(events, ',')"), "0:attack1,event:attack@body,1:attack1,0:idle1");
    EXPECT_EQ(eval("return hero:getAnimation():getCurrentMovementID()"), "idle1");
    EXPECT_EQ(eval("return tostring(hero:getBoneAtPoint(0, 0) == nil)"), "true");
    // playWithNames starts with the first name in the list.
    eval("hero:getAnimation():playWithNames({'hit1', 'attack1'}, 0, false)");
    EXPECT_EQ(eval("return hero:getAnimation():getCurrentMovementID()"), "hit1");
    // A wrong argument count is logged; a wrong self is a Lua error. Neither crashes.
    EXPECT_NE(
        rejectionOf("hero:getAnimation():play()").find("ccs.ArmatureAnimation:play has wrong number of arguments: 0"),
        std::string::npos);
    // The rejected play() left the current movement as it was.
    EXPECT_EQ(eval("return hero:getAnimation():getCurrentMovementID()"), "hit1");
    lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    // Calling with a cc.Node as self fails the type check and raises, so dostring returns
    // non-zero.
    EXPECT_NE(luaL_dostring(L, "ccs.Armature.getBone(cc.Node:create(), 'x')"), 0);
    // Drops the error message left on the stack.
    lua_settop(L, 0);
    // An unknown armature name gives nil.
    EXPECT_EQ(eval("return tostring(ccs.Armature:create('nobody'))"), "nil");
}

TEST_F(StudioLuaTest, ScriptsReadSceneFiles)
{
    manager()->addArmatureFileInfo(writeArmature("units", "hero"));
    // The armature is the one child of the inner node; Lua tables from getChildren start at index
    // 1.
    dir.write("bg.json", R"({"gameobjects": [{"objecttag": 20000, "gameobjects": [{"objecttag": 200001,
        "components": [{"classname": "CCArmature", "fileData": {"path": "units/hero.ExportJson", "resourceType": 0}}]}]}]})");
    EXPECT_EQ(eval(R"(
        local stage = ccs.SceneReader:getInstance():createNodeWithSceneFile("bg.json")
        local floorHolder = stage:getChildByTag(20000):getChildByTag(200001)
        local armature = floorHolder:getChildren()[1]
        return tolua.type(armature) .. ":" .. tostring(armature:getBone("floor") ~= nil)
    )"),
              "ccs.Armature:true");
    // This fixture's TearDown does not destroy the reader, so the test does.
    cocostudio::SceneReader::destroyInstance();
}

TEST_F(StudioLuaTest, AReaderKeptByAScriptOutlivesDestroyInstance)
{
    dir.write("bg.json", R"({"gameobjects": []})");
    // The script keeps the reader it was given, has it destroyed, and goes on using it: it finds
    // the reader in its first state (under ASan the old code read freed memory here).
    EXPECT_EQ(eval(R"(
        local reader = ccs.SceneReader:getInstance()
        reader:createNodeWithSceneFile("bg.json", 1)
        local before = reader:getAttachComponentType()
        ccs.SceneReader:destroyInstance()
        return before .. " " .. reader:getAttachComponentType() .. " " ..
            tostring(ccs.SceneReader:getInstance():getAttachComponentType())
    )"),
              "1 0 0");
    // Destroys the reader the script made through getInstance.
    cocostudio::SceneReader::destroyInstance();
}

TEST_F(StudioLuaTest, BareArmatureObjectsWaitForTheirInit)
{
    manager()->addArmatureFileInfo(writeArmature("units", "hero"));
    {
        // The capture covers the calls on uninitialized objects and the three frames after them.
        LogCapture log;
        // What a 3.2 script makes with new() and uses too early: nothing happens, nothing breaks.
        EXPECT_EQ(eval(R"(
            armature = ccs.Armature:new()
            cc.Director:getInstance():getRunningScene():addChild(armature)
            cc.Director:getInstance():getRunningScene():addChild(ccs.Skin:new())
            bone = ccs.Bone:new()
            bone:addDisplay(ccs.Skin:new(), 0)
            bone:changeDisplayWithIndex(0, true)
            bone:updateZOrder()
            bone:setVisible(false)
            armature:addBone(bone, '')
            armature:addChild(ccs.Bone:new())
            animation = ccs.ArmatureAnimation:new()
            animation:setSpeedScale(2)
            animation:play('idle1')
            animation:update(0.1)
            tween = ccs.Tween:new()
            displays = ccs.DisplayManager:new()
            displays:addDisplay(ccs.Skin:new(), 0)
            -- Kept past the frame, as a script keeps what no node holds.
            for _, object in ipairs({bone, animation, tween, displays}) do object:retain() end
            local count = 0
            for _ in pairs(armature:getBoneDic()) do count = count + 1 end
            local p = bone:getWorldPosition()
            local box = armature:getBoundingBox()
            return table.concat({tolua.type(armature), tolua.type(bone), tolua.type(animation), tolua.type(tween),
                tolua.type(displays), tostring(armature:getAnimation()), tostring(bone:getDisplayRenderNode()),
                bone:getDisplayRenderNodeType(), count, p.x .. ',' .. p.y, box.width, tostring(tween:init(bone)),
                tostring(armature:getBoneAtPoint(0, 0))}, ' ')
        )"),
                  "ccs.Armature ccs.Bone ccs.ArmatureAnimation ccs.Tween ccs.DisplayManager nil nil " +
                      std::to_string(int(cocostudio::CS_DISPLAY_MAX)) + " 0 0,0 0 false nil");
        // Three frames with the bare armature and skin in the running scene.
        step(3);
        const std::vector<std::string> logs = log.lines();
        // Each of the listed messages must appear among the captured lines.
        for (const char* line :
             {"Bone::addDisplay before init: ignored", "Bone::changeDisplayWithIndex before init: ignored",
              "Bone::updateZOrder before init: ignored", "Armature::addBone of a bone before init: ignored",
              "ArmatureAnimation::setSpeedScale before init: ignored",
              "DisplayManager::addDisplay before init: ignored", "Tween::init with a bone before init: ignored"})
            EXPECT_NE(std::find(logs.begin(), logs.end(), line), logs.end()) << line;
    }

    // Then each one's init, as the script goes on: they work as created ones do.
    EXPECT_EQ(eval(R"(
        local ok = armature:init('hero')
        armature:getAnimation():play('idle1')
        local boneOk = bone:init('extra')
        bone:addDisplay(ccs.Skin:createWithSpriteFrameName('body.png'), 0)
        bone:changeDisplayWithIndex(0, true)
        armature:addBone(bone, 'body')
        local tweenOk = tween:init(bone)
        local animationOk = animation:init(armature)
        animation:setAnimationData(armature:getAnimation():getAnimationData())
        local displaysOk = displays:init(bone)
        displays:addDisplay(ccs.Skin:createWithSpriteFrameName('body.png'), 0)
        displays:changeDisplayWithIndex(0, false)
        local skin = ccs.Skin:new()
        local skinOk = skin:initWithSpriteFrameName('body.png')
        return table.concat({tostring(ok), tostring(boneOk), tostring(tweenOk), tostring(animationOk),
            tostring(displaysOk), tostring(skinOk), tostring(rawequal(armature:getBone('extra'), bone)),
            tolua.type(bone:getDisplayRenderNode()), tolua.type(displays:getDisplayRenderNode()),
            animation:getMovementCount(), tostring(skin:getContentSize().width > 0)}, ' ')
    )"),
              "true true true true true true true ccs.Skin ccs.Skin 8 true");
    step(10);
    // bone:getArmature() naming "hero" shows addBone attached the initialized bone to the
    // armature.
    EXPECT_EQ(eval("return armature:getAnimation():getCurrentMovementID() .. ' ' .. "
                   "tostring(armature:getAnimation():isPlaying()) .. ' ' .. bone:getArmature():getName()"),
              "idle1 true hero");
    // A bare armature shown by a bone: the movement plays around it.
    EXPECT_EQ(eval(R"(
        local weapon = armature:getBone('weapon1')
        weapon:addDisplay(ccs.Armature:new(), 1)
        weapon:changeDisplayWithIndex(1, true)
        armature:getAnimation():setSpeedScale(1.5)
        armature:getAnimation():play('attack1')
        return tolua.type(weapon:getChildArmature()) .. ' ' .. tostring(weapon:getChildArmature():getAnimation())
    )"),
              "ccs.Armature nil");
    step(30);
    EXPECT_EQ(eval("return armature:getAnimation():getCurrentMovementID()"), "");
    // Balances the retain taken on the four objects in the first chunk.
    eval("for _, object in ipairs({bone, animation, tween, displays}) do object:release() end");
}
