// The GL view and the content scale factor as screen scripts reach them: cc.Director:getOpenGLView(),
// the design resolution with cc.ResolutionPolicy, the visible area and the scale.
#include "lua_startup_view_fixture.h"

using namespace cocos2d;

namespace {
// Adds nothing to LuaStartUpViewTest: `eval`, `rejectionOf` and the Lua global `view` that every
// script below uses come from that fixture.
class LuaViewTest : public LuaStartUpViewTest {};
} // namespace

// The fixture's start-up puts a 1280 x 768 design on a 960 x 640 frame at scale 1. The visible
// area is a frame-sized window centred in the design, so its origin is (1280 - 960) / 2 = 160 and
// (768 - 640) / 2 = 64.
TEST_F(LuaViewTest, ScriptsSeeTheStartUpsDesignSizeAndVisibleArea)
{
    EXPECT_EQ("1280 768", eval("local s = view:getDesignResolutionSize() return s.width .. ' ' .. s.height"));
    EXPECT_EQ("960 640", eval("local s = view:getFrameSize() return s.width .. ' ' .. s.height"));
    EXPECT_EQ("960 640", eval("local s = view:getVisibleSize() return s.width .. ' ' .. s.height"));
    EXPECT_EQ("160 64", eval("local o = view:getVisibleOrigin() return o.x .. ' ' .. o.y"));
    EXPECT_EQ("160 64 960 640",
              eval("local r = view:getVisibleRect() return r.x .. ' ' .. r.y .. ' ' .. r.width .. ' ' .. r.height"));
    EXPECT_EQ("1 1", eval("return view:getScaleX() .. ' ' .. view:getScaleY()"));
    EXPECT_EQ("TulskMobile", eval("return view:getViewName()"));
    EXPECT_EQ("false", eval("return tostring(view:isOpenGLReady())"));
    // The director answers the same.
    EXPECT_EQ("960 640 160 64", eval(R"(
        local d = cc.Director:getInstance()
        local s, o = d:getVisibleSize(), d:getVisibleOrigin()
        return s.width .. ' ' .. s.height .. ' ' .. o.x .. ' ' .. o.y)"));
    // The director's window size is the design size, not the frame size or the visible size.
    EXPECT_EQ("1280 768", eval("local s = cc.Director:getInstance():getWinSize() return s.width .. ' ' .. s.height"));
    EXPECT_EQ("true", eval("return tostring(tolua.type(view) == 'cc.GLView')"));
}

TEST_F(LuaViewTest, EachResolutionPolicyScalesTheDesignAsTheEngineDoes)
{
    EXPECT_EQ("0 1 2 3 4 5", eval(R"(
        local p = cc.ResolutionPolicy
        return table.concat({p.EXACT_FIT, p.NO_BORDER, p.SHOW_ALL, p.FIXED_HEIGHT, p.FIXED_WIDTH, p.UNKNOWN}, ' '))"));
    // An 800 x 600 design on the 960 x 640 frame.
    struct Case {
        const char* policy;
        // Worked numbers: EXACT_FIT scales the two axes apart, 960 / 800 = 1.2 and 640 / 600 ≈
        // 1.067. NO_BORDER takes the larger, 1.2, so only 640 / 1.2 ≈ 533.333 of the height shows,
        // centred at (600 - 533.333) / 2 ≈ 33.333. SHOW_ALL takes the smaller. FIXED_HEIGHT keeps
        // 1.067 and widens the design to 900. FIXED_WIDTH keeps 1.2 and cuts the height to 534.
        const char* expected;  // scaleX scaleY | design | visible size | visible origin
    } cases[] = {
        {"EXACT_FIT", "1.200 1.067 | 800 600 | 800 600 | 0 0"},
        {"NO_BORDER", "1.200 1.200 | 800 600 | 800 533.333 | 0 33.333"},
        {"SHOW_ALL", "1.067 1.067 | 800 600 | 800 600 | 0 0"},
        {"FIXED_HEIGHT", "1.067 1.067 | 900 600 | 900 600 | 0 0"},
        {"FIXED_WIDTH", "1.200 1.200 | 800 534 | 800 534 | 0 0"},
    };
    for (const auto& c : cases) {
        // The helper f prints three decimals and strips a trailing run of zeros with its dot, so
        // 800 becomes '800' and 533.333 stays as it is. The parentheses keep only gsub's string
        // and drop its count.
        EXPECT_EQ(c.expected, eval(std::string("view:setDesignResolutionSize(800, 600, cc.ResolutionPolicy.") +
                                   c.policy + R"()
            local d, v, o = view:getDesignResolutionSize(), view:getVisibleSize(), view:getVisibleOrigin()
            local function f(x) return (string.format('%.3f', x):gsub('%.?0+$', '')) end
            return string.format('%.3f %.3f', view:getScaleX(), view:getScaleY()) .. ' | ' .. f(d.width) .. ' ' ..
                f(d.height) .. ' | ' .. f(v.width) .. ' ' .. f(v.height) .. ' | ' .. f(o.x) .. ' ' .. f(o.y))"))
            << c.policy;
        // After each policy the director's window size follows the design size that policy
        // produced, for example 900 x 600 for FIXED_HEIGHT.
        EXPECT_EQ(eval("local s = view:getDesignResolutionSize() return s.width .. ' ' .. s.height"),
                  eval("local s = cc.Director:getInstance():getWinSize() return s.width .. ' ' .. s.height"))
            << c.policy;
    }
    // A bad policy value is logged naming the method, and the call does nothing.
    EXPECT_NE(std::string::npos,
              rejectionOf("view:setDesignResolutionSize(800, 600, 'wide')").find("setDesignResolutionSize"));
}

TEST_F(LuaViewTest, DirectorSettingsAndFrameZoom)
{
    EXPECT_EQ("2", eval("view:setFrameZoomFactor(2) return view:getFrameZoomFactor()"));
    // A zero factor leaves the 2 set by the previous script in place, since every eval works on
    // the same view.
    EXPECT_EQ("2", eval("view:setFrameZoomFactor(0) return view:getFrameZoomFactor()"));  // ignored
    EXPECT_EQ("0.033", eval(R"(
        local d = cc.Director:getInstance()
        d:setAnimationInterval(1 / 30)
        return string.format('%.3f', d:getAnimationInterval()))"));
    EXPECT_EQ("true", eval("local d = cc.Director:getInstance() d:setDisplayStats(true) return tostring(d:isDisplayStats())"));
    EXPECT_EQ("1", eval("return cc.Director:getInstance():getContentScaleFactor()"));
    // Pixels are points times the content scale factor: the 1280 x 768 window at factor 2 gives
    // 2560 x 1536.
    EXPECT_EQ("2560 1536", eval(R"(
        local d = cc.Director:getInstance()
        d:setContentScaleFactor(2)
        local s = d:getWinSizeInPixels()
        return s.width .. ' ' .. s.height)"));
}

TEST_F(LuaViewTest, ContentScaleFactorMakesPixelsPoints)
{
    fixture::solidPng(dir, "hd.png", 64, 32, {255, 0, 0, 255});
    // At factor 2 the 64 x 32 pixel texture measures 32 x 16 points, and so does a sprite made
    // from it. A frame rect given in points, (8, 0, 8, 16), doubles to (16, 0, 16, 32) in pixels.
    EXPECT_EQ("32 16 | 32 16 | 8 0 8 16 / 16 0 16 32", eval(R"(
        cc.Director:getInstance():setContentScaleFactor(2)
        local texture = cc.Director:getInstance():getTextureCache():addImage('hd.png')
        local ts = texture:getContentSize()
        local sprite = cc.Sprite:create('hd.png')
        local ss = sprite:getContentSize()
        local frame = cc.SpriteFrame:createWithTexture(texture, cc.rect(8, 0, 8, 16))
        local r, p = frame:getRect(), frame:getRectInPixels()
        return ts.width .. ' ' .. ts.height .. ' | ' .. ss.width .. ' ' .. ss.height .. ' | ' ..
            r.x .. ' ' .. r.y .. ' ' .. r.width .. ' ' .. r.height .. ' / ' ..
            p.x .. ' ' .. p.y .. ' ' .. p.width .. ' ' .. p.height)"));
}
