// Which touches a script's listener claims and which presses start a touch at all: a `began`
// handler's result counts as the engine reads handler results (an integer or a boolean), and a
// press in the window starts a touch only inside the viewport.
#include <SDL2/SDL.h>

#include "lua_offscreen_fixture.h"
#include "lua_startup_view_fixture.h"
#include "sdl_mouse_events.h"

namespace {

struct ClaimCase {
    const char* what;
    const char* result; // the Lua expression the began handler returns
    bool claims;
};

class LuaTouchClaims : public LuaStartUpViewTest, public ::testing::WithParamInterface<ClaimCase> {};

} // namespace

// A swallowing listener's claim keeps the touch (its ended handler hears it) and hides it from the
// all-at-once listener below; a refusal hands it on.
TEST_P(LuaTouchClaims, TheBeganResultClaimsAsAnIntegerOrABoolean)
{
    eval(std::string("result = function() return ") + GetParam().result + " end");
    eval(R"(
        log = {}
        local one = cc.EventListenerTouchOneByOne:create()
        one:setSwallowTouches(true)
        one:registerScriptHandler(function() log[#log + 1] = "began" return result() end, cc.Handler.EVENT_TOUCH_BEGAN)
        one:registerScriptHandler(function() log[#log + 1] = "ended" end, cc.Handler.EVENT_TOUCH_ENDED)
        scene:getEventDispatcher():addEventListenerWithFixedPriority(one, -1)
        local all = cc.EventListenerTouchAllAtOnce:create()
        all:registerScriptHandler(function() log[#log + 1] = "all" end, cc.Handler.EVENT_TOUCHES_BEGAN)
        scene:getEventDispatcher():addEventListenerWithFixedPriority(all, 1)
    )");
    tap(400, 300);
    EXPECT_EQ(eval("return table.concat(log, ',')"), GetParam().claims ? "began,ended" : "began,all");
}

INSTANTIATE_TEST_SUITE_P(Results, LuaTouchClaims,
                         ::testing::Values(ClaimCase{"True", "true", true}, ClaimCase{"One", "1", true},
                                           ClaimCase{"StringOne", "'1'", true}, ClaimCase{"OneAndAHalf", "1.5", true},
                                           ClaimCase{"Two", "2", true}, ClaimCase{"False", "false", false},
                                           ClaimCase{"Zero", "0", false}, ClaimCase{"Half", "0.5", false},
                                           ClaimCase{"StringZero", "'0'", false}, ClaimCase{"Word", "'x'", false},
                                           ClaimCase{"Table", "{}", false}, ClaimCase{"Nil", "nil", false},
                                           ClaimCase{"Nothing", "", false}),
                         [](const ::testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.what); });

namespace {

// Presses of the window's left button, pushed as SDL events and read by the view's event loop.
class LuaWindowPressTest : public LuaOffscreenTest {
protected:
    void push(Uint32 type, int x, int y)
    {
        SDL_Event e = sdl_events::mouse(type, x, y);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void press(int x, int y)
    {
        push(SDL_MOUSEBUTTONDOWN, x, y);
        push(SDL_MOUSEBUTTONUP, x, y);
        view->pollEvents();
    }
};

} // namespace

TEST_F(LuaWindowPressTest, OnlyPressesInsideTheViewportStartTouches)
{
    eval(R"(
        log = {}
        local one = cc.EventListenerTouchOneByOne:create()
        one:registerScriptHandler(function(t) log[#log + 1] = "began" .. math.floor(t:getLocation().x) return true end,
            cc.Handler.EVENT_TOUCH_BEGAN)
        one:registerScriptHandler(function() log[#log + 1] = "ended" end, cc.Handler.EVENT_TOUCH_ENDED)
        scene:getEventDispatcher():addEventListenerWithFixedPriority(one, -1)
        -- A frame of 900 x 640 showing a design 480 x 320 of fixed height: the viewport is the frame.
        local v = cc.Director:getInstance():getOpenGLView()
        v:setFrameSize(900, 640)
        v:setDesignResolutionSize(480, 320, cc.ResolutionPolicy.FIXED_HEIGHT)
    )");
    press(450, 320); // inside: design x 225
    press(900, 320); // on the right edge: still inside
    press(905, 320); // beyond the right edge
    press(1200, 320);
    EXPECT_EQ(eval("return table.concat(log, ',')"), "began225,ended,began450,ended");

    // The start-up's view: the design area runs past the frame on every side, so the viewport
    // holds every press in the frame and some beyond it.
    eval("log = {}");
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(cocos2d::Size(1280, 768), cocos2d::Rect(160, 64, 960, 640));
    press(10, 10);
    press(1100, 10);
    press(1130, 10);
    EXPECT_EQ(eval("return table.concat(log, ',')"), "began170,ended,began1260,ended");
}
