// The connection and the requests on the engine's own services: the director's frames drive the
// socket, and results come back through the scheduler's queue of functions.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "AlertView.h"
#include "LoopbackHttpServer.h"
#include "LuaEventDispatch.h"
#include "network/CurlSupport.h"
#include "network/DownloadMgr.h"
#include "temp_folder.h"
#include "MessageBox2.h"
#include "cocos2d.h"
#include "log_capture.h"
#include "net_test_util.h"
#include "network/HttpClientGet.h"
#include "network/NetServices.h"
#include "network/ZWNetSocketWrapper.h"
#include "proto/DataCacheWrapper.h"
#include "utils/LuaBridge.h"
#include "utils/SoftRestart.h"

namespace {

class EngineServices : public ::testing::Test {
protected:
    LuaFixtureState lua;
    TempFolder dir;

    void SetUp() override
    {
        cocos2d::Director::destroyInstance();
        auto* director = cocos2d::Director::getInstance();
        director->setOpenGLView(cocos2d::GLView::createNull("test", cocos2d::Size(960, 640)));
        director->runWithScene(cocos2d::Scene::create());
        director->mainLoop(1.0f / 60);  // skipped: no elapsed time yet
        director->mainLoop(1.0f / 60);
        zw_set_main_lua_state_provider([this] { return lua.L; });
        socket_register_script(lua.L);
        lua_register_HttpClientGet_interface(lua.L);
        ASSERT_EQ("", lua.run(R"(
            got, events = {}, {}
            function dispatch(p) got[#got + 1] = p:getPkgCMD() end
            EventManager = { dispatch = function(name) events[#events + 1] = name end }
        )"));
    }
    void TearDown() override
    {
        ZWNetSocketWrapper::destoryInstance();
        cocos2d::Director::destroyInstance();
        zw_set_main_lua_state_provider(nullptr);
    }

    bool framesUntil(const std::string& condition, int frames = 1000)
    {
        for (int i = 0; i < frames; ++i) {
            if (lua.run("assert(" + condition + ")").empty()) return true;
            cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};

} // namespace

TEST_F(EngineServices, DirectorFramesDriveTheConnection)
{
    LoopbackServer server;
    ASSERT_EQ("", lua.run("setSocketIpAndPort('127.0.0.1', " + std::to_string(server.port) + ")"));
    ASSERT_EQ("", lua.run(R"(
        local p = pkg_interface.DataCacheWrapper.create()
        p:beginWrite(5)
        p:endWrite()
        p:sendDataToNetWork()
    )"));
    ASSERT_TRUE(server.acceptClient());
    for (int i = 0; i < 200 && ZWNetSocketWrapper::sharedZWNetSocketWrapper()->imp()->queuedBytes(); ++i)
        cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(15u, server.receive(15).size());
    server.sendBytes(frame(2, hex("09 05 01 04 01 04 00")));
    server.sendBytes(frame(8, hex("01")));
    server.closeClient();
    ASSERT_TRUE(framesUntil("#got == 2 and #events == 1"));
    EXPECT_EQ("", lua.run("assert(got[1] == 2 and got[2] == 8 and events[1] == 'SERVER_RECONNECTED')"));
}

TEST_F(EngineServices, RequestResultsArriveInAFrame)
{
    HttpTestServer http;
    ASSERT_EQ("", lua.run("sendHttpRequest('" + http.url("/ok") + "', function(body, code) answer = body .. code end)"));
    ASSERT_TRUE(framesUntil("answer == 'hello0'"));
}

TEST_F(EngineServices, TheConnectDialogIsTheEnginesTwoButtonAlert)
{
    std::vector<AlertViewContent> shown;
    std::vector<AlertViewDelegateWithOKAndCancel*> delegates;  // kept alive as an alert view would
    setAlertViewPresenter([&](const AlertViewContent& content, AlertViewDelegateWithOKAndCancel* d) {
        shown.push_back(content);
        d->retain();
        delegates.push_back(d);
    });
    ASSERT_EQ("", lua.run("setSocketIpAndPort('127.0.0.1', " + std::to_string(closedPort()) + ")"));
    ASSERT_EQ("", lua.run("local p = pkg_interface.DataCacheWrapper.create(); p:beginWrite(5); p:endWrite(); "
                          "p:sendDataToNetWork()"));
    for (int i = 0; i < 500 && shown.empty(); ++i) {
        cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("提示", shown[0].title);
    EXPECT_EQ("已经与服务器断开连接", shown[0].message);
    EXPECT_EQ("重连", shown[0].buttons[0]);
    EXPECT_EQ("退出", shown[0].buttons[1]);
    auto* imp = ZWNetSocketWrapper::sharedZWNetSocketWrapper()->imp();
    EXPECT_EQ(4, imp->attempts());
    // "重连" (button 0) runs in a later frame: four new attempts, and the dialog again.
    delegates[0]->clickedButtonAtIndex(0);
    EXPECT_EQ(4, imp->attempts());
    for (int i = 0; i < 500 && shown.size() < 2; ++i) {
        cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(2u, shown.size());
    EXPECT_EQ(15u, imp->queuedBytes());
    setAlertViewPresenter(nullptr);
    for (auto* d : delegates) d->release();
}

TEST_F(EngineServices, AFrozenAccountBringsTheOneButtonNotice)
{
    unsetenv("TULSK_DIALOG_ANSWER");
    platform::AlertViews::install();
    platform::AlertViews::clear();
    LoopbackServer server;
    ASSERT_EQ("", lua.run("setSocketIpAndPort('127.0.0.1', " + std::to_string(server.port) + ")"));
    ASSERT_EQ("", lua.run("local p = pkg_interface.DataCacheWrapper.create(); p:beginWrite(5); p:endWrite(); "
                          "p:sendDataToNetWork()"));
    ASSERT_TRUE(server.acceptClient());
    // A system message with code 20: the account is frozen.
    server.sendBytes(frame(2, hex("09 05 01 04 01 04 14")));
    for (int i = 0; i < 500 && platform::AlertViews::shown().empty(); ++i) {
        cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    auto shown = platform::AlertViews::shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(1, shown[0].buttonCount);
    EXPECT_TRUE(shown[0].hasTitle);
    EXPECT_EQ("提示", shown[0].title);
    EXPECT_TRUE(shown[0].hasMessage);
    EXPECT_EQ("帐号冻结，请与客服联系", shown[0].message);
    EXPECT_EQ("OK", shown[0].okText);
    EXPECT_EQ("", shown[0].cancelText);
    EXPECT_EQ(-1, shown[0].answer);
    // The message is the client's, not the scripts'.
    EXPECT_EQ("", lua.run("assert(#got == 0)"));
    // Only its one button closes it.
    EXPECT_FALSE(platform::AlertViews::press(shown[0].id, 1));
    EXPECT_TRUE(platform::AlertViews::press(shown[0].id, 0));
    EXPECT_TRUE(platform::AlertViews::waiting().empty());
    cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
    platform::AlertViews::clear();
    setAlertViewPresenter(nullptr);
    cocos2d::setMessageBoxPresenter(nullptr);
}

NetServices* engineNetServices();

// The engine's services, counting the results posted to the main thread.
class CountingServices : public NetServices {
public:
    std::atomic<int> posted{0};
    void performFunctionInMainThread(std::function<void()> fn) override
    {
        engineNetServices()->performFunctionInMainThread(std::move(fn));
        ++posted;
    }
    void scheduleUpdate(void* target, std::function<void(float)> update) override
    {
        engineNetServices()->scheduleUpdate(target, std::move(update));
    }
    void unscheduleUpdate(void* target) override { engineNetServices()->unscheduleUpdate(target); }
    void messageBox2(const char* message, const char* title, const char* okText, const char* cancelText,
                     std::function<void()> onOK, std::function<void()> onCancel) override
    {
        engineNetServices()->messageBox2(message, title, okText, cancelText, std::move(onOK), std::move(onCancel));
    }
    void messageBox(const char* message, const char* title) override
    {
        engineNetServices()->messageBox(message, title);
    }
    void restartSoftly() override { engineNetServices()->restartSoftly(); }
    void endDirector() override { engineNetServices()->endDirector(); }
};

TEST_F(EngineServices, ResultsAfterTheDirectorsEndAreDroppedWithoutMakingADirector)
{
    CountingServices posting;
    setNetServices(&posting);
    zw_curl_set_limits(2, 1);
    LoopbackHttpServer hanging;
    LoopbackHttpServer::Response silent;
    silent.noResponse = true;
    silent.stall = true;
    hanging.set("/silent", silent);
    ASSERT_EQ("", lua.run("sendHttpRequest('" + hanging.url("/silent") + "', function() answered = true end)"));
    auto* info = new DownInfo{"late.bin", dir.path(), hanging.url("/silent"), [](DownInfo*, int) {}};
    DownloadMgr::getInstace()->pushBack(info);
    // The director ends while both transfers still wait for their server. The download must have
    // left the queue first: releasing the queue drops a request still waiting there without a
    // result, and a busy machine may not have run the worker yet.
    EXPECT_TRUE(hanging.waitForRequests(2, 20)) << "both transfers reached the server";
    cocos2d::Director::getInstance()->end();
    cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_FALSE(cocos2d::Director::performInCocosThreadIfRunning([] {}));
    std::thread([] { _dispatch_lua_event("LATE", 1, nullptr, nullptr); }).join();
    // Both transfers end (stalled) on their threads and post their results into nothing.
    DownloadMgr::releaseInstace();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (posting.posted.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    setNetServices(nullptr);
    zw_curl_set_limits(15, 30);
    EXPECT_EQ(2, posting.posted.load()) << "both results were posted";
    EXPECT_FALSE(cocos2d::Director::performInCocosThreadIfRunning([] {})) << "a worker thread made a director";
}

// The connection's events and packets reach the scripts' EventManager.dispatch and dispatch as the
// scripts themselves would find them (an inherited function too); a table or a global table that
// refuses the read is a log line naming the name, and nothing is delivered.
TEST_F(EngineServices, EventsAndPacketsFindTheScriptsFunctionsOrLogWhyNot)
{
    struct Case {
        const char* name;
        const char* setup;
        const char* logged;
        const char* events;
        const char* packets;
    } cases[] = {
        {"inherited",
         "EventManager = setmetatable({}, {__index = {dispatch = function(n) events[#events + 1] = n end}})", "", "E",
         "1"},
        {"table refuses", "EventManager = setmetatable({}, {__index = function(_, k) error('no field ' .. k) end})",
         "[LUA ERROR] reading 'dispatch': ", "", "1"},
        {"strict globals",
         "EventManager, dispatch = nil, nil setmetatable(_G, {__index = function(_, k) "
         "if k == 'EventManager' or k == 'dispatch' then error('no global ' .. k) end end})",
         "[LUA ERROR] reading 'EventManager': ", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ("", lua.run("events, got = {}, {} function dispatch(p) got[#got + 1] = 1 end"));
        ASSERT_EQ("", lua.run(c.setup));
        LogCapture log;
        dispatch_lua_event(lua.L, "E");
        dispatch(lua.L, nullptr);
        EXPECT_EQ(0, lua_gettop(lua.L));
        ASSERT_EQ("", lua.run("setmetatable(_G, nil) result = table.concat(events, ' ') .. '/' .. #got"));
        lua_getglobal(lua.L, "result");
        EXPECT_EQ(std::string(c.events) + "/" + (c.packets[0] ? c.packets : "0"), lua_tostring(lua.L, -1));
        lua_pop(lua.L, 1);
        if (c.logged[0] != '\0')
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        else
            EXPECT_EQ("", log.text());
    }
}

TEST_F(EngineServices, ASoftRestartIsTheOneTheStartUpInstalled)
{
    // The connection's dialogs restart the client through the runtime's seam, not through a
    // scene of their own choosing.
    int restarts = 0;
    zw_set_soft_restart([&] { ++restarts; });
    netServices()->restartSoftly();
    EXPECT_EQ(1, restarts);
    zw_set_soft_restart(nullptr);
    netServices()->restartSoftly();  // nothing installed: only logged
    EXPECT_EQ(1, restarts);
    EXPECT_NE(nullptr, cocos2d::Director::getInstance()->getRunningScene());
}

namespace {
void postAtExit()
{
    netServices()->performFunctionInMainThread([] {});
}
} // namespace

TEST(EngineServicesAtExit, AResultPostedWhileTheProcessExitsIsDropped)
{
    // A transfer thread may finish while the process exits, after the static objects are gone.
    // The exit handler registered before the services were first used runs after anything those
    // services registered, as such a thread would.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(postAtExit);
            setNetServices(nullptr);
            netServices();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
