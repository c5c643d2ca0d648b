// The usage reports (`PlayLog`, `BXGame`) and the SDK aggregator's functions (`plughub`, `ios`,
// `startThirdPartyLogin`, `doOpenUserCenter`) through a real Lua state, against the aggregator
// stand-in, a recording notification service and keychain, and the event tracker with a poster
// that keeps what it is given.
#include <gtest/gtest.h>

#include <regex>

#include "Keychain.h"
#include "LocalNotifier.h"
#include "startup/LuaModules.h"
#include "PlugHub.h"
#include "device_services/ThirdpartySdk.h"
#include "tracker/Brelvane.h"
#include "tracker/BrelvaneGameTracker.h"
#include "tracker_fixture.h"

#include <lua.hpp>

namespace {

// The index that the start record must carry for this configuration.
const char* const kTrackerIndex = "game_analysis-kemo-tqazrvyplhudsfgx";

// Each test gets the tracker over a fake clock, a log capture, in-memory defaults and a recording
// poster, plus recording notification and keychain services and a Lua state with both script
// modules registered.
class ScriptApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes before `setEnvironment`, so no tracker state from a previous test survives
        // into this one.
        BrelvaneGameTracker::reset();
        TrackerEnvironment env;
        env.now = [this] { return clock.now(); };
        env.log = log.sink();
        env.defaults = std::make_shared<MemoryDefaults>();
        env.poster = poster;
        env.baseUrl = "http://collect.test/";
        env.deviceFacts = [] { return platform::DeviceFacts(); };
        BrelvaneGameTracker::setEnvironment(env);

        // The raw pointers stay usable for inspection while the platform owns the objects through
        // the `unique_ptr`s. They dangle once `TearDown` replaces the services with `nullptr`.
        notifications = new RecordingNotificationService();
        platform_set_notifications(std::unique_ptr<NotificationService>(notifications));
        keychain = new RecordingKeychain();
        platform_set_keychain(std::unique_ptr<Keychain>(keychain));

        // This configuration enables analytics and push and lists the user and analytics functions
        // the plug-in supports. The cases below treat any other name as unsupported.
        plughub::Config config;
        config.channelId = "500003";
        config.customParam = "appstore";
        config.hasAnalytics = true;
        config.hasPush = true;
        config.userFunctions = {"fn", "enterPlatform"};
        config.analyticsFunctions = {"track"};
        start(config);
    }

    void TearDown() override
    {
        if (L) lua_close(L);
        BrelvaneGameTracker::reset();
        plughub::AgentManager::reset();
        platform_set_notifications(nullptr);
        platform_set_keychain(nullptr);
    }

    // A new Lua state with both modules, over an aggregator with this configuration.
    void start(const plughub::Config& config)
    {
        // `start` may run again inside a test. It replaces both the Lua state and the aggregator's
        // configuration.
        if (L) lua_close(L);
        plughub::AgentManager::reset();
        plughub::AgentManager* m = plughub::AgentManager::getInstance();
        // The poster drops every task it is given.
        m->setPoster([](std::function<void()>) {}); // the listener's reactions are not under test
        m->configure(config);
        // `calls` are cleared after `thirdparty_init`, so anything recorded during initialisation
        // does not count in the tests' call lists.
        thirdparty_init(nullptr);
        m->clearCalls();
        L = luaL_newstate();
        luaL_openlibs(L);
        playlog_register_script(L);
        thirdparty_sdk_register(L);
    }

    // Runs a chunk; answers its error message, or "" when it succeeded.
    std::string run(const std::string& code)
    {
        // A syntax error and a runtime error both leave one message on the stack. It is popped so
        // the stack stays balanced across runs.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            // A non-string error value shows as "?".
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            return error;
        }
        return std::string();
    }
    // The chunk's results as tostring() texts joined by ",".
    std::string eval(const std::string& code)
    {
        // The chunk's text appears twice, so it is evaluated twice. `select('#', ...)` counts
        // every result, including trailing nils that the table constructor alone would lose. A
        // call that returns no value therefore yields n = 0 and the text "". The expressions used
        // are ones that give the same result when repeated.
        const std::string wrapped = "local r = {n = select('#', " + code + "), " + code +
                                    "} local out = {} for i = 1, r.n do out[i] = tostring(r[i]) end "
                                    "return table.concat(out, ',')";
        if (luaL_loadstring(L, wrapped.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            std::string error = std::string("error: ") + lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        std::string out = lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }
    std::vector<std::string> calls() { return plughub::AgentManager::getInstance()->calls(); }
    // Fails the test if the tracker's queued work does not finish within the wait.
    void settle() { ASSERT_TRUE(BrelvaneGameTracker::waitUntilIdle(10)); }

    lua_State* L = nullptr;
    FakeClock clock;
    LogCapture log;
    std::shared_ptr<RecordingPoster> poster = std::make_shared<RecordingPoster>();
    RecordingNotificationService* notifications = nullptr;
    RecordingKeychain* keychain = nullptr;
};

} // namespace

