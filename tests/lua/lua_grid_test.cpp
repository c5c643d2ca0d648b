// Grid effects from scripts: a cc.NodeGrid runs the engine's grid actions, whose vertices and tiles
// are sampled during the action against the engine's formulas (written out here in Lua), grids
// are stopped and reused as the engine does, wrong targets and sizes are refused without harm,
// and on a real GL context the moved picture is what is drawn.
#include "lua_small_offscreen_fixture.h"
#include "lua_startup_view_fixture.h"

#include "captured_pixels.h"
#include "platform/CCGLViewSDL.h"

namespace {

class LuaGridTest : public LuaStartUpViewTest {
protected:
    void SetUp() override
    {
        LuaStartUpViewTest::SetUp();
        // The window is 1280 x 768 points, and a grid spans the power-of-two picture over it.
        eval("W, H = 2048, 1024");
    }
    // Runs `action` (a Lua expression) on a new NodeGrid for `seconds`, in frames of 0.1 s, and
    // leaves `node`, `action` and `t` (the action's progress) as globals.
    void run(const std::string& action, float seconds)
    {
        eval("node = cc.NodeGrid:create() scene:addChild(node) action = " + action +
             " action:retain() node:runAction(action)");
        frame(0.1f);  // the action's first step
        for (float s = 0; s < seconds - 0.001f; s += 0.1f) frame(0.1f);
        eval("t = math.min(1, action:getElapsed() / action:getDuration()) done = action:isDone() action:release()");
    }
    // |actual - expected| of a Lua expression pair, formatted for a message, or "ok".
    std::string compare(const std::string& actual, const std::string& expected)
    {
        return eval("local a, e = " + actual + ", " + expected +
                    " if math.abs(a - e) <= 0.01 then return 'ok' end "
                    "return string.format('%.4f, expected %.4f', a, e)");
    }
};

struct SampleCase {
    const char* name;
    const char* action;    // creating the action
    float seconds;         // run for this long
    const char* actual;    // read from the grid (`g` is node:getGrid())
    const char* expected;  // the engine's formula, with t the progress and o the original vertex or tile
};

// A grid of 4 x 3 cells over the W x H picture has steps of sx x sy (512 x 341.33).
const char* const kSteps = "sx, sy = W / 4, H / 3 ";

const SampleCase kSamples[] = {
    {"Waves3D", "cc.Waves3D:create(1, cc.size(4, 3), 2, 10)", 0.3f, "g:getVertex(cc.p(1, 1)).z",
     "math.sin(math.pi * t * 2 * 2 + (sy + sx) * 0.01) * 10"},
    {"Waves3DKeepsXY", "cc.Waves3D:create(1, cc.size(4, 3), 2, 10)", 0.3f,
     "g:getVertex(cc.p(2, 3)).x + g:getVertex(cc.p(2, 3)).y", "2 * sx + H"},
    {"Ripple3D", "cc.Ripple3D:create(1, cc.size(4, 3), cc.p(640, 384), 500, 2, 20)", 0.4f, "g:getVertex(cc.p(1, 1)).z",
     "(function() local r = 500 - math.sqrt((640 - sx) ^ 2 + (384 - sy) ^ 2) "
     "return math.sin(t * math.pi * 2 * 2 + r * 0.1) * 20 * (r / 500) ^ 2 end)()"},
    {"Ripple3DOutside", "cc.Ripple3D:create(1, cc.size(4, 3), cc.p(640, 384), 500, 2, 20)", 0.4f,
     "g:getVertex(cc.p(0, 0)).z", "0"},
    {"Lens3D", "cc.Lens3D:create(1, cc.size(4, 3), cc.p(640, 384), 400)", 0.2f, "g:getVertex(cc.p(1, 1)).z",
     "(function() local r = 400 - math.sqrt((640 - sx) ^ 2 + (384 - sy) ^ 2) return math.exp(math.log(r / 400) * 0.7) "
     "* 400 * 0.7 end)()"},
    {"Liquid", "cc.Liquid:create(1, cc.size(4, 3), 2, 10)", 0.3f, "g:getVertex(cc.p(1, 2)).x",
     "sx + math.sin(t * math.pi * 2 * 2 + sx * 0.01) * 10"},
    {"LiquidBorderStays", "cc.Liquid:create(1, cc.size(4, 3), 2, 10)", 0.3f, "g:getVertex(cc.p(4, 1)).x", "W"},
    {"WavesHorizontal", "cc.Waves:create(1, cc.size(4, 3), 2, 10, true, false)", 0.3f, "g:getVertex(cc.p(1, 1)).y",
     "sy + math.sin(t * math.pi * 2 * 2 + sx * 0.01) * 10"},
    {"WavesVertical", "cc.Waves:create(1, cc.size(4, 3), 2, 10, false, true)", 0.3f, "g:getVertex(cc.p(1, 1)).x",
     "sx + math.sin(t * math.pi * 2 * 2 + sy * 0.01) * 10"},
    {"Twirl", "cc.Twirl:create(1, cc.size(4, 4), cc.p(640, 384), 1, 2)", 0.3f, "g:getVertex(cc.p(0, 0)).x",
     "(function() local r = math.sqrt(8) local a = r * math.cos(math.pi / 2 + t * math.pi * 2) * 0.1 * 2 "
     "return 640 + math.sin(a) * (0 - 384) + math.cos(a) * (0 - 640) end)()"},
    {"FlipX3D", "cc.FlipX3D:create(1)", 0.4f, "g:getVertex(cc.p(0, 0)).x", "W - W * math.cos(math.pi * t / 2)"},
    {"FlipX3DDepth", "cc.FlipX3D:create(1)", 0.4f, "g:getVertex(cc.p(1, 1)).z",
     "-math.abs(math.floor(W * math.sin(math.pi * t) / 4))"},
    {"FlipY3D", "cc.FlipY3D:create(1)", 0.4f, "g:getVertex(cc.p(1, 1)).y", "H - (H - H * math.cos(math.pi * t / 2))"},
    {"PageTurn3D", "cc.PageTurn3D:create(1, cc.size(4, 3))", 0.5f, "g:getVertex(cc.p(1, 0)).y",
     "(function() local tt = math.max(0, t - 0.25) local ay = -100 - tt * tt * 500 "
     "local theta = math.pi / 2 - math.pi / 2 * math.sqrt(t) local s = math.sin(theta) "
     "local R = math.sqrt(sx * sx + ay * ay) local r = R * s local beta = math.asin(sx / R) / s "
     "return R + ay - r * (1 - math.cos(beta)) * s end)()"},
    {"JumpTiles3DEven", "cc.JumpTiles3D:create(1, cc.size(4, 3), 2, 30)", 0.3f, "g:getTile(cc.p(1, 1)).tr.z",
     "math.sin(math.pi * t * 2 * 2) * 30"},
    {"JumpTiles3DOdd", "cc.JumpTiles3D:create(1, cc.size(4, 3), 2, 30)", 0.3f, "g:getTile(cc.p(1, 0)).bl.z",
     "math.sin(math.pi * (t * 2 * 2 + 1)) * 30"},
    {"WavesTiles3D", "cc.WavesTiles3D:create(1, cc.size(4, 3), 2, 15)", 0.3f, "g:getTile(cc.p(2, 1)).tl.z",
     "math.sin(t * math.pi * 2 * 2 + (sy + 2 * sx) * 0.01) * 15"},
    {"SplitRowsEvenGoLeft", "cc.SplitRows:create(1, 3)", 0.4f, "g:getTile(cc.p(0, 0)).br.x", "W - 1280 * t"},
    {"SplitRowsOddGoRight", "cc.SplitRows:create(1, 3)", 0.4f, "g:getTile(cc.p(0, 1)).bl.x", "1280 * t"},
    {"SplitColsEvenGoDown", "cc.SplitCols:create(1, 3)", 0.4f, "g:getTile(cc.p(2, 0)).tl.y", "H - 768 * t"},
    {"FadeOutTRNearCornerGone", "cc.FadeOutTRTiles:create(1, cc.size(4, 3))", 0.4f,
     "g:getTile(cc.p(0, 0)).tr.x + g:getTile(cc.p(0, 0)).tr.y", "0"},
    {"FadeOutTRShrinking", "cc.FadeOutTRTiles:create(1, cc.size(4, 3))", 0.5f, "g:getTile(cc.p(2, 1)).bl.x",
     "(function() local d = ((2 + 1) / (7 * t)) ^ 6 if d >= 1 then return 2 * sx end return 2 * sx + sx / 2 * (1 - d) "
     "end)()"},
    {"FadeOutUpShrinking", "cc.FadeOutUpTiles:create(1, cc.size(4, 3))", 0.8f, "g:getTile(cc.p(3, 2)).tl.y",
     "(function() local d = (2 / (3 * t)) ^ 6 if d >= 1 then return H end return H - sy / 2 * (1 - d) end)()"},
    {"FadeOutDownTopGoneFirst", "cc.FadeOutDownTiles:create(1, cc.size(4, 3))", 0.5f, "g:getTile(cc.p(1, 2)).tl.y",
     "(function() local d = (3 * (1 - t) / 2) ^ 6 if d == 0 then return 0 elseif d >= 1 then return H end "
     "return H - sy / 2 * (1 - d) end)()"},
};

} // namespace

