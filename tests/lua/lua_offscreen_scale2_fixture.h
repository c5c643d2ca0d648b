#pragma once
// The offscreen start-up view (see lua_offscreen_fixture.h) at content scale 2, as on phones: a
// point is two texture pixels while the frame still shows the design area a point per pixel.
#include "lua_offscreen_fixture.h"

class LuaOffscreenScale2Test : public LuaOffscreenTest {
protected:
    void SetUp() override
    {
        LuaOffscreenTest::SetUp();
        cocos2d::Director::getInstance()->setContentScaleFactor(2.0f);
    }
    void TearDown() override
    {
        cocos2d::Director::getInstance()->setContentScaleFactor(1.0f);
        LuaOffscreenTest::TearDown();
    }
};