TEST_F(ScriptApiTest, PlayLogStartsTheTrackerAndReportsAccountLevelAndServer)
{
    // Before any script runs, configuring the aggregator has already started the tracker, which
    // posts exactly one record with the index and the configured channel.
    settle();
    auto posted = poster->posted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(kTrackerIndex, posted[0].field("index"));
    EXPECT_EQ("500003", posted[0].property("channel"));

    poster->clear();
    // A number is accepted where a string is expected, because Lua converts it.
    ASSERT_EQ("", run("PlayLog.setAccount(12345)"));
    settle();
    auto identify = poster->withIdentify("12345");
    ASSERT_FALSE(identify.empty());
    EXPECT_EQ("http://collect.test/identify", identify[0].url);
    EXPECT_EQ("12345", identify[0].field("identify"));
    EXPECT_EQ("1", identify[0].property("user_type"));
    EXPECT_EQ("2", identify[0].property("user_sex")); // 3 is outside 0..2
    EXPECT_EQ("0", identify[0].property("user_age"));

    // The negative level is dropped, so only level 7 produces a record.
    ASSERT_EQ("", run("PlayLog.setLevel(-1) PlayLog.setLevel(7) PlayLog.setGameServer('s1')"));
    // Arguments of the wrong kind to these setters raise no error.
    ASSERT_EQ("", run("PlayLog.setAccountType(1) PlayLog.setAccountName('x') PlayLog.setGender({}) PlayLog.setAge()"));
    // The counts and the identity checked below show that neither call adds a level record nor
    // replaces the account.
    ASSERT_EQ("", run("BXGame.setAccount('other') BXGame.setLevel(1, 2, 3)"));
    settle();
    ASSERT_EQ(1u, poster->events("level").size());
    EXPECT_EQ("7", poster->events("level")[0].property("level"));
    ASSERT_EQ(1u, poster->events("server").size());
    EXPECT_EQ("s1", poster->events("server")[0].property("server"));
    EXPECT_EQ("12345", BrelvaneGameTracker::userTracker()->getIdentify());
}

TEST_F(ScriptApiTest, PlayLogChecksItsRequiredArguments)
{
    const std::pair<const char*, const char*> cases[] = {
        {"PlayLog.setAccount()", "bad argument #1 to 'setAccount' (string expected, got no value)"},
        {"PlayLog.setAccount({})", "bad argument #1 to 'setAccount' (string expected, got table)"},
        {"PlayLog.setAccountName(nil)", "bad argument #1 to 'setAccountName' (string expected, got nil)"},
        {"PlayLog.setLevel('high')", "bad argument #1 to 'setLevel' (number expected, got string)"},
        {"PlayLog.setGameServer()", "bad argument #1 to 'setGameServer' (string expected, got no value)"},
    };
    // Checked with `find` rather than equality, because Lua puts the chunk's location in front of
    // the message.
    for (const auto& c : cases) EXPECT_NE(std::string::npos, run(c.first).find(c.second)) << c.first;
}