TEST_F(LuaGridTest, VerticesAndTilesFollowTheEngineFormulasDuringTheAction)
{
    for (const auto& c : kSamples) {
        run(c.action, c.seconds);
        eval(std::string(kSteps) + "g = node:getGrid()");
        EXPECT_EQ("ok", compare(c.actual, c.expected)) << c.name << " at t = " << eval("return t");
        eval("node:removeFromParent()");
    }
}

TEST_F(LuaGridTest, GridsAreLaidOutOverThePictureAndStopAndReuseAsTheEngineDoes)
{
    run("cc.Waves3D:create(0.5, cc.size(4, 3), 1, 20)", 0.6f);
    EXPECT_EQ("cc.Grid3D true 4 3 512 341.33", eval(R"(
        local g = node:getGrid()
        local s, step = g:getGridSize(), g:getStep()
        return tolua.type(g) .. ' ' .. tostring(g:isActive()) .. ' ' .. s.width .. ' ' .. s.height .. ' ' ..
            string.format('%g %.2f', step.x, step.y))"));
    // Done, but the grid stays on with its last shape until a StopGrid.
    EXPECT_EQ("true", eval("return tostring(done and node:getGrid():isActive())"));
    eval("node:runAction(cc.StopGrid:create())");
    frame(0.1f);
    EXPECT_EQ("false", eval("return tostring(node:getGrid():isActive())"));

    // A reused grid keeps the first effect's end shape as the second one's start.
    eval(R"(
        node2 = cc.NodeGrid:create() scene:addChild(node2)
        node2:runAction(cc.Sequence:create(cc.Waves:create(0.3, cc.size(4, 3), 1, 30, true, true), cc.ReuseGrid:create(1),
            cc.Waves:create(0.3, cc.size(4, 3), 1, 30, true, true)))
    )");
    frames(6, 0.1f);
    // The first Waves ended at t = 1: x = sx + sin(2 pi + sy * 0.01) * 30, then y moved with that new x.
    eval(kSteps);
    EXPECT_EQ("ok", compare("node2:getGrid():getOriginalVertex(cc.p(1, 1)).x",
                            "sx + math.sin(2 * math.pi + sy * 0.01) * 30"));
    EXPECT_EQ("ok", compare("node2:getGrid():getOriginalVertex(cc.p(1, 1)).y",
                            "sy + math.sin(2 * math.pi + (sx + math.sin(sy * 0.01) * 30) * 0.01) * 30"));
    EXPECT_EQ("0", eval("return node2:getGrid():getReuseGrid()"));
}

TEST_F(LuaGridTest, ShuffledAndTurnedOffTilesAreASeededPermutation)
{
    // Every tile ends on the place of another, each place taken once, the same for the same seed.
    auto finalPlaces = [this](const char* seed) {
        run(std::string("cc.ShuffleTiles:create(0.5, cc.size(5, 4), ") + seed + ")", 0.6f);
        return eval(R"(
            local places, g = {}, node:getGrid()
            for i = 0, 4 do for j = 0, 3 do
                local bl = g:getTile(cc.p(i, j)).bl
                places[#places + 1] = string.format('%d,%d', math.floor(bl.x / (W / 5) + 0.5), math.floor(bl.y / (H / 4) + 0.5))
            end end
            local sorted = {} for k, v in ipairs(places) do sorted[k] = v end
            table.sort(sorted)
            return table.concat(sorted, ' ') .. ' | ' .. table.concat(places, ' '))");
    };
    const std::string a = finalPlaces("7");
    const std::string b = finalPlaces("7");
    EXPECT_EQ(a, b);
    EXPECT_EQ("0,0 0,1 0,2 0,3 1,0 1,1 1,2 1,3 2,0 2,1 2,2 2,3 3,0 3,1 3,2 3,3 4,0 4,1 4,2 4,3", a.substr(0, a.find(" |")));
    EXPECT_NE(a.substr(a.find("| ")), "| 0,0 0,1 0,2 0,3 1,0 1,1 1,2 1,3 2,0 2,1 2,2 2,3 3,0 3,1 3,2 3,3 4,0 4,1 4,2 4,3");

    // Halfway, half of the 20 tiles are off (all four corners at 0).
    run("cc.TurnOffTiles:create(1, cc.size(5, 4), 3)", 0.4f);
    EXPECT_EQ(eval("return math.floor(t * 20)"), eval(R"(
        local off, g = 0, node:getGrid()
        for i = 0, 4 do for j = 0, 3 do
            local q = g:getTile(cc.p(i, j))
            if q.tr.x == 0 and q.tr.y == 0 and q.bl.x == 0 then off = off + 1 end
        end end
        return off)"));
}

TEST_F(LuaGridTest, WrongTargetsAndSizesAreRefusedWithoutHarm)
{
    // A grid action on a node that is no NodeGrid changes nothing and logs why.
    eval("plain = cc.Node:create() scene:addChild(plain) plain:runAction(cc.Waves3D:create(0.2, cc.size(2, 2), 1, 5))");
    frames(3, 0.1f);
    EXPECT_TRUE(logContains("cc.NodeGrid"));
    EXPECT_EQ("nil nil nil", eval(R"(
        return tostring(cc.Grid3D:create(cc.size(0, 3))) .. ' ' .. tostring(cc.TiledGrid3D:create(cc.size(200, 200))) .. ' ' ..
            tostring(cc.Grid3D:create(cc.size(-2, 3))))"));
    // Vertices outside the grid read as zero and are not written; the grid is untouched.
    EXPECT_EQ("0 0 0 | 2048 1024", eval(R"(
        local g = cc.Grid3D:create(cc.size(2, 2))
        g:setVertex(cc.p(5, 5), {x = 1, y = 2, z = 3})
        g:setVertex(cc.p(0.5, 1), {x = 1, y = 2, z = 3})
        local v, w = g:getVertex(cc.p(3, 0)), g:getVertex(cc.p(2, 2))
        return v.x .. ' ' .. v.y .. ' ' .. v.z .. ' | ' .. w.x .. ' ' .. w.y)"));
    EXPECT_NE("", rejectionOf("cc.Grid3D:create(cc.size(2, 2)):setVertex(cc.p(0, 0), 'up')"));
    // A zero range shakes nothing (rather than dividing by zero).
    run("cc.Shaky3D:create(0.3, cc.size(2, 2), 0, true)", 0.2f);
    EXPECT_EQ("1024 512 0",
              eval("local v = node:getGrid():getVertex(cc.p(1, 1)) return v.x .. ' ' .. v.y .. ' ' .. v.z"));
}

// An action whose grid was refused (far too many cells) or whose target is no grid node stops
// at its first step with a log line; it never walks (or keeps a record of) its cells.
TEST_F(LuaGridTest, AnActionWithoutAGridStopsAtOnce)
{
    const char* actions[] = {
        "cc.Waves3D:create(10, cc.size(100000, 100000), 5, 40)",
        "cc.ShuffleTiles:create(10, cc.size(100000, 100000), 7)",
        "cc.TurnOffTiles:create(10, cc.size(100000, 100000), 7)",
        "cc.Ripple3D:create(10, cc.size(100000, 100000), cc.p(0, 0), 100, 3, 30)",
    };
    for (const char* action : actions) {
        SCOPED_TRACE(action);
        run(action, 0.3f);
        EXPECT_EQ("true 0", eval("return tostring(done) .. ' ' .. node:getNumberOfRunningActions()"));
        EXPECT_TRUE(logContains("cannot be made"));
        EXPECT_TRUE(logContains("the action stops"));
    }
    eval(
        "plain = cc.Node:create() scene:addChild(plain) "
        "plain:runAction(cc.Waves3D:create(5, cc.size(100000, 100000), 1, 5))");
    frames(3, 0.1f);
    EXPECT_EQ("0", eval("return plain:getNumberOfRunningActions()"));
}

// ---- drawn on a real GL context

namespace {

class LuaGridOffscreenTest : public LuaSmallOffscreenTest {
protected:
    // The pixel at (x, y) from the bottom left, within 8 of (r, g, b).
    ::testing::AssertionResult near(float x, float y, int r, int g, int b)
    {
        return captured::pixelNear(view->getCapturedPixels(), kWidth, kHeight, x, y, r, g, b, 8);
    }
};

} // namespace

TEST_F(LuaGridOffscreenTest, SplitColumnsDrawTheGrabbedPictureMoved)
{
    // A red left half and a green right half, split into two columns that slide apart.
    eval(R"(
        node = cc.NodeGrid:create()
        scene:addChild(node)
        local red = cc.LayerColor:create(cc.c4b(255, 0, 0, 255), 100, 150)
        local green = cc.LayerColor:create(cc.c4b(0, 255, 0, 255), 100, 150)
        green:setPosition(100, 0)
        node:addChild(red)
        node:addChild(green)
        node:runAction(cc.SplitCols:create(2, 2))
    )");
    drawTo("grid_split_cols.png", 31);  // half a second: each column has moved by a quarter of the height
    // The left column went down (its top edge is black now), the right one up (its bottom edge).
    EXPECT_TRUE(near(50, 140, 0, 0, 0));
    EXPECT_TRUE(near(50, 20, 255, 0, 0));
    EXPECT_TRUE(near(150, 10, 0, 0, 0));
    EXPECT_TRUE(near(150, 140, 0, 255, 0));
}

TEST_F(LuaGridOffscreenTest, WavesBendAPicture)
{
    eval(R"(
        node = cc.NodeGrid:create()
        scene:addChild(node)
        for i = 0, 9 do
            local stripe = cc.LayerColor:create(i % 2 == 0 and cc.c4b(255, 255, 255, 255) or cc.c4b(40, 80, 200, 255), 20, 150)
            stripe:setPosition(i * 20, 0)
            node:addChild(stripe)
        end
        node:runAction(cc.Waves:create(4, cc.size(20, 15), 2, 8, false, true))
    )");
    drawTo("grid_waves.png", 20);
    // The middle of a stripe is still drawn in the stripe's colours (the picture went through).
    EXPECT_TRUE(near(100, 75, 255, 255, 255) || near(100, 75, 40, 80, 200));
}
