#pragma once
// A Lua engine whose director draws a 200 x 150 scene into an offscreen GL view of the same size
// (culling off, so whatever a test moves off the edge still draws); scripts see `scene` (the running
// scene) and the test writes the last of some frames to a screenshot in the build folder.
#include <string>

#include "captured_pixels.h"
#include "lua_fixture.h"
#include "offscreen_director.h"

class LuaSmallOffscreenTest : public LuaTest {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;
    void SetUp() override
    {
        LuaTest::SetUp();
        view = makeOffscreenDirector("test", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        auto* director = cocos2d::Director::getInstance();
        view->setDesignResolutionSize(kWidth, kHeight, cocos2d::ResolutionPolicy::EXACT_FIT);
        director->getRenderer()->setCullingEnabled(false);
        director->runWithScene(cocos2d::Scene::create());
        director->mainLoop(1.0f / 60);
        director->mainLoop(1.0f / 60);
        eval("scene = cc.Director:getInstance():getRunningScene()");
    }
    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
        LuaTest::TearDown();
    }
    // Draws `frames` frames of 1/60 s; the last is captured and written to `screenshot`.
    void drawTo(const std::string& screenshot, int frames)
    {
        captured::drawFramesToScreenshot(view, kWidth, kHeight, frames, std::string(TULSK_BINARY_DIR) + "/" + screenshot);
    }
    cocos2d::GLViewSDL* view = nullptr;
};
