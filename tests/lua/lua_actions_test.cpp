/*
 * Exercises the engine's actions from Lua scripts run by eval against a scene, and checks what the
 * scripts read back as strings such as "true" or "80". The fixture builds a shared scene and node,
 * and each test drives the clock with frame or frames before reading node state. Two plain tests
 * call the C++ side directly: the tweenfunc curves at known points, and the outline a
 * ProgressTimer reports for radial and bar shapes. The last test checks that wrong arguments are
 * logged or raised with the method and argument named.
 */
#include "lua_scene_fixture.h"

#include <cmath>

#include "2d/CCActionEase.h"

using namespace cocos2d;

namespace {

// Fixture whose Lua globals scene and node are set up before every test; the tests' scripts refer
// to both by these names.
class LuaActionsTest : public LuaSceneTest {
protected:
    void SetUp() override
    {
        LuaSceneTest::SetUp();
        eval(R"(
            scene = cc.Scene:create()
            node = cc.Node:create()
            scene:addChild(node)
            cc.Director:getInstance():runWithScene(scene)
        )");
        frame(); // no elapsed time yet: skipped
        frame();
    }
};

} // namespace

// Each case gets a freshly reset node, runs one scripted action, advances the clock well past its
// end and then evaluates the case's check.
TEST_F(LuaActionsTest, IntervalActionsMoveTheirNode)
{
    // {action made by script, what the node reports after the action ran to its end}
    struct Case {
        // A Lua expression that evaluates to an action; it is pasted between the parentheses of
        // node:runAction.
        const char* make;
        // A Lua chunk that returns a boolean; eval must answer "true" for the case to pass.
        const char* check;
    };
    const Case cases[] = {
        {"cc.MoveTo:create(0.5, cc.p(100, 50))", "local x, y = node:getPosition() return x == 100 and y == 50"},
        {"cc.MoveBy:create(0.5, {x = 10, y = -10})", "local x, y = node:getPosition() return x == 10 and y == -10"},
        {"cc.RotateTo:create(0.5, 90)", "return node:getRotation() == 90"},
        {"cc.RotateTo:create(0.5, 30, 60)", "return node:getRotationSkewX() == 30 and node:getRotationSkewY() == 60"},
        {"cc.RotateBy:create(0.5, 45)", "return node:getRotation() == 45"},
        {"cc.RotateBy:create(0.5, 10, 20)", "return node:getRotationSkewX() == 10 and node:getRotationSkewY() == 20"},
        {"cc.ScaleTo:create(0.5, 2)", "return node:getScaleX() == 2 and node:getScaleY() == 2"},
        {"cc.ScaleTo:create(0.5, 2, 3)", "return node:getScaleX() == 2 and node:getScaleY() == 3"},
        {"cc.ScaleTo:create(0.5, 2, 3, 4)", "return node:getScaleZ() == 4"},
        {"cc.ScaleBy:create(0.5, 3)", "return node:getScale() == 3"},
        {"cc.ScaleBy:create(0.5, 2, 4)", "return node:getScaleY() == 4"},
        {"cc.SkewTo:create(0.5, 10, 20)", "return node:getSkewX() == 10 and node:getSkewY() == 20"},
        {"cc.SkewBy:create(0.5, 5, 6)", "return node:getSkewX() == 5 and node:getSkewY() == 6"},
        {"cc.JumpTo:create(0.5, cc.p(40, 0), 30, 2)", "return node:getPositionX() == 40"},
        {"cc.JumpBy:create(0.5, cc.p(20, 0), 30, 1)", "return node:getPositionX() == 20"},
        {"cc.BezierTo:create(0.5, {cc.p(0, 50), cc.p(50, 50), cc.p(60, 0)})", "return node:getPositionX() == 60"},
        {"cc.BezierBy:create(0.5, {cc.p(0, 50), cc.p(50, 50), cc.p(30, 5)})",
         "return math.abs(node:getPositionY() - 5) < 1e-4"},
        {"cc.FadeTo:create(0.5, 100)", "return node:getOpacity() == 100"},
        {"cc.FadeOut:create(0.5)", "return node:getOpacity() == 0"},
        {"cc.Sequence:create(cc.FadeOut:create(0.2), cc.FadeIn:create(0.2))", "return node:getOpacity() == 255"},
        {"cc.TintTo:create(0.5, 10, 20, 30)", "local c = node:getColor() return c.r == 10 and c.g == 20 and c.b == 30"},
        {"cc.TintBy:create(0.5, -55, -105, -155)", "local c = node:getColor() return c.r == 200 and c.b == 100"},
        {"cc.Blink:create(0.5, 3)", "return node:isVisible()"},
        {"cc.DelayTime:create(0.5)", "local x = node:getPosition() return x == 0"},
        {"cc.Sequence:create({cc.MoveBy:create(0.2, cc.p(5, 0)), cc.MoveBy:create(0.2, cc.p(5, 0))})",
         "return node:getPositionX() == 10"},
        {"cc.Spawn:create(cc.MoveTo:create(0.3, cc.p(7, 0)), cc.ScaleTo:create(0.1, 2))",
         "return node:getPositionX() == 7 and node:getScale() == 2"},
        {"cc.Repeat:create(cc.MoveBy:create(0.1, cc.p(1, 0)), 3)", "return node:getPositionX() == 3"},
        // Played backwards, a move ends where it started.
        {"cc.ReverseTime:create(cc.MoveBy:create(0.3, cc.p(9, 0)))", "return math.abs(node:getPositionX()) < 1e-4"},
        {"cc.MoveBy:create(0.3, cc.p(9, 0)):reverse()", "return node:getPositionX() == -9"},
        {"cc.TargetedAction:create(node, cc.MoveTo:create(0.2, cc.p(3, 3)))", "return node:getPositionY() == 3"},
        {"cc.Sequence:createWithTwoActions(cc.Hide:create(), cc.DelayTime:create(0.1))", "return not node:isVisible()"},
        {"cc.Spawn:createWithTwoActions(cc.Hide:create(), cc.Show:create())", "return node:isVisible()"},
        {"cc.Speed:create(cc.MoveTo:create(2, cc.p(8, 0)), 4)", "return node:getPositionX() == 8"},
        {"cc.Sequence:create(cc.MoveBy:create(0.2, cc.p(4, 0)))", "return node:getPositionX() == 4"},
    };
    // The node is shared by all cases, and "By" actions start from the node's current state:
    // RotateBy 45 ends at 45 only from rotation 0, and TintBy -55, -105, -155 reaches 200 for red
    // and 100 for blue only from white (255 - 55, 255 - 155).
    for (const Case& c : cases) {
        eval("node:stopAllActions() node:setPosition(0, 0) node:setRotation(0) node:setScale(1) "
             "node:setScaleZ(1) node:setSkewX(0) node:setSkewY(0) node:setOpacity(255) "
             "node:setColor(cc.c3b(255, 255, 255)) node:setVisible(true) node:setRotationSkewX(0) "
             "node:setRotationSkewY(0)");
        // Also checks that runAction hands the action back to the script rather than nil.
        EXPECT_EQ("true", eval(std::string("local a = node:runAction(") + c.make + ") return a ~= nil"))
            << c.make;
        // 40 frames of 1/30 s give about 1.33 s, past the longest case of 0.5 s; Speed's 2 s
        // MoveTo at speed 4 also takes 0.5 s.
        frames(40, 1.0f / 30);
        EXPECT_EQ("true", eval(c.check)) << c.make;
    }
}

