// The tracker transport against a real loopback HTTP server: where records go and how their body
// is escaped, the attempts of one send, the bounded send queue and its overflow notice, the saved
// identity across runs, and quitting while the service does not answer.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "LoopbackHttpServer.h"
#include "base/CCUserDefault.h"
#include "network/CurlSupport.h"
#include "platform/CCFileUtils.h"
#include "temp_folder.h"
#include "tracker/Brelvane.h"
#include "tracker/RecordPoster.h"
#include "tracker_fixture.h"

namespace {

class TransportTest : public ::testing::Test {
protected:
    // zw_curl_global_init runs before every test, so it comes before any CurlRecordPoster is
    // built, whether in makeTransport or in a test body.
    void SetUp() override { zw_curl_global_init(); }

    // Sends give up on a silent service after `stallSeconds`.
    std::unique_ptr<Brelvane> makeTransport(const std::string& path = "/collect/",
                                            std::shared_ptr<TrackerDefaults> defaults = nullptr,
                                            long stallSeconds = 2)
    {
        // Records go to baseUrl plus the api name: "/collect/" with "event" gives the
        // "/collect/event" target checked in the first test.
        Brelvane::Services services;
        services.baseUrl = server.url(path);
        // The second argument carries the stall limit through to the poster.
        services.poster = std::make_shared<CurlRecordPoster>(2, stallSeconds);
        // A null argument gets a fresh in-memory store, so a saved identity lives only as long as
        // this transport unless the caller passes a store of its own.
        services.defaults = defaults ? defaults : std::make_shared<MemoryDefaults>();
        services.log = log.sink();
        std::unique_ptr<Brelvane> t(new Brelvane(services));
        // Records are refused until an account is set, as IdentityTest shows; false means no debug
        // suffix, so the index is sent as plain "acc".
        t->setAccount("acc", "mod", "cat", false);
        return t;
    }

    LoopbackHttpServer server;
    LogCapture log;
};

} // namespace

TEST_F(TransportTest, PostsTheEscapedRecordToTheBaseUrlAndApi)
{
    // Both apis answer 200, so identify and event each finish in a single attempt.
    server.set("/collect/identify", 200, "");
    server.set("/collect/event", 200, "");
    auto t = makeTransport();
    // The plus sign in this identity must come out as %2B in the body.
    t->identify("u+1");
    t->event("buy item", Properties{{"note", std::string("a+b c")}});
    // The test needs this to be true before it reads what the server received.
    ASSERT_TRUE(t->waitUntilSent(10));

    auto got = server.received();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("POST", got[0].method);
    EXPECT_EQ("/collect/identify", got[0].target);
    // The whole JSON record is escaped as one string: quotes and braces become %22, %7B and %7D,
    // while ':' and ',' stay as they are.
    EXPECT_EQ("%7B%22identify%22:%22u%2B1%22,%22index%22:%22acc%22,%22module%22:%22mod%22%7D", got[0].body);
    EXPECT_EQ("/collect/event", got[1].target);
    // The event record puts name and properties between index and module; the space in "buy item"
    // becomes %20.
    EXPECT_EQ("%7B%22identify%22:%22u%2B1%22,%22index%22:%22acc%22,%22name%22:%22buy%20item%22,"
              "%22properties%22:%7B%22note%22:%22a%2Bb%20c%22%7D,%22module%22:%22mod%22%7D",
              got[1].body);
}

TEST_F(TransportTest, EscapesEveryByteOutsideTheUrlCharacters)
{
    // Letters, digits and the URL's own marks stay; quotes, braces, spaces, percent signs,
    // control and non-ASCII bytes are escaped; plus signs become %2B.
    EXPECT_EQ("azAZ09-._~!*'();:@&=$,/?", tracker_escape_body("azAZ09-._~!*'();:@&=$,/?"));
    // Every byte outside the kept set is escaped on its own, so a backslash gives %5C, a newline
    // %0A, and each byte of a multibyte character gets its own %XX.
    EXPECT_EQ("%2B%20%22%25%7B%7D%5B%5D%23%5C%0A%E4%B8%AD", tracker_escape_body("+ \"%{}[]#\\\n\xE4\xB8\xAD"));
}

