/*
 * Tests how the thirdparty_* entry points drive the plughub agent manager and react to its
 * results. Each test configures the manager and calls thirdparty_init. The manager hands its
 * main-thread work to a poster set in SetUp, which only queues it, so results reach the listener
 * when the test drains the queue. Hooks record every posted Lua event and count soft-restart
 * requests. The global g_plugHubListener flags are reset before each case, so each starts logged
 * out, not switching and not ready.
 */
#include <gtest/gtest.h>

#include <deque>

#include "device_services/ThirdpartySdk.h"

namespace {

// One recorded postLuaEvent call: a null first text is stored as "<nil>", while a null second text
// is kept only as text2IsNil.
struct Event {
    std::string name;
    int value;
    std::string text1;
    bool text2IsNil;
};

class PlugHubListenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CodeTable calls SetUp again for each row without TearDown, so SetUp must reset every
        // piece of shared and global state itself.
        restarts = 0;
        events.clear();
        queue.clear();
        plughub::AgentManager::reset();
        // Every post becomes a queue entry, so nothing the manager posts runs until drain is
        // called.
        plughub::AgentManager::getInstance()->setPoster([this](std::function<void()> fn) { queue.push_back(fn); });
        g_plugHubListener.loggedIn = false;
        g_plugHubListener.switchingAccount = false;
        g_plugHubListener.userId.clear();
        PlugHubListener::g_isReady = false;
        ThirdpartyHooks hooks;
        // The hooks capture this, and TearDown swaps in empty hooks so no later test calls into a
        // destroyed fixture.
        hooks.postLuaEvent = [this](const char* name, int value, const char* t1, const char* t2) {
            events.push_back(Event{name, value, t1 ? t1 : "<nil>", t2 == nullptr});
        };
        hooks.requestSoftRestart = [this] { ++restarts; };
        thirdparty_set_hooks(hooks);
    }
    void TearDown() override
    {
        thirdparty_set_hooks(ThirdpartyHooks());
        plughub::AgentManager::reset();
    }

    // Configures before init, so the init and plugin load recorded in calls() use this config; a
    // default Config has channel "1000", as the JSON test shows.
    void start(const plughub::Config& config = plughub::Config())
    {
        plughub::AgentManager::getInstance()->configure(config);
        thirdparty_init(nullptr);
    }

    // Runs what the aggregator posted to the main thread.
    void drain()
    {
        // Checks emptiness each pass rather than taking a snapshot, so callbacks posted by a
        // running callback also run in the same drain.
        while (!queue.empty()) {
            auto fn = queue.front();
            queue.pop_front();
            fn();
        }
    }

    void report(int code, const std::string& message = "")
    {
        // Drains right after reporting, so the listener has finished reacting when report returns.
        plughub::AgentManager::getInstance()->reportActionResult(code, message);
        drain();
    }

    void loginAs(const std::string& user)
    {
        // Copies the current config so that only userId changes before the user plugin logs in.
        plughub::Config c = plughub::AgentManager::getInstance()->config();
        c.userId = user;
        plughub::AgentManager::getInstance()->configure(c);
        plughub::AgentManager::getInstance()->getUserPlugin()->login();
        drain();
    }

    std::deque<std::function<void()>> queue;
    std::vector<Event> events;
    int restarts = 0;
};

} // namespace

TEST_F(PlugHubListenerTest, InitReportsReadinessLaterOnTheMainThread)
{
    start();
    EXPECT_FALSE(thirdparty_is_ready()) << "the answer comes later, not inside init";
    auto calls = plughub::AgentManager::getInstance()->calls();
    ASSERT_GE(calls.size(), 2u);
    // find returns 0 only when the first recorded call starts with "init ".
    EXPECT_EQ(0u, calls[0].find("init "));
    EXPECT_EQ("loadAllPlugins", calls[1]);
    drain();
    EXPECT_TRUE(thirdparty_is_ready());
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("EVENT_PLUGHUB_USER_RESULT", events[0].name);
    EXPECT_EQ(0, events[0].value);
    EXPECT_TRUE(events[0].text2IsNil);
    EXPECT_STREQ("plughub", thirdparty_get_channel_name());
    EXPECT_EQ("1000", thirdparty_get_channel_id());
}

TEST_F(PlugHubListenerTest, FailedInitNeverBecomesReady)
{
    plughub::Config c;
    c.initCode = 1;
    start(c);
    drain();
    EXPECT_FALSE(thirdparty_is_ready());
}

TEST_F(PlugHubListenerTest, LoginPostsResultAndShowsToolBar)
{
    start();
    drain();
    events.clear();
    plughub::AgentManager::getInstance()->clearCalls();
    plughub::AgentManager::getInstance()->getUserPlugin()->login();
    drain();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ("EVENT_PLUGHUB_USER_RESULT", events[0].name);
    // A login produces user result 2 first, then the login event with code 0 and its message.
    EXPECT_EQ(2, events[0].value);
    EXPECT_EQ("THIRDPARTYSDK_LOGIN_RT", events[1].name);
    EXPECT_EQ(0, events[1].value);
    EXPECT_EQ("login success", events[1].text1);
    EXPECT_TRUE(g_plugHubListener.loggedIn);
    EXPECT_EQ("10001", g_plugHubListener.userId);
    auto calls = plughub::AgentManager::getInstance()->calls();
    // After a successful login the last manager call shows the tool bar.
    EXPECT_EQ("user.call showToolBar int 3", calls.back());
}

