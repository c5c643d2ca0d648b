#pragma once
// A Lua engine over a windowless 960 x 640 frame with the start-up's design size (1280 x 768) and
// visible rectangle (960 x 640 at (160, 64)); the globals `view` and `scene` are the director's GL view and running scene, and the
// test's files live in `dir`.
#include "lua_scene_fixture.h"

#include "../render/render_fixture.h"

class LuaStartUpViewTest : public LuaSceneTest {
protected:
    void SetUp() override
    {
        LuaSceneTest::SetUp();
        cocos2d::Director::destroyInstance();
        auto* director = cocos2d::Director::getInstance();
        director->setTextureCache(cocos2d::TextureCache::getInstance());
        director->setOpenGLView(cocos2d::GLView::createNull("TulskMobile", cocos2d::Size(960, 640)));
        director->getOpenGLView()->setDesignResolutionSize(cocos2d::Size(1280, 768), cocos2d::Rect(160, 64, 960, 640));
        cocos2d::FileUtils::setResourceRoot(dir.path());
        director->runWithScene(cocos2d::Scene::create());
        frames(2);
        eval("view = cc.Director:getInstance():getOpenGLView() scene = cc.Director:getInstance():getRunningScene()");
    }
    void TearDown() override
    {
        cocos2d::Director::getInstance()->setContentScaleFactor(1.0f);
        cocos2d::TextureCache::getInstance()->removeAllTextures();
        LuaSceneTest::TearDown();
    }
    // A tap at (x, y) in scene points: the frame shows the design area from (160, 64) at scale 1.
    void tap(float x, float y)
    {
        intptr_t id = 1;
        float fx = x - 160;
        float fy = 640 - (y - 64);
        auto* v = cocos2d::Director::getInstance()->getOpenGLView();
        v->handleTouchesBegin(1, &id, &fx, &fy);
        v->handleTouchesEnd(1, &id, &fx, &fy);
    }
    TempFolder dir;
};

