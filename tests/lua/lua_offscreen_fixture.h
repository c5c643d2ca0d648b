#pragma once
// A Lua engine whose director draws into an offscreen GL view of the start-up's shape: a 960 x 640
// frame showing the design area 1280 x 768 from (160, 64). Scripts see `scene` (the running scene);
// the test captures frames into screenshots in the build folder and reads their pixels.
#include "lua_scene_fixture.h"

#include "../render/render_fixture.h"
#include "captured_pixels.h"
#include "offscreen_director.h"

class LuaOffscreenTest : public LuaSceneTest {
protected:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 640;

    void SetUp() override
    {
        LuaSceneTest::SetUp();
        view = makeOffscreenDirector("TulskMobile", kWidth, kHeight);
        if (!view) GTEST_SKIP() << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(cocos2d::Size(1280, 768), cocos2d::Rect(160, 64, 960, 640));
        cocos2d::FileUtils::setResourceRoot(dir.path());
        cocos2d::Director::getInstance()->runWithScene(cocos2d::Scene::create());
        drawFrames(2);
        eval("scene = cc.Director:getInstance():getRunningScene()");
    }
    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
        LuaSceneTest::TearDown();
    }
    void drawFrames(int n)
    {
        for (int i = 0; i < n; ++i) cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Draws `n` frames, the last captured and written to `name` in the build folder.
    void screenshot(const std::string& name, int n = 2)
    {
        captured::drawFramesToScreenshot(view, kWidth, kHeight, n, std::string(TULSK_BINARY_DIR) + "/" + name);
    }
    // The captured colour at the scene point (x, y) (the frame's rows run from the bottom).
    captured::RGB at(float x, float y) const
    {
        return captured::pixel(view->getCapturedPixels(), kWidth, kHeight, int(x - 160), int(y - 64));
    }
    ::testing::AssertionResult near(float x, float y, int r, int g, int b, int tolerance = 12) const
    {
        return captured::pixelNear(view->getCapturedPixels(), kWidth, kHeight, x - 160, y - 64, r, g, b,
                                   tolerance);
    }

    TempFolder dir;
    cocos2d::GLViewSDL* view = nullptr;
};