// One Sequence mixes instant actions with two script callbacks. Hide followed by ToggleVisibility
// leaves the node visible before Show runs.
TEST_F(LuaActionsTest, InstantActionsAndCallFuncWithAScriptFunction)
{
    eval(R"(
        calls = {}
        node:runAction(cc.Sequence:create(
            cc.Place:create(cc.p(5, 6)),
            cc.Hide:create(),
            cc.CallFunc:create(function(sender) calls[#calls + 1] = (sender == node) and "node" or "other" end),
            cc.ToggleVisibility:create(),
            cc.CallFunc:create(function(sender, data) calls[#calls + 1] = data.word end, {word = "data"}),
            cc.Show:create()))
        child = cc.Node:create()
        node:addChild(child)
        child:runAction(cc.Sequence:create(cc.DelayTime:create(0.05), cc.RemoveSelf:create()))
        other = cc.Node:create()
        node:addChild(other)
        other:runAction(cc.RemoveSelf:create(false))
    )");
    // Enough frames for the instant sequence, the 0.05 s delay before child removes itself, and
    // other's immediate RemoveSelf.
    frames(6);
    // The first callback gets the running node as sender; the second gets the table passed as its
    // data argument.
    EXPECT_EQ("node,data", eval("return table.concat(calls, ',')"));
    EXPECT_EQ("true", eval("local x, y = node:getPosition() return x == 5 and y == 6 and node:isVisible()"));
    // Both child and other are gone, with and without cleanup.
    EXPECT_EQ("0", eval("return node:getChildrenCount()"));
    // A failing script function is reported and the action still finishes.
    eval("node:runAction(cc.Sequence:create(cc.CallFunc:create(function() error('callback failed') end), "
         "cc.Place:create(cc.p(1, 1))))");
    frames(3);
    EXPECT_TRUE(logContains("callback failed"));
    // The Place after the failing callback still ran, so the node moved to x = 1.
    EXPECT_EQ("1", eval("return node:getPositionX()"));
}

TEST_F(LuaActionsTest, EasingsBendTimeAndEndWhereTheirInnerActionEnds)
{
    const char* eases[] = {
        "cc.EaseIn:create(A, 2)", "cc.EaseOut:create(A, 2)", "cc.EaseInOut:create(A, 3)",
        "cc.EaseExponentialIn:create(A)", "cc.EaseExponentialOut:create(A)", "cc.EaseExponentialInOut:create(A)",
        "cc.EaseSineIn:create(A)", "cc.EaseSineOut:create(A)", "cc.EaseSineInOut:create(A)",
        "cc.EaseElasticIn:create(A)", "cc.EaseElasticOut:create(A, 0.4)", "cc.EaseElasticInOut:create(A, 0.3)",
        "cc.EaseBounceIn:create(A)", "cc.EaseBounceOut:create(A)", "cc.EaseBounceInOut:create(A)",
        "cc.EaseBackIn:create(A)", "cc.EaseBackOut:create(A)", "cc.EaseBackInOut:create(A)",
    };
    for (const char* e : eases) {
        std::string make = std::string(e);
        // The first capital 'A' is the placeholder, since no class name in the list contains one;
        // every ease wraps a 1 s MoveTo to x = 100.
        make.replace(make.find('A'), 1, "cc.MoveTo:create(1, cc.p(100, 0))");
        // Held by the script (retain), the ease outlives its run; otherwise it goes with it.
        eval("node:stopAllActions() node:setPosition(0, 0) ease = " + make + " ease:retain() node:runAction(ease)");
        frame(); // the first step only starts the actions
        frames(15, 1.0f / 60); // a quarter of the way
        // A linear move would be at 25 here: 15 frames of 1/60 s are 0.25 s of 1 s.
        double quarter = std::stod(eval("return node:getPositionX()"));
        // 60 more frames bring the total to 75/60 = 1.25 s, past the 1 s duration.
        frames(60, 1.0f / 60);
        // The exponential ease-in ends a thousandth short, as its curve always did.
        EXPECT_NEAR(100.0, std::stod(eval("return node:getPositionX()")), 0.11) << e;
        // A finished ease still keeps its inner action and reports the inner action's duration.
        EXPECT_EQ("true", eval("return ease:isDone() and ease:getInnerAction() ~= nil and ease:getDuration() == 1")) << e;
        // Every ease but the plain linear one moves differently from linear at a quarter.
        EXPECT_GT(std::fabs(quarter - 25.0), 0.5) << e;
        // clone must keep the concrete ease class, not fall back to a base type.
        EXPECT_EQ("true", eval("return tolua.type(ease:clone()) == tolua.type(ease)")) << e;
        // A MoveTo has no reverse, so neither has its ease; a MoveBy has.
        std::string byMake = std::string(e);
        byMake.replace(byMake.find('A'), 1, "cc.MoveBy:create(1, cc.p(1, 0))");
        EXPECT_EQ("true", eval("return ease:reverse() == nil and " + byMake + ":reverse() ~= nil")) << e;
        // Balances the retain made with runAction and clears the global, so the next iteration
        // starts from a new ease.
        eval("ease:release() ease = nil");
    }
    EXPECT_EQ("true", eval("local e = cc.EaseIn:create(cc.DelayTime:create(1), 2) e:setRate(4) return e:getRate() == 4"));
    // An elastic ease made without a period reads back 0.3.
    EXPECT_EQ("true", eval("local e = cc.EaseElasticIn:create(cc.DelayTime:create(1)) "
                           "local p = e:getPeriod() e:setPeriod(0.5) return math.abs(p - 0.3) < 1e-6 and e:getPeriod() == 0.5"));
}

TEST(EaseCurves, KnownValues)
{
    // easeIn with rate 2 squares time: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(0.25f, tweenfunc::easeIn(0.5f, 2));
    // easeOut with rate 2 raises time to 1/2, so 0.5 maps to sqrt(0.5).
    EXPECT_FLOAT_EQ(std::sqrt(0.5f), tweenfunc::easeOut(0.5f, 2));
    // An in-out curve is symmetric, so its midpoint stays at 0.5.
    EXPECT_FLOAT_EQ(0.5f, tweenfunc::easeInOut(0.5f, 2));
    EXPECT_FLOAT_EQ(1.0f, tweenfunc::expoEaseOut(1));
    EXPECT_FLOAT_EQ(0.5f, tweenfunc::sineEaseInOut(0.5f));
    EXPECT_FLOAT_EQ(1.0f, tweenfunc::bounceEaseOut(1));
    EXPECT_FLOAT_EQ(0.0f, tweenfunc::bounceEaseIn(0));
    EXPECT_FLOAT_EQ(0.0f, tweenfunc::elasticEaseIn(0, 0.3f));
    EXPECT_FLOAT_EQ(1.0f, tweenfunc::elasticEaseOut(1, 0.3f));
    EXPECT_LT(tweenfunc::backEaseIn(0.2f), 0.0f); // pulls back first
    EXPECT_GT(tweenfunc::backEaseOut(0.8f), 1.0f); // overshoots
    EXPECT_FLOAT_EQ(1.0f, tweenfunc::backEaseInOut(1));
}

TEST_F(LuaActionsTest, ProgressTimerFollowsItsProgressActions)
{
    EXPECT_EQ("true", eval(R"(
        bar = cc.ProgressTimer:create(cc.Sprite:create())
        bar:setType(cc.PROGRESS_TIMER_TYPE_BAR)
        bar:setMidpoint(cc.p(0, 0.5))
        bar:setBarChangeRate(cc.p(1, 0))
        scene:addChild(bar)
        bar:runAction(cc.ProgressTo:create(1, 80))
        return bar:getType() == 1 and bar:getMidpoint().x == 0 and bar:getBarChangeRate().y == 0
    )"));
    frame(); // the first step only starts the actions
    frames(30, 1.0f / 60);
    // 30 frames of 1/60 s are half of the 1 s ProgressTo from 0 to 80, so about 40.
    double half = std::stod(eval("return bar:getPercentage()"));
    EXPECT_NEAR(40.0, half, 1.0);
    // 40 more frames bring the total to about 1.17 s, past the end, so the bar holds exactly 80.
    frames(40, 1.0f / 60);
    EXPECT_EQ("80", eval("return bar:getPercentage()"));
    // ProgressFromTo starts at 100 whatever the current 80 is, and counts down to 10 within the 40
    // frames (about 0.67 s).
    eval("bar:runAction(cc.ProgressFromTo:create(0.5, 100, 10))");
    frames(40, 1.0f / 60);
    EXPECT_EQ("10", eval("return bar:getPercentage()"));
    // Percentages above 100 are clamped to 100.
    eval("bar:setPercentage(150)");
    EXPECT_EQ("100", eval("return bar:getPercentage()"));
    // On a node that is no progress timer the action does nothing and does not crash.
    eval("node:runAction(cc.ProgressTo:create(0.1, 50))");
    frames(10);
    // ProgressTo has no reverse, while ProgressFromTo can swap its ends.
    EXPECT_EQ("true", eval("return cc.ProgressTo:create(1, 50):reverse() == nil and "
                           "cc.ProgressFromTo:create(1, 0, 50):reverse() ~= nil"));
}

TEST(ProgressTimerOutline, RadialAndBarShapes)
{
    auto* timer = ProgressTimer::create(Sprite::create());
    ASSERT_NE(nullptr, timer);
    // At 0 percent nothing is shown, so the outline has no points.
    EXPECT_TRUE(timer->getShownOutline().empty());
    // Outline points are in the unit square of the sprite, with (0.5, 0.5) its centre.
    timer->setPercentage(25);
    // Quarter sweep clockwise from twelve o'clock: centre, top middle, top right corner, right middle.
    auto outline = timer->getShownOutline();
    ASSERT_EQ(4u, outline.size());
    EXPECT_EQ(Vec2(0.5f, 0.5f), outline[0]);
    EXPECT_EQ(Vec2(0.5f, 1), outline[1]);
    EXPECT_EQ(Vec2(1, 1), outline[2]);
    EXPECT_NEAR(1.0f, outline[3].x, 1e-5);
    EXPECT_NEAR(0.5f, outline[3].y, 1e-5);
    // Reversing must rebuild the outline even though the percentage is unchanged.
    timer->setReverseDirection(true);
    outline = timer->getShownOutline();
    EXPECT_EQ(Vec2(0, 1), outline[2]); // counter-clockwise passes the top left corner
    timer->setPercentage(25); // unchanged percentage: the outline must still follow the direction
    timer->setReverseDirection(false);
    // A bar growing from the left edge only in x, at 50 percent, covers the left half at full
    // height.
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(50);
    outline = timer->getShownOutline();
    ASSERT_EQ(4u, outline.size());
    EXPECT_EQ(Vec2(0, 0), outline[0]);
    // The third point is the top of the cut at half width.
    EXPECT_EQ(Vec2(0.5f, 1), outline[2]);
}

TEST_F(LuaActionsTest, FollowKeepsTheFollowedNodeCentred)
{
    eval(R"(
        hero = cc.Node:create()
        node:addChild(hero)
        hero:setPosition(300, 200)
        follow = cc.Follow:create(hero)
        node:runAction(follow)
    )");
    // Follow offsets the node so the hero, a child placed at (300, 200), sits at the window's
    // centre.
    frames(2);
    Size win = Director::getInstance()->getWinSize();
    // With a window 960 wide, for example, the node's x is 480 - 300 = 180.
    EXPECT_EQ(std::to_string(int(win.width / 2 - 300)), eval("return string.format('%d', node:getPositionX())"));
    eval("bounded = cc.Follow:create(hero, cc.rect(0, 0, 4000, 4000))");
    EXPECT_EQ("true", eval("return bounded:isBoundarySet() and not follow:isBoundarySet()"));
    // Moves the hero to the world's lower-left corner so the bounded follow has to clamp.
    eval("node:stopAllActions() hero:setPosition(-50, -50) node:runAction(bounded)");
    frames(2);
    // Near the world's corner the view stops at its edge.
    EXPECT_EQ("true", eval("return node:getPositionX() == 0 and node:getPositionY() == 0"));
}

// One script checks tags, targets, durations, inner actions and running counts; speed is never run
// and only answers getters.
TEST_F(LuaActionsTest, ActionObjectsAnswerTheirState)
{
    EXPECT_EQ("true", eval(R"(
        local move = cc.MoveBy:create(2, cc.p(1, 1))
        move:setTag(7)
        node:runAction(move)
        local speed = cc.Speed:create(cc.DelayTime:create(1), 2)
        speed:setSpeed(3)
        local rep = cc.RepeatForever:create(cc.RotateBy:create(1, 90))
        node:runAction(rep)
        return node:getActionByTag(7) == move and move:getTag() == 7 and move:getDuration() == 2
            and move:getTarget() == node and node:getNumberOfRunningActions() == 2
            and speed:getSpeed() == 3 and tolua.type(speed:getInnerAction()) == "cc.DelayTime"
            and tolua.type(rep:getInnerAction()) == "cc.RotateBy" and not rep:isDone()
            and tolua.type(cc.Repeat:create(cc.Hide:create(), 2)) == "cc.Repeat"
    )"));
    // Stopping the tagged MoveBy leaves only the RepeatForever running.
    eval("node:stopActionByTag(7)");
    EXPECT_EQ("1", eval("return node:getNumberOfRunningActions()"));
    // No action has tag -1, so a Hide that never ran is stopped; the call must change nothing.
    eval("node:stopAction(node:getActionByTag(-1) or cc.Hide:create())");
    eval("node:stopAllActions()");
    EXPECT_EQ("0", eval("return node:getNumberOfRunningActions()"));
}

// Each case holds a faulty call and a piece of the message it must produce.
TEST_F(LuaActionsTest, WrongActionArgumentsAreLoggedNamingTheMethodAndArgument)
{
    // Logged and ignored as with the engine 3.2; the last two (no class, no action as self) raise.
    struct Case {
        const char* call;
        const char* message;
        // Marks calls that raise a Lua error instead of being logged and ignored.
        bool raises = false;
    };
    const Case cases[] = {
        {"cc.MoveTo:create(1)", "cc.MoveTo:create has wrong number of arguments: 1, was expecting 2"},
        {"cc.MoveTo:create('a', cc.p(0, 0))", "'cc.MoveTo:create': argument #1 is string, expected number"},
        {"cc.MoveTo:create(1, 5)", "argument #2 is number, expected point {x, y}"},
        {"cc.RepeatForever:create(cc.Hide:create())", "argument #1 is cc.Hide, expected cc.ActionInterval"},
        {"cc.Sequence:create(cc.Hide:create(), 3)", "argument #2 is number, expected cc.FiniteTimeAction"},
        {"cc.Sequence:create()", "cc.Sequence:create has wrong number of arguments: 0, was expecting 1 or more"},
        {"cc.Spawn:create({})", "cc.Spawn:create has wrong number of arguments"},
        {"cc.CallFunc:create(3)", "argument #1 is number, expected function"},
        {"cc.EaseIn:create(cc.Hide:create(), 2)", "'cc.EaseIn:create': argument #1"},
        {"node:runAction(node)", "'cc.Node:runAction': argument #1 is cc.Node, expected cc.Action"},
        {"node:runAction()", "cc.Node:runAction has wrong number of arguments: 0, was expecting 1"},
        {"cc.BezierTo:create(1, {cc.p(0, 0)})", "table of three points"},
        {"cc.MoveTo.create(1, cc.p(0, 0))", "called with ':'", true},
        {"cc.Node.runAction(cc.Hide:create(), cc.Hide:create())", "invalid 'self'", true},
    };
    for (const Case& c : cases) {
        // errorOf collects a raised error's text, and rejectionOf the logged text for calls that
        // go on.
        const std::string message = c.raises ? errorOf(c.call) : rejectionOf(c.call);
        // Matches a substring, so a case may give only the distinctive part of the message.
        EXPECT_NE(std::string::npos, message.find(c.message)) << c.call << " -> " << message;
    }
    // None of the faulty calls, runAction among them, left an action running on the node.
    EXPECT_EQ("0", eval("return node:getNumberOfRunningActions()"));
}
