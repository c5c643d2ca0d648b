#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "CCLuaEngine.h"
#include "engine_changes/LuaEventDispatch.h"
#include "log_capture.h"
#include "restart_fixture.h"

using namespace cocos2d;

namespace {
// A director and a real Lua engine as the script engine, as after the client's Lua boot.
class LuaEventTest : public DirectorTest {
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        auto* manager = ScriptEngineManager::getInstance();
        manager->removeScriptEngine();
        manager->setScriptEngine(LuaEngine::getInstance());
        director()->runWithScene(Scene::create());
        step();
    }
    void TearDown() override
    {
        DirectorTest::TearDown();
        ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    lua_State* L() { return LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

    void run(const char* code)
    {
        ASSERT_EQ(luaL_dostring(L(), code), 0) << lua_tostring(L(), -1);
    }

    // The global "seen" as a string, or "nil".
    std::string seen()
    {
        lua_getglobal(L(), "seen");
        std::string out = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "nil";
        lua_pop(L(), 1);
        return out;
    }
};

const char* kRecorder = R"(
    seen = nil
    local function s(v) return v == nil and "nil" or tostring(v) end
    EventManager = {}
    EventManager.dispatch = function(a, b, c, d, e)
        seen = (seen and seen .. ";" or "") .. s(a) .. "|" .. s(b) .. "|" .. s(c) .. "|" .. s(d) .. "|" .. s(e)
    end
)";
} // namespace

TEST_F(LuaEventTest, CopyCharCopiesWithTheTerminator)
{
    EXPECT_EQ(copyChar(nullptr), nullptr);
    const char* texts[] = {"", "SERVER_RECONNECTED", "下载成功"};
    for (const char* text : texts) {
        char* copy = copyChar(text);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, text);
        EXPECT_STREQ(copy, text);
        std::free(copy);
    }
}

TEST_F(LuaEventTest, EventsArriveOnTheMainThreadAsPlainFunctionCalls)
{
    run(kRecorder);
    char name[] = "DOWNLOAD_SUCESS";
    char text[] = "patch/a.zip";
    _dispatch_lua_event(name, 42, text, nullptr);
    // The caller's texts may go at once: the event carries copies.
    std::memset(name, 'x', sizeof(name) - 1);
    std::memset(text, 'y', sizeof(text) - 1);
    _dispatch_lua_event(nullptr, -7, nullptr, "两个");
    EXPECT_EQ(seen(), "nil");  // not before the frame

    step();
    // No table in front of the name; null texts arrive as nil.
    EXPECT_EQ(seen(), "DOWNLOAD_SUCESS|42|patch/a.zip|nil|nil;nil|-7|nil|两个|nil");
}

TEST_F(LuaEventTest, EventsFromOtherThreadsAllArrive)
{
    run("count = 0; total = 0; EventManager = { dispatch = function(n, v) count = count + 1; total = total + v end }");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) _dispatch_lua_event("THREAD", t * 1000 + i, "a", "b");
        });
    }
    for (auto& th : threads) th.join();
    step();
    run("seen = tostring(count) .. '/' .. tostring(total)");
    // sum over t of (100 * t * 1000 + 4950)
    EXPECT_EQ(seen(), "400/" + std::to_string(100 * 1000 * (0 + 1 + 2 + 3) + 4 * 4950));
}

TEST_F(LuaEventTest, UndeliverableEventsAndHandlerErrorsAreDropped)
{
    const struct {
        const char* name;
        const char* setup;
    } cases[] = {
        {"no EventManager", "EventManager = nil"},
        {"EventManager not a table", "EventManager = 5"},
        {"no dispatch", "EventManager = {}"},
        {"dispatch not a function", "EventManager = { dispatch = 'x' }"},
        {"dispatch raises", "EventManager = { dispatch = function() seen = 'raised'; error('boom') end }"},
        {"dispatch raises a table", "EventManager = { dispatch = function() seen = 'raised'; error({}) end }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("seen = nil");
        run(c.setup);
        lua_pushstring(L(), "under");  // something already on the stack stays there
        const int top = lua_gettop(L());
        _dispatch_lua_event("E", 1, "t", nullptr);
        step();
        EXPECT_EQ(lua_gettop(L()), top);
        EXPECT_STREQ(lua_tostring(L(), -1), "under");
        lua_settop(L(), 0);
        if (std::strstr(c.setup, "error")) EXPECT_EQ(seen(), "raised");
        else EXPECT_EQ(seen(), "nil");
    }
    // Later events still get through.
    run(kRecorder);
    _dispatch_lua_event("AFTER", 2, nullptr, nullptr);
    step();
    EXPECT_EQ(seen(), "AFTER|2|nil|nil|nil");
}

// The scripts' globals and tables are read as a script reads them: a dispatch function inherited
// through __index is found, and a metatable that refuses the read is a log line, not the end of
// the process.
TEST_F(LuaEventTest, ScriptTablesAreReadAsScriptsReadThem)
{
    const struct {
        const char* name;
        const char* setup;
        const char* logged;
        const char* seen;
    } cases[] = {
        {"inherited dispatch",
         "EventManager = setmetatable({}, {__index = {dispatch = function(n) seen = 'got ' .. n end}})", "", "got E"},
        {"EventManager refuses",
         "EventManager = setmetatable({}, {__index = function(_, k) error('no field ' .. k) end})",
         "[LUA ERROR] reading 'dispatch': ", "nil"},
        {"strict globals",
         "EventManager = nil setmetatable(_G, {__index = function(_, k) "
         "if k == 'EventManager' then error('no global ' .. k) end end})",
         "[LUA ERROR] reading 'EventManager': ", "nil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("seen = nil");
        run(c.setup);
        LogCapture log;
        _dispatch_lua_event("E", 1, nullptr, nullptr);
        step();
        EXPECT_EQ(0, lua_gettop(L()));
        run("setmetatable(_G, nil)");
        EXPECT_EQ(c.seen, seen());
        if (c.logged[0] != '\0')
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        else
            EXPECT_EQ("", log.text());
    }
}
