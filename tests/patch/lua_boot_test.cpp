/*
 * Runs lua_boot against a temporary package whose main script counts its runs in MAIN_RAN. It
 * checks the order of module registration, the globals handed to scripts, the compatibility
 * scripts, redirect prompts, aggregator events and soft restarts. The fixture points the resource
 * root at the package, runs an empty scene, sends soft restarts to a new patch check scene,
 * records opened URLs instead of opening them and clears the kept patch results. TearDown undoes
 * each step and removes the script engine. globalInt and globalType read from whichever state the
 * engine holds at that moment.
 */
#include "scene_fixture.h"

#include <fstream>
#include <thread>

#include "CCLuaEngine.h"
#include "startup/ArchivesCheckScene.h"
#include "startup/LuaBoot.h"
#include "device_services/ThirdpartySdk.h"
#include "LoopbackHttpServer.h"
#include "UrlOpener.h"
#include "patch/PatchCheckState.h"
#include "utils/SoftRestart.h"
#include "LuaEventDispatch.h"
#include "log_capture.h"
#include "network/ZWNetSocketWrapper.h"
#include "utils/LuaBridge.h"

extern "C" {
#include "lua.h"
#include "log_capture.h"
}

USING_NS_CC;

namespace {

// A package whose main script records that it ran.
class LuaBootTest : public SceneTest {
protected:
    void SetUp() override
    {
        packageDir.reset(new TempFolder());
        package = packageDir->path();
        mkdir((package + "src").c_str(), 0755);
        // Every boot needs src/tulsk.lua to exist. Tests may overwrite it with their own main
        // script before booting.
        std::ofstream(package + "src/tulsk.lua") << "MAIN_RAN = (MAIN_RAN or 0) + 1\n";
        SceneTest::SetUp();
        director()->runWithScene(Scene::create());
        step();
        // As the start-up does: soft restarts go back to the patch check scene.
        zw_set_soft_restart([] { Director::getInstance()->resetWithScene(ArchivesCheckScene::scene()); });
        auto opener = std::unique_ptr<RecordingUrlOpener>(new RecordingUrlOpener());
        urls = opener.get();
        // urls keeps a raw pointer into the opener whose ownership moves to the platform. Tests
        // read it only between SetUp and TearDown.
        platform_set_url_opener(std::move(opener));
        patch_check_set_results(PatchCheckResults());
    }
    void TearDown() override
    {
        // Undoes SetUp's hooks, the script engine first. The package folder is removed only after
        // the base teardown.
        ScriptEngineManager::getInstance()->removeScriptEngine();
        zw_set_soft_restart(nullptr);
        platform_set_url_opener(nullptr);
        patch_check_set_results(PatchCheckResults());
        SceneTest::TearDown();
        packageDir.reset();
    }
    std::string resourceRoot() override { return package; }

    // Asks the engine on every call, because each boot makes a fresh state and a saved pointer
    // would name a replaced one.
    lua_State* L() { return LuaEngine::getInstance()->getLuaStack()->getLuaState(); }
    int globalInt(const char* name)
    {
        lua_getglobal(L(), name);
        // Anything that is not a number reads as -1. A missing MAIN_RAN is therefore -1, which the
        // redirect rows expect when the main script must not run.
        int v = lua_isnumber(L(), -1) ? static_cast<int>(lua_tointeger(L(), -1)) : -1;
        lua_pop(L(), 1);
        return v;
    }
    std::string globalType(const char* name)
    {
        lua_getglobal(L(), name);
        std::string t = lua_typename(L(), lua_type(L(), -1));
        lua_pop(L(), 1);
        return t;
    }

    std::unique_ptr<TempFolder> packageDir;
    std::string package;
    RecordingUrlOpener* urls = nullptr;
};

} // namespace

