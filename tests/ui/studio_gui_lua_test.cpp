// The UI reader, UI animations and scene components as scripts use them under the ccs names.
#include "../lua/lua_scene_fixture.h"
#include "../render/render_fixture.h"
#include "cocostudio/CocoStudio.h"
#include "read_file.h"

using namespace cocos2d;

namespace {

class StudioGuiLuaTest : public LuaWidgetTest {
protected:
    void writeFiles() override
    {
        fixture::solidPng(dir, "red.png", 100, 40, {220, 40, 40, 255});
        fixture::solidPng(dir, "green.png", 100, 40, {40, 200, 40, 255});
        fixture::solidPng(dir, "grey.png", 100, 40, {128, 128, 128, 255});
        fixture::solidPng(dir, "box.png", 30, 30, {240, 240, 240, 255});
        fixture::solidPng(dir, "cross.png", 20, 20, {20, 20, 160, 255});
        fixture::solidPng(dir, "icon.png", 24, 24, {250, 200, 0, 255});
        for (const char* name : {"panel_buttons.json", "animation.json"})
            dir.write(std::string("ui/") + name, readFile(std::string(TULSK_SOURCE_DIR) + "/tests/ui/ui_files/" + name));
        dir.write("attr.json", R"({"hp": 9, "name": "orc"})");
        // The UI files name their images beside them.
        for (const char* image : {"red.png", "green.png", "grey.png", "box.png", "cross.png", "icon.png"})
            dir.write(std::string("ui/") + image, readFile(dir.path() + image));
    }
    void TearDown() override
    {
        // Destroying both singletons before the base teardown means the next test's getInstance
        // calls build fresh ones, not ones still holding this test's loaded actions and reader
        // file path.
        cocostudio::ActionManagerEx::destroyInstance();
        cocostudio::GUIReader::destroyInstance();
        LuaWidgetTest::TearDown();
    }
};

} // namespace

