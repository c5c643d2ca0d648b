#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AlertView.h"
#include "cocos2d.h"
#include "tracker/BrelvaneGameTracker.h"
#include "temp_folder.h"

// A headless director with the client's start-up resolution, the demo tree as the package and a
// fresh writable directory.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writableDir.reset(new TempFolder());
        writable = writableDir->path();
        cocos2d::Director::destroyInstance();
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtils::setResourceRoot(resourceRoot());
        cocos2d::FileUtils::setWritableRoot(writable);
        cocos2d::FileUtils::getInstance()->addSearchPath("src");
        cocos2d::FileUtils::getInstance()->addSearchPath("res");
        auto* view = cocos2d::GLView::createNull("test", cocos2d::Size(1136, 640));
        director()->setOpenGLView(view);
        view->setDesignResolutionSize(cocos2d::Size(1280, 768), cocos2d::Rect(160, 64, 960, 640));
        platform::AlertViews::install();
        platform::AlertViews::clear();
    }
    void TearDown() override
    {
        // A boot started the event tracker; its threads use the settings and files torn down here.
        BrelvaneGameTracker::reset();
        platform::AlertViews::clear();
        cocos2d::Director::destroyInstance();
        writableDir.reset();
    }

    virtual std::string resourceRoot() { return std::string(TULSK_SOURCE_DIR) + "/examples/demo/"; }

    cocos2d::Director* director() { return cocos2d::Director::getInstance(); }
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            director()->mainLoop(1.0f / 60);
        }
    }

    std::unique_ptr<TempFolder> writableDir;
    std::string writable;
};
