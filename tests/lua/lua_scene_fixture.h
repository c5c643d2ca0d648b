#pragma once
// A Lua engine with a director that scripts can run scenes on, stepped frame by frame.
#include "lua_fixture.h"

#include "base/CCDirector.h"

class LuaSceneTest : public LuaTest {
protected:
    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        LuaTest::TearDown();
    }
    void frame(float dt = 1.0f / 60) { cocos2d::Director::getInstance()->stepFrame(dt); }
    void frames(int n, float dt = 1.0f / 60)
    {
        for (int i = 0; i < n; ++i) {
            frame(dt);
        }
    }
    // The error message of a call that must fail ("" when it succeeded).
    std::string errorOf(const std::string& code)
    {
        return eval("local ok, err = pcall(function() " + code + " end) if ok then return '' end return tostring(err)");
    }
};

// The same with a scene running (the global `scene`), two frames in.
class LuaRunningSceneTest : public LuaSceneTest {
protected:
    void SetUp() override
    {
        LuaSceneTest::SetUp();
        eval("scene = cc.Scene:create() cc.Director:getInstance():runWithScene(scene)");
        frames(2);
    }
};

#include "temp_folder.h"
#include "cocos2d.h"

// Scripts' widgets on a windowless 960 x 640 view whose files come from a folder of the test's own:
// writeFiles() puts them there before the first scene runs, and the global `scene` is that scene.
class LuaWidgetTest : public LuaSceneTest {
protected:
    void SetUp() override
    {
        LuaSceneTest::SetUp();
        cocos2d::Director::destroyInstance();
        auto* director = cocos2d::Director::getInstance();
        director->setOpenGLView(cocos2d::GLView::createNull("test", cocos2d::Size(960, 640)));
        director->getOpenGLView()->setDesignResolutionSize(960, 640, cocos2d::ResolutionPolicy::EXACT_FIT);
        director->setTextureCache(cocos2d::TextureCache::getInstance());
        cocos2d::FileUtils::setResourceRoot(dir.path());
        writeFiles();
        director->runWithScene(cocos2d::Scene::create());
        frames(2);
        eval("scene = cc.Director:getInstance():getRunningScene()");
    }
    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
        LuaTest::TearDown();
    }
    virtual void writeFiles() {}
    // A touch at (x, y) in scene points: kind 0 begins, 1 moves, anything else ends it.
    void touch(int kind, float x, float y)
    {
        intptr_t id = 1;
        float vy = 640 - y;
        auto* v = cocos2d::Director::getInstance()->getOpenGLView();
        if (kind == 0) v->handleTouchesBegin(1, &id, &x, &vy);
        else if (kind == 1) v->handleTouchesMove(1, &id, &x, &vy);
        else v->handleTouchesEnd(1, &id, &x, &vy);
    }
    void tap(float x, float y)
    {
        touch(0, x, y);
        touch(2, x, y);
    }

    TempFolder dir;
};