TEST_F(LuaBootTest, RunsTheMainScriptWithTheGlobals)
{
    std::vector<std::string> steps;
    std::vector<lua_State*> states;
    bool engineInstalledTooEarly = false;
    // Records each step's name and the state it received. During the first two steps the manager
    // must not yet hold an engine.
    lua_boot_set_step_observer([&](const char* name, lua_State* state) {
        steps.push_back(name);
        states.push_back(state);
        // The packet interface is registered before the engine is installed in the manager.
        if (steps.size() <= 2 && ScriptEngineManager::getInstance()->getScriptEngine()) engineInstalledTooEarly = true;
    });
    lua_boot();
    lua_boot_set_step_observer(nullptr);
    const std::vector<std::string> order = {
        "zw_register_pkg_interface", "setScriptEngine", "battlefield_register_script", "socket_register_script",
        "MathBit_register_script", "playlog_register_script", "thirdparty_sdk_register", "webview_register_script",
        "world_filter_init", "MyNotification_register_script", "lua_register_ScrollviewAdapt_interface",
        "lua_register_DownloadMgr_interface", "lua_register_HttpClientGet_interface"};
    // The packet interface comes first, then the engine is installed, then every other module in
    // this fixed sequence.
    EXPECT_EQ(order, steps);
    EXPECT_FALSE(engineInstalledTooEarly);
    for (lua_State* state : states) EXPECT_EQ(L(), state) << "every module gets the main state";
    EXPECT_EQ(1, globalInt("MAIN_RAN"));
    lua_getglobal(L(), "GAME_VERSION");
    EXPECT_STREQ("1.3.1", lua_tostring(L(), -1));
    lua_pop(L(), 1);
    lua_getglobal(L(), "SYSTEM_MEMORY_SIZE");
    // Must exceed 64 MiB, that is 67108864 bytes.
    EXPECT_GT(lua_tonumber(L(), -1), 1024.0 * 1024 * 64);
    lua_pop(L(), 1);
    EXPECT_EQ("nil", globalType("server_list")) << "no server list was kept";
    // Every module of the boot is there.
    for (const char* name : {"pkg_interface", "MathBit_getFlag", "setSocketIpAndPort", "pushToDownload", "sendHttpRequest",
                             "ScrollViewAdapt", "Cell", "DataSource", "Boundary"}) {
        EXPECT_NE("nil", globalType(name)) << name;
    }
    // The boot must leave the Lua stack empty.
    EXPECT_EQ(0, lua_gettop(L()));
}

TEST_F(LuaBootTest, StockCompatibilityScriptsRunFirstAndAFailingOneDoesNotStopTheBoot)
{
    // As the start-up lays a script tree out: its scripts in "src", a search path.
    const std::vector<std::string> searchPaths = FileUtils::getInstance()->getSearchPaths();
    // Adding "src" lets the boot find the compatibility scripts by bare name. The saved search
    // paths are put back after the boot.
    FileUtils::getInstance()->addSearchPath("src");
    std::ofstream(package + "src/DeprecatedEnum.lua") << "order = {'enum'}\n";
    // This script appends its name and then raises. "functions" following "class" in the result
    // shows the boot goes on to the next script.
    std::ofstream(package + "src/DeprecatedClass.lua") << "order[#order + 1] = 'class'\nerror('broken class file')\n";
    std::ofstream(package + "src/Deprecated.lua") << "order[#order + 1] = 'functions'\n";
    std::ofstream(package + "src/tulsk.lua") << "order[#order + 1] = 'main'\n";
    std::vector<std::string> logged;
    {
        // The capture lives only inside this block. Its lines are copied out before it ends.
        LogCapture log;
        lua_boot();
        logged = log.lines();
    }
    FileUtils::getInstance()->setSearchPaths(searchPaths);
    // Calls table.concat(order, " ") under pcall. "enum class functions main" shows the three
    // compatibility scripts run in that order, before the main script.
    lua_getglobal(L(), "table");
    lua_getfield(L(), -1, "concat");
    lua_getglobal(L(), "order");
    lua_pushstring(L(), " ");
    ASSERT_EQ(0, lua_pcall(L(), 2, 1, 0));
    EXPECT_STREQ("enum class functions main", lua_tostring(L(), -1));
    lua_settop(L(), 0);
    bool named = false;
    for (const auto& line : logged) named = named || line.find("broken class file") != std::string::npos;
    EXPECT_TRUE(named) << "the failing script's error is logged";
}

