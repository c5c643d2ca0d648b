#pragma once
#include "director_fixture.h"

// A fresh headless director per test, with a null display of the given frame size and the
// client's start-up resolution (design 1280 x 768, visible 960 x 640 at (160, 64)).
class DirectorTest : public HeadlessDirectorTest {
protected:
    void SetUp() override { makeDirector(cocos2d::Size(1136, 640)); }

    void makeDirector(const cocos2d::Size& frame)
    {
        HeadlessDirectorTest::makeDirector(frame)->setDesignResolutionSize(cocos2d::Size(1280, 768),
                                                                           cocos2d::Rect(160, 64, 960, 640));
    }

    void step(int frames = 1) { runFrames(1.0f / 60, frames); }

    // Outlives the scenes that write to it (they go in TearDown).
    Journal j;
};
