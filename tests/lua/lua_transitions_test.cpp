// The moving scene transitions from scripts: each moves, scales or turns the two scenes with the
// engine's numbers, ends with the new scene in place, and calls the scenes' handlers in the
// engine's order.
#include "lua_startup_view_fixture.h"

namespace {

class LuaTransitionsTest : public LuaStartUpViewTest {
protected:
    // Replaces the running scene through `transition` (a class name) of 1 s to a new scene B.
    void start(const std::string& transition)
    {
        eval(R"(
            log = {}
            local function watch(s, name)
                s:registerScriptHandler(function(event) log[#log + 1] = name .. '.' .. event end)
            end
            A = cc.Director:getInstance():getRunningScene()
            watch(A, 'A')
            B = cc.Scene:create()
            watch(B, 'B')
            cc.Director:getInstance():replaceScene(cc.)" + transition + R"(:create(1, B))
        )");
        frame(1.0f / 60);  // the transition scene takes over
        frame(1.0f / 60);  // its actions start
    }
    std::string f2(const std::string& expr) { return eval("return string.format('%.2f', " + expr + ")"); }
};

struct HalfwayCase {
    const char* transition;
    const char* expr;      // evaluated halfway through
    const char* expected;  // with two decimals
};

const HalfwayCase kHalfway[] = {
    // EaseOut with rate 2 is at sqrt(0.5) halfway.
    {"TransitionMoveInL", "B:getPositionX()", "-374.90"},
    {"TransitionMoveInR", "B:getPositionX()", "374.90"},
    {"TransitionMoveInT", "B:getPositionY()", "224.94"},
    {"TransitionMoveInB", "B:getPositionY()", "-224.94"},
    {"TransitionSlideInL", "B:getPositionX() + A:getPositionX()", "529.99"},  // -374.76 + 904.74
    {"TransitionSlideInB", "B:getPositionY()", "-224.80"},
    {"TransitionShrinkGrow", "B:getScale() + A:getScale() * 10", "3.71"},      // 0.7074 + 0.3000 * 10
};

const char* const kAll[] = {"TransitionMoveInL",  "TransitionMoveInR",  "TransitionMoveInT",    "TransitionMoveInB",
                            "TransitionSlideInL", "TransitionSlideInR", "TransitionSlideInT",   "TransitionSlideInB",
                            "TransitionShrinkGrow", "TransitionRotoZoom", "TransitionJumpZoom"};

} // namespace

TEST_F(LuaTransitionsTest, HalfwayTheScenesStandWhereTheEngineHasThem)
{
    for (const auto& c : kHalfway) {
        start(c.transition);
        frame(0.5f);
        EXPECT_EQ(c.expected, f2(c.expr)) << c.transition;
        frames(4, 0.25f);
        eval("scene = cc.Director:getInstance():getRunningScene()");
    }
}

TEST_F(LuaTransitionsTest, EachEndsWithTheNewSceneInPlaceAndCallsHandlersInOrder)
{
    for (const char* name : kAll) {
        start(name);
        frames(5, 0.25f);
        EXPECT_EQ("true 0 0 1 0 true", eval(R"(
            local running = cc.Director:getInstance():getRunningScene()
            local x, y = B:getPosition()
            return tostring(running == B) .. ' ' .. x .. ' ' .. y .. ' ' .. B:getScale() .. ' ' .. B:getRotation() .. ' ' ..
                tostring(B:isVisible()))")) << name;
        EXPECT_EQ("A.exitTransitionStart B.enter A.exit B.enterTransitionFinish",
                  eval("local kept = {} for _, e in ipairs(log) do if e ~= 'A.cleanup' then kept[#kept + 1] = e end end "
                       "return table.concat(kept, ' ')"))
            << name;
    }
}
