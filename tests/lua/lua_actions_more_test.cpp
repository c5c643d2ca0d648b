// More of 3.2's actions and layers from scripts: the quadratic to quintic, circular and Bezier
// eases, cardinal-spline and Catmull-Rom moves, and cc.LayerMultiplex.
#include <cmath>

#include "lua_startup_view_fixture.h"

namespace {

class LuaActionsMoreTest : public LuaStartUpViewTest {
protected:
    // Runs `action` on a fresh node at the origin; answers its x after `seconds` (the first
    // frame only starts the action).
    double xAfter(const std::string& action, float seconds)
    {
        eval("node = cc.Node:create() scene:addChild(node) node:runAction(" + action + ")");
        frame(0.1f);
        frame(seconds);
        return std::stod(eval("return node:getPositionX()"));
    }
};

struct EaseCase {
    const char* ease;
    double at25;  // eased progress at a quarter of the time
};

const EaseCase kEases[] = {
    {"EaseQuadraticActionIn", 0.0625},     {"EaseQuadraticActionOut", 0.4375},
    {"EaseQuadraticActionInOut", 0.125},   {"EaseCubicActionIn", 0.015625},
    {"EaseCubicActionOut", 0.578125},      {"EaseCubicActionInOut", 0.0625},
    {"EaseQuarticActionIn", 0.00390625},   {"EaseQuarticActionOut", 0.68359375},
    {"EaseQuarticActionInOut", 0.03125},   {"EaseQuinticActionIn", 0.0009765625},
    {"EaseQuinticActionOut", 0.7626953125}, {"EaseQuinticActionInOut", 0.015625},
    {"EaseCircleActionIn", 0.0317541},     {"EaseCircleActionOut", 0.6614378},
    {"EaseCircleActionInOut", 0.0669873},
};

} // namespace

TEST_F(LuaActionsMoreTest, EaseCurvesBendTheProgressAsTheEngineDoes)
{
    for (const auto& c : kEases) {
        const std::string make = std::string("cc.") + c.ease + ":create(cc.MoveBy:create(1, cc.p(100, 0)))";
        EXPECT_NEAR(100 * c.at25, xAfter(make, 0.25f), 1e-3) << c.ease;
        // Every curve ends at the end; reversing keeps the curve and reverses the move.
        EXPECT_NEAR(100, xAfter(make, 1.0f), 1e-3) << c.ease;
        EXPECT_EQ(std::string("cc.") + c.ease, eval("return tolua.type(" + make + ":reverse())")) << c.ease;
    }
    // A cubic Bezier of the progress with the values 0, 0.5, 0.5, 1.
    const std::string bezier = "(function() local e = cc.EaseBezierAction:create(cc.MoveBy:create(1, cc.p(100, 0))) "
                               "e:setBezierParamer(0, 0.5, 0.5, 1) return e end)()";
    EXPECT_NEAR(29.6875, xAfter(bezier, 0.25f), 1e-3);
    EXPECT_NEAR(100, xAfter(bezier, 1.0f), 1e-3);
}

TEST_F(LuaActionsMoreTest, SplinesPassThroughTheirPoints)
{
    eval("points = {cc.p(0, 0), cc.p(100, 0), cc.p(100, 100)}");
    // Catmull-Rom over 2 s: a quarter of the way lies between the first two points, just under
    // the line; halfway is the middle point; the end is the last.
    eval("node = cc.Node:create() scene:addChild(node) node:runAction(cc.CatmullRomTo:create(2, points))");
    frame(0.1f);
    frame(0.5f);
    EXPECT_EQ("50 -3.125", eval("local x, y = node:getPosition() return x .. ' ' .. y"));
    frame(0.5f);
    EXPECT_EQ("100 0", eval("local x, y = node:getPosition() return x .. ' ' .. y"));
    frame(1.0f);
    EXPECT_EQ("100 100", eval("local x, y = node:getPosition() return x .. ' ' .. y"));

    // Relative splines start where the node is; there and back again ends where it started.
    eval(R"(
        walker = cc.Node:create() scene:addChild(walker) walker:setPosition(10, 10)
        local by = cc.CatmullRomBy:create(1, points)
        walker:runAction(cc.Sequence:create(by, by:reverse()))
        straight = cc.Node:create() scene:addChild(straight) straight:setPosition(10, 10)
        straight:runAction(cc.CardinalSplineBy:create(1, {cc.p(0, 0), cc.p(50, 0)}, 0))
    )");
    frame(0.1f);
    frame(1.0f);
    EXPECT_EQ("110 110 60 10", eval(R"(
        local x, y = walker:getPosition() local sx, sy = straight:getPosition()
        return x .. ' ' .. y .. ' ' .. sx .. ' ' .. sy)"));
    frame(1.0f);
    frame(0.1f);
    EXPECT_EQ("10 10", eval("local x, y = walker:getPosition() return x .. ' ' .. y"));
    // Fewer than two points, or no points, is logged naming the method.
    EXPECT_NE(std::string::npos, rejectionOf("cc.CatmullRomTo:create(1, {cc.p(0, 0)})").find("CatmullRomTo"));
    EXPECT_NE(std::string::npos, rejectionOf("cc.CardinalSplineTo:create(1, {1, 2}, 0)").find("CardinalSplineTo"));
}

TEST_F(LuaActionsMoreTest, LayerMultiplexShowsOneLayerAtATime)
{
    eval(R"(
        first, second = cc.Layer:create(), cc.Layer:create()
        multiplex = cc.LayerMultiplex:create(first, second)
        scene:addChild(multiplex)
        function shown()
            local children = multiplex:getChildren()
            if #children == 0 then return 'none' end
            return (children[1] == first and 'first' or (children[1] == second and 'second' or '?')) .. #children
        end
    )");
    EXPECT_EQ("first1", eval("return shown()"));
    EXPECT_EQ("second1", eval("multiplex:switchTo(1) return shown()"));
    EXPECT_EQ("second1", eval("multiplex:switchTo(5) multiplex:switchTo(-1) return shown()"));
    EXPECT_EQ("first1", eval("multiplex:switchToAndReleaseMe(0) return shown()"));
    // The released layer is gone for good.
    EXPECT_EQ("none", eval("multiplex:switchTo(1) return shown()"));
    EXPECT_EQ("first1", eval("multiplex:addLayer(cc.Layer:create()) multiplex:switchTo(0) return shown()"));
}
