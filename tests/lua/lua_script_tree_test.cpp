// Scripts written for the engine 3.2 as it treats them: its compatibility scripts run when the Lua
// engine starts, wrong calls are logged and do nothing, nil is taken where 3.2 takes no object, and
// a screen written like a 3.x script tree runs offscreen to its end.
#include <string>
#include <vector>

#include "LuaBindingSupport.h"
#include "lua_fixture.h"
#include "offscreen_director.h"
#include "temp_folder.h"

namespace {

// Path of the script tree this fixture starts the engine in; TULSK_SOURCE_DIR is fixed at build
// time, so the tree is read from the source checkout rather than copied next to the test binary.
std::string treeFolder() { return std::string(TULSK_SOURCE_DIR) + "/tests/lua/data/old_script_tree"; }

// The resource root is chosen before the Lua engine starts, so that it finds the tree's scripts.
class LuaScriptTreeTest : public LuaTest {
protected:
    void SetUp() override
    {
        // The root in force before this test is kept so that TearDown can put it back, and later
        // fixtures in the same process find their own files.
        previousRoot = cocos2d::FileUtils::getResourceRoot();
        // root() is virtual and is called here rather than in the constructor, so a subclass's
        // override and its TempFolder member are already live when the root is chosen.
        cocos2d::FileUtils::setResourceRoot(root());
        LuaTest::SetUp();
    }
    void TearDown() override
    {
        // The director and the texture cache, which the offscreen test fills, are emptied while
        // the Lua state still exists; the root goes back last, undoing SetUp in reverse order.
        cocos2d::Director::destroyInstance();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
        LuaTest::TearDown();
        cocos2d::FileUtils::setResourceRoot(previousRoot);
    }
    virtual std::string root() { return treeFolder(); }
    // Starts a new Lua engine, as start-up does, with the log captured from its first line.
    void restartEngine()
    {
        auto* manager = cocos2d::ScriptEngineManager::getInstance();
        manager->removeScriptEngine();
        manager->setScriptEngine(cocos2d::LuaEngine::getInstance());
    }
    // A script that fails shows up only as a "LUA ERROR" line in the captured log, not as a C++
    // failure, so tests check the log as well as eval's results.
    bool anyLuaError() const { return logContains("LUA ERROR"); }

