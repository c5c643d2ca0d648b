// cc.XMLHttpRequest as a 3.2 screen uses it, against a loopback HTTP server: the ready-state
// handler on the main thread with status, headers and the response in every response type; a
// POST body; and the transfer rules: other schemes, a redirect to one, a body past the cap, a
// server that is not there or stalls, and an aborted request. As in 3.2, a request lives until its
// handler returned (or the frame it was made in ended, when it was never sent): scripts read the
// response inside the handler.
#include <chrono>
#include <fstream>
#include <thread>

#include "LoopbackHttpServer.h"
#include "lua_scene_fixture.h"
#include "platform/CCGLView.h"
#include "temp_folder.h"
#include "transfer_rules.h"

using namespace cocos2d;

namespace {

class LuaXMLHttpRequestTest : public LuaSceneTest {
protected:
    void SetUp() override
    {
        LuaSceneTest::SetUp();
        Director::getInstance()->setOpenGLView(GLView::createNull("xhr", Size(960, 640)));
        eval("cc.Director:getInstance():runWithScene(cc.Scene:create())");
        frames(2);
        eval("base = 'http://127.0.0.1:" + std::to_string(http.port()) + "'");
        // A request that wrongly hung on a silent peer gives up within seconds.
        transfer_set_limits(2, 2);
    }
    void TearDown() override
    {
        transfer_set_limits(15, 30);
        LuaSceneTest::TearDown();
    }

