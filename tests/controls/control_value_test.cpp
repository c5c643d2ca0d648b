// The value controls as 3.2 screens use them: a slider, a switch, a stepper and a knob, each laid
// out, dragged or tapped through the real touch dispatcher, with the values and events that follow.
#include <vector>

#include "controls_fixture.h"

TEST_F(ControlsLuaTest, SliderFollowsTheFingerWithinItsAllowedRange)
{
    // A 200-point track centred at (480, 320): x 380 is the minimum and 580 the maximum.
    eval(R"(
        slider = cc.ControlSlider:create("track.png", "progress.png", "thumb.png")
        slider:setMinimumValue(0)
        slider:setMaximumValue(100)
        slider:setPosition(cc.p(480, 320))
        scene:addChild(slider)
    )");
    listenToAll("slider");
    EXPECT_EQ("200 30 0", eval(R"(
        local s = slider:getContentSize()
        return table.concat({s.width, s.height, slider:getValue()}, " "))"));
    const struct {
        const char* name;
        std::vector<std::array<float, 3>> steps;
        float value;
        const char* events;
    } cases[] = {
        {"tap a quarter along", {{0, 430, 320}, {2, 430, 320}}, 25, "changed changed"},
        {"drag to three quarters", {{0, 430, 320}, {1, 530, 325}, {2, 530, 325}}, 75, "changed changed changed"},
        {"drag past the end", {{0, 430, 320}, {1, 800, 320}, {2, 800, 320}}, 100, "changed changed changed"},
        {"drag past the start", {{0, 430, 320}, {1, 100, 320}, {2, 100, 320}}, 0, "changed changed changed"},
        {"half a thumb beyond the end still takes it", {{0, 594, 320}, {2, 594, 320}}, 100, "changed changed"},
        {"a thumb beyond the end misses it", {{0, 600, 320}, {2, 600, 320}}, 100, ""},
    };
    for (const auto& c : cases) {
        clearHeard();
        for (const auto& s : c.steps) touch(int(s[0]), s[1], s[2]);
        EXPECT_FLOAT_EQ(std::stof(eval("return slider:getValue()")), c.value) << c.name;
        EXPECT_EQ(c.events, heard()) << c.name;
    }
    // The thumb sits at the value and the progress shows the track up to it.
    EXPECT_EQ("100 100 true false", eval(R"(
        slider:setValue(25) slider:setValue(50)
        return table.concat({slider:getThumbSprite():getPositionX(), slider:getProgressSprite():getTextureRect().width,
            tostring(slider:getThumbSprite():isVisible()), tostring(slider:getSelectedThumbSprite():isVisible())}, " "))"));
    // While held, the selected thumb shows.
    touch(0, 430, 320);
    EXPECT_EQ("false true true", eval(R"(
        return table.concat({tostring(slider:getThumbSprite():isVisible()), tostring(slider:getSelectedThumbSprite():isVisible()),
            tostring(slider:isSelected())}, " "))"));
    touch(2, 430, 320);
    // The allowed range holds the dragged value but not one a script sets.
    eval("slider:setMinimumAllowedValue(20) slider:setMaximumAllowedValue(60)");
    touch(0, 570, 320);
    touch(2, 570, 320);
    EXPECT_EQ("60", eval("return slider:getValue()"));
    touch(0, 385, 320);
    touch(1, 385, 320);
    touch(2, 385, 320);
    EXPECT_EQ("20 90", eval("local v = slider:getValue() slider:setValue(90) return v .. ' ' .. slider:getValue()"));
    // A new maximum below the minimum moves the minimum below it; the value follows.
    EXPECT_EQ("-4 -3 -3", eval(R"(
        slider:setMaximumValue(-3)
        return table.concat({slider:getMinimumValue(), slider:getMaximumValue(), slider:getValue()}, " "))"));
    // Disabled, it ignores touches and dims its thumb.
    eval("slider:setEnabled(false)");
    clearHeard();
    touch(0, 430, 320);
    touch(2, 430, 320);
    EXPECT_EQ("", heard());
    EXPECT_EQ("128", eval("return slider:getThumbSprite():getOpacity()"));
}

TEST_F(ControlsLuaTest, SwitchTogglesOnATapAndSettlesWhereADragLeavesIt)
{
    // An 80 x 30 mask at (480, 320): x 440 to 520. The off position is -65 + 30 / 2.
    eval(R"(
        switch = cc.ControlSwitch:create(cc.Sprite:create("mask.png"), cc.Sprite:create("on.png"),
            cc.Sprite:create("off.png"), cc.Sprite:create("thumb.png"),
            cc.Label:createWithSystemFont("On", "Arial", 16), cc.Label:createWithSystemFont("Off", "Arial", 16))
        switch:setPosition(cc.p(480, 320))
        scene:addChild(switch)
    )");
    listenToAll("switch");
    EXPECT_EQ("true 80 30", eval(R"(
        local s = switch:getContentSize()
        return table.concat({tostring(switch:isOn()), s.width, s.height}, " "))"));
    // A tap turns it off, sliding the images over 0.2 s.
    touch(0, 480, 320);
    touch(2, 480, 320);
    EXPECT_EQ("false changed false", eval("return tostring(switch:isOn()) .. ' ' .. table.concat(heard, ' ') .. ' ' .. tostring(switch:hasMoved())"));
    frames(6);
    const float midway = std::stof(eval("return switch:getChildren()[1]:getChildren()[2]:getPositionX()"));
    frames(12);
    const float settled = std::stof(eval("return switch:getChildren()[1]:getChildren()[2]:getPositionX()"));
    // The thumb lies at the on image's right edge: 65 + slider position.
    EXPECT_FLOAT_EQ(settled, 65 - 50);
    EXPECT_GT(midway, settled);
    EXPECT_LT(midway, 65);

    // A drag to the right turns it on where the finger leaves it, whatever it was.
    const struct {
        float endX;
        bool on;
    } drags[] = {{530, true}, {445, false}, {500, true}};
    for (const auto& d : drags) {
        clearHeard();
        touch(0, 480, 320);
        touch(1, (480 + d.endX) / 2, 320);
        touch(1, d.endX, 320);
        touch(2, d.endX, 320);
        frames(15);
        EXPECT_EQ(d.on ? "true changed" : "false changed", eval("return tostring(switch:isOn()) .. ' ' .. table.concat(heard, ' ')"))
            << d.endX;
    }
    // Set by a script: no slide, but the event.
    clearHeard();
    EXPECT_EQ("false changed", eval("switch:setOn(false) return tostring(switch:isOn()) .. ' ' .. table.concat(heard, ' ')"));
    eval("switch:setEnabled(false)");
    touch(0, 480, 320);
    touch(2, 480, 320);
    EXPECT_EQ("false", eval("return tostring(switch:isOn())"));
}

TEST_F(ControlsLuaTest, StepperStepsOnTapsRepeatsWhileHeldAndWrapsWhenAsked)
{
    // Minus at x 430 to 480, plus at 480 to 530.
    eval(R"(
        stepper = cc.ControlStepper:create(cc.Sprite:create("minus.png"), cc.Sprite:create("plus.png"))
        stepper:setPosition(cc.p(480, 320))
        scene:addChild(stepper)
        changes = 0
        stepper:registerControlEventHandler(function() changes = changes + 1 end, cc.CONTROL_EVENTTYPE_VALUE_CHANGED)
    )");
    EXPECT_EQ("100 40 0 true", eval(R"(
        local s = stepper:getContentSize()
        return table.concat({s.width, s.height, stepper:getValue(), tostring(stepper:isContinuous())}, " "))"));
    const struct {
        const char* name;
        float x;
        const char* setUp;
        double value;
    } taps[] = {
        {"plus", 505, "", 1},
        {"plus again", 520, "", 2},
        {"minus", 440, "", 1},
        {"minus at the minimum stays", 440, "stepper:setValue(0)", 0},
        {"plus at the maximum stays", 505, "stepper:setMaximumValue(10) stepper:setValue(10)", 10},
        {"step of 2.5", 505, "stepper:setStepValue(2.5) stepper:setValue(5)", 7.5},
        {"wrapping below the minimum", 440, "stepper:setWraps(true) stepper:setValue(0)", 10},
        {"wrapping above the maximum", 505, "stepper:setValue(10)", 0},
    };
    for (const auto& t : taps) {
        eval(t.setUp);
        touch(0, t.x, 320);
        touch(2, t.x, 320);
        EXPECT_DOUBLE_EQ(std::stod(eval("return stepper:getValue()")), t.value) << t.name;
    }
    // The minus sign greys at the minimum when not wrapping.
    EXPECT_EQ("147 55", eval(R"(
        stepper:setWraps(false) stepper:setStepValue(1) stepper:setMaximumValue(100) stepper:setValue(0)
        return stepper:getMinusLabel():getColor().r .. " " .. stepper:getPlusLabel():getColor().r)"));

    // Held on plus for about a second: the first repeat comes after 0.45 s, then every third
    // 0.15 s tick, and the release adds its own step.
    eval("changes = 0");
    touch(0, 505, 320);
    frames(62);
    EXPECT_EQ("2 gray", eval("return stepper:getValue() .. ' ' .. (stepper:getPlusSprite():getColor().r == 166 and 'gray' or 'white')"));
    touch(2, 505, 320);
    frames(30);
    EXPECT_EQ("3 3", eval("return stepper:getValue() .. ' ' .. changes"));
    // A finger that slides off stops the repeat and its release outside adds nothing.
    touch(0, 505, 320);
    touch(1, 700, 320);
    frames(90);
    touch(2, 700, 320);
    EXPECT_EQ("3", eval("return stepper:getValue()"));
}

TEST_F(ControlsLuaTest, KnobTurnsWithTheSweptAngle)
{
    // A 100-point knob centred at (480, 320); a whole turn is the whole range.
    eval(R"(
        knob = cc.ControlPotentiometer:create("knob_track.png", "knob_progress.png", "knob_thumb.png")
        knob:setPosition(cc.p(480, 320))
        scene:addChild(knob)
    )");
    listenToAll("knob");
    touch(0, 480, 360);  // twelve o'clock
    EXPECT_EQ("true 0", eval("return tostring(knob:isSelected()) .. ' ' .. knob:getValue()"));
    const struct {
        float x, y;
        float value;
    } moves[] = {{520, 320, 0.25f}, {480, 280, 0.5f}, {520, 320, 0.25f}, {480, 360, 0.0f}, {440, 320, 0.0f}};
    for (const auto& m : moves) {
        touch(1, m.x, m.y);
        EXPECT_NEAR(std::stof(eval("return knob:getValue()")), m.value, 1e-5) << m.x << "," << m.y;
    }
    touch(2, 440, 320);
    EXPECT_EQ("false", eval("return tostring(knob:isSelected())"));
    // The progress and the thumb's turn show the value.
    EXPECT_EQ("25 90", eval(R"(
        knob:setValue(0.25)
        return knob:getProgressTimer():getPercentage() .. " " .. knob:getThumbSprite():getRotation())"));
    // Outside the round track, no turn.
    clearHeard();
    touch(0, 528, 368);
    touch(2, 528, 368);
    EXPECT_EQ("", heard());
    // As the engine has it: a new range end moves the value to the other end.
    EXPECT_EQ("10 0 0 | 2 2 3", eval(R"(
        knob:setMaximumValue(10)
        local a = table.concat({knob:getMaximumValue(), knob:getMinimumValue(), knob:getValue()}, " ")
        knob:setMinimumValue(2) knob:setMaximumValue(3) knob:setMinimumValue(2)
        return a .. " | " .. table.concat({knob:getMinimumValue(), knob:getValue() - 1, knob:getMaximumValue()}, " "))"));
}

TEST_F(ControlsLuaTest, ControlsMadeInTwoStepsAreSafeBeforeAndWorkAfterTheirInit)
{
    // Made with new and not yet initialised, each control takes its setters without harm.
    const char* const early[] = {
        "cc.ControlSwitch:new():setOn(false)",
        "cc.ControlPotentiometer:new():setValue(0.5)",
        "cc.ControlColourPicker:new():setColor(cc.c3b(10, 20, 30))",
        "cc.ControlSlider:new():setValue(1)",
        "cc.ControlStepper:new():setValue(3)",
        "cc.ControlHuePicker:new():setHue(90)",
        "cc.ControlSaturationBrightnessPicker:new():setEnabled(false)",
    };
    for (const char* code : early) EXPECT_EQ("", errorOf(code)) << code;

    // Initialised afterwards, a slider works as a created one; initialised again, it still hears
    // each touch once.
    eval(R"(
        slider = cc.ControlSlider:new()
        slider:initWithSprites(cc.Sprite:create("track.png"), cc.Sprite:create("progress.png"), cc.Sprite:create("thumb.png"))
        slider:setPosition(cc.p(480, 320))
        scene:addChild(slider)
        slider:initWithSprites(cc.Sprite:create("track.png"), cc.Sprite:create("progress.png"), cc.Sprite:create("thumb.png"))
    )");
    listenToAll("slider");
    touch(0, 430, 320);
    touch(2, 430, 320);
    EXPECT_EQ("changed changed", heard());
    EXPECT_FLOAT_EQ(std::stof(eval("return slider:getValue()")), 0.25f);
}
