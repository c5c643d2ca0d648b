// The transitions built on cameras, grids, pictures and progress timers, from scripts: each ends
// with the new scene running after its time (not before), calls the scenes' handlers in the
// engine's order, and moves the scenes as the engine does; on a real GL context both scenes show
// halfway through.
#include "lua_small_offscreen_fixture.h"
#include "lua_startup_view_fixture.h"

#include "captured_pixels.h"
#include "platform/CCGLViewSDL.h"

namespace {

class LuaTransitionsMoreTest : public LuaStartUpViewTest {
protected:
    // Replaces the running scene through `create` (a Lua expression using B) of 1 s, after
    // running `before` once A and B are there.
    void start(const std::string& create, const std::string& before = "")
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
            )" + before + R"(
            cc.Director:getInstance():replaceScene()" + create + R"()
        )");
        frame(1.0f / 60);  // the transition scene takes over
        frame(1.0f / 60);  // its actions start
    }
    std::string running() { return eval("return tostring(cc.Director:getInstance():getRunningScene() == B)"); }
};

const char* const kAll[] = {
    "cc.TransitionFlipX:create(1, B)",
    "cc.TransitionFlipX:create(1, B, cc.TRANSITION_ORIENTATION_LEFT_OVER)",
    "cc.TransitionFlipY:create(1, B, cc.TRANSITION_ORIENTATION_DOWN_OVER)",
    "cc.TransitionFlipAngular:create(1, B)",
    "cc.TransitionZoomFlipX:create(1, B)",
    "cc.TransitionZoomFlipY:create(1, B)",
    "cc.TransitionZoomFlipAngular:create(1, B, cc.TRANSITION_ORIENTATION_LEFT_OVER)",
    "cc.TransitionCrossFade:create(1, B)",
    "cc.TransitionTurnOffTiles:create(1, B)",
    "cc.TransitionSplitCols:create(1, B)",
    "cc.TransitionSplitRows:create(1, B)",
    "cc.TransitionFadeTR:create(1, B)",
    "cc.TransitionFadeBL:create(1, B)",
    "cc.TransitionFadeUp:create(1, B)",
    "cc.TransitionFadeDown:create(1, B)",
    "cc.TransitionPageTurn:create(1, B, false)",
    "cc.TransitionPageTurn:create(1, B, true)",
    "cc.TransitionProgress:create(1, B)",
    "cc.TransitionProgressRadialCCW:create(1, B)",
    "cc.TransitionProgressRadialCW:create(1, B)",
    "cc.TransitionProgressHorizontal:create(1, B)",
    "cc.TransitionProgressVertical:create(1, B)",
    "cc.TransitionProgressInOut:create(1, B)",
    "cc.TransitionProgressOutIn:create(1, B)",
};

} // namespace

TEST_F(LuaTransitionsMoreTest, EachTakesItsTimeThenRunsTheNewSceneWithHandlersInOrder)
{
    for (const char* create : kAll) {
        start(create);
        frames(9, 0.1f);  // 0.9 s: still on the way
        EXPECT_EQ("false", running()) << create;
        frames(4, 0.1f);
        EXPECT_EQ("true", running()) << create;
        EXPECT_EQ("true 1 true", eval("return tostring(B:isVisible()) .. ' ' .. B:getScale() .. ' ' .. "
                                      "tostring(B:getChildrenCount() == 0)"))
            << create;
        EXPECT_EQ("A.exitTransitionStart B.enter A.exit B.enterTransitionFinish",
                  eval("local kept = {} for _, e in ipairs(log) do if e ~= 'A.cleanup' then kept[#kept + 1] = e end end "
                       "return table.concat(kept, ' ')"))
            << create;
        frames(2, 0.1f);
    }
}

