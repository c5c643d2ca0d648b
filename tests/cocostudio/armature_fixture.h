#pragma once
// A headless director over a temporary resource root, with helpers that write test armatures.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "armature_scene_fixture.h"
#include "armature_writer.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"

class ArmatureTest : public ArmatureSceneTest {
protected:
    void SetUp() override
    {
        makeDirector(cocos2d::Size(960, 640));
        view->setDesignResolutionSize(960, 640, cocos2d::ResolutionPolicy::EXACT_FIT);
        cocos2d::FileUtils::setResourceRoot(dir.path());
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        runScene();
    }

    void TearDown() override
    {
        ArmatureSceneTest::TearDown();
        cocos2d::Texture2D::setDefaultAlphaPixelFormat(cocos2d::Texture2D::PixelFormat::DEFAULT);
    }

    using ArmatureSceneTest::writeArmature;

    std::string writeArmature(const std::string& folder, const std::string& name,
                              armature_gen::Twin twin = armature_gen::Twin::TextOnly)
    {
        armature_gen::Options options;
        options.name = name;
        options.twin = twin;
        return writeArmature(folder, options);
    }

    static cocostudio::ArmatureDataManager* manager() { return cocostudio::ArmatureDataManager::getInstance(); }

    // Steps frames until `done` answers true, for at most five seconds: what the loader thread
    // reads reaches the main thread on a later frame.
    void waitFor(const std::function<bool()>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
            step();
        }
    }
};
