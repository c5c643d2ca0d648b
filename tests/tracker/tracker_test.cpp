// The event tracker's flows with a settable clock, in-memory user defaults and a poster that keeps
// what it is given: start and identities, players, levels, missions and the other reports, and
// play sessions from the application's notifications.
#include <gtest/gtest.h>

#include "AppNotifications.h"
#include "LoopbackHttpServer.h"
#include "network/CurlSupport.h"
#include "tracker/Brelvane.h"
#include "tracker/BrelvaneGameTracker.h"
#include "tracker_fixture.h"

using platform::AppNotification;
using platform::AppNotifications;

namespace {

const char* const kNoUser = "BrelvaneGameTracker: Please call onStart && setUser first.";

// Every attempt ends without a response (a service that cannot be reached).
class UnreachablePoster : public RecordPoster {
public:
    long post(const std::string&, const std::string&, const std::atomic<bool>&) override
    {
        ++attempts;
        return 0;
    }
    std::atomic<int> attempts{0};
};

// Answers nothing until the transfer is ended (a service that does not answer).
class SilentPoster : public RecordPoster {
public:
    long post(const std::string&, const std::string&, const std::atomic<bool>& abort) override
    {
        ++started;
        while (!abort.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return 0;
    }
    std::atomic<int> started{0};
};

class TrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BrelvaneGameTracker::reset();
        configure(poster);
    }
    void TearDown() override { BrelvaneGameTracker::reset(); }

    void configure(std::shared_ptr<RecordPoster> p, const std::string& baseUrl = "http://collect.test/")
    {
        TrackerEnvironment env;
        env.now = [this] { return clock.now(); };
        env.log = log.sink();
        env.defaults = defaults;
        env.poster = p;
        env.baseUrl = baseUrl;
        env.deviceFacts = [] {
            platform::DeviceFacts f;
            f.screenWidth = 375;
            f.screenHeight = 667;
            f.screenScale = 2.0f;
            f.hardwareModel = "iPhone7,2";
            f.systemVersion = "8.1";
            f.advertisingId = "AD-ID";
            return f;
        };
        BrelvaneGameTracker::setEnvironment(env);
    }

    void start(const std::string& channel = "500003")
    {
        BrelvaneGameTracker::onStart("app", channel, false);
        settle();
    }
    void startWithUser(const std::string& user = "u1")
    {
        start();
        BrelvaneGameTracker::setUser(user, 1, 2, 0);
        settle();
        poster->clear();
    }
    void settle() { ASSERT_TRUE(BrelvaneGameTracker::waitUntilIdle(10)); }

    // Records of one transport: the device's index and module are shared, so the category shows
    // in the identity; the tests tell them apart by identity.
    std::vector<Posted> eventsOf(const std::string& name, const std::string& identify)
    {
        std::vector<Posted> out;
        for (const Posted& p : poster->events(name)) {
            if (p.field("identify") == identify) out.push_back(p);
        }
        return out;
    }
    std::vector<Posted> recordsOf(const std::string& identify)
    {
        std::vector<Posted> out;
        for (const Posted& p : poster->posted()) {
            if (p.field("identify") == identify) out.push_back(p);
        }
        return out;
    }
    std::string deviceId() { return BrelvaneGameTracker::deviceTracker()->getIdentify(); }

    FakeClock clock;
    LogCapture log;
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    std::shared_ptr<RecordingPoster> poster = std::make_shared<RecordingPoster>();
};

} // namespace

TEST_F(TrackerTest, StartIdentifiesTheDeviceWithItsFacts)
{
    start();
    auto posted = poster->posted();
    ASSERT_EQ(1u, posted.size());
    const Posted& p = posted[0];
    EXPECT_EQ("http://collect.test/identify", p.url);
    EXPECT_EQ("game_analysis-app", p.field("index"));
    EXPECT_EQ("GameAnalysis", p.field("module"));
    EXPECT_EQ(36u, p.field("identify").size());
    const std::pair<const char*, const char*> expected[] = {
        {"identifyType", "mobile"}, {"device", "iOS"},           {"channel", "500003"},
        {"width", "750"},           {"height", "1334"},          {"device_name", "iPhone 6"},
        {"system_version", "iOS 8.1"}, {"provider", "unknown"}, {"network", "unknown"},
        {"device_id", "AD-ID"},
    };
    for (const auto& e : expected) EXPECT_EQ(e.second, p.property(e.first)) << e.first;
    EXPECT_EQ(10u, p.propertyCount());
    EXPECT_EQ(p.field("identify"), defaults->snapshot()["__brelvane__game_analysis-app__game_mobile__"]);
}

