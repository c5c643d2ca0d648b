#pragma once
// A headless director at the battle's design resolution with a running scene, for the stage
// effects, the node helpers and the selection overlay.
#include "director_fixture.h"

class StageSceneTest : public HeadlessDirectorTest {
protected:
    void SetUp() override
    {
        auto* view = makeDirector(cocos2d::Size(1280, 768));
        view->setDesignResolutionSize(1280, 768, cocos2d::ResolutionPolicy::EXACT_FIT);
        scene = cocos2d::Scene::create();
        director()->runWithScene(scene);
        step(1);  // no elapsed time yet
        step(1);  // enters the scene
    }

    // Frames of 1/60 s.
    void step(int frames) { runFrames(1.0f / 60, frames); }

    cocos2d::Scene* scene = nullptr;
};
