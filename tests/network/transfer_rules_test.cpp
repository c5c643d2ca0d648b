// What the scripts' requests and downloads may reach and bring: only http and https (also after a
// redirect), bodies up to the cap, and files only inside the folder they name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LoopbackHttpServer.h"
#include "net_test_util.h"
#include "network/CurlSupport.h"
#include "network/DownloadMgr.h"
#include "network/HttpClientGet.h"
#include "transfer_rules.h"
#include "utils/LuaBridge.h"
#include "temp_folder.h"

namespace {

// Reads the whole file in binary; a missing file gives an empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// True for any existing entry, directories included.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class TransferRules : public ::testing::Test {
protected:
    TestNetServices services;
    LuaFixtureState lua;
    LoopbackHttpServer http;
    // A plain TCP listener standing for any service a foreign scheme would reach.
    LoopbackServer raw;
    TempFolder folder{"tulsk-transfer"};
    // This works because folder is declared, and so built, before root.
    std::string root = folder.folder();
    std::string secret;

    void SetUp() override
    {
        secret = root + "/secret.txt";
        std::ofstream(secret) << "local secret";
        // The downloads' target folder.
        mkdir((root + "/out").c_str(), 0755);
        setNetServices(&services);
        zw_set_main_lua_state_provider([this] { return lua.L; });
        // A transfer that wrongly reached the raw listener gives up soon instead of after 30 s.
        zw_curl_set_limits(2, 2);
    }
    void TearDown() override
    {
        // After the manager is released, whatever it posted runs while this fixture's Lua state
        // and services still exist.
        DownloadMgr::releaseInstace();
        services.runQueued();
        zw_curl_set_limits(15, 30);
        zw_set_main_lua_state_provider(nullptr);
        setNetServices(nullptr);
    }
    std::string rawUrl(const std::string& scheme) const
    {
        // Points at the raw listener, so any connection a transfer makes shows up there as a
        // pending client.
        return scheme + "://127.0.0.1:" + std::to_string(raw.port) + "/x";
    }
};

} // namespace

