#pragma once
// A headless director over a temporary resource root, for tests of nodes that load armatures and
// images: each test makes its director, fills the root and runs a fresh scene; everything the
// armatures and images cached is dropped after the test.
#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"
#include "armature_writer.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"

class ArmatureSceneTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        cocostudio::ArmatureDataManager::destroyInstance();
        cocos2d::Director::destroyInstance();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
    }

    // Replaces any director with a new one on a null display of the given frame size, with the
    // process's texture cache; the caller chooses the design resolution.
    void makeDirector(const cocos2d::Size& frame)
    {
        cocos2d::Director::destroyInstance();
        auto* director = cocos2d::Director::getInstance();
        director->setTextureCache(cocos2d::TextureCache::getInstance());
        view = cocos2d::GLView::createNull("test", frame);
        director->setOpenGLView(view);
    }

    // Runs a new scene: the scene switch, then the frame without elapsed time that follows it.
    void runScene()
    {
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        step(2);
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

    void step(int frames = 1, float dt = 1.0f / 60)
    {
        for (int i = 0; i < frames; ++i) cocos2d::Director::getInstance()->mainLoop(dt);
    }

    TempFolder dir;
    cocos2d::GLView* view = nullptr;
    cocos2d::Scene* scene = nullptr;
};
