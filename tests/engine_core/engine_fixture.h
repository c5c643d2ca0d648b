#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocos2d.h"

// A headless director with a null display of 960 x 640, torn down after each test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cocos2d::Director::destroyInstance();
        auto* director = cocos2d::Director::getInstance();
        auto* view = cocos2d::GLView::createNull("test", cocos2d::Size(960, 640));
        director->setOpenGLView(view);
        view->setDesignResolutionSize(960, 640, cocos2d::ResolutionPolicy::EXACT_FIT);
    }

    void TearDown() override { cocos2d::Director::destroyInstance(); }

    cocos2d::Director* director() { return cocos2d::Director::getInstance(); }

    // Runs a scene and steps once so that it is entered.
    cocos2d::Scene* runScene()
    {
        auto* scene = cocos2d::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoop(0.0f);
        return scene;
    }

    void step(float dt = 1.0f / 60, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) director()->mainLoop(dt);
    }
};

// Records strings in order.
struct Journal {
    std::vector<std::string> entries;
    void add(const std::string& s) { entries.push_back(s); }
    std::string joined() const
    {
        std::string out;
        for (const auto& e : entries) {
            if (!out.empty()) out += ",";
            out += e;
        }
        return out;
    }
};