TEST_F(StudioGuiLuaTest, ReaderBuildsWidgetsThatScriptsFindAndTouch)
{
    EXPECT_EQ("true", eval(R"(
        local reader = ccs.GUIReader:getInstance()
        root = reader:widgetFromJsonFile("ui/panel_buttons.json")
        scene:addChild(root)
        local ok = ccui.Helper:seekWidgetByName(root, "btn_ok")
        clicks = 0
        ok:addClickEventListener(function(sender) clicks = clicks + 1 end)
        local size = reader:getFileDesignSize("ui/panel_buttons.json")
        return tolua.type(root) == "ccui.Layout" and tolua.type(ok) == "ccui.Button" and ok:getTag() == 11
            and reader:getVersionInteger("1.2.0.0") == 1200 and reader:getFilePath() == "ui/"
            and size.width == 480 and size.height == 320
            and reader:widgetFromJsonFile("ui/none.json") == nil
    )"));
    // A couple of frames let the new tree run once before the touch reaches it.
    frames(2);
    // The point is where the file lays out btn_ok, since exactly one click is expected afterwards.
    tap(120, 80);
    frames(1);
    EXPECT_EQ("1", eval("return clicks"));
    // A table in place of a file name must be rejected with a message that names the bound method.
    EXPECT_NE(rejectionOf("ccs.GUIReader:getInstance():widgetFromJsonFile({})").find("widgetFromJsonFile"),
              std::string::npos);
}

TEST_F(StudioGuiLuaTest, AnimationsPlayWithAFinishingCallFunc)
{
    // Animation0 plays with a CallFunc that counts finishes. The globals star, finished and action
    // carry over to the checks below.
    eval(R"(
        local root = ccs.GUIReader:getInstance():widgetFromJsonFile("ui/animation.json")
        scene:addChild(root)
        star = ccui.Helper:seekWidgetByName(root, "star")
        finished = 0
        local manager = ccs.ActionManagerEx:getInstance()
        action = manager:playActionByName("animation.json", "Animation0", cc.CallFunc:create(function()
            finished = finished + 1
        end))
    )");
    // A total time of 1 is compared with a tolerance, since it is a float built from frame counts
    // and a unit time.
    EXPECT_EQ("true", eval(R"(
        return tolua.type(action) == "ccs.ActionObject" and action:getName() == "Animation0"
            and action:isPlaying() and not action:getLoop() and math.abs(action:getTotalTime() - 1) < 1e-6
            and ccs.ActionManagerEx:getInstance():getActionByName("animation.json", "nope") == nil
    )"));
    // Seventy-five frames run past the end of the one-second animation, so the finishing call has
    // had its chance.
    frames(75);
    // The callback must have run exactly once, with the star left at its last key frame's x of
    // 300.
    EXPECT_EQ("true", eval("return finished == 1 and star:getPositionX() == 300 and not action:isPlaying()"));
    // Stopping by name returns the same object that play returned. After releaseActions the name
    // no longer resolves.
    EXPECT_EQ("true", eval(R"(
        local blink = ccs.ActionManagerEx:getInstance():playActionByName("animation.json", "Blink")
        local stopped = ccs.ActionManagerEx:getInstance():stopActionByName("animation.json", "Blink")
        ccs.ActionManagerEx:getInstance():releaseActions()
        return blink == stopped and ccs.ActionManagerEx:getInstance():getActionByName("animation.json", "Blink") == nil
    )"));
}

TEST_F(StudioGuiLuaTest, FramesAndComponentsAreThere)
{
    // Each frame class reports its own type number: move 0, tint 3, fade 4. Untouched fade and
    // scale frames start at opacity 255 and scale 1.
    EXPECT_EQ("true", eval(R"(
        local move = ccs.ActionMoveFrame:new()
        move:setPosition(cc.p(30, 40))
        move:setFrameIndex(4)
        move:setEasingType(5)
        move:setEasingParameter({0.1, 0.2, 0.3, 0.4})
        local p = move:getPosition()
        local tint = ccs.ActionTintFrame:new()
        tint:setColor(cc.c3b(1, 2, 3))
        local fade = ccs.ActionFadeFrame:new()
        local scale = ccs.ActionScaleFrame:new()
        local turn = ccs.ActionRotationFrame:new()
        turn:setRotation(30)
        return p.x == 30 and p.y == 40 and move:getFrameIndex() == 4 and move:getEasingType() == 5
            and move:getFrameType() == 0 and tint:getColor().b == 3 and tint:getFrameType() == 3
            and fade:getOpacity() == 255 and fade:getFrameType() == 4 and scale:getScaleX() == 1
            and turn:getRotation() == 30 and tolua.type(move:getAction(1)) ~= "nil"
    )"));
    // The attribute component reads hp and name from attr.json written above. getInt with a
    // default gives 4 for a missing key. The controller is found under the name "CCComController".
    // Removing by name must report success, and removing all must leave nothing to find.
    EXPECT_EQ("true", eval(R"(
        local node = cc.Node:create()
        local attr = ccs.ComAttribute:create()
        attr:setName("stats")
        node:addComponent(attr)
        local parsed = attr:parse("attr.json")
        attr:setFloat("speed", 2.5)
        local audio = ccs.ComAudio:create()
        audio:setFile("x.wav")
        audio:setLoop(true)
        local controller = ccs.ComController:create()
        node:addComponent(controller)
        local found = node:getComponent("stats")
        return parsed and tolua.type(found) == "ccs.ComAttribute" and found:getInt("hp") == 9
            and found:getString("name") == "orc" and found:getFloat("speed") == 2.5 and found:getInt("none", 4) == 4
            and audio:getFile() == "x.wav" and audio:isLoop() and controller:isEnabled()
            and tolua.type(node:getComponent("CCComController")) == "ccs.ComController"
            and node:removeComponent("stats") and node:getComponent("stats") == nil
            and (function() node:removeAllComponents() return node:getComponent("CCComController") == nil end)()
            and ccs.SceneReader:getInstance():getAttachComponentType() == 0
    )"));
}
