// Translucent draw-node shapes over each other, as a script draws them at content scale 2: each
// shape's colour is blended once wherever it covers (premultiplied, over what is below), round ends
// and mitred borders included. The frame is kept as "lua_draw_node_colours.png" in the build
// folder for a developer to look at.
#include "lua_offscreen_scale2_fixture.h"

namespace {

using LuaDrawNodeColoursTest = LuaOffscreenScale2Test;

// A half-alpha channel: 0.5 of 255 kept as 127, premultiplied over black.
constexpr int kHalf = 127;
// What is left of a channel of 127 under another half-alpha layer.
constexpr int kUnderHalf = 64;

} // namespace

TEST_F(LuaDrawNodeColoursTest, TranslucentShapesBlendOnceWhereverTheyCover)
{
    eval(R"(
        local draw = cc.DrawNode:create()
        scene:addChild(draw)
        -- Three concentric dots, largest first.
        draw:drawDot(cc.p(400, 400), 100, cc.c4f(1, 0, 0, 0.5))
        draw:drawDot(cc.p(400, 400), 60, cc.c4f(0, 1, 0, 0.5))
        draw:drawDot(cc.p(400, 400), 30, cc.c4f(0, 0, 1, 0.5))
        -- A thick translucent segment with round ends.
        draw:drawSegment(cc.p(600, 200), cc.p(900, 200), 20, cc.c4f(1, 1, 1, 0.5))
        -- A square filled red with a blue border, both translucent.
        draw:drawPolygon({cc.p(700, 400), cc.p(900, 400), cc.p(900, 600), cc.p(700, 600)}, 4,
            cc.c4f(1, 0, 0, 0.5), 10, cc.c4f(0, 0, 1, 0.5))
        -- The node's own opacity does not fade what it draws.
        draw:setOpacity(64)
        -- A node drawing a translucent green rectangle with the drawing primitives.
        local function primitivesRect(from, to)
            local board = gl.glNodeCreate()
            board:registerScriptDrawHandler(function(transform)
                kmGLPushMatrix()
                kmGLLoadMatrix(transform)
                cc.DrawPrimitives.drawSolidRect(from, to, cc.c4f(0, 1, 0, 0.5))
                kmGLPopMatrix()
            end)
            scene:addChild(board)
        end
        -- The drawing primitives' colour is straight, blended as the last node drawn left it:
        -- here the draw node's premultiplied blending adds it over what is below.
        primitivesRect(cc.p(250, 150), cc.p(350, 200))
        -- After a node drawn without blending, the primitives' colour replaces what is below.
        local opaque = cc.LayerColor:create(cc.c4b(255, 255, 255, 255), 100, 50)
        opaque:setPosition(450, 150)
        opaque:setBlendFunc({src = 1, dst = 0})
        scene:addChild(opaque)
        primitivesRect(cc.p(450, 150), cc.p(500, 200))
    )");
    screenshot("lua_draw_node_colours.png");

    struct Probe {
        const char* what;
        float x, y;
        int r, g, b;
    };
    const Probe probes[] = {
        {"outer ring", 400 + 80, 400, kHalf, 0, 0},
        {"middle ring", 400 + 45, 400, kUnderHalf, kHalf, 0},
        {"centre", 400, 400, 32, kUnderHalf, kHalf},
        {"outside the dots", 400 + 104, 400, 0, 0, 0},
        {"a dot is round", 400 + 75, 400 + 75, 0, 0, 0},
        {"segment body", 750, 200, kHalf, kHalf, kHalf},
        {"segment at its start", 605, 200, kHalf, kHalf, kHalf},
        {"segment at its end", 895, 212, kHalf, kHalf, kHalf},
        {"segment's round end", 600 - 16, 200, kHalf, kHalf, kHalf},
        {"beside the round end", 600 - 16, 200 + 16, 0, 0, 0},
        {"polygon fill", 800, 500, kHalf, 0, 0},
        {"border over the fill", 800, 405, kUnderHalf, 0, kHalf},
        {"border outside the fill", 800, 395, 0, 0, kHalf},
        {"mitred outer corner", 700 - 7, 400 - 9, 0, 0, kHalf},
        {"primitives' straight colour", 300, 175, 0, 255, 0},
        {"primitives after an unblended node", 475, 175, 0, 255, 0},
        {"the unblended node beside them", 525, 175, 255, 255, 255},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(p.x, p.y, p.r, p.g, p.b, 4)) << p.what;
}
