// Layers and nodes a 3.2 screen builds its backgrounds from: gradient layers (their vector,
// compressed interpolation and opacities), parallax scenery that moves at its own rate, and a
// motion streak following a moving point. The frames are kept as "lua_gradients.png",
// "lua_parallax.png" and "lua_streak.png" in the build folder for a developer to look at.
#include "lua_offscreen_fixture.h"

namespace {

class LuaLayersOffscreenTest : public LuaOffscreenTest {
protected:
    void SetUp() override
    {
        LuaOffscreenTest::SetUp();
        if (!view) return;
        fixture::solidPng(dir, "white.png", 32, 32, {255, 255, 255, 255});
    }
};

struct GradientCase {
    const char* name;
    const char* setup;  // Lua run on `g`, a 200 x 200 red-to-blue gradient at (x, y)
    int bottomLeft[3];
    int bottomRight[3];
    int topLeft[3];
    int topRight[3];
};

const GradientCase kGradients[] = {
    // The default vector (0, -1): the start colour at the top.
    {"default", "", {0, 0, 255}, {0, 0, 255}, {255, 0, 0}, {255, 0, 0}},
    // Along x, compressed: the corners reach both colours.
    {"along x", "g:setVector(cc.p(1, 0))", {255, 0, 0}, {0, 0, 255}, {255, 0, 0}, {0, 0, 255}},
    // Along x, not compressed: the corners stop short (85% and 15% of the start colour).
    {"along x uncompressed", "g:setVector(cc.p(1, 0)) g:setCompressedInterpolation(false)", {218, 0, 37},
     {37, 0, 218}, {218, 0, 37}, {37, 0, 218}},
    // Diagonal: start at the bottom left, end at the top right, halfway between on the others.
    {"diagonal", "g:setVector(cc.p(1, 1))", {255, 0, 0}, {128, 0, 128}, {128, 0, 128}, {0, 0, 255}},
    // The end fades out: transparent over the black background.
    {"end transparent", "g:setEndOpacity(0)", {0, 0, 0}, {0, 0, 0}, {255, 0, 0}, {255, 0, 0}},
    // The layer's own opacity scales both ends.
    {"half opacity", "g:setOpacity(128)", {0, 0, 128}, {0, 0, 128}, {128, 0, 0}, {128, 0, 0}},
};

} // namespace

TEST_F(LuaLayersOffscreenTest, GradientsShadeTheirCornersAs32Does)
{
    int i = 0;
    for (const auto& c : kGradients) {
        const float x = 180 + float(i % 3) * 320;
        const float y = 100 + float(i / 3) * 300;
        ++i;
        eval("g = cc.LayerGradient:create(cc.c4b(255, 0, 0, 255), cc.c4b(0, 0, 255, 255)) g:setContentSize(cc.size(200, 200)) "
             "g:setPosition(" + std::to_string(x) + ", " + std::to_string(y) + ") scene:addChild(g) " + c.setup);
    }
    screenshot("lua_gradients.png");
    i = 0;
    for (const auto& c : kGradients) {
        const float x = 180 + float(i % 3) * 320;
        const float y = 100 + float(i / 3) * 300;
        ++i;
        const auto& bl = c.bottomLeft;
        const auto& br = c.bottomRight;
        const auto& tl = c.topLeft;
        const auto& tr = c.topRight;
        EXPECT_TRUE(near(x + 2, y + 2, bl[0], bl[1], bl[2])) << c.name;
        EXPECT_TRUE(near(x + 197, y + 2, br[0], br[1], br[2])) << c.name;
        EXPECT_TRUE(near(x + 2, y + 197, tl[0], tl[1], tl[2])) << c.name;
        EXPECT_TRUE(near(x + 197, y + 197, tr[0], tr[1], tr[2])) << c.name;
    }
}

