/*
 * Tests the HTTP GET client in two ways against a local HttpTestServer: directly through
 * HttpClientGet::run, and through the script function sendHttpRequest. SetUp installs
 * TestNetServices and the fixture's Lua state as the providers, and TearDown removes them again.
 * Script callbacks run only when a test drains the services' queue with runUntil, so every test
 * waits for an exact count of posted functions. The checks cover result codes and bodies, the
 * paths that reached the server, and whether handler ids stay stored in the state's registry
 * afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "LoopbackHttpServer.h"
#include "net_test_util.h"
#include "network/CurlSupport.h"
#include "network/HttpClientGet.h"
#include "tolua_fix.h"
#include "utils/LuaBridge.h"

namespace {

class Http : public ::testing::Test {
protected:
    TestNetServices services;
    LuaFixtureState lua;
    HttpTestServer server;

    void SetUp() override
    {
        setNetServices(&services);
        zw_set_main_lua_state_provider([this] { return lua.L; });
        lua_register_HttpClientGet_interface(lua.L);
        // lua.run returns the error text, so an empty string means the chunk ran; the callbacks
        // below append to this results table.
        ASSERT_EQ("", lua.run("results = {}"));
    }
    void TearDown() override
    {
        // Clearing both providers keeps a later test from reaching this fixture's state and
        // services after they are destroyed.
        zw_set_main_lua_state_provider(nullptr);
        setNetServices(nullptr);
    }

    // Handler ids still stored in the state.
    int storedHandlers(lua_State* L)
    {
        // Counts the entries of the registry table kept under TOLUA_REFID_FUNCTION_MAPPING; if no
        // table is there the count is 0, and the final pop leaves the stack as it was.
        lua_pushstring(L, TOLUA_REFID_FUNCTION_MAPPING);
        lua_rawget(L, LUA_REGISTRYINDEX);
        int n = 0;
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2)) {
                ++n;
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
        return n;
    }
};

} // namespace

TEST_F(Http, ResultCodes)
{
    struct Case {
        std::string url;
        int code;
        std::string body;
    };
    // The closed port and /noresponse both give kHttpNoResponse; /short announces 100 bytes but
    // sends 10, and its ten bytes are still handed back with the failure code; /zero checks that
    // an embedded NUL survives.
    const Case cases[] = {
        {server.url("/ok"), 0, "hello"},
        {server.url("/404"), 404, "not here"},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", kHttpNoResponse, ""},
        {server.url("/short"), 1990214, "only ten b"},
        {server.url("/redirect/0"), 302, ""},
        {server.url("/empty"), 0, ""},
        {server.url("/zero"), 0, std::string("a\0b", 3)},
        {server.url("/noresponse"), kHttpNoResponse, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest request{c.url, nullptr};
        std::string body;
        EXPECT_EQ(c.code, HttpClientGet::run(&request, &body));
        EXPECT_EQ(c.body, body);
    }
    // The fifth redirect in a row ends the transfer: four were followed.
    int redirects = 0;
    // rfind(prefix, 0) == 0 is a prefix test, so this counts /redirect/0 through /redirect/4,
    // which gives 5.
    for (const std::string& path : server.requests()) redirects += path.rfind("/redirect/", 0) == 0;
    EXPECT_EQ(5, redirects);
}

TEST_F(Http, ScriptsGetBodyAndCodeOnTheMainThread)
{
    ASSERT_EQ("", lua.run("sendHttpRequest('" + server.url("/ok") +
                          "', function(body, code) results[#results + 1] = body .. '|' .. code end)"));
    ASSERT_EQ("", lua.run("sendHttpRequest('" + server.url("/zero") +
                          "', function(body, code) zero = body; error('dropped') end)"));
    ASSERT_EQ("", lua.run("sendHttpRequest('" + server.url("/404") + "')"));  // no function
    // Status 200 with the body cut short: the scripts see the transfer failure code.
    ASSERT_EQ("", lua.run("sendHttpRequest('" + server.url("/short") + "', function(body, code) cut = code end)"));
    // Four requests give four queued callbacks; the /404 request without a function still counts
    // as one.
    ASSERT_TRUE(services.runUntil(4));
    EXPECT_EQ("", lua.run("assert(results[1] == 'hello|0', results[1])"));
    EXPECT_EQ("", lua.run("assert(zero == 'a\\0b')"));
    EXPECT_EQ("", lua.run("assert(cut == 1990214, tostring(cut))"));
    EXPECT_EQ(4u, server.requests().size());
    // Zero also covers the /zero callback, which raised an error after reading its body.
    EXPECT_EQ(0, storedHandlers(lua.L));  // each id released after its one call
    // Dispatching the callbacks, the failing one included, left nothing on the main state's stack.
    EXPECT_EQ(0, lua_gettop(lua.L));
}

TEST_F(Http, ARequestWithoutAUrlIsRefused)
{
    ASSERT_EQ("", lua.run("sendHttpRequest(nil, function() called = true end)"));
    ASSERT_EQ("", lua.run("sendHttpRequest({}, function() called = true end)"));
    // A request sent after them comes back alone: the refused ones started nothing.
    ASSERT_EQ("", lua.run("sendHttpRequest('" + server.url("/ok") + "', function() answered = true end)"));
    ASSERT_TRUE(services.runUntil(1));
    // An extra drain after runUntil: had the refused requests posted anything, ran would exceed 1.
    services.runQueued();
    EXPECT_EQ(1u, services.ran);
    EXPECT_EQ("", lua.run("assert(answered and not called)"));
    EXPECT_EQ(1u, server.requests().size());
    EXPECT_EQ(0, storedHandlers(lua.L));
}

TEST_F(Http, CallbacksAfterASoftRestartFindNothing)
{
    ASSERT_EQ("", lua.run("sendHttpRequest('" + server.url("/ok") + "', function() called = true end)"));
    LuaFixtureState fresh;  // the state after a restart
    // The fresh state holds handlers of its own: the old request's id must find none of them,
    // even where the ids of two states could meet.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ("", fresh.run("function anything() called = true end"));
        lua_getglobal(fresh.L, "anything");
        EXPECT_GT(toluafix_ref_function(fresh.L, -1, 0), 0);
        lua_pop(fresh.L, 1);
    }
    // The provider is switched before the callback runs, so the old request looks its id up in the
    // fresh state, then the provider is restored.
    zw_set_main_lua_state_provider([&] { return fresh.L; });
    ASSERT_TRUE(services.runUntil(1));
    zw_set_main_lua_state_provider([this] { return lua.L; });
    EXPECT_EQ("", lua.run("assert(called == nil)"));
    EXPECT_EQ("", fresh.run("assert(called == nil)"));
}

TEST_F(Http, AServerThatNeverAnswersOrStallsIsNoResponse)
{
    // Short limits for the test; the client's own are seconds longer.
    zw_curl_set_limits(2, 1);
    LoopbackHttpServer hanging;
    LoopbackHttpServer::Response silent;
    silent.noResponse = true;
    silent.stall = true;
    hanging.set("/silent", silent);
    LoopbackHttpServer::Response stalled;
    stalled.body = "part";
    stalled.announcedLength = 1000;
    stalled.stall = true;
    hanging.set("/stalled", stalled);
    ASSERT_EQ("", lua.run("sendHttpRequest('" + hanging.url("/silent") + "', function(b, c) results.silent = c end)"));
    ASSERT_EQ("", lua.run("sendHttpRequest('" + hanging.url("/stalled") + "', function(b, c) results.stalled = b .. c end)"));
    const auto start = std::chrono::steady_clock::now();
    // Up to 15 s is allowed, but the bound at 244 checks that the short limits, not the timeout,
    // ended both transfers.
    ASSERT_TRUE(services.runUntil(2, 15000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    // Restores the values that the transfer-rules fixture also restores in its TearDown.
    zw_curl_set_limits(15, 30);
    EXPECT_EQ("", lua.run("assert(results.silent == 1990216, tostring(results.silent))"));
    // The stalled transfer's partial body 'part' reaches the callback together with the code.
    EXPECT_EQ("", lua.run("assert(results.stalled == 'part1990216', tostring(results.stalled))"));
}
