#pragma once
#include "director_fixture.h"

// A headless director with a null display of 960 x 640, torn down after each test.
class EngineTest : public HeadlessDirectorTest {
protected:
    void SetUp() override
    {
        makeDirector(cocos2d::Size(960, 640))
            ->setDesignResolutionSize(960, 640, cocos2d::ResolutionPolicy::EXACT_FIT);
    }

    // Runs a scene and steps once so that it is entered.
    cocos2d::Scene* runScene()
    {
        auto* scene = cocos2d::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoop(0.0f);
        return scene;
    }

    void step(float dt = 1.0f / 60, int frames = 1) { runFrames(dt, frames); }
};