TEST_F(ScriptApiTest, RegistrationFollowsTheChannel)
{
    // `SDKPlatform_CHANNEL_ID` reads 1000 whatever the configured channel is.
    EXPECT_EQ("function,function,1000,500003,appstore,function,function",
              eval("type(startThirdPartyLogin), type(doOpenUserCenter), SDKPlatform_CHANNEL_ID, plughub.channelId, "
                   "plughub.params, type(ios.getGuestID), type(plughub.push.delAlias)"));
    EXPECT_EQ("function,function,function,function,function,function,function,function,function,function,function",
              eval("type(plughub.analytics.call), type(plughub.analytics.logEvent), type(plughub.user.call), "
                   "type(plughub.user.isFunctionSupported), type(plughub.user.isLogined), type(plughub.push.start), "
                   "type(plughub.push.close), type(plughub.push.setTags), type(plughub.push.delTags), "
                   "type(plughub.push.setAlias), type(plughub.push.delAlias)"));

    // Another channel: no user centre, no ios table; the values are copied at registration.
    plughub::Config other;
    other.channelId = "500017";
    other.customParam = "other";
    other.userFunctions = {"fn"};
    start(other);
    EXPECT_EQ("nil,nil,500017,other", eval("doOpenUserCenter, ios, plughub.channelId, plughub.params"));
    // Reconfiguring after registration leaves the Lua value unchanged, because it was copied when
    // the module was registered.
    plughub::Config changed = other;
    changed.channelId = "9";
    plughub::AgentManager::getInstance()->configure(changed);
    EXPECT_EQ("500017", eval("plughub.channelId"));
}

TEST_F(ScriptApiTest, UserFunctionsPassTheirArgumentAsTheRightParameterKind)
{
    // Integers pass as int and strings as text. 2.9 is truncated to 2, and 1e300 is clamped to
    // 2147483647. A boolean passes no parameter, and a flat table passes a map. A name that is
    // unknown, empty or missing produces no call.
    const std::pair<const char*, const char*> cases[] = {
        {"plughub.user.call('fn', 5)", "user.call fn int 5"},
        {"plughub.user.call('fn', '5')", "user.call fn text 5"},
        {"plughub.user.call('fn')", "user.call fn"},
        {"plughub.user.call('fn', true)", "user.call fn"},
        {"plughub.user.call('fn', {a = 1, b = 'x'})", "user.call fn map {a=1,b=x}"},
        {"plughub.user.call('fn', 2.9)", "user.call fn int 2"},
        {"plughub.user.call('fn', 1e300)", "user.call fn int 2147483647"},
        {"plughub.user.call('unknown', 1)", nullptr},
        {"plughub.user.call('', 1)", nullptr},
        {"plughub.user.call()", nullptr},
        {"doOpenUserCenter()", "user.call enterPlatform"},
        {"startThirdPartyLogin()", "user.login"},
    };
    for (const auto& c : cases) {
        plughub::AgentManager::getInstance()->clearCalls();
        ASSERT_EQ("", run(c.first)) << c.first;
        // A null expectation means no call reached the plug-in.
        EXPECT_EQ(c.second ? std::vector<std::string>{c.second} : std::vector<std::string>(), calls()) << c.first;
    }
    // A non-string function name and a table nested in the map argument both raise argument
    // errors.
    EXPECT_NE(std::string::npos, run("plughub.user.call({})").find("bad argument #1 to 'call'"));
    EXPECT_NE(std::string::npos, run("plughub.user.call('fn', {a = {}})").find("bad argument #2 to 'call'"));
}

TEST_F(ScriptApiTest, UserQueriesAnswerOnlyWhatThePlugInSupports)
{
    EXPECT_EQ("true", eval("plughub.user.isFunctionSupported('fn')"));
    // Unsupported or missing names give no value, not false, so `eval` shows an empty text.
    EXPECT_EQ("", eval("plughub.user.isFunctionSupported('')"));
    EXPECT_EQ("", eval("plughub.user.isFunctionSupported('nope')"));
    EXPECT_EQ("", eval("plughub.user.isFunctionSupported()"));
    EXPECT_EQ("false", eval("plughub.user.isLogined()"));
    // After the login call, the plug-in reports a logged-in user.
    run("startThirdPartyLogin()");
    EXPECT_EQ("true", eval("plughub.user.isLogined()"));

    // With `hasUser` false, login and user calls never reach the plug-in, and every user query
    // answers false or no value.
    plughub::Config noUser;
    noUser.hasUser = false;
    start(noUser);
    EXPECT_EQ("false", eval("plughub.user.isLogined()"));
    EXPECT_EQ("", eval("plughub.user.isFunctionSupported('fn')"));
    EXPECT_EQ("", run("startThirdPartyLogin() plughub.user.call('fn', 1)"));
    EXPECT_TRUE(calls().empty());
}