TEST_F(LuaLayersOffscreenTest, GradientSettersAndGettersKeepTheirValues)
{
    EXPECT_EQ("cc.LayerGradient 10,20,30 40,50,60 200 100 0,-1 true", eval(R"(
        local g = cc.LayerGradient:create(cc.c4b(10, 20, 30, 200), cc.c4b(40, 50, 60, 100))
        local s, e, v = g:getStartColor(), g:getEndColor(), g:getVector()
        return table.concat({tolua.type(g), s.r .. ',' .. s.g .. ',' .. s.b, e.r .. ',' .. e.g .. ',' .. e.b,
            g:getStartOpacity(), g:getEndOpacity(), v.x .. ',' .. v.y, tostring(g:isCompressedInterpolation())}, ' '))"));
    EXPECT_EQ("1,2,3 4,5,6 7 8 0.5,0.25 false 255", eval(R"(
        local g = cc.LayerGradient:create()
        g:setStartColor(cc.c3b(1, 2, 3)) g:setEndColor(cc.c3b(4, 5, 6))
        g:setStartOpacity(7) g:setEndOpacity(8) g:setVector(cc.p(0.5, 0.25)) g:setCompressedInterpolation(false)
        local s, e, v = g:getStartColor(), g:getEndColor(), g:getVector()
        return table.concat({s.r .. ',' .. s.g .. ',' .. s.b, e.r .. ',' .. e.g .. ',' .. e.b,
            g:getStartOpacity(), g:getEndOpacity(), v.x .. ',' .. v.y, tostring(g:isCompressedInterpolation()),
            g:getOpacity()}, ' '))"));
    // A gradient is a colour layer: the window's size until given another.
    EXPECT_EQ("1280 768 300 40", eval(R"(
        local g = cc.LayerGradient:create(cc.c4b(0, 0, 0, 255), cc.c4b(255, 255, 255, 255), cc.p(1, 0))
        local s = g:getContentSize()
        g:changeWidthAndHeight(300, 40)
        local t = g:getContentSize()
        return s.width .. ' ' .. s.height .. ' ' .. t.width .. ' ' .. t.height)"));
}

TEST_F(LuaLayersOffscreenTest, ParallaxChildrenMoveAtTheirOwnRate)
{
    EXPECT_EQ("2 | 400,300 640,200 | 300,300 640,200 | 350,300 640,200", eval(R"(
        local function at(n) local x, y = n:getPosition() return x .. ',' .. y end
        local world = cc.Node:create()
        scene:addChild(world)
        parallax = cc.ParallaxNode:create()
        world:addChild(parallax)
        far = cc.Sprite:create('white.png') far:setColor(cc.c3b(255, 0, 0))
        near = cc.Sprite:create('white.png') near:setColor(cc.c3b(0, 255, 0))
        parallax:addChild(far, -1, cc.p(0.5, 0), cc.p(400, 300))
        parallax:addChild(near, 1, cc.p(1, 1), cc.p(640, 200))
        local count = parallax:getChildrenCount()
        local before = at(far) .. ' ' .. at(near)
        -- The scenery scrolls 200 to the right: the far sprite follows at half the rate.
        parallax:setPosition(200, 0)
        parallax:visit()
        local moved = at(far) .. ' ' .. at(near)
        -- Moving the parent counts too.
        world:setPosition(-100, 0)
        parallax:visit()
        return count .. ' | ' .. before .. ' | ' .. moved .. ' | ' .. at(far) .. ' ' .. at(near))"));
    screenshot("lua_parallax.png");
    // On screen: world -100 + parallax 200 + far 350 = 450; the near one keeps to the parallax
    // node: 100 + 640 = 740.
    EXPECT_TRUE(near(450, 300, 255, 0, 0));
    EXPECT_TRUE(near(740, 200, 0, 255, 0));
    // Removing a child stops moving it; the form without ratio and offset is refused.
    EXPECT_EQ("1", eval("parallax:removeChild(far, true) parallax:setPosition(0, 0) parallax:visit() "
                        "return tostring(parallax:getChildrenCount())"));
    EXPECT_NE(std::string::npos,
              rejectionOf("parallax:addChild(cc.Node:create(), 1)").find("cc.ParallaxNode:addChild"));
    EXPECT_EQ("0", eval("parallax:removeAllChildrenWithCleanup(true) return tostring(parallax:getChildrenCount())"));
}

TEST_F(LuaLayersOffscreenTest, AStreakFollowsAMovingPoint)
{
    eval(R"(
        streak = cc.MotionStreak:create(2, 3, 24, cc.c3b(0, 255, 0), 'white.png')
        scene:addChild(streak)
        streak:setPosition(300, 300)
        step = 0
    )");
    // A streak starts in fast mode, as 3.2's does.
    EXPECT_EQ("true 300 300 true", eval(R"(
        return table.concat({tostring(streak:isStartingPositionInitialized()), streak:getPositionX(),
            streak:getPositionY(), tostring(streak:isFastMode())}, ' '))"));
    // The point runs right along y = 300, one step a frame.
    for (int i = 0; i < 30; ++i) {
        eval("step = step + 1 streak:setPosition(300 + step * 15, 300)");
        drawFrames(1);
    }
    screenshot("lua_streak.png", 1);
    EXPECT_TRUE(near(500, 300, 0, 255, 0, 60));
    EXPECT_TRUE(near(500, 360, 0, 0, 0));
    EXPECT_EQ("false false", eval(R"(
        streak:setFastMode(false)
        streak:setStartingPositionInitialized(false)
        return tostring(streak:isFastMode()) .. ' ' .. tostring(streak:isStartingPositionInitialized()))"));
}
