// cc.ControlColourPicker as a screen uses it: set to a colour, its ring and disc show it; touches
// on the ring change the hue and on the disc the saturation and brightness, and the picker's
// colour and VALUE_CHANGED follow.
#include <cmath>

#include "controls_fixture.h"

namespace {
// The picker at (480, 320): the ring and the disc are centred 10 points left of it.
const char* const kPicker = R"(
    picker = cc.ControlColourPicker:create()
    picker:setPosition(cc.p(480, 320))
    scene:addChild(picker)
    changes = 0
    picker:registerControlEventHandler(function(sender, event) changes = changes + 1 end, cc.CONTROL_EVENTTYPE_VALUE_CHANGED)
    function colour() local c = picker:getColor() return c.r .. " " .. c.g .. " " .. c.b end
)";
} // namespace

TEST_F(ControlsLuaTest, ColourPickerShowsTheColourItIsSetTo)
{
    eval(kPicker);
    EXPECT_EQ("196 176 cc.ControlHuePicker cc.ControlSaturationBrightnessPicker", eval(R"(
        local s = picker:getContentSize()
        return table.concat({s.width, s.height, tolua.type(picker:getHuePicker()), tolua.type(picker:getcolourPicker())}, " "))"));
    const struct {
        int r, g, b;
        float hue;
        // The ring's slider, 65 points from the ring's centre (-10, 0) at the hue's angle less
        // half a turn, and the disc's slider at saturation and brightness in its square.
        float ringX, ringY, discX, discY;
    } cases[] = {
        {255, 0, 0, 0, -75, 0, -35, 35},
        {0, 255, 255, 180, 55, 0, -35, 35},
        {0, 0, 255, 240, -10 + 65 * std::cos(float(M_PI) / 3), 65 * std::sin(float(M_PI) / 3), -35, 35},
        {128, 128, 255, 240, -10 + 65 * std::cos(float(M_PI) / 3), 65 * std::sin(float(M_PI) / 3), -35 + 60 * (1 - 127 / 255.0f), 35},
    };
    for (const auto& c : cases) {
        eval("picker:setColor(cc.c3b(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "))");
        EXPECT_NEAR(std::stof(eval("return picker:getHuePicker():getHue()")), c.hue, 0.01f) << c.r << c.g << c.b;
        EXPECT_NEAR(std::stof(eval("return picker:getHuePicker():getSlider():getPositionX()")), c.ringX, 0.01f);
        EXPECT_NEAR(std::stof(eval("return picker:getHuePicker():getSlider():getPositionY()")), c.ringY, 0.01f);
        EXPECT_NEAR(std::stof(eval("return picker:getcolourPicker():getSlider():getPositionX()")), c.discX, 0.01f);
        EXPECT_NEAR(std::stof(eval("return picker:getcolourPicker():getSlider():getPositionY()")), c.discY, 0.01f);
    }
    // The disc is tinted with the pure hue.
    EXPECT_EQ("0 0 255", eval(R"(
        local c = picker:getcolourPicker():getBackground():getColor()
        return c.r .. " " .. c.g .. " " .. c.b)"));
    EXPECT_EQ("0", eval("return changes"));
}

TEST_F(ControlsLuaTest, ColourPickerTouchesPickHueSaturationAndBrightness)
{
    eval(kPicker);
    eval("picker:setColor(cc.c3b(0, 0, 255))");
    const struct {
        const char* name;
        float x, y;
        const char* colour;
        int changes;
    } cases[] = {
        // On the ring: right is cyan, top is violet, left is red.
        {"ring right", 470 + 70, 320, "0 255 255", 1},
        {"ring top", 470, 320 + 70, "127 0 255", 1},
        {"ring left", 470 - 70, 320, "255 0 0", 1},
        // In the disc's middle: saturation 35/60 short of the left, brightness 25/60 up.
        {"disc middle", 470, 320, "106 44 44", 1},
        // Top left of its square: full saturation, brightness 59/60 (the square's last point).
        {"disc top left", 445, 355, "250 0 0", 1},
        // The ring just outside the disc; beyond the ring, nothing.
        {"ring next to the disc", 470 + 62, 320, "0 250 250", 1},
        {"beyond", 470 + 81, 320, "0 250 250", 0},
    };
    for (const auto& c : cases) {
        eval("changes = 0");
        touch(0, c.x, c.y);
        touch(2, c.x, c.y);
        EXPECT_EQ(c.colour, eval("return colour()")) << c.name;
        EXPECT_EQ(std::to_string(c.changes), eval("return changes")) << c.name;
    }
    // Dragging round the ring keeps changing the hue while the finger stays on it.
    touch(0, 470 + 70, 320);
    touch(1, 470, 320 - 70);
    EXPECT_NEAR(std::stof(eval("return picker:getHuePicker():getHue()")), 90, 0.01f);
    touch(2, 470, 320 - 70);
    // Disabled, the parts ignore touches and dim their sliders.
    eval("picker:setEnabled(false)");
    const std::string before = eval("return colour()");
    touch(0, 470 + 70, 320);
    touch(2, 470 + 70, 320);
    EXPECT_EQ(before, eval("return colour()"));
    EXPECT_EQ("128 128", eval("return picker:getHuePicker():getSlider():getOpacity() .. ' ' .. picker:getcolourPicker():getSlider():getOpacity()"));
}