TEST_F(TrackerTest, ASecondRunReusesTheSavedDeviceIdentityWithoutSending)
{
    start("");
    const std::string first = deviceId();
    EXPECT_EQ("<none>", poster->posted()[0].property("channel")) << "an empty channel is not reported";
    BrelvaneGameTracker::reset();
    poster->clear();
    configure(poster);
    start();
    EXPECT_EQ(first, deviceId());
    EXPECT_TRUE(poster->posted().empty());
    // A second start in the same run changes nothing.
    BrelvaneGameTracker::onStart("other", "1", true);
    settle();
    EXPECT_TRUE(poster->posted().empty());
}

TEST_F(TrackerTest, CallsBeforeTheirPrerequisitesAreLoggedAndSendNothing)
{
    BrelvaneGameTracker::onStart("", "1", false);
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: appid is empty, BrelvaneGameTracker will not work."));
    BrelvaneGameTracker::setUser("u", 1, 1, 1);
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: Please call onStart first."));
    start();
    poster->clear();
    BrelvaneGameTracker::setLevel(3);
    BrelvaneGameTracker::setServer("s");
    BrelvaneGameTracker::onEvent("e", Properties());
    BrelvaneGameTracker::onReward(5, "r");
    BrelvaneGameTracker::onMissionStart("m");
    BrelvaneGameTracker::onMissionFinish("m");
    BrelvaneGameTracker::onMissionFail("m", "r");
    BrelvaneGameTracker::onItemUse("i", 1);
    EXPECT_EQ(8u, log.count(kNoUser));
    BrelvaneGameTracker::setUser("", 1, 1, 1);
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: userId is empty."));
    BrelvaneGameTracker::setUser("u", 1, 1, -1); // a negative age is ignored silently
    settle();
    EXPECT_TRUE(poster->posted().empty());
    EXPECT_EQ(nullptr, BrelvaneGameTracker::userTracker());
}

TEST_F(TrackerTest, SettingAUserIdentifiesItLogsInAndCountsDistinctUsers)
{
    start();
    const std::string device = deviceId();
    poster->clear();
    BrelvaneGameTracker::setUser("u1", 0, 1, 20);
    settle();

    // The two transports send side by side: their records are told apart by identity.
    auto user = recordsOf("u1");
    ASSERT_EQ(2u, user.size());
    // The user tracker's identity is the user id; the record's other values are its properties.
    EXPECT_EQ("http://collect.test/identify", user[0].url);
    const std::pair<const char*, const char*> identified[] = {
        {"user_id", "<none>"},  {"user_type", "0"},        {"user_sex", "1"},    {"user_age", "20"},
        {"identifyType", "user"}, {"device", "iOS"},       {"channel", "500003"}, {"width", "750"},
        {"device_name", "iPhone 6"}, {"provider", "unknown"}, {"device_id", "AD-ID"},
    };
    for (const auto& e : identified) EXPECT_EQ(e.second, user[0].property(e.first)) << e.first;
    EXPECT_EQ("login", user[1].field("name"));
    EXPECT_EQ("750", user[1].property("width"));
    EXPECT_EQ("iOS 8.1", user[1].property("system_version"));
    EXPECT_EQ("AD-ID", user[1].property("device_id"));

    auto dev = recordsOf(device);
    ASSERT_EQ(2u, dev.size());
    EXPECT_EQ("login", dev[0].field("name"));
    EXPECT_EQ("u1", dev[0].property("user_id"));
    EXPECT_EQ("http://collect.test/identify", dev[1].url);
    EXPECT_EQ("1", dev[1].property("user_count"));
    EXPECT_EQ("{\"u1\":\"1\"}", defaults->snapshot()["__BrelvaneGameTracker__LoggedUsers__"]);

    // The same user again: logins only.
    poster->clear();
    BrelvaneGameTracker::setUser("u1", 0, 1, 20);
    settle();
    ASSERT_EQ(1u, recordsOf("u1").size());
    EXPECT_EQ("login", recordsOf("u1")[0].field("name"));
    ASSERT_EQ(1u, recordsOf(device).size());
    EXPECT_EQ("login", recordsOf(device)[0].field("name"));

    // Another user re-identifies the user tracker and is counted too.
    poster->clear();
    BrelvaneGameTracker::setUser("u2", 1, 0, 30);
    settle();
    EXPECT_EQ("u2", BrelvaneGameTracker::userTracker()->getIdentify());
    EXPECT_EQ("2", recordsOf(device).back().property("user_count"));
}

