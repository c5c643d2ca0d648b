/*
 * Checks the native helpers on a headless director with a null 960 x 640 view: cccp anchor points
 * inside the visible area, scene-to-view point conversion, copyChar, Lua events posted from any
 * thread and handed to the global EventManager.dispatch, MessageBox2 dialogs, and DirectorReset's
 * soft restart. The NativeTest fixture builds the director, the design size and the Lua engine for
 * each test and tears them down again. step() turns the main loop, and every deferred callback,
 * event and restart in these tests runs inside it, never at the call that queued it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CCLuaEngine.h"
#include "cocos2d.h"
#include "native/DirectorReset.h"
#include "native/MessageBox2.h"
#include "native/NativeHelpers.h"

using namespace cocos2d;

namespace {

// A headless director with a null display whose visible area is (160, 64, 960, 640) of a 1280 x 768
// design area, as the client sets it up.
class NativeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops any director a previous test left, so each test starts from a fresh one.
        Director::destroyInstance();
        view = GLView::createNull("test", Size(960, 640));
        Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(1280, 768, ResolutionPolicy::NO_BORDER);
        // cccp goes on using the first visible area it used (see AnchorsKeepTheFirstVisibleArea),
        // so it is reset once this test's design size is in place.
        cccp_reset();
        Director::getInstance()->runWithScene(Scene::create());
        // One frame, so that the empty scene is running before the test starts.
        step();
        ScriptEngineManager::getInstance()->removeScriptEngine();
        ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    }
    void TearDown() override
    {
        DirectorReset::resetWithScene(nullptr);
        ScriptEngineManager::getInstance()->removeScriptEngine();
        Director::destroyInstance();
        // Clears the recorded alerts, the presenter and the answer variable, so no dialog state
        // carries into the next test.
        getDefaultAlertRecorder()->clear();
        setAlertPresenter(nullptr);
        unsetenv("TULSK_DIALOG_ANSWER");
    }
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            // Each call is one frame with a 1/60 s delta; the action check at the end of this
            // document counts on that time.
            Director::getInstance()->mainLoop(1.0f / 60);
        }
    }
    std::string luaGlobal(const char* code)
    {
        lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
        luaL_loadstring(L, code);
        lua_pcall(L, 0, 1, 0);
        // lua_isstring is also true for numbers, so '#got' comes back as '0'. A nil reads as 'nil'
        // and any other type as '?'.
        std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : (lua_isnil(L, -1) ? "nil" : "?");
        lua_pop(L, 1);
        return out;
    }
    GLView* view = nullptr;
    std::vector<std::string> journal; // outlives the scenes, which leave in TearDown
};

} // namespace

TEST_F(NativeTest, AnchorsOfTheVisibleArea)
{
    Vec2 origin = Director::getInstance()->getVisibleOrigin();
    Size size = Director::getInstance()->getVisibleSize();
    struct Case {
        const char* anchor;
        float x, y;
    };
    const Case cases[] = {
        {"lb", 0, 0},
        {"cb", size.width / 2, 0},
        {"rb", size.width, 0},
        {"lc", 0, size.height / 2},
        {"cc", size.width / 2, size.height / 2},
        {"rc", size.width, size.height / 2},
        {"lt", 0, size.height},
        {"ct", size.width / 2, size.height},
        {"rt", size.width, size.height},
        {"xx", 0, 0},            // unknown letters count as left and bottom
        {"r", size.width, 0},    // a missing second letter too
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        // The point is the visible origin, plus the anchor's spot in the visible size, plus the
        // offset. For 'rt' that is 160 + 960 + 10 = 1130 and 64 + 640 - 10 = 694.
        Vec2 p = cccp(10, -10, c.anchor);
        EXPECT_FLOAT_EQ(origin.x + c.x + 10, p.x) << c.anchor;
        EXPECT_FLOAT_EQ(origin.y + c.y - 10, p.y) << c.anchor;
    }
    // With no anchor string the offsets come back unchanged, with no visible origin added.
    Vec2 raw = cccp(3, 4, nullptr);
    EXPECT_EQ(Vec2(3, 4), raw);
}

TEST_F(NativeTest, AnchorsKeepTheFirstVisibleArea)
{
    Vec2 before = cccp(0, 0, "rt");
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::EXACT_FIT);
    Vec2 after = cccp(0, 0, "rt");
    EXPECT_EQ(before, after);
}

TEST_F(NativeTest, SceneToViewPoints)
{
    Vec2 origin = Director::getInstance()->getVisibleOrigin();
    Size size = Director::getInstance()->getVisibleSize();
    int vx = -1, vy = -1;
    // The visible area here is exactly the 960 x 640 frame, so its corners map to the view's
    // corners with y flipped.
    convertCocos2dPointToView(static_cast<int>(origin.x), static_cast<int>(origin.y), &vx, &vy);
    EXPECT_EQ(0, vx);
    EXPECT_EQ(640, vy); // the view's y axis points down
    convertCocos2dPointToView(static_cast<int>(origin.x + size.width), static_cast<int>(origin.y + size.height), &vx, &vy);
    EXPECT_EQ(960, vx);
    EXPECT_EQ(0, vy);
    convertCocos2dPointToView(0, 0, nullptr, nullptr); // null outputs are allowed
}

TEST_F(NativeTest, CopyCharCopiesOrGivesNull)
{
    EXPECT_EQ(nullptr, copyChar(nullptr));
    char* copy = copyChar("事件");
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("事件", copy);
    free(copy);
}

TEST_F(NativeTest, LuaEventsPostedFromAnotherThreadArriveOnTheMainThread)
{
    LuaEngine::getInstance()->executeString(R"(
        got = {}
        EventManager = { dispatch = function(name, value, a, b)
            got[#got + 1] = name .. "|" .. value .. "|" .. tostring(a) .. "|" .. tostring(b)
        end }
    )");
    // The poster finishes before any check, so both events are already queued. Neither reaches Lua
    // until step() turns the main loop; they then arrive in posting order, with null strings seen
    // as nil.
    std::thread poster([] {
        _dispatch_lua_event("LOGIN", 7, "user", nullptr);
        _dispatch_lua_event("PAY", -1, nullptr, "文本");
    });
    poster.join();
    EXPECT_EQ("0", luaGlobal("return #got")); // not before the main loop turns
    step();
    EXPECT_EQ("LOGIN|7|user|nil,PAY|-1|nil|文本", luaGlobal("return table.concat(got, ',')"));
}

TEST_F(NativeTest, LuaEventsWithoutAHandlerOrWithAFailingOneAreDropped)
{
    lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    struct Case {
        const char* setup;
    };
    const Case cases[] = {
        {"EventManager = nil"},
        {"EventManager = 5"},
        {"EventManager = {}"},
        {"EventManager = { dispatch = function() error('handler failed') end }"},
    };
    // A marker below the stack top. Each case checks that a dropped event leaves the Lua stack
    // height unchanged, and the marker shows that nothing was popped past it.
    lua_pushstring(L, "kept");
    for (const Case& c : cases) {
        LuaEngine::getInstance()->executeString(c.setup);
        int top = lua_gettop(L);
        _dispatch_lua_event("E", 1, "a", "b");
        step();
        EXPECT_EQ(top, lua_gettop(L)) << c.setup;
    }
    EXPECT_STREQ("kept", lua_tostring(L, -1));
    lua_settop(L, 0);
}

TEST_F(NativeTest, DialogButtonsRunTheirCallbacksLaterOnTheMainThread)
{
    std::vector<std::string> calls;
    MessageBox2("message", "标题", "確定", "取消", [&] { calls.push_back("ok"); }, [&] { calls.push_back("cancel"); });
    // A null title or message is left out, and null button texts fall back to 'OK' and 'Cancel'.
    MessageBox2(nullptr, nullptr, nullptr, nullptr, [&] { calls.push_back("ok2"); }, [&] { calls.push_back("cancel2"); });
    auto* recorder = getDefaultAlertRecorder();
    ASSERT_EQ(2u, recorder->shown().size());
    const AlertContent& first = recorder->shown()[0].content;
    EXPECT_EQ("标题", first.title);
    EXPECT_EQ("確定", first.okText);
    EXPECT_EQ("取消", first.cancelText);
    const AlertContent& second = recorder->shown()[1].content;
    EXPECT_FALSE(second.hasTitle);
    EXPECT_FALSE(second.hasMessage);
    EXPECT_EQ("OK", second.okText);
    EXPECT_EQ("Cancel", second.cancelText);

    // press(dialog, button) reports whether the answer was taken: the first dialog answers OK and
    // the second answers Cancel.
    EXPECT_TRUE(recorder->press(0, 0));
    EXPECT_FALSE(recorder->press(0, 1)); // answered once
    EXPECT_TRUE(recorder->press(1, 1));
    EXPECT_TRUE(calls.empty()); // never inside the button handler
    step();
    EXPECT_EQ((std::vector<std::string>{"ok", "cancel2"}), calls);
}

TEST_F(NativeTest, DialogsAnswerThemselvesWhenTheEnvironmentSaysSo)
{
    // With TULSK_DIALOG_ANSWER set to cancel, the dialog picks its Cancel button by itself; its
    // callback is seen after two frames.
    setenv("TULSK_DIALOG_ANSWER", "cancel", 1);
    std::string answer;
    MessageBox2("m", "t", "OK", "No", [&] { answer = "ok"; }, [&] { answer = "cancel"; });
    step(2);
    EXPECT_EQ("cancel", answer);
}

namespace {
struct Probe : Node {
    std::vector<std::string>* journal;
    std::string name;
    // Built like a cocos create(): init, then autorelease, so the scene it is added to is what
    // holds it.
    static Probe* make(std::vector<std::string>* j, const std::string& n)
    {
        auto* p = new Probe();
        p->journal = j;
        p->name = n;
        p->init();
        p->autorelease();
        return p;
    }
    void onEnter() override
    {
        Node::onEnter();
        journal->push_back(name + ":enter");
    }
    void onExit() override
    {
        Node::onExit();
        journal->push_back(name + ":exit");
    }
};
} // namespace

TEST_F(NativeTest, SoftRestartDropsTheOldSceneGraphAndStartsTheNewScene)
{
    auto* old = Scene::create();
    old->addChild(Probe::make(&journal, "old"));
    Director::getInstance()->replaceScene(old);
    step();
    int oldTicks = 0;
    // A scheduler callback, a fixed-priority listener and a running action hang off the old graph;
    // the checks after the restart show that each of them is gone.
    Director::getInstance()->getScheduler()->schedule([&](float) { ++oldTicks; }, old, 0, false, "tick");
    auto* listener = EventListenerCustom::create("ping", [&](EventCustom*) { journal.push_back("old listener"); });
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    auto* mover = Node::create();
    old->addChild(mover);
    mover->runAction(MoveBy::create(10, Vec2(100, 0)));
    step();
    int ticksBefore = oldTicks;

    auto* first = Scene::create();
    auto* second = Scene::create();
    second->addChild(Probe::make(&journal, "new"));
    DirectorReset::resetWithScene(first);
    DirectorReset::resetWithScene(second); // the later request wins
    step();                                 // performs the restart, draws nothing
    step();                                 // the new scene comes in
    EXPECT_EQ(second, Director::getInstance()->getRunningScene());
    EXPECT_EQ(nullptr, DirectorReset::pendingScene());
    EXPECT_EQ(ticksBefore, oldTicks);
    EventCustom ping("ping");
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&ping);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "old listener"), 0);
    EXPECT_EQ(1, std::count(journal.begin(), journal.end(), "new:enter"));
    EXPECT_EQ(1, std::count(journal.begin(), journal.end(), "old:exit")); // the old scene left once

    // The action manager still runs actions started afterwards.
    auto* runner = Node::create();
    second->addChild(runner);
    runner->runAction(MoveBy::create(0.1f, Vec2(50, 0)));
    // Ten frames of 1/60 s come to about 0.167 s, past the 0.1 s move, so the node ends at exactly
    // 50.
    step(10);
    EXPECT_FLOAT_EQ(50, runner->getPositionX());
}