TEST_F(ScriptApiTest, AnalyticsCallsReachThePlugInAndEveryEventTheTracker)
{
    // A non-table parameter to `call` becomes an empty map. An empty property table logs the event
    // without properties. An unsupported function name or an empty event name produces no call.
    const std::pair<const char*, const char*> cases[] = {
        {"plughub.analytics.call('track', {k = 'v', n = 3})", "analytics.call track {k=v,n=3}"},
        {"plughub.analytics.call('track', 'not a table')", "analytics.call track {}"},
        {"plughub.analytics.call('other', {})", nullptr},
        {"plughub.analytics.logEvent('open')", "analytics.logEvent open"},
        {"plughub.analytics.logEvent('open', {})", "analytics.logEvent open"},
        {"plughub.analytics.logEvent('buy', {gems = 10})", "analytics.logEvent buy {gems=10}"},
        {"plughub.analytics.logEvent('')", nullptr},
    };
    for (const auto& c : cases) {
        plughub::AgentManager::getInstance()->clearCalls();
        ASSERT_EQ("", run(c.first)) << c.first;
        EXPECT_EQ(c.second ? std::vector<std::string>{c.second} : std::vector<std::string>(), calls()) << c.first;
    }
    // Property values must be texts or numbers. A boolean raises an argument error.
    EXPECT_NE(std::string::npos, run("plughub.analytics.logEvent('x', {a = true})").find("bad argument #2 to 'logEvent'"));

    // Without a player the tracker refuses the events; with one they reach it, also on a channel
    // without an analytics plug-in.
    EXPECT_TRUE(log.contains("Please call onStart && setUser first."));
    // A default configuration is the channel without an analytics plug-in. `calls` staying empty
    // at the end shows that no plug-in call was made.
    plughub::Config plain;
    start(plain);
    run("PlayLog.setAccount('p1')");
    ASSERT_EQ("", run("plughub.analytics.logEvent('buy', {gems = 10, item = 'sword'})"));
    settle();
    auto custom = poster->events("custom_event");
    ASSERT_EQ(1u, custom.size());
    EXPECT_EQ("buy", custom[0].property("event_name"));
    EXPECT_EQ("10", custom[0].property("gems"));
    EXPECT_EQ("sword", custom[0].property("item"));
    EXPECT_TRUE(calls().empty());
}

TEST_F(ScriptApiTest, PushFunctionsTakeTextsAndNumbersInOrder)
{
    // Nil arguments and those that are neither text nor number are skipped. Numbers appear as
    // their Lua text, for example 2.5. A call left with nothing to pass makes no call.
    const std::pair<const char*, const char*> cases[] = {
        {"plughub.push.setTags()", nullptr},
        {"plughub.push.setTags('a', nil, 'b')", "push.setTags a,b"},
        {"plughub.push.setTags(1, 'x', 2.5)", "push.setTags 1,x,2.5"},
        {"plughub.push.setTags(nil, {}, true)", nullptr},
        {"plughub.push.delTags('a')", "push.delTags a"},
        {"plughub.push.setAlias('me')", "push.setAlias me"},
        {"plughub.push.setAlias()", nullptr},
        {"plughub.push.delAlias(7)", "push.delAlias 7"},
    };
    for (const auto& c : cases) {
        plughub::AgentManager::getInstance()->clearCalls();
        ASSERT_EQ("", run(c.first)) << c.first;
        EXPECT_EQ(c.second ? std::vector<std::string>{c.second} : std::vector<std::string>(), calls()) << c.first;
    }
    ASSERT_EQ("", run("plughub.push.start() plughub.push.close()"));
    // `start` and `close` go to the notification service, not to the aggregator.
    EXPECT_EQ(std::vector<std::string>({"requestPermission", "unregisterRemoteNotifications"}), notifications->calls);

    // A default configuration has no push plug-in, so these calls are dropped.
    plughub::Config noPush;
    start(noPush);
    ASSERT_EQ("", run("plughub.push.setTags('a') plughub.push.setAlias('me')"));
    EXPECT_TRUE(calls().empty());
}

TEST_F(ScriptApiTest, TheGuestIdentifierComesFromTheKeychain)
{
    const std::string first = eval("ios.getGuestID()");
    // The script receives 32 hexadecimal digits.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{32}"))) << first;
    // A second call gives the same identifier, read back rather than generated again.
    EXPECT_EQ(first, eval("ios.getGuestID()"));
    ASSERT_EQ(1u, keychain->items().count("UUID"));
    // The keychain holds a single "UUID" entry of 36 characters.
    EXPECT_EQ(36u, keychain->items()["UUID"].size());
}