TEST_F(TrackerTest, TheHundredAndFirstUserIsNotCounted)
{
    std::string users = "{";
    for (int i = 0; i < 100; ++i) users += (i ? "," : "") + std::string("\"old") + std::to_string(i) + "\":\"1\"";
    defaults->values["__BrelvaneGameTracker__LoggedUsers__"] = users + "}";
    start();
    poster->clear();
    BrelvaneGameTracker::setUser("new", 1, 1, 1);
    settle();
    for (const Posted& p : poster->posted()) EXPECT_EQ("<none>", p.property("user_count"));
    EXPECT_EQ(3u, poster->posted().size());

    // A stored value that is not a dictionary counts as none.
    BrelvaneGameTracker::reset();
    defaults->values["__BrelvaneGameTracker__LoggedUsers__"] = "[1,2]";
    configure(poster);
    start();
    poster->clear();
    BrelvaneGameTracker::setUser("new", 1, 1, 1);
    settle();
    EXPECT_EQ("1", recordsOf(deviceId()).back().property("user_count"));
}

TEST_F(TrackerTest, OnlyALevelOneAboveTheLastCarriesItsCostTime)
{
    startWithUser();
    struct Step {
        int level;
        double after;
        const char* costTime;
    };
    const Step steps[] = {
        {1, 0, "<none>"},  // the first level never starts the clock
        {2, 10, "<none>"}, // the clock starts here
        {3, 25, "25"},     // seconds since the second report
        {3, 5, "<none>"},  // the same level again
        {5, 7, "<none>"},  // a jump
        {6, 4, "4"},
        {-1, 1, nullptr},  // ignored
    };
    size_t sent = 0;
    for (const Step& step : steps) {
        clock.advance(step.after);
        BrelvaneGameTracker::setLevel(step.level);
        settle();
        auto levels = poster->events("level");
        if (!step.costTime) {
            EXPECT_EQ(sent, levels.size());
            continue;
        }
        ASSERT_EQ(++sent, levels.size());
        EXPECT_EQ(std::to_string(step.level), levels.back().property("level"));
        EXPECT_EQ(step.costTime, levels.back().property("cost_time")) << "level " << step.level;
    }
}

TEST_F(TrackerTest, MissionsAreTimedAndBounded)
{
    startWithUser();
    BrelvaneGameTracker::onMissionStart("m1");
    clock.advance(42.7);
    BrelvaneGameTracker::onMissionFinish("m1");
    BrelvaneGameTracker::onMissionFinish("m1"); // no longer in progress
    BrelvaneGameTracker::onMissionFinish("unknown");
    BrelvaneGameTracker::onMissionStart("m2");
    clock.advance(3);
    BrelvaneGameTracker::onMissionFail("m2", "");
    settle();
    auto finished = poster->events("mission_finish");
    ASSERT_EQ(1u, finished.size());
    EXPECT_EQ("m1", finished[0].property("mission_id"));
    EXPECT_EQ("42", finished[0].property("cost"));
    auto failed = poster->events("mission_fail");
    ASSERT_EQ(1u, failed.size());
    EXPECT_EQ("undefined", failed[0].property("reason"));
    EXPECT_EQ("3", failed[0].property("cost"));

    for (int i = 0; i < 100; ++i) BrelvaneGameTracker::onMissionStart("open" + std::to_string(i));
    BrelvaneGameTracker::onMissionStart("one too many");
    BrelvaneGameTracker::onMissionFinish("one too many");
    BrelvaneGameTracker::onMissionFail("open7", "lost");
    settle();
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: Too many missions are not finished."));
    EXPECT_EQ(1u, poster->events("mission_finish").size());
    ASSERT_EQ(2u, poster->events("mission_fail").size());
    EXPECT_EQ("lost", poster->events("mission_fail")[1].property("reason"));
}