TEST_F(TransportTest, RetriesOnlyWhileNoHttpResponseArrives)
{
    struct Case {
        const char* name;
        LoopbackHttpServer::Response response;
        // attempts is counted per record, not per test case.
        size_t attempts;
    };
    LoopbackHttpServer::Response none;
    // With noResponse set, no HTTP reply ever reaches the client.
    none.noResponse = true;
    LoopbackHttpServer::Response emptyOk;
    emptyOk.status = 200;
    LoopbackHttpServer::Response noContent;
    noContent.status = 204;
    LoopbackHttpServer::Response failed;
    failed.status = 500;
    failed.body = "oops";
    // Only the case with no reply is tried again; any HTTP status, even 500 with a body, counts as
    // an answer and gets one attempt.
    const Case cases[] = {
        {"no response", none, 3},
        {"200 without a body", emptyOk, 1},
        {"204", noContent, 1},
        {"500", failed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index in the table names its path, so the 204 case uses "/2/event". Each case
        // then counts only its own requests on the shared server.
        const std::string path = std::string("/") + std::to_string(&c - cases) + "/";
        server.set(path + "event", c.response);
        auto t = makeTransport(path);
        t->identify("me");
        t->event("first");
        t->event("second");
        // Twenty seconds leaves room for three stalled attempts for each of the two records.
        ASSERT_TRUE(t->waitUntilSent(20));
        // Each record is tried the same number of times, the second after the first.
        EXPECT_EQ(2 * c.attempts, server.requestCount(path + "event"));
    }
}

TEST_F(TransportTest, AFullQueueDropsWaitingRecordsAndSendsOneNoticePer500Overflows)
{
    server.set("/collect/event", 200, "");
    server.set("/collect/identify", 200, "");
    // A stall limit of 120 seconds keeps the held transfer from ending on its own while the queue
    // fills.
    auto t = makeTransport("/collect/", nullptr, 120); // the held send must not give up meanwhile
    t->identify("me");
    ASSERT_TRUE(t->waitUntilSent(10));

    // The service holds the first send; 499 more wait behind it.
    server.hold();
    t->event("running");
    // Two requests means the identify plus the held "running" event.
    ASSERT_TRUE(server.waitForRequests(2, 10));
    for (int i = 0; i < 499; ++i) t->event("waiting");
    // The held record still counts, so 1 + 499 reaches the limit that the later loop fills up to.
    EXPECT_EQ(500u, t->getOperationCount());

    // The next record overflows: everything waiting is dropped with it, and one notice goes out
    // at once although the service still holds the running send.
    t->event("overflow");
    // The count falls from 500 to 1 after the overflow.
    EXPECT_EQ(1u, t->getOperationCount());
    ASSERT_TRUE(server.waitForRequests(3, 10));
    auto got = server.received();
    // Posted parses the escaped body so single fields can be read from it.
    Posted notice{got[2].target, got[2].body};
    EXPECT_EQ("/collect/event", got[2].target);
    EXPECT_EQ("queueFullError", notice.field("name"));
    EXPECT_EQ("me", notice.field("identify"));
    EXPECT_EQ("acc", notice.field("index"));

    // The next 499 overflows send no notice; the 500th after the first sends the next one.
    for (int overflow = 2; overflow <= 501; ++overflow) {
        while (t->getOperationCount() < Brelvane::kQueueLimit) t->event("filler");
        t->event("overflow");
        if (overflow == 500) {
            // At overflow 500 no fourth request may appear within 0.2 seconds.
            EXPECT_FALSE(server.waitForRequests(4, 0.2));
        }
    }
    // The fourth request is the second notice, sent on overflow 501.
    ASSERT_TRUE(server.waitForRequests(4, 10));
    server.release();
    // Once released, the running send finishes. A total of four requests shows that none of the
    // dropped records were ever sent.
    ASSERT_TRUE(t->waitUntilSent(10));
    got = server.received();
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ("running", Posted({got[1].target, got[1].body}).field("name"));
    EXPECT_EQ("queueFullError", Posted({got[3].target, got[3].body}).field("name"));
}

TEST_F(TransportTest, TheSavedIdentityIsReusedByTheNextRunWithoutAnIdentifyRecord)
{
    TempFolder dir;
    // The engine singletons are torn down so they are rebuilt under the temporary writable root
    // and read the settings file there.
    cocos2d::UserDefault::destroyInstance();
    cocos2d::FileUtils::destroyInstance();
    cocos2d::FileUtils::setWritableRoot(dir.path());
    server.set("/collect/identify", 200, "");
    server.set("/collect/event", 200, "");
    std::string first;
    {
        auto t = makeTransport("/collect/", std::make_shared<EngineTrackerDefaults>());
        // This makes up a new identity and sends one identify record carrying the property a=1.
        t->autoIdentifyWithProperties(Properties{{"a", 1LL}});
        first = t->getIdentify();
        ASSERT_TRUE(t->waitUntilSent(10));
    }
    // The identity must have the version-4 UUID layout in uppercase hex.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << first;
    // A new process reads the settings file again.
    cocos2d::UserDefault::destroyInstance();
    {
        auto t = makeTransport("/collect/", std::make_shared<EngineTrackerDefaults>());
        // The second transport gets a new store, which reads the identity that the first run saved
        // to disk.
        EXPECT_TRUE(t->hasSavedIdentify());
        // Reusing the saved identity sends no identify record, so the server sees only two
        // requests in total.
        t->autoIdentify();
        EXPECT_EQ(first, t->getIdentify());
        t->event("again");
        ASSERT_TRUE(t->waitUntilSent(10));
    }
    // Global engine state is reset so later tests do not use the temporary folder.
    cocos2d::UserDefault::destroyInstance();
    cocos2d::FileUtils::destroyInstance();
    cocos2d::FileUtils::setWritableRoot("");

    auto got = server.received();
    ASSERT_EQ(2u, got.size());
    Posted identify{got[0].target, got[0].body};
    EXPECT_EQ("/collect/identify", got[0].target);
    EXPECT_EQ(first, identify.field("identify"));
    // The integer property 1 reads back as the text "1".
    EXPECT_EQ("1", identify.property("a"));
    Posted event{got[1].target, got[1].body};
    EXPECT_EQ("/collect/event", got[1].target);
    EXPECT_EQ(first, event.field("identify"));
}

TEST_F(TransportTest, QuittingEndsARunningSendAndCountsTheDroppedRecords)
{
    server.set("/collect/event", 200, "");
    // With a 120-second stall limit, a held transfer that shutdown did not end would outlast the
    // 60-second check below.
    auto t = makeTransport("/collect/", nullptr, 120);
    t->identify("me");
    ASSERT_TRUE(t->waitUntilSent(10));
    server.hold();
    for (int i = 0; i < 5; ++i) t->event("e");
    ASSERT_TRUE(server.waitForRequests(2, 10)); // the identify, then the first event, held

    const auto started = std::chrono::steady_clock::now();
    // shutdown returns how many records it dropped: all five events, including the held one.
    EXPECT_EQ(5u, t->shutdown());
    // The running transfer was ended, not waited out (the service still holds it).
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    // After shutdown, new records are not queued.
    t->event("after");
    EXPECT_EQ(0u, t->getOperationCount());
    // The server is released so it is not left holding a connection.
    server.release();
}

TEST_F(TransportTest, AStalledServiceEndsTheTransferWithoutAResponse)
{
    server.hold();
    // A poster with a one-second stall limit is used directly, without a transport.
    CurlRecordPoster poster(1, 1);
    std::atomic<bool> abort{false};
    // 0 means the transfer ended with no HTTP response, here after the stall.
    EXPECT_EQ(0, poster.post(server.url("/event"), "x", abort));
    server.release();
    EXPECT_EQ(0, poster.post("event", "x", abort)) << "a URL without a scheme is not looked up";
    // A refused connection on an unused loopback port also yields 0.
    EXPECT_EQ(0, poster.post("http://127.0.0.1:" + std::to_string(loopback_unused_port()) + "/event", "x", abort));
}

namespace {

// Records are captured by RecordingPoster, so collect.test is never contacted.
struct IdentityTest : ::testing::Test {
    std::unique_ptr<Brelvane> make(bool debug = false, std::shared_ptr<TrackerDefaults> store = nullptr)
    {
        Brelvane::Services services;
        services.baseUrl = "http://collect.test/";
        services.poster = poster;
        // With the default null store, each make() logs that saved settings are unavailable, which
        // the case test counts.
        services.defaults = store;
        services.log = log.sink();
        std::unique_ptr<Brelvane> t(new Brelvane(services));
        // An empty module, so the tests can check that no module field is sent.
        t->setAccount("acc", "", "cat", debug);
        return t;
    }
    std::vector<Posted> sent(Brelvane& t)
    {
        EXPECT_TRUE(t.waitUntilSent(10));
        auto out = poster->posted();
        poster->clear();
        return out;
    }

    std::shared_ptr<RecordingPoster> poster = std::make_shared<RecordingPoster>();
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    LogCapture log;
};

} // namespace

TEST_F(IdentityTest, IdentifyAndAliasSendOnlyWhatChanges)
{
    auto t = make(false, defaults);
    // The saved key joins account and category; the debug suffix is left out of it, as the debug
    // test shows.
    const std::string key = "__brelvane__acc__cat__";
    t->identify("one");
    auto records = sent(*t);
    ASSERT_EQ(1u, records.size());
    EXPECT_FALSE(records[0].hasField("properties"));
    EXPECT_FALSE(records[0].hasField("module")) << "an empty module is not sent";
    EXPECT_EQ("one", defaults->snapshot()[key]);

    // Identifying again with the same identity and no properties sends nothing.
    t->identify("one");
    EXPECT_TRUE(sent(*t).empty());
    // The same identity with properties is sent again.
    t->identify("one", Properties{{"k", std::string("v")}});
    records = sent(*t);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("v", records[0].property("k"));

    // An alias equal to the current identity sends nothing.
    t->alias("one");
    EXPECT_TRUE(sent(*t).empty());
    // The alias record carries the old identity and the new alias, and after it "two" becomes the
    // identity for later records and for the saved key.
    t->alias("two");
    t->event("later");
    records = sent(*t);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ("http://collect.test/alias", records[0].url);
    EXPECT_EQ("one", records[0].field("identify"));
    EXPECT_EQ("two", records[0].field("alias"));
    EXPECT_EQ("two", records[1].field("identify"));
    EXPECT_EQ("two", defaults->snapshot()[key]);

    // clearIdentify also removes the saved key, so a later run would find nothing saved.
    t->clearIdentify();
    EXPECT_EQ("", t->getIdentify());
    EXPECT_EQ(0u, defaults->snapshot().count(key));
    EXPECT_FALSE(t->hasSavedIdentify());
}

TEST_F(IdentityTest, CallsThatCannotBeRecordedAreLoggedAndSendNothing)
{
    struct Case {
        const char* name;
        std::function<void(Brelvane&)> call;
        const char* logged;
    };
    const Case cases[] = {
        {"event without identity", [](Brelvane& t) { t.event("e"); },
         "brelvane: Haven't set identify yet, please call autoIdentify or identify first."},
        {"alias without identity", [](Brelvane& t) { t.alias("a"); },
         "brelvane: Haven't set identify yet, please call autoIdentify or identify first."},
        {"properties without identity", [](Brelvane& t) { t.setProperties(Properties{{"k", 1LL}}); },
         "brelvane: Haven't set identify yet, please specify an identify first."},
        {"identify with nothing", [](Brelvane& t) { t.identify("", Properties()); },
         "brelvane: Identify and properties are both empty, will do nothing."},
        {"empty alias", [](Brelvane& t) { t.identify("me"); t.alias(""); }, "brelvane: Alias is empty, will do nothing."},
        {"empty name", [](Brelvane& t) { t.identify("me"); t.event(""); }, "brelvane: Name is empty, will do nothing."},
        {"second automatic identity", [](Brelvane& t) { t.identify("me"); t.autoIdentify(); },
         "brelvane: Already exists identify, will do nothing."},
        {"text that is not UTF-8", [](Brelvane& t) { t.identify("me"); t.event("bad \xff"); },
         "brelvane: JSON encode error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log capture is shared by all cases, so each case compares against its own count
        // taken beforehand.
        const size_t before = log.count(c.logged);
        auto t = make();
        c.call(*t);
        EXPECT_EQ(before + 1, log.count(c.logged));
        // In these cases only the setup identify("me") may be sent; the refused call adds nothing.
        for (const Posted& p : sent(*t)) EXPECT_EQ("http://collect.test/identify", p.url);
    }
    // Eight cases, each building its transport without a store, give eight of these warnings.
    EXPECT_EQ(8u, log.count("brelvane: NSUserDefaults is not avaliable, some infomation will be lost."));

    // Without an account nothing works.
    Brelvane::Services services;
    services.poster = poster;
    services.log = log.sink();
    // This transport has neither a base URL nor a store.
    Brelvane none(services);
    // Both calls are refused, so no account is set. The identify and event that follow then log
    // "Haven't set account" once each.
    none.setAccount("", "m", "c", false);
    none.setAccount("a", "m", "", false);
    none.identify("x");
    none.event("x");
    EXPECT_EQ(1u, log.count("brelvane: Account is empty, need a nonempty string."));
    EXPECT_EQ(1u, log.count("brelvane: Catogery is empty, need a nonempty string."));
    EXPECT_EQ(2u, log.count("brelvane: Haven't set account yet, please call setAccount first."));
    EXPECT_TRUE(poster->posted().empty());
}

TEST_F(IdentityTest, DebugAccountsAreSentWithTheirSuffix)
{
    auto t = make(true, defaults);
    // getAccount returns the plain name; the suffix appears only in the index that is sent.
    EXPECT_EQ("acc", t->getAccount());
    t->identify("me");
    auto records = sent(*t);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("acc-debug", records[0].field("index"));
    EXPECT_EQ("me", defaults->snapshot()["__brelvane__acc__cat__"]);
}

TEST(TrackerRecord, OnlyWellFormedUtf8IsEncoded)
{
    const std::pair<const char*, bool> cases[] = {
        {"plain", true},
        {"\xe4\xb8\xad\xe6\x96\x87", true},       // Chinese
        {"\xf0\x9f\x98\x80", true},               // outside the basic plane
        {"cut \xe4\xb8", false},                  // a character cut at the end
        {"cut \xf0\"", false},                    // cut, then a quote
        {"\xc0\xaf", false},                      // overlong
        {"\xed\xa0\x80", false},                  // a surrogate
        {"\xf4\x90\x80\x80", false},              // above U+10FFFF
        {"\xff", false},
        {"\x80", false},                          // a lone continuation byte
    };
    for (const auto& c : cases) {
        Record record{{"name", std::string(c.first)}};
        // The same text is checked both as a value and as a property key.
        EXPECT_EQ(c.second, tracker_record_json(record).has_value()) << c.first;
        Record keyed{{"properties", Properties{{std::string(c.first), 1LL}}}};
        EXPECT_EQ(c.second, tracker_record_json(keyed).has_value()) << c.first;
    }
    EXPECT_EQ("{\"name\":\"a\\u0000b\"}", tracker_record_json(Record{{"name", std::string("a\0b", 3)}}).value());
}
