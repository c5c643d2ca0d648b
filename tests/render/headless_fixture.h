#pragma once
#include "render_fixture.h"

// A director with no display at all (display mode "none"): nothing is drawn, everything else works.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cocos2d::Director::destroyInstance();
        auto* director = cocos2d::Director::getInstance();
        director->setTextureCache(cocos2d::TextureCache::getInstance());
        view = cocos2d::GLView::createNull("test", cocos2d::Size(960, 640));
        director->setOpenGLView(view);
        view->setDesignResolutionSize(960, 640, cocos2d::ResolutionPolicy::EXACT_FIT);
        cocos2d::FileUtils::setResourceRoot(dir.path());
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        step(2);  // the first frame has no elapsed time; the second enters the scene
    }

    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
        cocos2d::Texture2D::setDefaultAlphaPixelFormat(cocos2d::Texture2D::PixelFormat::DEFAULT);
    }

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
    }

    TempFolder dir;
    cocos2d::GLView* view = nullptr;
    cocos2d::Scene* scene = nullptr;
};