TEST_F(TransferRules, UrlRuleTakesOnlyHttpAndHttps)
{
    // Scheme matching ignores case, while a missing scheme, "http:/a" with one slash, or a leading
    // space is refused.
    const std::pair<const char*, bool> cases[] = {
        {"http://a/b", true},     {"https://a/b", true},   {"HTTP://a/b", true},  {"HtTpS://a", true},
        {"file:///etc/passwd", false}, {"gopher://a/1", false}, {"ftp://a/", false}, {"dict://a/", false},
        {"/etc/passwd", false},   {"a.example/x", false},  {"", false},           {"http:/a", false},
        {" http://a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, transfer_url_allowed(c.first)) << c.first;
}

TEST_F(TransferRules, OtherSchemesAreNeitherFetchedNorConnected)
{
    const std::string urls[] = {"file://" + secret, "FILE://" + secret, rawUrl("gopher"), rawUrl("ftp"),
                                rawUrl("dict"), rawUrl("telnet")};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        HttpRequest request{url, nullptr};
        std::string body;
        // Each URL goes both through a plain request and through a download; neither may leave a
        // file or its .temp beside it.
        EXPECT_EQ(kHttpNoResponse, HttpClientGet::run(&request, &body));
        EXPECT_EQ("", body);

        DownInfo info{"got.bin", root + "/out", url, nullptr};
        EXPECT_EQ(kHttpNoResponse, DownloadMgr::download(info));
        EXPECT_FALSE(exists(root + "/out/got.bin"));
        EXPECT_FALSE(exists(root + "/out/got.bin.temp"));
        // acceptClient(0) only checks for a pending connection, so any transfer that connected
        // fails here.
        EXPECT_FALSE(raw.acceptClient(0)) << "a transfer reached the listener";
    }
}

TEST_F(TransferRules, RedirectsToOtherSchemesAreNotFollowed)
{
    http.redirect("/to-ftp", rawUrl("ftp"));
    http.redirect("/to-gopher", rawUrl("gopher"));
    http.redirect("/to-file", "file://" + secret);
    for (const char* path : {"/to-ftp", "/to-gopher", "/to-file"}) {
        SCOPED_TRACE(path);
        HttpRequest request{http.url(path), nullptr};
        std::string body;
        // The 302 of the first hop comes back as the result, so the redirect to another scheme was
        // not followed.
        EXPECT_EQ(302, HttpClientGet::run(&request, &body));
        EXPECT_EQ(std::string::npos, body.find("local secret"));

        DownInfo info{"got.bin", root + "/out", http.url(path), nullptr};
        EXPECT_EQ(302, DownloadMgr::download(info));
        EXPECT_FALSE(exists(root + "/out/got.bin"));
        EXPECT_FALSE(raw.acceptClient(0)) << "a redirect reached the listener";
    }
}

TEST_F(TransferRules, ScriptsGetAFailureForALocalFile)
{
    lua_register_HttpClientGet_interface(lua.L);
    ASSERT_EQ("", lua.run("sendHttpRequest('file://" + secret + "', function(body, code) got, gotCode = body, code end)"));
    ASSERT_TRUE(services.runUntil(1));
    // The script gets an empty body and kHttpNoResponse, just as a direct request does.
    EXPECT_EQ("", lua.run("assert(got == '', got) assert(gotCode == " + std::to_string(kHttpNoResponse) + ")"));
}

TEST_F(TransferRules, ARequestBodyPastTheCapIsAFailedTransfer)
{
    LoopbackHttpServer::Response atCap;
    // A body of exactly the cap arrives whole; one byte more gives 1990214 with the body emptied.
    atCap.fillBytes = static_cast<long long>(kMaxHttpBodyBytes);
    http.set("/at-cap", atCap);
    LoopbackHttpServer::Response pastCap;
    pastCap.fillBytes = static_cast<long long>(kMaxHttpBodyBytes) + 1;
    http.set("/past-cap", pastCap);

    HttpRequest request{http.url("/at-cap"), nullptr};
    std::string body;
    EXPECT_EQ(0, HttpClientGet::run(&request, &body));
    EXPECT_EQ(kMaxHttpBodyBytes, body.size());

    request.url = http.url("/past-cap");
    body.clear();
    EXPECT_EQ(1990214, HttpClientGet::run(&request, &body));
    EXPECT_EQ(0u, body.size());
}

TEST_F(TransferRules, DownloadNamesThatLeaveTheFolderAreRefused)
{
    http.set("/file", 200, "payload");
    const char* refused[] = {"../escaped.bin", "../../escaped.bin", "sub/../../escaped.bin", "..", "/tmp/x"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        DownInfo info{name, root + "/out", http.url("/file"), nullptr};
        // Each refused name gives 1990215, and requestCount stays 0 below, so the name is checked
        // before any transfer starts.
        EXPECT_EQ(1990215, DownloadMgr::download(info));
    }
    EXPECT_FALSE(exists(root + "/escaped.bin"));
    EXPECT_FALSE(exists(root + "/escaped.bin.temp"));
    EXPECT_EQ(0u, http.requestCount("/file"));

    // Dots that are no ".." component stay allowed.
    for (const char* name : {"..x", "a..b", "x.."}) {
        SCOPED_TRACE(name);
        DownInfo info{name, root + "/out", http.url("/file"), nullptr};
        EXPECT_EQ(0, DownloadMgr::download(info));
        // The name is used as given, for example out/a..b.
        EXPECT_EQ("payload", slurp(root + "/out/" + name));
    }
}

TEST_F(TransferRules, ScriptsGetTheFailureCodeForANameOutsideTheFolder)
{
    http.set("/file", 200, "payload");
    lua_register_DownloadMgr_interface(lua.L);
    // '../../x' from out/deep would land at root/x; the callback gets 1990215 and neither the file
    // nor its .temp exists.
    ASSERT_EQ("", lua.run("pushToDownload('../../x', '" + root + "/out/deep', '" + http.url("/file") +
                          "', function(path, code) gotCode = code end)"));
    ASSERT_TRUE(services.runUntil(1));
    EXPECT_EQ("", lua.run("assert(gotCode == 1990215, tostring(gotCode))"));
    EXPECT_FALSE(exists(root + "/x"));
    EXPECT_FALSE(exists(root + "/x.temp"));
}
