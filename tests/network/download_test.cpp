/*
 * Tests how files are downloaded, both through the blocking DownloadMgr::download call and through
 * the queue that Lua's pushToDownload and pushBack feed. The fixture installs TestNetServices, so
 * finished requests run their callbacks only when a test drains that queue with runQueued or
 * runUntil. It also gives Lua a results table and an EventManager whose dispatch records
 * "name:text" into events. The cases check the result codes, where the file and its ".temp"
 * companion end up, the order of completions, and what releasing the manager does to running and
 * queued transfers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "LoopbackHttpServer.h"
#include "net_test_util.h"
#include "tolua_fix.h"
#include "network/CurlSupport.h"
#include "network/DownloadMgr.h"
#include "utils/LuaBridge.h"
#include "read_file.h"
#include "temp_folder.h"

namespace {

// stat also succeeds for directories, which the "taken/dir.bin" case and the created
// "deep/er/still" folder rely on.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class Download : public ::testing::Test {
protected:
    TestNetServices services;
    LuaFixtureState lua;
    HttpTestServer server;
    // folder is declared before root so that it already exists when root is initialized from it.
    TempFolder folder{"tulsk-download"};
    std::string root = folder.folder();

    void SetUp() override
    {
        // The download code posts completions through these services and finds Lua through the
        // provider, so both must be set before anything is pushed.
        setNetServices(&services);
        zw_set_main_lua_state_provider([this] { return lua.L; });
        lua_register_DownloadMgr_interface(lua.L);
        ASSERT_EQ("", lua.run(R"(
            results = {}
            events = {}
            EventManager = { dispatch = function(name, text) events[#events + 1] = name .. ':' .. text end }
        )"));
        ASSERT_EQ("", lua.run("ROOT = '" + root + "'"));
    }
    void TearDown() override
    {
        // The queue is released before draining, so completions posted while transfers are torn
        // down still run while the Lua provider is set.
        DownloadMgr::releaseInstace();
        services.runQueued();
        zw_set_main_lua_state_provider(nullptr);
        setNetServices(nullptr);
    }
};

} // namespace

TEST_F(Download, ResultCodesFilesAndLeftovers)
{
    struct Case {
        std::string path;
        std::string url;
        int code;
        bool fileThere;
        std::string content;
        std::string tempContent;  // what the ".temp" file holds afterwards ("-" for none)
    };
    // A directory already sits at the target path, so the finished file cannot take its place
    // there.
    mkdir((root + "/taken").c_str(), 0755);
    mkdir((root + "/taken/dir.bin").c_str(), 0755);
    const Case cases[] = {
        {"ok.bin", server.url("/ok"), 0, true, "hello", "-"},
        {"404.bin", server.url("/404"), 404, false, "", "not here"},
        {"down.bin", "http://127.0.0.1:" + std::to_string(closedPort()) + "/", kHttpNoResponse, false, "", "-"},
        {"short.bin", server.url("/short"), 1990214, false, "", "only ten b"},
        {"redirect.bin", server.url("/redirect/0"), 302, false, "", "-"},
        {"empty.bin", server.url("/empty"), 0, true, "", "-"},
        {"zero.bin", server.url("/zero"), 0, true, std::string("a\0b", 3), "-"},
        {"taken/dir.bin", server.url("/ok"), 1990215, true, "", "hello"},
        {"silent.bin", server.url("/noresponse"), kHttpNoResponse, false, "", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // "taken/dir.bin" splits into dir root + "/taken" and name "dir.bin"; "ok.bin" has no
        // slash and uses root itself.
        const size_t slash = c.path.rfind('/');
        DownInfo info;
        info.dir = slash == std::string::npos ? root : root + "/" + c.path.substr(0, slash);
        info.name = slash == std::string::npos ? c.path : c.path.substr(slash + 1);
        info.url = c.url;
        // download blocks until the transfer ends and returns its code directly.
        EXPECT_EQ(c.code, DownloadMgr::download(info));
        const std::string target = root + "/" + c.path;
        EXPECT_EQ(c.fileThere, exists(target));
        // Content is compared only on success, because in the "taken" case the target is the
        // directory.
        if (c.fileThere && c.code == 0) {
            EXPECT_EQ(c.content, readFile(target));
        }
        if (c.tempContent == "-")
            EXPECT_FALSE(exists(target + ".temp"));
        else
            EXPECT_EQ(c.tempContent, readFile(target + ".temp"));
    }
}

TEST_F(Download, LeftoverTempFileIsReplaced)
{
    DownInfo info{"a.zip", root, server.url("/404"), nullptr};
    // The 404 leaves a.zip.temp behind; the next successful download of the same name must replace
    // it and remove it.
    ASSERT_EQ(404, DownloadMgr::download(info));
    EXPECT_TRUE(exists(root + "/a.zip.temp"));
    info.url = server.url("/ok");
    ASSERT_EQ(0, DownloadMgr::download(info));
    EXPECT_FALSE(exists(root + "/a.zip.temp"));
    EXPECT_EQ("hello", readFile(root + "/a.zip"));
}

TEST_F(Download, ScriptsGetThePathTheFileHas)
{
    ASSERT_EQ("", lua.run("URL_OK = '" + server.url("/ok") + "'; URL_404 = '" + server.url("/404") + "'"));
    ASSERT_EQ("", lua.run(R"(
        local function record(path, code) results[#results + 1] = path .. '|' .. code end
        pushToDownload('a.zip', ROOT .. '/patch/x/', URL_OK, record)
        pushToDownload('b.zip', ROOT .. '/patch/y', URL_OK, record)
        pushToDownload('c.zip', ROOT .. '/deep/er/still', URL_404, record)
        pushToDownload('sub/d.zip', ROOT .. '/patch/z', URL_OK, record)
    )"));
    // The callbacks run only from the services' queue, so results stays empty until runUntil
    // processes all four.
    ASSERT_TRUE(services.runUntil(4));
    EXPECT_EQ("", lua.run(R"(
        assert(results[1] == ROOT .. '/patch/x/a.zip|0', results[1])
        assert(results[2] == ROOT .. '/patch/y/b.zip|0', results[2])
        assert(results[3] == ROOT .. '/deep/er/still/c.zip|404', results[3])
        assert(results[4] == ROOT .. '/patch/z/sub/d.zip|0', results[4])
    )"));
    EXPECT_EQ("hello", readFile(root + "/patch/z/sub/d.zip")) << "a name in a subfolder gets its folder";
    EXPECT_EQ("hello", readFile(root + "/patch/x/a.zip"));
    EXPECT_EQ("hello", readFile(root + "/patch/y/b.zip"));
    // The folder of a failed download is still created.
    EXPECT_TRUE(exists(root + "/deep/er/still"));
}

TEST_F(Download, WithoutAFunctionOnlySuccessIsAnnounced)
{
    ASSERT_EQ("", lua.run("pushToDownload('good.txt', ROOT, '" + server.url("/ok") + "')"));
    ASSERT_EQ("", lua.run("pushToDownload('bad.txt', ROOT, '" + server.url("/404") + "')"));
    // A fourth argument that is not a function is treated as if there were no callback.
    ASSERT_EQ("", lua.run("pushToDownload('g2.txt', ROOT, '" + server.url("/ok/2") + "', 'not a function')"));
    ASSERT_TRUE(services.runUntil(3));
    // Without a callback, only the two successes are dispatched, as "DOWNLOAD_SUCESS:<name>"; the
    // 404 for bad.txt produces no event.
    EXPECT_EQ("", lua.run("assert(#events == 2 and events[1] == 'DOWNLOAD_SUCESS:good.txt' and "
                          "events[2] == 'DOWNLOAD_SUCESS:g2.txt', tostring(events[1]))"));
    EXPECT_EQ("hello/2", readFile(root + "/g2.txt"));
}

TEST_F(Download, IncompleteCallsDoNothing)
{
    // A missing url, a url that is not a string, and a nil name are each rejected before queueing,
    // so no request reaches the server and no completion runs.
    ASSERT_EQ("", lua.run("pushToDownload('x', ROOT)"));
    ASSERT_EQ("", lua.run("pushToDownload('x', ROOT, {})"));
    ASSERT_EQ("", lua.run("pushToDownload(nil, ROOT, 'http://127.0.0.1:1/')"));
    DownloadMgr::releaseInstace();
    services.runQueued();
    EXPECT_EQ(0u, services.ran);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Download, RequestsAreDownloadedAndCompletedInOrder)
{
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        auto* info = new DownInfo();
        info->name = "f" + std::to_string(i);
        info->dir = root + "/q";
        info->url = server.url("/ok/" + std::to_string(i));
        // order is captured by reference; this is valid because every completion runs inside
        // runUntil, before the test returns.
        info->callback = [&order](DownInfo* done, int code) { order.push_back(done->name + ":" + std::to_string(code)); };
        DownloadMgr::getInstace()->pushBack(info);
    }
    // Completions run on the main thread later, so order is still empty right after the four
    // pushes.
    EXPECT_TRUE(order.empty());  // completions run on the main thread, later
    ASSERT_TRUE(services.runUntil(4));
    for (int i = 0; i < 4; ++i) EXPECT_EQ("hello/" + std::to_string(i), readFile(root + "/q/f" + std::to_string(i)));
    EXPECT_EQ((std::vector<std::string>{"f0:0", "f1:0", "f2:0", "f3:0"}), order);
    // A new request after a release makes a new queue.
    DownloadMgr::releaseInstace();
    // getInstace creates a new queue after the release.
    auto* info = new DownInfo{"again", root, server.url("/ok"), nullptr};
    DownloadMgr::getInstace()->pushBack(info);
    // A null request is accepted without effect.
    DownloadMgr::getInstace()->pushBack(nullptr);
    // The count is cumulative: the four earlier completions plus "again".
    ASSERT_TRUE(services.runUntil(5));
    EXPECT_EQ("hello", readFile(root + "/again"));
}

TEST_F(Download, ReleaseAbortsTheRunningTransferAndDropsTheQueue)
{
    // A server that sends the start of the file and then nothing, for good.
    LoopbackHttpServer hanging;
    // The server announces 100000 bytes, sends five, then stalls, so the transfer can never finish
    // by itself.
    LoopbackHttpServer::Response stalled;
    stalled.body = "start";
    stalled.announcedLength = 100000;
    stalled.stall = true;
    hanging.set("/stalled", stalled);
    int completions = 0;
    auto push = [&](const std::string& name, const std::string& url) {
        auto* info = new DownInfo{name, root, url, [&completions](DownInfo*, int) { ++completions; }};
        DownloadMgr::getInstace()->pushBack(info);
    };
    push("running", hanging.url("/stalled"));
    push("queued1", server.url("/ok/1"));
    push("queued2", server.url("/ok/2"));
    // Polls for at most 500 × 10 ms = 5 s until the worker's request reaches the server.
    for (int i = 0; i < 500 && hanging.requestCount("/stalled") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(1u, hanging.requestCount("/stalled"));
    // The first bytes arrive: the ".temp" file is made with the first chunk.
    for (int i = 0; i < 500 && !exists(root + "/running.temp"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(exists(root + "/running.temp"));
    // Release must return within 2 s even though the server never finishes, so it has to abort the
    // transfer rather than wait for it.
    const auto start = std::chrono::steady_clock::now();
    DownloadMgr::releaseInstace();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    services.runQueued();
    EXPECT_EQ("start", readFile(root + "/running.temp")) << "the aborted download's .temp stays";
    EXPECT_FALSE(exists(root + "/running"));
    EXPECT_FALSE(exists(root + "/queued1"));
    EXPECT_FALSE(exists(root + "/queued2"));
    // The two queued requests were never sent to the server.
    EXPECT_TRUE(server.requests().empty()) << "queued requests are dropped, not fetched";
    // The aborted request's completion, if it was posted at all, runs on the main thread only.
    EXPECT_LE(completions, 1);
}

TEST_F(Download, AStalledDownloadEndsAsNoResponseAndKeepsItsTemp)
{
    // These shorter limits let the stalled transfer end inside the time given to runUntil.
    zw_curl_set_limits(2, 1);
    LoopbackHttpServer hanging;
    LoopbackHttpServer::Response stalled;
    stalled.body = "start";
    stalled.announcedLength = 100000;
    stalled.stall = true;
    hanging.set("/stalled", stalled);
    ASSERT_EQ("", lua.run("pushToDownload('s.bin', ROOT, '" + hanging.url("/stalled") +
                          "', function(path, code) results.s = code end)"));
    const bool done = services.runUntil(1, 15000);
    // The limits are restored before the ASSERT, so a failed run does not leave the short limits
    // in place for later tests.
    zw_curl_set_limits(15, 30);
    ASSERT_TRUE(done);
    EXPECT_EQ("", lua.run("assert(results.s == 1990216, tostring(results.s))"));
    // The bytes already received stay in the .temp file, and no final file is made.
    EXPECT_EQ("start", readFile(root + "/s.bin.temp"));
    EXPECT_FALSE(exists(root + "/s.bin"));
}

TEST_F(Download, CallbacksAfterASoftRestartFindNothing)
{
    ASSERT_EQ("", lua.run("pushToDownload('r', ROOT, '" + server.url("/ok") + "', function() called = true end)"));
    LuaFixtureState fresh;
    // Handlers of the fresh state that an id reused across states would reach.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ("", fresh.run("function anything() called = true end"));
        lua_getglobal(fresh.L, "anything");
        // Each reference registered in the fresh state is positive, so an id carried over from the
        // old state could point at one of these handlers.
        EXPECT_GT(toluafix_ref_function(fresh.L, -1, 0), 0);
        lua_pop(fresh.L, 1);
    }
    // The completion runs while the provider returns the fresh state, as it would after a soft
    // restart.
    zw_set_main_lua_state_provider([&] { return fresh.L; });
    ASSERT_TRUE(services.runUntil(1));
    zw_set_main_lua_state_provider([this] { return lua.L; });
    // The callback must run in neither state: not the old one it was registered in, and not the
    // fresh one whose ids may overlap.
    EXPECT_EQ("", lua.run("assert(called == nil)"));
    EXPECT_EQ("", fresh.run("assert(called == nil)"));
}
