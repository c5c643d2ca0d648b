// A script that gives the frame a new size: the offscreen surface takes it, so the whole scene is
// drawn, captured and saved at the frame's size. The frame is kept as "lua_frame_480x800.png" in
// the build folder for a developer to look at.
#include "lua_offscreen_scale2_fixture.h"

namespace {

using LuaFrameSizeTest = LuaOffscreenScale2Test;

// A frame taller and one wider than the start-up's surface: the scene's top rows (red), its left
// columns (green) and its right columns (yellow) are all on the picture, over a blue ground.
struct FrameCase {
    const char* name;
    int width, height;
};

class LuaFrameSizes : public LuaFrameSizeTest, public ::testing::WithParamInterface<FrameCase> {};

} // namespace

TEST_P(LuaFrameSizes, TheSurfaceTakesTheFrameAndKeepsTheSceneWhole)
{
    const FrameCase& c = GetParam();
    eval("w, h = " + std::to_string(c.width) + ", " + std::to_string(c.height));
    eval(R"(
        local v = cc.Director:getInstance():getOpenGLView()
        v:setFrameSize(w, h)
        v:setDesignResolutionSize(w, h, cc.ResolutionPolicy.SHOW_ALL)
        scene:addChild(cc.LayerColor:create(cc.c4b(0, 0, 255, 255), w, h))
        local top = cc.LayerColor:create(cc.c4b(255, 0, 0, 255), w, 6)
        top:setPosition(0, h - 6)
        scene:addChild(top)
        local left = cc.LayerColor:create(cc.c4b(0, 255, 0, 255), 6, h - 12)
        left:setPosition(0, 6)
        scene:addChild(left)
        local right = cc.LayerColor:create(cc.c4b(255, 255, 0, 255), 6, h - 12)
        right:setPosition(w - 6, 6)
        scene:addChild(right)
    )");
    EXPECT_EQ(
        eval("local s = cc.Director:getInstance():getOpenGLView():getFrameSize() return s.width .. 'x' .. s.height"),
        std::to_string(c.width) + "x" + std::to_string(c.height));

    const std::string shot = std::string(TULSK_BINARY_DIR) + "/lua_frame_" + c.name + ".png";
    captured::drawFramesToScreenshot(view, c.width, c.height, 2, shot);
    ASSERT_EQ(view->getCapturedWidth(), c.width);
    ASSERT_EQ(view->getCapturedHeight(), c.height);
    // Rows counted from the bottom, as GL counts them. The director's perspective draws the scene
    // a little smaller than the frame (by up to a point at the edges), so the strips are 6 wide.
    const auto& px = view->getCapturedPixels();
    const float top = c.height - 1.0f;
    for (int x : {10, c.width / 2, c.width - 10}) {
        for (int row = 1; row <= 4; ++row)
            EXPECT_TRUE(captured::pixelNear(px, c.width, c.height, float(x), top - row, 255, 0, 0, 8)) << "top rows";
        EXPECT_TRUE(captured::pixelNear(px, c.width, c.height, float(x), top - 9, 0, 0, 255, 8))
            << "below the top rows";
    }
    EXPECT_TRUE(captured::pixelNear(px, c.width, c.height, 2, c.height / 2.0f, 0, 255, 0, 8)) << "left column";
    EXPECT_TRUE(captured::pixelNear(px, c.width, c.height, c.width - 3.0f, c.height / 2.0f, 255, 255, 0, 8))
        << "right column";

    // The saved picture is the frame too.
    auto* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithImageFile(shot));
    EXPECT_EQ(image->getWidth(), c.width);
    EXPECT_EQ(image->getHeight(), c.height);
    image->release();
}

INSTANTIATE_TEST_SUITE_P(Frames, LuaFrameSizes,
                         ::testing::Values(FrameCase{"480x800", 480, 800}, FrameCase{"1400x500", 1400, 500}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(LuaFrameSizeTest, AFrameTheGLCannotDrawKeepsTheSurface)
{
    eval("cc.Director:getInstance():getOpenGLView():setFrameSize(100000, 100000)");
    captured::drawFramesToScreenshot(view, kWidth, kHeight, 1, std::string(TULSK_BINARY_DIR) + "/lua_frame_kept.png");
    EXPECT_EQ(view->getCapturedWidth(), kWidth);
    EXPECT_EQ(view->getCapturedHeight(), kHeight);
}

TEST_F(LuaFrameSizeTest, TheNextViewOfTheProcessTakesItsOwnSizeAgain)
{
    eval("cc.Director:getInstance():getOpenGLView():setFrameSize(480, 800)");
    cocos2d::Director::destroyInstance();
    view = makeOffscreenDirector("again", 300, 200);
    ASSERT_NE(view, nullptr);
    view->setDesignResolutionSize(300, 200, cocos2d::ResolutionPolicy::EXACT_FIT);
    cocos2d::Director::getInstance()->runWithScene(cocos2d::Scene::create());
    captured::drawFramesToScreenshot(view, 300, 200, 2, std::string(TULSK_BINARY_DIR) + "/lua_frame_again.png");
    EXPECT_EQ(view->getCapturedWidth(), 300);
    EXPECT_EQ(view->getCapturedHeight(), 200);
}