    // Steps frames until the Lua expression is true (false after the time is up).
    bool frameUntil(const std::string& condition, double seconds = 10)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            if (eval("return (" + condition + ") and 'yes' or 'no'") == "yes") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Sends a request from a script and waits for its handler: `result` then holds what the
    // handler saw, and `calls` how often it ran.
    void request(const std::string& method, const std::string& url, const std::string& extra = "")
    {
        eval(R"(
            calls = 0
            xhr = cc.XMLHttpRequest:new()
            xhr:open(')" + method + "', " + url + R"()
            )" + extra + R"(
            xhr:registerScriptHandler(function()
                calls = calls + 1
                result = {state = xhr.readyState, status = xhr.status, statusText = xhr.statusText,
                          text = xhr.responseText, all = xhr:getAllResponseHeaders(),
                          header = function(name) return xhr:getResponseHeader(name) end}
                result.headers = tostring(result.header('x-test')) .. '|' .. tostring(result.header('Content-Type'))
                                 .. '|' .. tostring(result.header('X-Missing'))
            end)
            sentState = xhr.readyState
            xhr:send()
        )");
        ASSERT_TRUE(frameUntil("calls > 0")) << "the handler never ran for " << url;
    }

    LoopbackHttpServer http;
};

} // namespace

TEST_F(LuaXMLHttpRequestTest, GetCallsTheHandlerOnTheMainThreadWithStatusHeadersAndText)
{
    LoopbackHttpServer::Response hello;
    hello.body = std::string("h\xc3\xa9llo\0x", 8);
    hello.headers["X-Test"] = "yes";
    hello.headers["Content-Type"] = "text/plain";
    http.set("/hello", hello);
    request("GET", "base .. '/hello?a=1'",
            "xhr:setRequestHeader('X-Token', 'a') xhr:setRequestHeader('X-Token', 'b') "
            "xhr:setRequestHeader('X-Bad', 'v\\r\\nX-Injected: 1')");
    EXPECT_EQ("1", eval("return sentState"));
    EXPECT_EQ("1", eval("return calls"));
    EXPECT_EQ("4|200|200 OK|8", eval("return result.state .. '|' .. result.status .. '|' .. result.statusText .. "
                                     "'|' .. #result.text"));
    EXPECT_EQ(hello.body, eval("return result.text"));
    EXPECT_EQ("yes|text/plain|nil", eval("return result.headers"));
    const std::string all = eval("return result.all");
    EXPECT_NE(std::string::npos, all.find("X-Test: yes\n")) << all;
    EXPECT_NE(std::string::npos, all.find("Content-Type: text/plain\n")) << all;

    auto seen = http.received();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("GET", seen[0].method);
    EXPECT_EQ("/hello?a=1", seen[0].target);
    EXPECT_NE(std::string::npos, seen[0].head.find("\r\nX-Token: a,b")) << seen[0].head;
    EXPECT_EQ(std::string::npos, seen[0].head.find("X-Injected")) << seen[0].head;
    EXPECT_EQ(std::string::npos, seen[0].head.find("X-Bad")) << seen[0].head;

    // Later frames call nothing more, and the request is gone once its handler returned.
    frames(3);
    EXPECT_EQ("1", eval("return calls"));
    EXPECT_NE("", errorOf("xhr:open('GET', base)"));
    // An unregistered handler hears nothing.
    eval(R"(
        other = cc.XMLHttpRequest:new()
        other:registerScriptHandler(function() calls = calls + 1 end)
        other:unregisterScriptHandler()
        other:open('GET', base .. '/hello')
        other:send()
    )");
    ASSERT_TRUE(http.waitForRequests(2, 5));
    frameUntil("calls > 1", 0.5);
    EXPECT_EQ("1", eval("return calls"));
}

TEST_F(LuaXMLHttpRequestTest, ResponseTypesGiveTheResponseAs32Does)
{
    http.set("/data", 200, std::string("{\"a\":[1,2]}\x01\xff", 13));
    eval(R"(
        types = {
            {name = 'string', type = cc.XMLHTTPREQUEST_RESPONSE_STRING},
            {name = 'arraybuffer', type = cc.XMLHTTPREQUEST_RESPONSE_ARRAY_BUFFER},
            {name = 'blob', type = cc.XMLHTTPREQUEST_RESPONSE_BLOB},
            {name = 'document', type = cc.XMLHTTPREQUEST_RESPONSE_DOCUMENT},
            {name = 'json', type = cc.XMLHTTPREQUEST_RESPONSE_JSON},
        }
        pending = #types
        for _, t in ipairs(types) do
            local xhr = cc.XMLHttpRequest:new()
            xhr.responseType = t.type
            t.before = xhr.response
            t.typeRead = xhr.responseType
            xhr:open('GET', base .. '/data')
            xhr:registerScriptHandler(function()
                t.response = xhr.response
                pending = pending - 1
            end)
            xhr:send()
        end
    )");
    EXPECT_EQ("0,1,2,3,4", eval("return cc.XMLHTTPREQUEST_RESPONSE_STRING .. ',' .. cc.XMLHTTPREQUEST_RESPONSE_ARRAY_BUFFER "
                                ".. ',' .. cc.XMLHTTPREQUEST_RESPONSE_BLOB .. ',' .. cc.XMLHTTPREQUEST_RESPONSE_DOCUMENT "
                                ".. ',' .. cc.XMLHTTPREQUEST_RESPONSE_JSON"));
    ASSERT_TRUE(frameUntil("pending == 0"));
    const std::string body("{\"a\":[1,2]}\x01\xff", 13);
    struct Case {
        const char* name;
        const char* before;  // the response before anything arrived
    };
    const Case cases[] = {{"string", "string"}, {"arraybuffer", "nil"}, {"blob", "string"},
                          {"document", "string"}, {"json", "nil"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string t = "types[" + std::to_string(i + 1) + "]";
        EXPECT_EQ(std::to_string(i), eval("return " + t + ".typeRead"));
        EXPECT_EQ(cases[i].before, eval("return type(" + t + ".before)"));
        if (std::string(cases[i].name) == "arraybuffer") {
            EXPECT_EQ("13|123|34|1|255", eval("local r = " + t + ".response return #r .. '|' .. r[1] .. '|' .. r[2] .. "
                                              "'|' .. r[12] .. '|' .. r[13]"));
        } else {
            EXPECT_EQ(body, eval("return " + t + ".response"));
        }
    }
    EXPECT_NE("", errorOf("cc.XMLHttpRequest:new().responseType = 9"));
}

TEST_F(LuaXMLHttpRequestTest, PostSendsItsBodyAndGetDoesNot)
{
    http.set("/post", 200, "stored");
    request("POST", "base .. '/post'");
    // The body goes with send(body).
    eval(R"(
        calls = 0
        xhr = cc.XMLHttpRequest:new()
        xhr:open('post', base .. '/post')
        xhr:registerScriptHandler(function() calls = calls + 1 end)
        xhr:send('name=a&bytes=\0z')
    )");
    ASSERT_TRUE(frameUntil("calls > 0"));
    eval(R"(
        calls = 0
        xhr = cc.XMLHttpRequest:new()
        xhr:open('GET', base .. '/post')
        xhr:registerScriptHandler(function() calls = calls + 1 text = xhr.responseText end)
        xhr:send('ignored')
    )");
    ASSERT_TRUE(frameUntil("calls > 0"));
    auto seen = http.received();
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ("POST", seen[0].method);
    EXPECT_EQ("", seen[0].body);
    EXPECT_EQ("POST", seen[1].method);
    EXPECT_EQ(std::string("name=a&bytes=\0z", 15), seen[1].body);
    EXPECT_EQ("GET", seen[2].method);
    EXPECT_EQ("", seen[2].body);
    EXPECT_EQ("stored", eval("return text"));
}

TEST_F(LuaXMLHttpRequestTest, TransfersOutsideTheRulesEndWithoutAResponse)
{
    TempFolder folder{"tulsk-xhr"};
    const std::string secret = folder.folder() + "/secret.txt";
    std::ofstream(secret) << "local secret";
    const std::string closed = "http://127.0.0.1:" + std::to_string(loopback_unused_port()) + "/x";
    http.redirect("/to-file", "file://" + secret);
    http.redirect("/to-ftp", "ftp://127.0.0.1:" + std::to_string(http.port()) + "/x");
    LoopbackHttpServer::Response pastCap;
    pastCap.fillBytes = static_cast<long long>(kMaxHttpBodyBytes) + 1;
    http.set("/past-cap", pastCap);
    LoopbackHttpServer::Response atCap;
    atCap.fillBytes = static_cast<long long>(kMaxHttpBodyBytes);
    http.set("/at-cap", atCap);
    http.set("/missing", 404, "nothing here");

    struct Case {
        std::string url;
        long status;
        const char* statusText;
        size_t textSize;
    };
    const Case cases[] = {
        {"'file://" + secret + "'", 0, "", 0},
        {"'FILE://" + secret + "'", 0, "", 0},
        {"'gopher://127.0.0.1:" + std::to_string(http.port()) + "/x'", 0, "", 0},
        {"'/etc/passwd'", 0, "", 0},
        // A refused redirect leaves the redirect itself as the answer; nothing of the target.
        {"base .. '/to-file'", 302, "302 Found", 0},
        {"base .. '/to-ftp'", 302, "302 Found", 0},
        {"base .. '/past-cap'", 0, "", 0},
        {"base .. '/at-cap'", 200, "200 OK", kMaxHttpBodyBytes},
        {"base .. '/missing'", 404, "404 Not Found", 12},
        {"'" + closed + "'", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        request("GET", c.url);
        EXPECT_EQ("4|" + std::to_string(c.status) + "|" + c.statusText,
                  eval("return result.state .. '|' .. result.status .. '|' .. result.statusText"));
        if (c.textSize < 1000) {
            EXPECT_EQ(std::string::npos, eval("return result.text").find("local secret"));
        }
        EXPECT_EQ(std::to_string(c.textSize), eval("return #result.text"));
        eval("result = nil xhr = nil collectgarbage()");
    }
    // Only the redirects, the capped bodies and the 404 reached the server: no ftp request came
    // back to it from the redirect.
    for (const auto& r : http.received()) EXPECT_EQ("GET", r.method) << r.target;
    EXPECT_EQ(5u, http.received().size());
}

TEST_F(LuaXMLHttpRequestTest, TimeoutAndAbortEndAHangingRequest)
{
    LoopbackHttpServer::Response stall;
    stall.stall = true;
    stall.noResponse = true;
    http.set("/stall", stall);
    // A timeout of one second ends the request with no response.
    auto start = std::chrono::steady_clock::now();
    request("GET", "base .. '/stall'", "xhr.timeout = 1 assert(xhr.timeout == 1)");
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ("4|0", eval("return result.state .. '|' .. result.status"));
    EXPECT_LT(took, 2.0 + 1.5);

    // An aborted request calls nothing, even when its answer comes later.
    http.hold();
    http.set("/late", 200, "late");
    eval(R"(
        calls = 0
        xhr = cc.XMLHttpRequest:new()
        xhr:open('GET', base .. '/late')
        xhr:registerScriptHandler(function() calls = calls + 1 end)
        xhr:send()
    )");
    ASSERT_TRUE(http.waitForRequests(2, 5));
    eval("xhr:abort()");
    EXPECT_EQ("0|0", eval("return xhr.readyState .. '|' .. xhr.status"));
    http.release();
    frameUntil("calls > 0", 0.5);
    EXPECT_EQ("0", eval("return calls"));
    // Opened again in the same frame, the same object sends again; sending twice, or before
    // open, starts nothing more.
    eval(R"(
        late = cc.XMLHttpRequest:new()
        late:registerScriptHandler(function() calls = calls + 1 text = late.responseText end)
        late:open('GET', base .. '/stall')
        late:abort()
        late:open('GET', base .. '/late')
        late:send()
        late:send()
        cc.XMLHttpRequest:new():send()
    )");
    ASSERT_TRUE(frameUntil("calls > 0"));
    EXPECT_EQ("late", eval("return text"));
    frames(5);
    EXPECT_EQ("1", eval("return calls"));
    EXPECT_EQ(3u, http.received().size());
}
