#pragma once
// Scripts' controls on the windowless 960 x 640 view, with the small images they are made of.
#include "../lua/lua_scene_fixture.h"
#include "../render/render_fixture.h"

class ControlsLuaTest : public LuaWidgetTest {
protected:
    void writeFiles() override
    {
        fixture::solidPng(dir, "button.png", 30, 30, {60, 120, 200, 255});
        fixture::solidPng(dir, "button_hi.png", 30, 30, {250, 200, 60, 255});
        fixture::solidPng(dir, "track.png", 200, 20, {80, 80, 80, 255});
        fixture::solidPng(dir, "progress.png", 200, 20, {40, 200, 90, 255});
        fixture::solidPng(dir, "thumb.png", 30, 30, {240, 240, 240, 255});
        fixture::solidPng(dir, "mask.png", 80, 30, {255, 255, 255, 255});
        // The on and off images reach from the mask's edge to the thumb's middle.
        fixture::solidPng(dir, "on.png", 65, 30, {40, 160, 220, 255});
        fixture::solidPng(dir, "off.png", 65, 30, {200, 60, 60, 255});
        fixture::solidPng(dir, "minus.png", 50, 40, {200, 200, 200, 255});
        fixture::solidPng(dir, "plus.png", 50, 40, {220, 220, 220, 255});
        fixture::solidPng(dir, "knob_track.png", 100, 100, {90, 90, 90, 255});
        fixture::solidPng(dir, "knob_progress.png", 100, 100, {230, 150, 40, 255});
        fixture::solidPng(dir, "knob_thumb.png", 20, 20, {255, 255, 255, 255});
    }
    // Records every control event a script handler hears, as "name" strings in the global `heard`.
    void listenToAll(const std::string& control)
    {
        eval(R"(
            heard = {}
            local names = {[1] = "down", [2] = "dragInside", [4] = "dragOutside", [8] = "dragEnter", [16] = "dragExit",
                [32] = "upInside", [64] = "upOutside", [128] = "cancel", [256] = "changed"}
            for bit, name in pairs(names) do
                )" + control + R"(:registerControlEventHandler(function(sender, event)
                    assert(sender == )" + control + R"( and event == bit)
                    heard[#heard + 1] = name
                end, bit)
            end)");
    }
    std::string heard() { return eval("return table.concat(heard, ' ')"); }
    void clearHeard() { eval("heard = {}"); }
};
