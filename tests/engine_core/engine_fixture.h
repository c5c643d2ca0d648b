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

    // Runs a scene and steps until it is entered: the frame right after runWithScene has no
    // elapsed time and is skipped, the next one switches to the scene.
    cocos2d::Scene* runScene()
    {
        auto* scene = cocos2d::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoop(1.0f / 60);
        director()->mainLoop(1.0f / 60);
        return scene;
    }

    void step(float dt = 1.0f / 60, int frames = 1) { runFrames(dt, frames); }
};
