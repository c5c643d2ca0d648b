#include <gtest/gtest.h>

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
        ASSERT_EQ("", lua.run("results = {}"));
    }
    void TearDown() override
    {
        zw_set_main_lua_state_provider(nullptr);
        setNetServices(nullptr);
    }

    // Handler ids still stored in the state.
    int storedHandlers(lua_State* L)
    {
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
    const Case cases[] = {
        {server.url("/ok"), 0, "hello"},
        {server.url("/404"), 404, "not here"},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", kHttpNoResponse, ""},
        {server.url("/short"), kHttpTransferFailed, "only ten b"},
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
    ASSERT_TRUE(services.runUntil(3));
    EXPECT_EQ("", lua.run("assert(results[1] == 'hello|0', results[1])"));
    EXPECT_EQ("", lua.run("assert(zero == 'a\\0b')"));
    EXPECT_EQ(3u, server.requests().size());
    EXPECT_EQ(0, storedHandlers(lua.L));  // each id released after its one call
    EXPECT_EQ(0, lua_gettop(lua.L));
}

TEST_F(Http, ARequestWithoutAUrlIsRefused)
{
    ASSERT_EQ("", lua.run("sendHttpRequest(nil, function() called = true end)"));
    ASSERT_EQ("", lua.run("sendHttpRequest({}, function() called = true end)"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    services.runQueued();
    EXPECT_EQ(0u, services.ran);
    EXPECT_EQ(0, storedHandlers(lua.L));
}

TEST_F(Http, CallbacksAfterASoftRestartFindNothing)
{
    ASSERT_EQ("", lua.run("sendHttpRequest('" + server.url("/ok") + "', function() called = true end)"));
    LuaFixtureState fresh;  // the state after a restart
    ASSERT_EQ("", fresh.run("function anything() called = true end"));
    zw_set_main_lua_state_provider([&] { return fresh.L; });
    ASSERT_TRUE(services.runUntil(1));
    zw_set_main_lua_state_provider([this] { return lua.L; });
    EXPECT_EQ("", lua.run("assert(called == nil)"));
    EXPECT_EQ("", fresh.run("assert(called == nil)"));
}