TEST_F(LuaTransitionsMoreTest, FlipsTurnTheScenesAboutTheirCentreInDepth)
{
    // FlipX: the old scene turns from 0 to 90 degrees in the first half, then hides; the new one
    // shows and turns from 270 to 360. A point on the right edge of the window (1280, 384) lies
    // 640 from the centre and is seen at 640 * cos(angle) from it.
    start("cc.TransitionFlipX:create(1, B)");
    frames(2, 0.125f);  // a quarter: the old scene at 45 degrees
    EXPECT_EQ("1092.5 false", eval(R"(
        local p = A:convertToWorldSpace(cc.p(1280, 384))
        return string.format('%.1f', p.x) .. ' ' .. tostring(B:isVisible()))"));
    frames(4, 0.125f);  // three quarters: the new scene at 315 degrees, the old one hidden
    EXPECT_EQ("1092.5 true false", eval(R"(
        local p = B:convertToWorldSpace(cc.p(1280, 384))
        return string.format('%.1f', p.x) .. ' ' .. tostring(B:isVisible()) .. ' ' .. tostring(A:isVisible()))"));
    frames(4, 0.125f);

    // The zoom flips also shrink the scene to half its size while it is turned away.
    start("cc.TransitionZoomFlipY:create(1, B)");
    frames(2, 0.125f);
    EXPECT_EQ("0.75", eval("return string.format('%.2f', A:getScale())"));
    frames(6, 0.125f);
}

TEST_F(LuaTransitionsMoreTest, EaseScenesAndOrientationsAreThereForScripts)
{
    EXPECT_EQ("0 1 0 1", eval("return cc.TRANSITION_ORIENTATION_LEFT_OVER .. ' ' .. cc.TRANSITION_ORIENTATION_RIGHT_OVER .. "
                              "' ' .. cc.TRANSITION_ORIENTATION_UP_OVER .. ' ' .. cc.TRANSITION_ORIENTATION_DOWN_OVER"));
    EXPECT_EQ("cc.EaseInOut cc.MoveBy cc.EaseOut", eval(R"(
        local B = cc.Scene:create()
        local split = cc.TransitionSplitCols:create(1, B)
        local fade = cc.TransitionFadeTR:create(1, B)
        local move = cc.TransitionMoveInL:create(1, B)
        return tolua.type(split:easeActionWithAction(cc.MoveBy:create(1, cc.p(1, 1)))) .. ' ' ..
            tolua.type(fade:easeActionWithAction(cc.MoveBy:create(1, cc.p(1, 1)))) .. ' ' ..
            tolua.type(cc.TransitionEaseScene.easeActionWithAction(move, cc.MoveBy:create(1, cc.p(1, 1)))))"));
    EXPECT_NE("", errorOf("cc.TransitionEaseScene.easeActionWithAction(cc.TransitionCrossFade:create(1, cc.Scene:create()), cc.MoveBy:create(1, cc.p(1, 1)))"));
    EXPECT_EQ("cc.SplitRows 3 cc.FadeOutBLTiles cc.ReverseTime", eval(R"(
        local B = cc.Scene:create()
        local rows = cc.TransitionSplitRows:create(1, B):action()
        return tolua.type(rows) .. ' ' .. string.format('%d', rows:getDuration() * 6) .. ' ' ..
            tolua.type(cc.TransitionFadeBL:create(1, B):actionWithSize(cc.size(4, 3))) .. ' ' ..
            tolua.type(cc.TransitionPageTurn:create(1, B, true):actionWithSize(cc.size(4, 3))))"));
}

TEST_F(LuaTransitionsMoreTest, NodeTransitionCallbacksRunWhenTheTransitionStartsAndEnds)
{
    // The callbacks run just before the scenes' own script handlers hear of the same moment.
    start("cc.TransitionFadeTR:create(1, B)", R"(
        A:setonExitTransitionDidStartCallback(function() log[#log + 1] = 'A.exitCallback' end)
        B:setonEnterTransitionDidFinishCallback(function() log[#log + 1] = 'B.enterCallback' end)
        B:setonEnterTransitionDidFinishCallback(function() log[#log + 1] = 'B.finishCallback' end)
    )");
    frames(13, 0.1f);
    // A later function replaces the earlier one.
    EXPECT_EQ("A.exitCallback A.exitTransitionStart B.enter A.exit B.finishCallback B.enterTransitionFinish",
              eval("local kept = {} for _, e in ipairs(log) do if e ~= 'A.cleanup' then kept[#kept + 1] = e end end "
                   "return table.concat(kept, ' ')"));
    EXPECT_NE("", rejectionOf("B:setonEnterTransitionDidFinishCallback('later')"));
}

TEST_F(LuaTransitionsMoreTest, BounceEasesShareTheirBaseAsScriptsNameIt)
{
    EXPECT_EQ("cc.EaseBounceIn cc.EaseBounceOut", eval(R"(
        local ease = cc.EaseBounceIn:create(cc.MoveBy:create(1, cc.p(10, 0)))
        return tolua.type(cc.EaseBounce.clone(ease)) .. ' ' .. tolua.type(cc.EaseBounce.reverse(ease)))"));
    EXPECT_NE("", errorOf("cc.EaseBounce.clone(cc.EaseSineIn:create(cc.MoveBy:create(1, cc.p(10, 0))))"));
}

// ---- drawn on a real GL context

namespace {

class LuaTransitionsOffscreenTest : public LuaSmallOffscreenTest {
protected:
    // A red scene A replaced through `create` (using the green scene B) of 2 s; `frames` frames
    // of 1/60 s later the picture is taken.
    void startAndDraw(const std::string& create, int frames, const std::string& screenshot)
    {
        eval(R"(
            A = cc.Director:getInstance():getRunningScene()
            A:addChild(cc.LayerColor:create(cc.c4b(255, 0, 0, 255)))
            B = cc.Scene:create()
            B:addChild(cc.LayerColor:create(cc.c4b(0, 255, 0, 255)))
            cc.Director:getInstance():replaceScene()" + create + ")");
        drawTo(screenshot, frames);
    }
    // Whether the pixel at (x, y) from the bottom left is red (1), green (2), black (0) or else (-1).
    int colourAt(int x, int y)
    {
        const auto c = captured::pixel(view->getCapturedPixels(), kWidth, kHeight, x, y);
        if (c.r > 200 && c.g < 60) return 1;
        if (c.g > 200 && c.r < 60) return 2;
        if (c.r < 40 && c.g < 40 && c.b < 40) return 0;
        return -1;
    }
};

struct DrawnCase {
    const char* name;
    const char* create;
    int frames;           // of 1/60 s before the picture (the first two spent taking over)
    int x1, y1, colour1;  // two points and what shows there halfway
    int x2, y2, colour2;
};

// Halfway through 2 s (62 frames), or three quarters (92 frames) for a flip, whose scenes are edge on halfway.
const DrawnCase kDrawn[] = {
    {"ProgressHorizontal", "cc.TransitionProgressHorizontal:create(2, B)", 62, 50, 75, 2, 150, 75, 1},
    {"ProgressVertical", "cc.TransitionProgressVertical:create(2, B)", 62, 100, 30, 1, 100, 120, 2},
    {"ProgressRadialCCW", "cc.TransitionProgressRadialCCW:create(2, B)", 62, 150, 75, 1, 50, 75, 2},
    {"ProgressRadialCW", "cc.TransitionProgressRadialCW:create(2, B)", 62, 150, 75, 2, 50, 75, 1},
    {"ProgressInOut", "cc.TransitionProgressInOut:create(2, B)", 62, 100, 75, 2, 5, 5, 1},
    {"ProgressOutIn", "cc.TransitionProgressOutIn:create(2, B)", 62, 100, 75, 1, 5, 5, 2},
    {"FadeTR", "cc.TransitionFadeTR:create(2, B)", 62, 10, 10, 2, 190, 140, 1},
    {"FadeUp", "cc.TransitionFadeUp:create(2, B)", 62, 100, 10, 2, 100, 140, 1},
    // Halfway the columns are all out; a quarter in (eased: an eighth of the split) the left one
    // has dropped 19 points and uncovered the black behind its top.
    {"SplitCols", "cc.TransitionSplitCols:create(2, B)", 62, 100, 75, 0, 30, 30, 0},
    {"SplitColsQuarter", "cc.TransitionSplitCols:create(2, B)", 32, 30, 145, 0, 100, 140, 1},
    {"FlipX", "cc.TransitionFlipX:create(2, B)", 92, 100, 75, 2, 195, 75, 0},
    // Both pictures blended: neither colour pure anywhere.
    {"CrossFade", "cc.TransitionCrossFade:create(2, B)", 62, 100, 75, -1, 10, 10, -1},
    {"PageTurn", "cc.TransitionPageTurn:create(2, B, false)", 62, 10, 140, 1, 190, 10, 2},
};

} // namespace

TEST_F(LuaTransitionsOffscreenTest, BothScenesShowHalfwayAsTheEngineDrawsThem)
{
    for (const auto& c : kDrawn) {
        startAndDraw(c.create, c.frames, std::string("transition_") + c.name + ".png");
        EXPECT_EQ(c.colour1, colourAt(c.x1, c.y1)) << c.name << " at (" << c.x1 << ", " << c.y1 << ")";
        EXPECT_EQ(c.colour2, colourAt(c.x2, c.y2)) << c.name << " at (" << c.x2 << ", " << c.y2 << ")";
        for (int i = 0; i < 130; ++i) cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
        EXPECT_EQ("true", eval("return tostring(cc.Director:getInstance():getRunningScene() == B)")) << c.name;
    }
}
