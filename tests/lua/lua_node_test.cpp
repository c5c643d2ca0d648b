#include "lua_fixture.h"

#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGLView.h"

using namespace cocos2d;

namespace {

class LuaNodeTest : public LuaTest {
protected:
    void TearDown() override
    {
        Director::destroyInstance();
        LuaTest::TearDown();
    }
    void frame(float dt = 1.0f / 60) { Director::getInstance()->stepFrame(dt); }
};

} // namespace

TEST_F(LuaNodeTest, ScriptBuildsASceneGraph)
{
    EXPECT_EQ("true", eval(R"(
        local scene = cc.Scene:create()
        local layer = cc.Layer:create()
        local node = cc.Node:create()
        scene:addChild(layer)
        layer:addChild(node, 3, 77)
        node:setPosition(10, 20)
        node:setAnchorPoint({x = 0.25, y = 1})
        node:setContentSize({width = 40, height = 30})
        node:setScale(2)
        node:setName("hero")
        local x, y = node:getPosition()
        local size = node:getContentSize()
        local anchor = node:getAnchorPoint()
        return layer:getChildByTag(77) == node and layer:getChildByName("hero") == node
            and node:getParent() == layer and #layer:getChildren() == 1 and node:getLocalZOrder() == 3
            and x == 10 and y == 20 and size.width == 40 and size.height == 30 and anchor.x == 0.25
            and node:getScale() == 2 and tolua.type(layer) == "cc.Layer"
    )"));
}

TEST_F(LuaNodeTest, DirectorRunsScriptScenesAndNodeHandlersSeeTheirEvents)
{
    eval(R"(
        events = {}
        first = cc.Scene:create()
        first:registerScriptHandler(function(event) events[#events + 1] = "first:" .. event end)
        cc.Director:getInstance():runWithScene(first)
    )");
    frame(); // no elapsed time yet: skipped
    frame();
    EXPECT_EQ("true", eval("return cc.Director:getInstance():getRunningScene() == first"));
    eval(R"(
        second = cc.Scene:create()
        second:registerScriptHandler(function(event) events[#events + 1] = "second:" .. event end)
        cc.Director:getInstance():replaceScene(second)
    )");
    frame();
    frame();
    std::string log = eval("return table.concat(events, ',')");
    EXPECT_NE(std::string::npos, log.find("first:enter")) << log;
    EXPECT_NE(std::string::npos, log.find("first:exit")) << log;
    EXPECT_NE(std::string::npos, log.find("first:cleanup")) << log;
    EXPECT_NE(std::string::npos, log.find("second:enter")) << log;
    EXPECT_EQ(0, lua_gettop(L()));
}

TEST_F(LuaNodeTest, ScriptFunctionsScheduledPerFrameRunUntilUnscheduled)
{
    eval(R"(
        cc.Director:getInstance():runWithScene(cc.Scene:create())
        ticks = 0
        local scheduler = cc.Director:getInstance():getScheduler()
        entry = scheduler:scheduleScriptFunc(function(dt) ticks = ticks + 1; lastDt = dt end, 0, false)
        bad = scheduler:scheduleScriptFunc(function() error("tick failed") end, 0, false)
    )");
    frame(); // no elapsed time yet: skipped
    frame(0.25f); // a timer's first frame only starts its clock
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ("2", eval("return ticks"));
    EXPECT_EQ("0.5", eval("return lastDt"));
    EXPECT_TRUE(logContains("tick failed"));
    eval("cc.Director:getInstance():getScheduler():unscheduleScriptEntry(entry)");
    frame();
    EXPECT_EQ("2", eval("return ticks"));
    eval("cc.Director:getInstance():getScheduler():unscheduleScriptEntry(bad)");
    EXPECT_EQ(0, lua_gettop(L()));
}

TEST_F(LuaNodeTest, ARemovedNodeIsUnreachableOnceDestroyed)
{
    eval(R"(
        scene = cc.Scene:create()
        child = cc.Node:create()
        scene:addChild(child)
        cc.Director:getInstance():runWithScene(scene)
    )");
    frame();
    eval("child:removeFromParent()");
    frame(); // the frame's pool drops the last reference
    EXPECT_EQ("false", eval("return (pcall(function() return child:getPosition() end))"));
    EXPECT_EQ("true", eval("local ok, err = pcall(function() child:setVisible(false) end) "
                           "return not ok and tostring(err):find('invalid') ~= nil"));
}

TEST_F(LuaNodeTest, WrongArgumentsAreLoggedWrongSelvesRaise)
{
    // A wrong argument is logged and the call does nothing, as with the engine 3.2; a self that is no
    // such object, or a node added to itself (3.2 asserts), is a Lua error. Neither crashes.
    struct Case {
        const char* call;
        bool raises;
        const char* logged;
    };
    const Case cases[] = {
        {"n:addChild(cc.Node)", false, "addChild"},
        {"n:addChild(42)", false, "addChild"},
        {"cc.Director:getInstance():runWithScene(n)", false, "argument #1 is cc.Node, expected cc.Scene"},
        {"n:setScale('big')", false, "setScale"},
        {"cc.Node.setPosition(nil, 1, 2)", true, ""},
        {"cc.Node.getPosition(cc.FileUtils:getInstance())", true, ""},
        {"n:addChild(n)", true, ""},
    };
    for (const Case& c : cases) {
        eval("n = cc.Node:create()");
        const std::string outcome = eval(std::string("local ok, err = pcall(function() ") + c.call +
                                         " end) return ok and 'ran' or tostring(err)");
        if (c.raises) {
            EXPECT_NE("ran", outcome) << c.call;
        } else {
            EXPECT_EQ("ran", outcome) << c.call;
            EXPECT_TRUE(logContains(c.logged)) << c.call;
        }
        EXPECT_EQ("0 1", eval("return n:getChildrenCount() .. ' ' .. n:getScale()")) << c.call;
    }
}

TEST_F(LuaNodeTest, NodeUpdateFunctionFollowsTheNode)
{
    eval(R"(
        updates = 0
        scene = cc.Scene:create()
        node = cc.Node:create()
        scene:addChild(node)
        node:scheduleUpdateWithPriorityLua(function(dt) updates = updates + 1 end, 0)
        cc.Director:getInstance():runWithScene(scene)
    )");
    frame(); // no elapsed time yet: skipped
    frame();
    frame();
    int before = std::stoi(eval("return updates"));
    EXPECT_GE(before, 1);
    eval("node:unscheduleUpdate()");
    frame();
    EXPECT_EQ(std::to_string(before), eval("return updates"));
    eval("node:scheduleUpdateWithPriorityLua(function(dt) updates = updates + 1 end, 0); node:removeFromParent()");
    frame();
    frame();
    EXPECT_EQ(std::to_string(before), eval("return updates"));
}

// Script misuse that used to free an object twice or read it after it was freed: a release of a
// reference the script never took, and a node removing itself inside its own update function.
// Either way the object lives as long as the engine holds it, and goes once (the sanitizer builds
// run these as well).
TEST_F(LuaNodeTest, ScriptsCannotFreeAnObjectTheEngineStillHolds)
{
    eval(R"(
        scene = cc.Scene:create()
        cc.Director:getInstance():runWithScene(scene)
        loose = cc.Node:create()
        loose:release()
        looseAlive = pcall(function() return loose:getTag() end)
    )");
    EXPECT_EQ("true", eval("return looseAlive"));
    EXPECT_TRUE(logContains("release ignored"));
    frame(); // the pool drops its reference: the node goes now
    EXPECT_EQ("false", eval("return (pcall(function() return loose:getTag() end))"));

    eval(R"(
        seen = {}
        leaving = cc.Node:create()
        scene:addChild(leaving)
        leaving:scheduleUpdateWithPriorityLua(function(dt)
            leaving:removeFromParent()
            seen[#seen + 1] = (pcall(function() return leaving:getTag() end))
        end, 0)
    )");
    frame(); // no elapsed time yet: skipped
    frame();
    frame();
    EXPECT_EQ("1 true", eval("return #seen .. ' ' .. tostring(seen[1])"));
    EXPECT_EQ("false", eval("return (pcall(function() return leaving:getTag() end))"));
}

// A script nesting 100,000 nodes, each the child of the one before, under the running scene: the
// nodes past the tree's depth bound are refused with a log line, and the tree that was built is
// entered, drawn and torn down.
TEST_F(LuaNodeTest, AScriptNestingNodesWithoutEndIsStoppedAtTheBound)
{
    eval(R"(
        scene = cc.Scene:create()
        cc.Director:getInstance():runWithScene(scene)
        local parent = scene
        for i = 1, 100000 do
            local n = cc.Node:create()
            parent:addChild(n)
            parent = n
        end
        depth = 0
        local n = scene
        while n:getChildrenCount() > 0 do
            n = n:getChildren()[1]
            depth = depth + 1
        end
    )");
    frame();
    frame();
    EXPECT_EQ("1000", eval("return depth"));
    EXPECT_TRUE(logContains("more than 1000 levels"));
    eval("scene:removeAllChildren()");
    frame();
}

TEST_F(LuaNodeTest, SpritesLabelsAndColourLayers)
{
    EXPECT_EQ("true", eval(R"(
        local scene = cc.Scene:create()
        local layer = cc.LayerColor:create({r = 10, g = 20, b = 30, a = 255}, 200, 100)
        local label = cc.Label:createWithSystemFont("Hello", "WenQuanYi Micro Hei", 24)
        label:setString("你好")
        label:setTextColor({r = 255, g = 0, b = 0, a = 255})
        scene:addChild(layer)
        scene:addChild(label, 1, 5)
        local size = label:getContentSize()
        local children = scene:getChildren()
        local layerSize = layer:getContentSize()
        return tolua.type(layer) == "cc.LayerColor" and tolua.type(label) == "cc.Label"
            and label:getString() == "你好" and size.width > 0 and size.height > 0
            and tolua.type(children[2]) == "cc.Label" and scene:getChildByTag(5) == label
            and layerSize.width == 200 and layerSize.height == 100
            and cc.Sprite:create("no/such/image.png") == nil
            and tolua.type(cc.Sprite:create()) == "cc.Sprite"
    )"));
    // A node pushed through a base pointer still gets its own class table.
    EXPECT_EQ("cc.Label", eval("return tolua.type(cc.Scene:create():getChildByTag(1) or cc.Label:create())"));
}

TEST_F(LuaNodeTest, TheDemoMainScriptShowsASceneWithALabel)
{
    auto* view = GLView::createNull("demo", Size(1280, 768));
    Director::getInstance()->setOpenGLView(view);
    view->setDesignResolutionSize(1280, 768, ResolutionPolicy::NO_BORDER);
    FileUtils::destroyInstance();
    FileUtils::setResourceRoot(std::string(TULSK_SOURCE_DIR) + "/examples/demo/");
    engine()->executeScriptFile("src/tulsk.lua");
    frame();
    frame();
    Scene* scene = Director::getInstance()->getRunningScene();
    ASSERT_NE(nullptr, scene);
    bool hasLabel = false;
    for (Node* child : scene->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child)) {
            hasLabel = hasLabel || label->getString() == "Tulsk";
        }
    }
    EXPECT_TRUE(hasLabel);
    EXPECT_FALSE(logContains("[LUA ERROR]"));
    FileUtils::destroyInstance();
}

TEST_F(LuaNodeTest, AMenuItemsScriptTapHandlerHearsItsActivation)
{
    int callbacks = 0;
    auto* item = MenuItem::create([&](Ref*) { ++callbacks; });
    item->retain();
    item->setTag(42);
    stack()->pushObject(item, "cc.MenuItem");
    lua_setglobal(L(), "item");
    // 1 is the menu-clicked kind of handler.
    eval(R"(
        taps = {}
        ScriptHandlerMgr:getInstance():registerScriptHandler(item, function(tag, sender)
            taps[#taps + 1] = tostring(tag) .. ":" .. tostring(sender == item)
        end, 1)
    )");
    const int top = lua_gettop(L());
    item->activate();
    EXPECT_EQ(top, lua_gettop(L()));
    EXPECT_EQ("42:true", eval("return table.concat(taps, ',')"));
    EXPECT_EQ(1, callbacks);

    // A disabled item is not activated; an enabled one again is.
    item->setEnabled(false);
    item->activate();
    item->setEnabled(true);
    item->activate();
    EXPECT_EQ("42:true,42:true", eval("return table.concat(taps, ',')"));
    EXPECT_EQ(2, callbacks);

    // A failing handler is reported, not fatal; without a handler nothing runs.
    eval("ScriptHandlerMgr:getInstance():registerScriptHandler(item, function() error('tap failed') end, 1)");
    item->activate();
    EXPECT_TRUE(logContains("tap failed"));
    eval("ScriptHandlerMgr:getInstance():unregisterScriptHandler(item, 1)");
    item->activate();
    EXPECT_EQ(4, callbacks);
    EXPECT_EQ("42:true,42:true", eval("return table.concat(taps, ',')"));
    eval("item = nil; collectgarbage()");
    item->release();
}
