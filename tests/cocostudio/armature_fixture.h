#pragma once
// A headless director over a temporary resource root, with helpers that write test armatures.
#include <gtest/gtest.h>

#include <string>

#include "../engine_files/temp_dir.h"
#include "armature_writer.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"

class ArmatureTest : public ::testing::Test {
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
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        // The scene switch, then the frame without elapsed time that follows it.
        step(2);
    }

    void TearDown() override
    {
        cocostudio::ArmatureDataManager::destroyInstance();
        cocos2d::Director::destroyInstance();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
        cocos2d::Texture2D::setDefaultAlphaPixelFormat(cocos2d::Texture2D::PixelFormat::DEFAULT);
    }

    void step(int frames = 1, float dt = 1.0f / 60)
    {
        for (int i = 0; i < frames; ++i) cocos2d::Director::getInstance()->mainLoop(dt);
    }

    // Writes an armature into folder `folder` (relative to the root, created when missing) and
    // answers the relative name of its export document.
    std::string writeArmature(const std::string& folder, const armature_gen::Options& options)
    {
        dir.write(folder + "/.keep", "");
        std::string error;
        EXPECT_TRUE(armature_gen::writeArmature(dir.path() + folder, options, &error)) << error;
        return folder + "/" + options.name + ".ExportJson";
    }

    std::string writeArmature(const std::string& folder, const std::string& name,
                              armature_gen::Twin twin = armature_gen::Twin::TextOnly)
    {
        armature_gen::Options options;
        options.name = name;
        options.twin = twin;
        return writeArmature(folder, options);
    }

    static cocostudio::ArmatureDataManager* manager() { return cocostudio::ArmatureDataManager::getInstance(); }

    TempDir dir;
    cocos2d::GLView* view = nullptr;
    cocos2d::Scene* scene = nullptr;
};
