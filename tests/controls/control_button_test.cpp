// cc.ControlButton as a 3.2 screen uses it: titles, colours and backgrounds per state, the size it
// takes round its title, and its events for taps and drags through the real touch dispatcher.
#include <array>
#include <vector>

#include "controls_fixture.h"

namespace {

const char* const kButton = R"(
    local bg = cc.Scale9Sprite:create("button.png")
    button = cc.ControlButton:create(cc.Label:createWithSystemFont("Play", "Arial", 30), bg)
    button:setBackgroundSpriteForState(cc.Scale9Sprite:create("button_hi.png"), cc.CONTROL_STATE_HIGH_LIGHTED)
    button:setTitleForState("Go!", cc.CONTROL_STATE_HIGH_LIGHTED)
    button:setTitleColorForState(cc.c3b(255, 0, 0), cc.CONTROL_STATE_HIGH_LIGHTED)
    button:setPosition(cc.p(480, 320))
    scene:addChild(button)
)";

} // namespace

TEST_F(ControlsLuaTest, ConstantsAndClassesHaveTheirEngineNames)
{
    // Each event type is its own bit, 1 through 256, and the states restart at 1 as bits too. So
    // state 2 below means highlighted and state 4 means disabled.
    EXPECT_EQ("1 2 4 8 16 32 64 128 256 1 2 4 8", eval(R"(
        return table.concat({cc.CONTROL_EVENTTYPE_TOUCH_DOWN, cc.CONTROL_EVENTTYPE_DRAG_INSIDE,
            cc.CONTROL_EVENTTYPE_DRAG_OUTSIDE, cc.CONTROL_EVENTTYPE_DRAG_ENTER, cc.CONTROL_EVENTTYPE_DRAG_EXIT,
            cc.CONTROL_EVENTTYPE_TOUCH_UP_INSIDE, cc.CONTROL_EVENTTYPE_TOUCH_UP_OUTSIDE,
            cc.CONTROL_EVENTTYPE_TOUCH_CANCEL, cc.CONTROL_EVENTTYPE_VALUE_CHANGED, cc.CONTROL_STATE_NORMAL,
            cc.CONTROL_STATE_HIGH_LIGHTED, cc.CONTROL_STATE_DISABLED, cc.CONTROL_STATE_SELECTED}, " "))"));
    eval(kButton);
    // tolua.type reports the registered class name, and the two nil checks show that setPosition
    // and isEnabled can be reached from the script on this object.
    EXPECT_EQ("cc.ControlButton true true", eval(R"(
        return tolua.type(button) .. " " .. tostring(button.setPosition ~= nil) .. " " .. tostring(button.isEnabled ~= nil))"));
}

// Sizes are floats, so widths are compared within 0.01. Raising the horizontal margin from 8 to 20
// adds 12 on each side, which is the 24 the last check expects.
TEST_F(ControlsLuaTest, ButtonSizesItselfRoundItsTitleWithMarginsOrToItsPreferredSize)
{
    eval(kButton);
    // The background is the title's box plus 8 points left and right and 2 above and below.
    EXPECT_EQ("true true 8 2", eval(R"(
        local label = button:getTitleLabel():getBoundingBox()
        local size = button:getContentSize()
        return table.concat({tostring(math.abs(size.width - (label.width + 16)) < 0.01),
            tostring(math.abs(size.height - (label.height + 4)) < 0.01),
            button:getHorizontalOrigin(), button:getVerticalMargin()}, " "))"));
    // An anchor of 0.5, 0.5 puts the button's centre at (480, 320), which every touch point in the
    // tests below relies on.
    EXPECT_EQ("true 0.5 0.5", eval(R"(
        local a = button:getAnchorPoint()
        return tostring(button:doesAdjustBackgroundImage()) .. " " .. a.x .. " " .. a.y)"));

    // A preferred size fixes the background; the title stays in its middle.
    EXPECT_EQ("200 60 false 100 30", eval(R"(
        button:setPreferredSize(cc.size(200, 60))
        local size = button:getContentSize()
        local px, py = button:getTitleLabel():getPositionX(), button:getTitleLabel():getPositionY()
        return table.concat({size.width, size.height, tostring(button:doesAdjustBackgroundImage()), px, py}, " "))"));
    // The preferred size reaches the highlighted background as well, not only the one being shown.
    EXPECT_EQ("200 60", eval(R"(
        local s = button:getBackgroundSpriteForState(cc.CONTROL_STATE_HIGH_LIGHTED):getPreferredSize()
        return s.width .. " " .. s.height)"));
    // Wider margins widen the button when it follows its title again.
    EXPECT_EQ("true", eval(R"(
        button:setPreferredSize(cc.size(0, 0))
        local before = button:getContentSize().width
        button:setMargins(20, 2)
        return tostring(math.abs(button:getContentSize().width - before - 24) < 0.01))"));
}

TEST_F(ControlsLuaTest, ButtonShowsEachStatesTitleColourAndBackgroundWhilePressed)
{
    eval(kButton);
    // Before any touch the button shows the normal title in white, over the normal background.
    EXPECT_EQ("Play 255 255 255 true", eval(R"(
        local c = button:getCurrentTitleColor()
        return table.concat({button:getCurrentTitle(), c.r, c.g, c.b,
            tostring(button:getBackgroundSprite() == button:getBackgroundSpriteForState(cc.CONTROL_STATE_NORMAL))}, " "))"));
    EXPECT_EQ("Go! Play Play", eval(R"(
        return table.concat({button:getTitleForState(cc.CONTROL_STATE_HIGH_LIGHTED),
            button:getTitleForState(cc.CONTROL_STATE_DISABLED), button:getTitleForState(cc.CONTROL_STATE_SELECTED)}, " "))"));

    // Touch kind 0 is a press at the button's centre. The frames that follow give the zoom time to
    // reach 1.1 before it is read.
    touch(0, 480, 320);
    frames(6);
    // The trailing 2 is CONTROL_STATE_HIGH_LIGHTED, and the background swapped to the highlighted
    // one while held.
    EXPECT_EQ("Go! 255 0 0 true true 2", eval(R"(
        local c = button:getCurrentTitleColor()
        return table.concat({button:getCurrentTitle(), c.r, c.g, c.b, tostring(button:isPushed()),
            tostring(button:getBackgroundSprite() == button:getBackgroundSpriteForState(cc.CONTROL_STATE_HIGH_LIGHTED)),
            button:getState()}, " "))"));
    // Zoomed by the scale ratio while held, back to 1 after.
    EXPECT_EQ("1.1", eval("return string.format('%.1f', button:getScale())"));
    // Kind 2 lifts the finger. After more frames the title, scale and background are back to their
    // normal-state values.
    touch(2, 480, 320);
    frames(6);
    EXPECT_EQ("Play false 1.0 true", eval(R"(
        return table.concat({button:getCurrentTitle(), tostring(button:isPushed()), string.format('%.1f', button:getScale()),
            tostring(button:getBackgroundSprite() == button:getBackgroundSpriteForState(cc.CONTROL_STATE_NORMAL))}, " "))"));
    // Without zoom the press leaves the scale alone.
    touch(0, 480, 320);
    // Zoom is switched off while the earlier press is still down. The next two touches release it
    // and press again, so the new press is judged with zoom off.
    eval("button:setZoomOnTouchDown(false)");
    touch(2, 480, 320);
    touch(0, 480, 320);
    frames(6);
    EXPECT_EQ("1.0", eval("return string.format('%.1f', button:getScale())"));
    // Releases the last press so the button is not left pushed.
    touch(2, 480, 320);
}

TEST_F(ControlsLuaTest, ButtonEventsForTapsAndDragsThroughTheDispatcher)
{
    eval(kButton);
    // Records the names of the button's events, in order, for heard() to return.
    listenToAll("button");
    // Each path of the finger, as (kind, x, y) steps: 0 down, 1 move, 2 up; points well inside or
    // far outside the button at (480, 320).
    const struct {
        const char* name;
        // Each step is kind, x, y; a float array so one literal type holds all three.
        std::vector<std::array<float, 3>> steps;
        const char* events;
    } cases[] = {
        {"tap", {{0, 480, 320}, {2, 480, 320}}, "down upInside"},
        {"drag within", {{0, 480, 320}, {1, 485, 322}, {2, 485, 322}}, "down dragInside upInside"},
        {"drag out and release", {{0, 480, 320}, {1, 700, 320}, {1, 720, 320}, {2, 720, 320}},
         "down dragExit dragOutside upOutside"},
        {"drag out and back", {{0, 480, 320}, {1, 700, 320}, {1, 482, 320}, {2, 482, 320}}, "down dragExit dragEnter upInside"},
        {"press beside it", {{0, 700, 320}, {1, 480, 320}, {2, 480, 320}}, ""},
    };
    // heard() is cleared before each path, and the check after it shows that no path leaves the
    // button highlighted or pushed. A press that starts beside the button is never taken by it, so
    // sliding in and lifting there reports nothing.
    for (const auto& c : cases) {
        clearHeard();
        for (const auto& s : c.steps) touch(int(s[0]), s[1], s[2]);
        EXPECT_EQ(c.events, heard()) << c.name;
        EXPECT_EQ("false false", eval("return tostring(button:isHighlighted()) .. ' ' .. tostring(button:isPushed())")) << c.name;
    }
}

TEST_F(ControlsLuaTest, DisabledOrHiddenButtonsAndDroppedHandlersHearNothing)
{
    eval(kButton);
    listenToAll("button");
    const struct {
        const char* setUp;
        const char* undo;
    } cases[] = {
        {"button:setEnabled(false)", "button:setEnabled(true)"},
        {"button:setVisible(false)", "button:setVisible(true)"},
        {"holder = cc.Node:create() scene:addChild(holder) button:retain() button:removeFromParent() holder:addChild(button) "
         "button:release() holder:setVisible(false)",
         "holder:setVisible(true)"},
    };
    for (const auto& c : cases) {
        clearHeard();
        eval(c.setUp);
        touch(0, 480, 320);
        touch(2, 480, 320);
        EXPECT_EQ("", heard()) << c.setUp;
        eval(c.undo);
        touch(0, 480, 320);
        touch(2, 480, 320);
        EXPECT_EQ("down upInside", heard()) << c.undo;
    }
    // 4 is CONTROL_STATE_DISABLED; the button is re-enabled before returning so the steps after it
    // use a working button.
    EXPECT_EQ("4", eval("button:setEnabled(false) local s = button:getState() button:setEnabled(true) return s"));

    clearHeard();
    // Only the TOUCH_DOWN handler goes, so the upInside handler still reports the release.
    eval("button:unregisterControlEventHandler(cc.CONTROL_EVENTTYPE_TOUCH_DOWN)");
    touch(0, 480, 320);
    touch(2, 480, 320);
    EXPECT_EQ("upInside", heard());
    // A script may send events itself.
    clearHeard();
    // No touch is involved; the script call alone reaches the registered handler.
    eval("button:sendActionsForControlEvents(cc.CONTROL_EVENTTYPE_TOUCH_CANCEL)");
    EXPECT_EQ("cancel", heard());
}

TEST_F(ControlsLuaTest, ButtonTakesTheTouchFromWhatLiesBelowIt)
{
    // The layer's listener claims every touch it begins and counts them in `below`. The button is
    // added after the layer, and only the press at (100, 100), away from the button, reaches the
    // layer. Hence the count of 1.
    eval(R"(
        below = 0
        local layer = cc.Layer:create()
        local listener = cc.EventListenerTouchOneByOne:create()
        listener:registerScriptHandler(function() below = below + 1 return true end, cc.Handler.EVENT_TOUCH_BEGAN)
        layer:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, layer)
        scene:addChild(layer)
    )");
    eval(kButton);
    touch(0, 480, 320);
    touch(2, 480, 320);
    touch(0, 100, 100);
    touch(2, 100, 100);
    EXPECT_EQ("1", eval("return below"));
}

TEST_F(ControlsLuaTest, ButtonTitleFontsPerState)
{
    eval(kButton);
    // The size is read as 12 before it is set to 18; the highlighted label already carries the
    // "Go!" title set in kButton.
    EXPECT_EQ("Arial 12 Go! 18", eval(R"(
        button:setTitleTTFForState("Arial", cc.CONTROL_STATE_HIGH_LIGHTED)
        local font = button:getTitleTTFForState(cc.CONTROL_STATE_HIGH_LIGHTED)
        local size = button:getTitleTTFSizeForState(cc.CONTROL_STATE_HIGH_LIGHTED)
        local text = button:getTitleLabelForState(cc.CONTROL_STATE_HIGH_LIGHTED):getString()
        button:setTitleTTFSizeForState(18, cc.CONTROL_STATE_HIGH_LIGHTED)
        return table.concat({font, size, text, button:getTitleTTFSizeForState(cc.CONTROL_STATE_HIGH_LIGHTED)}, " "))"));
    // A title label of its own per state; the normal one stays a child.
    EXPECT_EQ("true true", eval(R"(
        local label = cc.Label:createWithSystemFont("Off", "Arial", 20)
        button:setTitleLabelForState(label, cc.CONTROL_STATE_DISABLED)
        button:setEnabled(false)
        local shown = button:getTitleLabel() == label
        button:setEnabled(true)
        return tostring(shown) .. " " .. tostring(label:getParent() == button))"));
    // No bitmap font was given for any state, so the getter returns an empty string.
    EXPECT_EQ("", eval("return button:getTitleBMFontForState(cc.CONTROL_STATE_NORMAL)"));
}
