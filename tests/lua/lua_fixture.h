#pragma once
// A real Lua engine per test, a captured engine log, and two small bound test classes
// ("cc.TestThing" and its subclass "cc.TestSubThing", plus the unrelated "cc.TestOther").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCLuaEngine.h"
#include "cocos2d.h"
#include "log_capture.h"

struct TestThing : cocos2d::Ref {
    static int alive;
    int value = 0;
    TestThing() { ++alive; }
    ~TestThing() override { --alive; }
};
struct TestSubThing : TestThing {};
struct TestOther : cocos2d::Ref {};

// Registers the test classes into every new Lua state (idempotent).
void registerTestClasses();

class LuaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    cocos2d::LuaEngine* engine() { return cocos2d::LuaEngine::getInstance(); }
    cocos2d::LuaStack* stack() { return engine()->getLuaStack(); }
    lua_State* L() { return stack()->getLuaState(); }

    // Runs a chunk that must succeed; returns its first result as a string ("" for none).
    std::string eval(const std::string& code);
    bool logContains(const std::string& text) const;
    // A call the bindings reject as the engine 3.2 does: it must run without a Lua error; answers the
    // log lines it wrote, joined by newlines ("" when it logged nothing).
    std::string rejectionOf(const std::string& code);

    // The engine's log lines since the test began (or since logCapture.clear()).
    std::vector<std::string> logLines() const { return logCapture.lines(); }

    LogCapture logCapture;
};