TEST_F(TrackerTest, ServerCustomEventRewardAndItemUseRecords)
{
    startWithUser();
    BrelvaneGameTracker::setServer("s9");
    BrelvaneGameTracker::onEvent("open_shop", Properties{{"tab", std::string("gems")}});
    BrelvaneGameTracker::onReward(50, "");
    BrelvaneGameTracker::onReward(0, "ignored");
    BrelvaneGameTracker::onItemUse("potion", 2);
    BrelvaneGameTracker::onItemUse("potion", 0);
    BrelvaneGameTracker::setServer("");
    BrelvaneGameTracker::onEvent("", Properties());
    settle();
    ASSERT_EQ(4u, poster->posted().size());
    EXPECT_EQ("s9", poster->events("server")[0].property("server"));
    auto custom = poster->events("custom_event")[0];
    EXPECT_EQ("open_shop", custom.property("event_name"));
    EXPECT_EQ("gems", custom.property("tab"));
    auto reward = poster->events("reward")[0];
    EXPECT_EQ("50", reward.property("virtual_currency_amount"));
    EXPECT_EQ("undefined", reward.property("reason"));
    auto item = poster->events("item_use")[0];
    EXPECT_EQ("potion", item.property("item"));
    EXPECT_EQ("2", item.property("count"));
}

TEST_F(TrackerTest, ALongAbsenceClosesTheSessionAndAShortOneKeepsIt)
{
    startWithUser();
    const std::string device = deviceId();
    clock.advance(100);
    AppNotifications::post(AppNotification::DidEnterBackground);
    clock.advance(20);
    AppNotifications::post(AppNotification::DidBecomeActive);
    settle();
    EXPECT_TRUE(poster->events("play_game").empty());
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: Enter background."));

    clock.advance(50);
    AppNotifications::post(AppNotification::DidEnterBackground);
    clock.advance(31);
    AppNotifications::post(AppNotification::DidBecomeActive);
    settle();
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: Start with a new session."));
    auto played = poster->events("play_game");
    ASSERT_EQ(2u, played.size());
    EXPECT_EQ(1u, eventsOf("play_game", "u1").size());
    EXPECT_EQ(1u, eventsOf("play_game", device).size());
    EXPECT_EQ("170", played[0].property("play_time")); // from the start to entering the background

    // Becoming active without having left does nothing.
    AppNotifications::post(AppNotification::DidBecomeActive);
    settle();
    EXPECT_EQ(2u, poster->events("play_game").size());

    // The new session started when the application came back.
    clock.advance(10);
    AppNotifications::post(AppNotification::DidEnterBackground);
    clock.advance(40);
    AppNotifications::post(AppNotification::DidBecomeActive);
    settle();
    EXPECT_EQ("10", poster->events("play_game").back().property("play_time"));
}

TEST_F(TrackerTest, ExitReportsPlayTimeUpToTheBackgroundAndWaitsForTheSends)
{
    startWithUser();
    clock.advance(60);
    AppNotifications::post(AppNotification::DidEnterBackground);
    clock.advance(600); // closed long after it left the screen
    AppNotifications::post(AppNotification::WillTerminate);
    auto played = poster->events("play_game");
    ASSERT_EQ(2u, played.size());
    EXPECT_EQ("60", played[0].property("play_time"));
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: All data sended before terminated."));
    EXPECT_FALSE(log.contains("dropped"));

    // Notifications after the end reach nobody.
    AppNotifications::post(AppNotification::DidEnterBackground);
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: Enter background."));
}

TEST_F(TrackerTest, ExitGivesUpOnAServiceThatDoesNotAnswer)
{
    BrelvaneGameTracker::reset();
    auto silent = std::make_shared<SilentPoster>();
    configure(silent);
    // Nothing is ever answered, so nothing settles: each transport's first send (the device's and
    // the user's identify) holds its queue.
    BrelvaneGameTracker::onStart("app", "1", false);
    BrelvaneGameTracker::setUser("u1", 1, 1, 1);
    for (int i = 0; i < 1000 && silent->started.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(2, silent->started.load());
    clock.advance(30);
    AppNotifications::post(AppNotification::WillTerminate);
    // Four waits of half a second, then what is left is dropped with one counted line.
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: Some data didn't send."));
    EXPECT_EQ(0u, log.count("BrelvaneGameTracker: All data sended before terminated."));
    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::string::npos, lines.back().find("records were not sent and are dropped at exit")) << lines.back();
    EXPECT_EQ(0u, BrelvaneGameTracker::deviceTracker()->getOperationCount());
}