    std::string previousRoot;
};

TEST_F(LuaScriptTreeTest, CompatibilityScriptsRunInOrderBeforeAnyOtherScript)
{
    // Each compatibility script appends its own word to stockStartOrder, so the joined list gives
    // the order they ran in: enum, then class, then functions.
    EXPECT_EQ("enum class functions", eval("return table.concat(stockStartOrder, ' ')"));
    EXPECT_EQ("true", eval("return tostring(stockDeprecatedRanWhole)"));
    EXPECT_FALSE(anyLuaError());
    // Their old names reach the engine's classes, also through a subclass.
    EXPECT_EQ("true", eval(R"(
        local s = CCSprite:create()
        s:setFlipX(true)
        return CCDirector:sharedDirector() == cc.Director:getInstance() and s:isFlippedX()
            and s:numberOfRunningActions() == 0 and s:boundingBox().width == 0
            and kCCTextAlignmentCenter == cc.TEXT_ALIGNMENT_CENTER and ccp(1, 2).y == 2)"));
    // The old names resolve to the current bindings: the object created reports the type
    // cc.LabelAtlas, and music from a file that does not exist reports that nothing is playing.
    EXPECT_EQ("true", eval(R"(
        local label = CCLabelAtlas:create()
        local audio = SimpleAudioEngine:sharedEngine()
        audio:playBackgroundMusic("none.ogg")
        return tolua.type(label) == "cc.LabelAtlas" and CCTileMapAtlas.tileAt ~= nil
            and audio:isMusicPlaying() == false)"));
    // Like require, they run once: a script requiring them again changes nothing.
    eval("require 'Deprecated.lua'");
    // If the script ran a second time and appended its word again, the list would read "enum class
    // functions functions".
    EXPECT_EQ("enum class functions", eval("return table.concat(stockStartOrder, ' ')"));
}

// A tree whose class script fails: the error is logged and the engine goes on to the next script.
class LuaBrokenStockScriptTest : public LuaScriptTreeTest {
protected:
    // Called from SetUp before the engine starts. The class script appends 'class' before it
    // fails, because rawset on the nil CCNoSuchClass raises after that line.
    std::string root() override
    {
        folder.write("DeprecatedEnum.lua", "stockStartOrder = {'enum'}\n");
        folder.write("DeprecatedClass.lua",
                     "stockStartOrder[#stockStartOrder + 1] = 'class'\n"
                     "rawset(CCNoSuchClass, 'old', function() end)\n");
        folder.write("Deprecated.lua", "stockStartOrder[#stockStartOrder + 1] = 'functions'\n");
        return folder.path();
    }
    TempFolder folder;
};

TEST_F(LuaBrokenStockScriptTest, AnErrorInOneIsLoggedAndTheNextStillRuns)
{
    // 'class' is in the list because the failing script appended it before its error; 'functions'
    // is there only because the engine went on to Deprecated.lua.
    EXPECT_EQ("enum class functions", eval("return table.concat(stockStartOrder, ' ')"));
    EXPECT_TRUE(logContains("DeprecatedClass")) << "the failing script is named in the log";
}

class LuaNoStockScriptTest : public LuaScriptTreeTest {
protected:
    // The folder is left empty, so none of the three compatibility scripts exists under this root.
    std::string root() override { return folder.path(); }
    TempFolder folder;
};

TEST_F(LuaNoStockScriptTest, WithoutThemTheEngineStartsQuietly)
{
    // No script ran, so nothing defined the global.
    EXPECT_EQ("nil", eval("return stockStartOrder"));
    // A missing compatibility script is not reported at all; the streamed front() is evaluated
    // only when the check fails, which is when a line exists.
    EXPECT_TRUE(logLines().empty()) << logLines().front();
}

TEST_F(LuaScriptTreeTest, AScreenWrittenLikeAnOldTreeRunsOffscreenToItsEnd)
{
    // A 200 by 150 window on SDL's offscreen driver; the result is null when no GL context could
    // be made, and the ASSERT then ends the test.
    cocos2d::GLViewSDL* view = makeOffscreenDirector("tree", 200, 150);
    ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
    // EXACT_FIT with a design size equal to the window gives one design unit per pixel.
    view->setDesignResolutionSize(200, 150, cocos2d::ResolutionPolicy::EXACT_FIT);
    auto* director = cocos2d::Director::getInstance();
    // The scene passed to runWithScene becomes the running scene during a frame, so two frames are
    // run before main.lua, whose code looks up the running scene.
    director->runWithScene(cocos2d::Scene::create());
    director->mainLoop(1.0f / 60);
    director->mainLoop(1.0f / 60);

    engine()->executeScriptFile("main.lua");
    // At most 120 frames (2 s at 1/60 s each) are run, and the loop stops as soon as the tree sets
    // treeDone; a helper scheduled every 0.05 s needs 12 frames to reach four hits.
    for (int frame = 0; frame < 120 && eval("return tostring(treeDone)") != "true"; ++frame) {
        director->mainLoop(1.0f / 60);
    }
    EXPECT_EQ("true", eval("return tostring(treeDone)"));
    // On failure, the lambda joins every captured log line so that the script errors appear in the
    // test output.
    EXPECT_FALSE(anyLuaError()) << [this] {
        std::string all;
        for (const auto& line : logLines()) all += line + "\n";
        return all;
    }();
    EXPECT_EQ("layer wrong calls nil helpers moved", eval("return table.concat(tree.steps, ' ')"));
    EXPECT_EQ("12 true 16", eval("return tree.bits"));
    EXPECT_EQ("5", eval("return tree.length"));
    EXPECT_EQ("true true true", eval("return tostring(tree.inside) .. ' ' .. tostring(tree.flipped) .. ' ' .. "
                                     "tostring(tree.whiteTexture)"));
    EXPECT_EQ("1 2 1", eval("return tree.constants"));
    EXPECT_EQ("TitleLayer cc.Layer", eval("return tree.kind"));
    EXPECT_EQ("nil", eval("return tostring(tree.noAction)"));
    EXPECT_EQ("cc.Sprite|false true|hi 3", eval("return tree.cast .. '|' .. tree.isnull .. '|' .. tree.peer"));
    // The scheduled helper ran every 0.05 s, the wrong calls changed nothing.
    EXPECT_EQ("true", eval(R"(
        local layer = cc.Director:getInstance():getRunningScene():getChildren()[1]
        local x, y = layer:getPosition()
        return layer.hits >= 4 and x == 5 and y == 0 and layer.ball:getScale() == 1
            and layer:getChildrenCount() == 3)"));
    // The exact text each wrong call must leave in the log; the last line comes from calling draw
    // outside the director's loop.
    const char* logged[] = {
        "invalid arguments in function 'cc.Node:setPosition': argument #1 is string, expected number",
        "invalid arguments in function 'cc.Node:setScale': got 0 arguments",
        "invalid arguments in function 'cc.Node:addChild': argument #1 is nil, expected cc.Node",
        "cc.MoveBy:create has wrong number of arguments: 1, was expecting 2",
        "cc.Node:draw: drawing and the frame belong to the director's loop",
    };
    for (const char* line : logged) {
        EXPECT_TRUE(logContains(line)) << line;
    }
}

// ---- calls the engine 3.2 takes nil in, and calls it refuses with a log line

class LuaNilAndRejectedCallsTest : public LuaTest {};

TEST_F(LuaNilAndRejectedCallsTest, NilIsTakenWhereTheEngineTakesNoObject)
{
    struct Case {
        const char* setUp;
        const char* call;
        const char* check;
    };
    // Each case gives setup code, a call passing nil, and a check of the state afterwards. The
    // globals o and p are reassigned by each case's setup. For setTexture(nil), the sprite still
    // has a texture afterwards, so its check is the opposite of the others.
    const Case cases[] = {
        {"o = cc.NodeGrid:create() o:setGrid(cc.Grid3D:create(cc.size(2, 2)))", "o:setGrid(nil)", "o:getGrid() == nil"},
        {"o = cc.NodeGrid:create() o:setTarget(cc.Node:create())", "o:setTarget(nil)", "true"},
        {"o = cc.Sprite:create()", "o:setTexture(nil)", "o:getTexture() ~= nil"},
        {"o = cc.MoveBy:create(1, cc.p(1, 1)) cc.Node:create():runAction(o)", "o:setTarget(nil)",
         "o:getTarget() == nil"},
        {"o = cc.ClippingNode:create(cc.Node:create())", "o:setStencil(nil)", "o:getStencil() == nil"},
        {"o = cc.ProgressTimer:create(cc.Sprite:create())", "o:setSprite(nil)", "o:getSprite() == nil"},
        {"o = cc.Node:create() o:setUserObject(cc.Node:create())", "o:setUserObject(nil)", "o:getUserObject() == nil"},
        {"p = cc.Node:create() o = cc.Node:create() p:addChild(o)", "o:setParent(nil)", "o:getParent() == nil"},
        {"o = cc.Sprite:create()", "o:setBatchNode(nil)", "o:getBatchNode() == nil"},
    };
    for (const Case& c : cases) {
        eval(c.setUp);
        // The count is taken after the setup, so log lines written by the setup do not count
        // against the call.
        const size_t before = logLines().size();
        eval(c.call);
        EXPECT_EQ(before, logLines().size()) << c.call << ": " << logLines().back();
        EXPECT_EQ("true", eval(std::string("return ") + c.check)) << c.call;
    }
}

TEST_F(LuaNilAndRejectedCallsTest, CallsTheEngineRefusesAreLoggedNotRaised)
{
    struct Case {
        const char* call;
        const char* logged;
    };
    const Case cases[] = {
        {"cc.Sprite:create():setTexture(cc.Node:create())", "'cc.Sprite:setTexture': argument #1 is cc.Node"},
        {"cc.NodeGrid:create():setGrid(5)",
         "'cc.NodeGrid:setGrid': argument #1 is number, expected cc.GridBase or nil"},
        {"cc.Node:create():setParent(cc.Sprite:create())", "no child of that parent"},
        {"cc.Node:create():runAction()", "cc.Node:runAction has wrong number of arguments: 0, was expecting 1"},
        {"cc.Sequence:create()", "cc.Sequence:create has wrong number of arguments: 0"},
        {"cc.Director:getInstance():replaceScene(cc.Node:create())", "expected cc.Scene"},
        {"cc.FileUtils:getInstance():isFileExist(1, 2)", "cc.FileUtils:isFileExist has wrong number of arguments: 2"},
        {"cc.UserDefault:getInstance():setIntegerForKey('k')", "cc.UserDefault:setIntegerForKey"},
        {"cc.DrawPrimitives.drawLine(cc.p(0, 0))", "drawLine has wrong number of arguments: 1"},
        {"kmGLMatrixMode()", "kmGLMatrixMode has wrong number of arguments: 0"},
        {"cc.Node:create():getChildByTag('x')", "cc.Node:getChildByTag"},
        {"cc.CallFunc:create(1)", "argument #1 is number, expected function"},
        {"ccs.ArmatureDataManager:getInstance():addArmatureFileInfo()", "addArmatureFileInfo"},
        {"ccui.Widget:create():setSize(1)", "ccui.Widget:setSize"},
        {"cc.ControlButton:create():registerControlEventHandler(1)", "registerControlEventHandler"},
    };
    for (const Case& c : cases) {
        // rejectionOf gives the text logged for the call; each expected part is searched for with
        // find, so a fragment of the message is enough.
        const std::string logged = rejectionOf(c.call);
        EXPECT_NE(std::string::npos, logged.find(c.logged)) << c.call << " -> " << logged;
    }
}

// Every function of the engine's modules is entered through the one place that turns a rejected
// call into a log line; one that is not would let a rejection escape as an error.
TEST_F(LuaNilAndRejectedCallsTest, EveryBoundFunctionIsEnteredThroughTheGuard)
{
    // Walks the four module tables. A table entry is treated as a class and its string keys are
    // walked, skipping names that start with '.' or "__". Any C function entry must be guardedCall
    // itself; Lua functions are not checked.
    lua_State* L = this->L();
    std::vector<std::string> unguarded;
    for (const char* module : {"cc", "ccs", "ccui", "gl"}) {
        lua_getglobal(L, module);
        ASSERT_TRUE(lua_istable(L, -1)) << module;
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // The key's type is checked before lua_tostring, because converting a number key in
            // place would make the next lua_next fail.
            const std::string name =
                std::string(module) + "." + (lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "?");
            auto check = [&](const std::string& what) {
                if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != lua_binding::guardedCall) {
                    unguarded.push_back(what);
                }
            };
            if (name.compare(0, 7, "cc.Test") == 0) {
                // the fixture's own test classes
            } else if (lua_istable(L, -1)) {
                lua_pushnil(L);
                while (lua_next(L, -2) != 0) {
                    if (lua_type(L, -2) == LUA_TSTRING && lua_tostring(L, -2)[0] != '.' &&
                        std::string(lua_tostring(L, -2)).compare(0, 2, "__") != 0) {
                        check(name + ":" + lua_tostring(L, -2));
                    }
                    lua_pop(L, 1);
                }
            } else {
                check(name);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    std::string list;
    for (const auto& n : unguarded) list += n + " ";
    EXPECT_TRUE(unguarded.empty()) << unguarded.size() << " unguarded: " << list;
}

TEST_F(LuaNilAndRejectedCallsTest, ALuaErrorInsideABindingLeavesItsGuardBehind)
{
    // The guard's state is held by objects the Lua error must unwind (a wrong self raises from
    // inside the guarded call); afterwards no binding is running.
    EXPECT_EQ("false", eval("return (pcall(cc.Node.getTag, 42))"));
    EXPECT_EQ("false", eval("return (pcall(function() cc.Sprite.setTexture(cc.Node:create(), nil) end))"));
    EXPECT_FALSE(LuaBindingCall::running());
}

} // namespace
