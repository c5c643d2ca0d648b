#pragma once
// A Lua engine with a director that scripts can run scenes on, stepped frame by frame.
#include "lua_fixture.h"

#include "base/CCDirector.h"

class LuaSceneTest : public LuaTest {
protected:
    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        LuaTest::TearDown();
    }
    void frame(float dt = 1.0f / 60) { cocos2d::Director::getInstance()->stepFrame(dt); }
    void frames(int n, float dt = 1.0f / 60)
    {
        for (int i = 0; i < n; ++i) {
            frame(dt);
        }
    }
    // The error message of a call that must fail ("" when it succeeded).
    std::string errorOf(const std::string& code)
    {
        return eval("local ok, err = pcall(function() " + code + " end) if ok then return '' end return tostring(err)");
    }
};