TEST_F(TrackerTest, DeviceNamesMapKnownModels)
{
    const std::pair<const char*, const char*> cases[] = {
        {"iPhone3,3", "iPhone 4"},  {"iPhone5,4", "iPhone 5c"},     {"iPhone7,1", "iPhone 6 Plus"},
        {"iPod5,1", "iPod Touch 5G"}, {"iPad2,6", "iPad Mini 1G"}, {"iPad4,6", "iPad Mini 2G"},
        {"x86_64", "iPhone Simulator"}, {"Standard PC", "Standard PC"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, BrelvaneGameTracker::getDeviceName(c.first)) << c.first;
}

TEST_F(TrackerTest, LifeCycleEventsAndQueuedReportsRunSideBySide)
{
    // The session events go out from the main thread while the queue's operations use the same
    // transports (run under ThreadSanitizer, this shows any unguarded state). At most 400 user
    // records are queued at once, below the transport's limit of 500.
    startWithUser("u1");
    for (int i = 0; i < 100; ++i) {
        BrelvaneGameTracker::setLevel(i);
        BrelvaneGameTracker::setUser(i % 2 ? "u1" : "u2", 1, 1, 1);
        AppNotifications::post(AppNotification::DidEnterBackground);
        clock.advance(31);
        AppNotifications::post(AppNotification::DidBecomeActive);
    }
    settle();
    EXPECT_EQ(100u, poster->events("level").size());
    EXPECT_EQ(200u, poster->events("play_game").size());
    EXPECT_TRUE(poster->events("queueFullError").empty());
}

TEST_F(TrackerTest, QuittingWithAStalledServiceTakesAtMostTwoSeconds)
{
    BrelvaneGameTracker::reset();
    zw_curl_global_init();
    // The collection service reads every record and never answers.
    LoopbackHttpServer service;
    LoopbackHttpServer::Response silent;
    silent.noResponse = true;
    silent.stall = true;
    service.set("/collect/identify", silent);
    service.set("/collect/event", silent);
    configure(std::make_shared<CurlRecordPoster>(), service.url("/collect/"));
    BrelvaneGameTracker::onStart("app", "1", false);
    BrelvaneGameTracker::setUser("u1", 1, 1, 1);
    // Both transports' first sends are running, held by the service.
    ASSERT_TRUE(service.waitForRequests(2, 10));
    clock.advance(30);
    const auto started = std::chrono::steady_clock::now();
    AppNotifications::post(AppNotification::WillTerminate);
    const auto took = std::chrono::steady_clock::now() - started;
    // Two seconds, with a little room for a loaded machine's thread switches; both running
    // transfers ended in them (waiting one after the other for each to notice took 3.5 s).
    EXPECT_LT(took, std::chrono::milliseconds(2200));
    EXPECT_GT(took, std::chrono::milliseconds(1500)) << "the sends were given their time";
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: Some data didn't send."));
}

TEST_F(TrackerTest, RecordsGivenUpAfterTheirAttemptsAreCountedAndTheExitSaysSo)
{
    BrelvaneGameTracker::reset();
    auto unreachable = std::make_shared<UnreachablePoster>();
    configure(unreachable);
    BrelvaneGameTracker::onStart("app", "1", false);
    BrelvaneGameTracker::setUser("u1", 1, 1, 1);
    settle();
    ASSERT_TRUE(BrelvaneGameTracker::deviceTracker()->waitUntilSent(10));
    ASSERT_TRUE(BrelvaneGameTracker::userTracker()->waitUntilSent(10));
    const size_t failed = BrelvaneGameTracker::deviceTracker()->failedCount() + BrelvaneGameTracker::userTracker()->failedCount();
    // Every record was tried three times, and each is counted once as given up.
    EXPECT_GT(failed, 0u);
    EXPECT_EQ(int(failed) * 3, unreachable->attempts.load());
    size_t logged = 0;
    for (const std::string& line : log.lines()) logged += line.find("brelvane: A record got no response in 3 attempts") == 0;
    EXPECT_EQ(failed, logged);

    clock.advance(30);
    AppNotifications::post(AppNotification::WillTerminate);
    // The queues are empty, yet not everything was sent.
    EXPECT_EQ(0u, log.count("BrelvaneGameTracker: All data sended before terminated."));
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: Some data didn't send."));
    EXPECT_EQ(1u, log.count("BrelvaneGameTracker: " + std::to_string(failed + 2) + " records got no response and were dropped."));
}