TEST_F(PlugHubListenerTest, CodeTable)
{
    // Each row: channel, logged in before, switching before, code, restarts, switching after, login events.
    struct Row {
        const char* channel;
        bool loggedIn;
        bool switching;
        int code;
        int restarts;
        bool switchingAfter;
        int loginEvents;
    };
    // Codes 3, 5 and 8 each give one login event without a restart. Code 6 restarts on channel
    // "500017" or while switching. Code 7 restarts only when logged in and not suspended by a
    // switch on channel "1000".
    const Row rows[] = {
        {"1000", true, false, 7, 1, false, 0},     // logout restarts
        {"1000", false, false, 7, 0, false, 0},    // logout while logged out does nothing
        {"500017", true, false, 7, 0, true, 0},    // only marks the switch there
        {"500003", true, true, 7, 1, false, 0},    // clears the switch, then logs out
        {"500020", true, true, 7, 1, false, 0},
        {"1000", true, true, 7, 0, true, 0},       // a switch under way suspends the logout
        {"1000", true, false, 9, 0, true, 0},
        {"1000", true, true, 10, 0, false, 0},
        {"1000", true, false, 3, 0, false, 1},
        {"1000", true, false, 5, 0, false, 1},
        {"1000", true, false, 8, 0, false, 1},
        {"500017", true, false, 6, 1, false, 1},
        {"1000", true, true, 6, 1, false, 1},
        {"1000", true, false, 6, 0, false, 1},
        {"1000", true, false, 4, 0, false, 0},
        {"1000", true, false, 16, 0, false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.channel) + " code " + std::to_string(r.code));
        SetUp();
        plughub::Config c;
        c.channelId = r.channel;
        start(c);
        drain();
        // These flags are forced after init has drained, so report sees exactly this row's
        // before-state.
        g_plugHubListener.loggedIn = r.loggedIn;
        g_plugHubListener.switchingAccount = r.switching;
        events.clear();
        report(r.code, "m");
        EXPECT_EQ(r.restarts, restarts);
        EXPECT_EQ(r.switchingAfter, g_plugHubListener.switchingAccount);
        int loginEvents = 0;
        for (const auto& e : events) {
            // The bool comparison adds 0 or 1.
            loginEvents += e.name == "THIRDPARTYSDK_LOGIN_RT";
        }
        EXPECT_EQ(r.loginEvents, loginEvents);
        // Whatever else a code triggers, the user-result event carrying that code always comes
        // first.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ("EVENT_PLUGHUB_USER_RESULT", events[0].name);
        EXPECT_EQ(r.code, events[0].value);
    }
}

TEST_F(PlugHubListenerTest, UserCentreThenSameUserChangesNothingOtherUserRestarts)
{
    start();
    drain();
    loginAs("alice");
    ASSERT_TRUE(g_plugHubListener.loggedIn);
    // After code 9, logging in as the same user keeps the session without a restart. A second code
    // 9 followed by a different user requests one restart and leaves the listener logged out.
    report(9);
    loginAs("alice");
    EXPECT_EQ(0, restarts);
    EXPECT_TRUE(g_plugHubListener.loggedIn);
    EXPECT_FALSE(g_plugHubListener.switchingAccount);

    report(9);
    loginAs("bob");
    EXPECT_EQ(1, restarts);
    EXPECT_FALSE(g_plugHubListener.loggedIn);
}

TEST_F(PlugHubListenerTest, LifeCycleForwards)
{
    plughub::Config c;
    c.hasAnalytics = true;
    start(c);
    drain();
    auto* manager = plughub::AgentManager::getInstance();
    manager->clearCalls();
    // Becoming active while logged out hides the tool bar, and the analytics session brackets the
    // active period.
    thidparty_did_become_active(); // not logged in: no tool bar
    thidparty_did_enter_background();
    std::vector<std::string> expected{"analytics.startSession", "user.call hideToolBar", "analytics.stopSession"};
    EXPECT_EQ(expected, manager->calls());
    manager->getUserPlugin()->login();
    drain();
    manager->clearCalls();
    thidparty_did_become_active();
    expected = {"user.call showToolBar int 3", "analytics.startSession"};
    EXPECT_EQ(expected, manager->calls());
    EXPECT_FALSE(thirdparty_handel_open_url(nullptr, nullptr));
}

TEST_F(PlugHubListenerTest, ConfigFromJsonKeepsDefaultsForMissingMembers)
{
    // "initCode" holds a string, so the int keeps its default 0. customParam is absent, so it
    // keeps "appstore".
    plughub::Config c = plughub::Config::fromJson(R"({"channelId":"500017","plugins":{"push":true,"user":false},"initCode":"x"})");
    EXPECT_EQ("500017", c.channelId);
    EXPECT_EQ("appstore", c.customParam);
    EXPECT_FALSE(c.hasUser);
    EXPECT_TRUE(c.hasPush);
    EXPECT_EQ(0, c.initCode);
    // Input that does not parse yields an all-default Config instead of failing.
    plughub::Config bad = plughub::Config::fromJson("not json");
    EXPECT_EQ("1000", bad.channelId);
    EXPECT_TRUE(bad.hasUser);
}

TEST(ThirdpartyMd5, LowercaseHex)
{
    // Both expected values are the standard MD5 test vectors, which checks that the digest is
    // lowercase hex.
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", thirdparty_md5(""));
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", thirdparty_md5("abc"));
}