// A script tree whose compatibility script makes _G strict (an error for every unknown name read or
// written, a common idiom): the boot still registers its modules and globals and runs the main
// script, and what the program later sends to names the scripts have not defined is a log line.
TEST_F(LuaBootTest, AStrictGlobalTableDoesNotStopTheBootOrTheEvents)
{
    const std::vector<std::string> searchPaths = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->addSearchPath("src");
    std::ofstream(package + "src/Deprecated.lua")
        << "setmetatable(_G, {\n"
           "    __index = function(_, name) error('no global ' .. tostring(name), 2) end,\n"
           "    __newindex = function(_, name) error('no new global ' .. tostring(name), 2) end,\n"
           "})\n";
    // The main script uses rawset because strict _G raises on new globals. Each type() read raises
    // if its name is undefined, so a match proves every listed global was set before the main
    // script ran.
    std::ofstream(package + "src/tulsk.lua")
        << "rawset(_G, 'MAIN_SAW', table.concat({type(pkg_interface), type(MathBit_getFlag), type(plughub),\n"
           "    type(ScrollViewAdapt), type(sendHttpRequest), type(server_list), GAME_VERSION}, ' '))\n";
    PatchCheckResults results;
    // One kept server is enough to make server_list a table.
    results.serverList.push_back({{"id", "7"}, {"host", "h1"}});
    patch_check_set_results(results);
    LogCapture log;
    lua_boot();
    FileUtils::getInstance()->setSearchPaths(searchPaths);
    // Reads with rawget so that a missing name does not fire the strict __index.
    auto rawGlobal = [this](const char* name) {
        lua_pushstring(L(), name);
        lua_rawget(L(), LUA_GLOBALSINDEX);
        std::string value = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : luaL_typename(L(), -1);
        lua_pop(L(), 1);
        return value;
    };
    EXPECT_EQ("table function table table function table 1.3.1", rawGlobal("MAIN_SAW")) << log.text();
    EXPECT_FALSE(log.contains("LUA ERROR")) << log.text();

    // EventManager and dispatch are not defined: each way of sending logs the refused name.
    _dispatch_lua_event("POSTED", 1, nullptr, nullptr);
    // The posted event arrives only in the scheduler's update during this step.
    step();
    dispatch_lua_event(L(), "SOCKET");
    dispatch(L(), nullptr);
    // With neither name defined, each send logs the refused name. The stack must still be empty
    // afterwards.
    EXPECT_TRUE(log.contains("[LUA ERROR] reading 'EventManager'")) << log.text();
    EXPECT_TRUE(log.contains("[LUA ERROR] reading 'dispatch'")) << log.text();
    EXPECT_EQ(0, lua_gettop(L()));

    // Defined, and with their functions inherited through __index, they receive what is sent.
    ASSERT_EQ(LUA_OK, luaL_dostring(L(), R"(
        local function record(name) rawset(_G, 'GOT', (rawget(_G, 'GOT') or '') .. tostring(name) .. ';') end
        rawset(_G, 'EventManager', setmetatable({}, {__index = {dispatch = record}}))
        rawset(_G, 'dispatch', function(packet) record(packet) end)
    )")) << lua_tostring(L(), -1);
    // The same three sends again. "POSTED;SOCKET;nil;" shows both event names reach
    // EventManager.dispatch through the inherited __index, and dispatch(L, nullptr) passes nil as
    // the packet.
    _dispatch_lua_event("POSTED", 1, nullptr, nullptr);
    step();
    dispatch_lua_event(L(), "SOCKET");
    dispatch(L(), nullptr);
    EXPECT_EQ("POSTED;SOCKET;nil;", rawGlobal("GOT"));
    EXPECT_EQ(0, lua_gettop(L()));
}

TEST_F(LuaBootTest, ServerListFromTheKeptResults)
{
    PatchCheckResults results;
    // Every value is given as a string. The script gets id back as the string "7" but must see
    // flag as a Lua number; port "80" plus one gives 81.
    results.serverList.push_back({{"id", "7"}, {"name", "one"}, {"host", "h1"}, {"port", "80"}, {"flag", "2"}});
    results.serverList.push_back({{"id", "0"}, {"name", "two"}, {"host", "h2"}, {"port", "9811"}, {"flag", "0"}});
    patch_check_set_results(results);
    lua_boot();
    ASSERT_EQ(LUA_OK, luaL_dostring(L(), "return #server_list, server_list[1].id, server_list[1].port + 1, "
                                         "server_list[2].host, server_list[1].flag"));
    EXPECT_EQ(2, lua_tointeger(L(), -5));
    EXPECT_STREQ("7", lua_tostring(L(), -4));
    EXPECT_EQ(81, lua_tointeger(L(), -3));
    EXPECT_STREQ("h2", lua_tostring(L(), -2));
    EXPECT_EQ(LUA_TNUMBER, lua_type(L(), -1));
    lua_settop(L(), 0);
}

TEST_F(LuaBootTest, RedirectVariants)
{
    struct Row {
        const char* name;
        const char* url;
        const char* prompt;
        bool stop;
        bool dialog;
        int mainRuns;
        int press;        // button to press, or -1
        bool opened;
        bool ended;
    };
    // A dialog appears only when both url and prompt are non-empty. stop alone decides whether the
    // main script runs and the director ends, whichever button is pressed. OK opens the address
    // only when it is a web address.
    const Row rows[] = {
        {"no url", "", "p", true, false, 1, -1, false, false},
        {"no prompt", "http://u", "", true, false, 1, -1, false, false},
        {"stop, ok", "http://u", "p", true, true, 0, 0, true, true},
        {"stop, cancel", "http://u", "p", true, true, 0, 1, false, true},
        {"go on, ok", "http://u", "p", false, true, 1, 0, true, false},
        {"go on, cancel", "http://u", "p", false, true, 1, 1, false, false},
        // What the server names is opened only when it is a web address.
        {"stop, ok, a local file", "file:///etc/passwd", "p", true, true, 0, 0, false, true},
        {"go on, ok, an option", "--help", "p", false, true, 1, 0, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // TearDown then SetUp gives each row a fresh package, engine and recording opener.
        TearDown();
        SetUp();
        PatchCheckResults results;
        results.redirectUrl = r.url;
        results.redirectPrompt = r.prompt;
        results.redirectStopGame = r.stop;
        patch_check_set_results(results);
        lua_boot();
        // mainRuns 0 means MAIN_RAN was never set, which globalInt reads as -1.
        EXPECT_EQ(r.mainRuns == 0 ? -1 : r.mainRuns, globalInt("MAIN_RAN"));
        auto waiting = platform::AlertViews::waiting();
        ASSERT_EQ(r.dialog ? 1u : 0u, waiting.size());
        if (!r.dialog) {
            continue;
        }
        EXPECT_EQ("p", waiting[0].message);
        EXPECT_EQ("提示", waiting[0].title);
        EXPECT_EQ("確定", waiting[0].okText);
        EXPECT_EQ("取消", waiting[0].cancelText);
        platform::AlertViews::pressNewest(r.press);
        EXPECT_TRUE(urls->opened.empty()) << "the answer comes later, through the scheduler's queue";
        // Pressing only queues the answer. This frame runs it and, for the rows that expect it,
        // opens one URL.
        step();
        EXPECT_EQ(r.opened ? 1u : 0u, urls->opened.size());
        step(); // an ended director is purged in the next frame
        EXPECT_EQ(r.ended, director()->getRunningScene() == nullptr);
    }
}

TEST_F(LuaBootTest, EachBootHasAFreshState)
{
    lua_boot();
    // KEPT, set in the first state, must be gone after the second boot. MAIN_RAN is 1 rather than
    // 2 because the counter starts over too.
    luaL_dostring(L(), "KEPT = 1");
    lua_boot();
    EXPECT_EQ("nil", globalType("KEPT"));
    EXPECT_EQ(1, globalInt("MAIN_RAN"));
}

TEST_F(LuaBootTest, AggregatorEventsReachTheScriptsAndLogoutRestarts)
{
    lua_boot();
    ASSERT_EQ(LUA_OK, luaL_dostring(L(), "SEEN = {} EventManager = {dispatch = function(name, value, a, b) "
                                         "SEEN[#SEEN + 1] = name .. ':' .. value .. ':' .. tostring(a) .. ':' .. tostring(b) end}"));
    // Default hooks, so the listener's result takes the real route to the scripts and to the
    // restart.
    thirdparty_set_hooks(ThirdpartyHooks()); // the real ones
    g_plugHubListener.loggedIn = true;
    g_plugHubListener.switchingAccount = false;
    // Sent while logged in and not switching accounts, this result clears loggedIn. It must reach
    // the scripts once as name, 7, "bye" and nil.
    g_plugHubListener.onActionResult(nullptr, 7, "bye");
    EXPECT_FALSE(g_plugHubListener.loggedIn);
    step(); // the restart happens instead of drawing
    step(); // the restart restarted the animation: no elapsed time, skipped
    step(); // the posted events arrive in the scheduler's update; the new scene is entered
    ASSERT_EQ(LUA_OK, luaL_dostring(L(), "return #SEEN, SEEN[1]"));
    EXPECT_EQ(1, lua_tointeger(L(), -2));
    EXPECT_STREQ("EVENT_PLUGHUB_USER_RESULT:7:bye:nil", lua_tostring(L(), -1));
    lua_settop(L(), 0);
    Scene* running = director()->getRunningScene();
    ASSERT_NE(nullptr, running);
    ASSERT_FALSE(running->getChildren().empty());
    // The first child of the running scene is a new patch check layer, which shows the soft
    // restart ran.
    EXPECT_NE(nullptr, dynamic_cast<ArchivesCheckScene*>(running->getChildren().at(0)));
}

TEST_F(LuaBootTest, AggregatorStandInReadsItsConfigFromThePackage)
{
    std::ofstream(package + "plughub.json") << R"({"channelId": "500017", "customParam": "other"})";
    plughub::AgentManager::reset();
    thirdparty_init(nullptr);
    EXPECT_EQ("500017", thirdparty_get_channel_id());
    EXPECT_EQ("other", plughub::AgentManager::getInstance()->getCustomParam());
    plughub::AgentManager::reset();

    // A file nested deeper than any stack would take is read without recursion; a broken one
    // leaves the defaults and says so in the log.
    std::ofstream(package + "plughub.json") << R"({"channelId": "500020", "deep": )" << std::string(300000, '[')
                                            << std::string(300000, ']') << "}";
    // Balanced nesting 300000 deep still parses, so channelId 500020 is kept.
    thirdparty_init(nullptr);
    EXPECT_EQ("500020", thirdparty_get_channel_id());
    plughub::AgentManager::reset();
    std::ofstream(package + "plughub.json") << R"({"channelId": "500003", "deep": )" << std::string(300000, '[');
    std::vector<std::string> logged;
    {
        LogCapture log;
        thirdparty_init(nullptr);
        logged = log.lines();
    }
    // Unclosed brackets fail the read. The channel stays at "1000", and a log line starting
    // "plughub.json: " reports it.
    EXPECT_EQ("1000", thirdparty_get_channel_id());
    bool told = false;
    for (const std::string& line : logged) told = told || line.find("plughub.json: ") == 0;
    EXPECT_TRUE(told);
    plughub::AgentManager::reset();
}

// The scene, the patch thread and the boot together: after a soft restart the client checks again
// and boots a fresh Lua state.
TEST_F(LuaBootTest, SoftRestartChecksAndBootsAgainWithAFreshState)
{
    LoopbackHttpServer server;
    // A reply with one server and an empty patch list lets the check finish without any download.
    server.set("/v.php", 200, R"({"server_list":[{"name":"a","host":"h"}],"patch_list":[]})");
    std::ofstream(writable + "UserDefault.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>"
                                                << "<patch_server>" << server.url("/v.php") << "</patch_server>"
                                                << "</userDefaultRoot>\n";
    // Drops the cached UserDefault so the file just written, naming the loopback patch server, is
    // read.
    UserDefault::destroyInstance();
    PlugHubListener::g_isReady = true;
    ArchivesCheckScene::resetProcessState();
    ArchivesCheckScene::setBootFunction(nullptr);
    director()->replaceScene(ArchivesCheckScene::scene());
    auto stepUntilMainRan = [&] {
        // Steps up to 3000 frames with a 1 ms pause each, until a state that has run the main
        // script once and has no KEPT is installed. This gives the patch thread time to fetch the
        // reply.
        for (int i = 0; i < 3000 && (globalInt("MAIN_RAN") != 1 || globalType("KEPT") != "nil"); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    // Before the first boot there may be no engine yet: MAIN_RAN reads -1 from a fresh state.
    stepUntilMainRan();
    ASSERT_EQ(1, globalInt("MAIN_RAN"));
    EXPECT_EQ("table", globalType("server_list"));
    luaL_dostring(L(), "KEPT = 1");

    // The old state keeps KEPT for one frame after the reset. The second check then boots a fresh
    // state, and the server must have seen exactly two version requests.
    director()->resetWithScene(ArchivesCheckScene::scene());
    step();
    EXPECT_EQ(1, globalInt("KEPT")) << "the old state lives until the next boot";
    stepUntilMainRan();
    EXPECT_EQ(1, globalInt("MAIN_RAN"));
    EXPECT_EQ("nil", globalType("KEPT"));
    EXPECT_EQ(2u, server.requestCount("/v.php"));
    PlugHubListener::g_isReady = false;
}
