#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "net_test_util.h"
#include "network/CurlSupport.h"
#include "network/DownloadMgr.h"
#include "utils/LuaBridge.h"

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    std::string root;

    void SetUp() override
    {
        char pattern[] = "/tmp/tulsk-download-XXXXXX";
        root = mkdtemp(pattern);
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
        DownloadMgr::releaseInstace();
        services.runQueued();
        zw_set_main_lua_state_provider(nullptr);
        setNetServices(nullptr);
        std::system(("rm -rf '" + root + "'").c_str());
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
    mkdir((root + "/taken").c_str(), 0755);
    mkdir((root + "/taken/dir.bin").c_str(), 0755);
    const Case cases[] = {
        {"ok.bin", server.url("/ok"), 0, true, "hello", "-"},
        {"404.bin", server.url("/404"), 404, false, "", "not here"},
        {"down.bin", "http://127.0.0.1:" + std::to_string(closedPort()) + "/", kHttpNoResponse, false, "", "-"},
        {"short.bin", server.url("/short"), kHttpTransferFailed, false, "", "only ten b"},
        {"redirect.bin", server.url("/redirect/0"), 302, false, "", "-"},
        {"empty.bin", server.url("/empty"), 0, true, "", "-"},
        {"zero.bin", server.url("/zero"), 0, true, std::string("a\0b", 3), "-"},
        {"taken/dir.bin", server.url("/ok"), kHttpMoveFailed, true, "", "hello"},
        {"silent.bin", server.url("/noresponse"), kHttpNoResponse, false, "", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const size_t slash = c.path.rfind('/');
        DownInfo info;
        info.dir = slash == std::string::npos ? root : root + "/" + c.path.substr(0, slash);
        info.name = slash == std::string::npos ? c.path : c.path.substr(slash + 1);
        info.url = c.url;
        EXPECT_EQ(c.code, DownloadMgr::download(info));
        const std::string target = root + "/" + c.path;
        EXPECT_EQ(c.fileThere, exists(target));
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
    )"));
    ASSERT_TRUE(services.runUntil(3));
    EXPECT_EQ("", lua.run(R"(
        assert(results[1] == ROOT .. '/patch/x/a.zip|0', results[1])
        assert(results[2] == ROOT .. '/patch/y/b.zip|0', results[2])
        assert(results[3] == ROOT .. '/deep/er/still/c.zip|404', results[3])
    )"));
    EXPECT_EQ("hello", readFile(root + "/patch/x/a.zip"));
    EXPECT_EQ("hello", readFile(root + "/patch/y/b.zip"));
    EXPECT_TRUE(exists(root + "/deep/er/still"));
}

TEST_F(Download, WithoutAFunctionOnlySuccessIsAnnounced)
{
    ASSERT_EQ("", lua.run("pushToDownload('good.txt', ROOT, '" + server.url("/ok") + "')"));
    ASSERT_EQ("", lua.run("pushToDownload('bad.txt', ROOT, '" + server.url("/404") + "')"));
    ASSERT_EQ("", lua.run("pushToDownload('g2.txt', ROOT, '" + server.url("/ok/2") + "', 'not a function')"));
    ASSERT_TRUE(services.runUntil(3));
    EXPECT_EQ("", lua.run("assert(#events == 2 and events[1] == 'DOWNLOAD_SUCESS:good.txt' and "
                          "events[2] == 'DOWNLOAD_SUCESS:g2.txt', tostring(events[1]))"));
    EXPECT_EQ("hello/2", readFile(root + "/g2.txt"));
}

TEST_F(Download, IncompleteCallsDoNothing)
{
    ASSERT_EQ("", lua.run("pushToDownload('x', ROOT)"));
    ASSERT_EQ("", lua.run("pushToDownload('x', ROOT, {})"));
    ASSERT_EQ("", lua.run("pushToDownload(nil, ROOT, 'http://127.0.0.1:1/')"));
    DownloadMgr::releaseInstace();
    services.runQueued();
    EXPECT_EQ(0u, services.ran);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Download, ReleaseFinishesTheQueueInOrder)
{
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        auto* info = new DownInfo();
        info->name = "f" + std::to_string(i);
        info->dir = root + "/q";
        info->url = server.url("/ok/" + std::to_string(i));
        info->callback = [&order](DownInfo* done, int code) { order.push_back(done->name + ":" + std::to_string(code)); };
        DownloadMgr::getInstace()->pushBack(info);
    }
    DownloadMgr::releaseInstace();
    for (int i = 0; i < 4; ++i) EXPECT_EQ("hello/" + std::to_string(i), readFile(root + "/q/f" + std::to_string(i)));
    EXPECT_TRUE(order.empty());  // completions run on the main thread, later
    services.runQueued();
    EXPECT_EQ((std::vector<std::string>{"f0:0", "f1:0", "f2:0", "f3:0"}), order);
    // A new request after the release makes a new queue.
    auto* info = new DownInfo{"again", root, server.url("/ok"), nullptr};
    DownloadMgr::getInstace()->pushBack(info);
    DownloadMgr::getInstace()->pushBack(nullptr);
    DownloadMgr::releaseInstace();
    EXPECT_EQ("hello", readFile(root + "/again"));
}

TEST_F(Download, CallbacksAfterASoftRestartFindNothing)
{
    ASSERT_EQ("", lua.run("pushToDownload('r', ROOT, '" + server.url("/ok") + "', function() called = true end)"));
    LuaFixtureState fresh;
    zw_set_main_lua_state_provider([&] { return fresh.L; });
    ASSERT_TRUE(services.runUntil(1));
    zw_set_main_lua_state_provider([this] { return lua.L; });
    EXPECT_EQ("", lua.run("assert(called == nil)"));
    EXPECT_EQ("", fresh.run("assert(called == nil)"));
}
