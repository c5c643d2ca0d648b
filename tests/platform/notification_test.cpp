// Local notifications: scheduling through LocalNotifier and the Lua table, the JSON store of the
// writable directory (replace by id, daily repeat, badge, restarts, unreadable stores).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LocalNotifier.h"
#include "startup/LuaModules.h"
#include "NotificationStore.h"
#include "base/CCConsole.h"
#include "log_capture.h"
#include "temp_folder.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
#include "read_file.h"
}

namespace {

class LocalNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is owned by the platform once it is installed; the raw pointer is used to
        // inspect calls and is dropped in TearDown.
        recorder = new RecordingNotificationService();
        platform_set_notifications(std::unique_ptr<NotificationService>(recorder));
    }
    void TearDown() override { platform_set_notifications(nullptr); }

    RecordingNotificationService* recorder = nullptr;
    LogCapture log;
};

TEST_F(LocalNotifierTest, SchedulingReplacesTheNotificationWithTheSameId)
{
    // The arguments are title, body, fire time, id and repeat flag; the alert body becomes "title,
    // body", and a non-zero flag means a daily repeat.
    LocalNotifier::scheduleNotification("Energy", "full", 2000000000, 7, 1);
    LocalNotifier::scheduleNotification("Other", "one", 2000000100, 8, 0);
    LocalNotifier::scheduleNotification("\xe4\xbd\x93\xe5\x8a\x9b", "\xe5\xb7\xb2\xe6\xbb\xa1", 2000003600, 7, 0);

    // Id 8 now comes first because rescheduling id 7 cancels the old entry and adds the new one at
    // the end.
    std::vector<LocalNotification> scheduled = recorder->scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].id, 8);
    const LocalNotification& n = scheduled[1];
    EXPECT_EQ(n.id, 7);
    EXPECT_EQ(n.alertBody, "\xe4\xbd\x93\xe5\x8a\x9b, \xe5\xb7\xb2\xe6\xbb\xa1");
    EXPECT_EQ(n.fireDate, 2000003600);
    EXPECT_FALSE(n.repeatDaily);
    EXPECT_EQ(n.badge, 1);
    // The badge and sound are not passed in, so these values are the defaults.
    EXPECT_EQ(n.sound, "default");
    // Every scheduling first cancels its id.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"cancel 7", "schedule 7", "cancel 8", "schedule 8",
                                                         "cancel 7", "schedule 7"}));
}

TEST_F(LocalNotifierTest, APastFireTimeIsKeptAndLogged)
{
    // 86400 is one day after the epoch, long past, but the notification is still scheduled, and
    // the repeat value 5 counts as daily.
    LocalNotifier::scheduleNotification("t", "b", 86400, 3, 5);
    ASSERT_EQ(recorder->scheduled().size(), 1u);
    EXPECT_EQ(recorder->scheduled()[0].fireDate, 86400);
    EXPECT_TRUE(recorder->scheduled()[0].repeatDaily);
    bool found = false;
    for (const std::string& line : log.lines()) {
        // The log line must start with "notify 3 data (", contain the fire time as "/86400=", and
        // end with the time shown as a UTC date.
        if (line.rfind("notify 3 data (", 0) == 0 && line.find("/86400=") != std::string::npos &&
            line.find(") 1970-01-02 00:00:00 +0000") != std::string::npos) {
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(LocalNotifierTest, BadgeAndPushCallsReachTheService)
{
    LocalNotifier::init();
    LocalNotifier::setBadge(4);
    LocalNotifier::start();
    LocalNotifier::stop();
    LocalNotifier::didRegisterForRemoteNotificationsWithDeviceToken("token");
    LocalNotifier::handleRemoteNotification({{"id", "1"}});
    EXPECT_EQ(recorder->badge(), 4);
    // The list is compared whole: only these three calls, in this order, reach the service from
    // the six notifier calls above.
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"badge 4", "requestPermission", "unregisterRemoteNotifications"}));
}

TEST(NotificationDate, Description)
{
    // Times are seconds since the epoch shown in UTC: 2000000000 is 2033-05-18 03:33:20, and -1 is
    // one second before the epoch.
    EXPECT_EQ(notification_date_description(0), "1970-01-01 00:00:00 +0000");
    EXPECT_EQ(notification_date_description(2000000000), "2033-05-18 03:33:20 +0000");
    EXPECT_EQ(notification_date_description(-1), "1969-12-31 23:59:59 +0000");
}

// The Lua table on a plain Lua state.
class MyNotificationLuaTest : public LocalNotifierTest {
protected:
    void SetUp() override
    {
        LocalNotifierTest::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        // The Lua state has only the standard libraries and the MyNotification table, with no
        // engine behind it.
        MyNotification_register_script(L);
    }
    void TearDown() override
    {
        lua_close(L);
        LocalNotifierTest::TearDown();
    }
    // "" when the chunk ran, else its error.
    std::string run(const std::string& code)
    {
        std::string error;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            // An error value that is not a string gives "?" rather than an empty text, which would
            // look like success.
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        }
        // Clearing the stack keeps error values from piling up between runs on the same state.
        lua_settop(L, 0);
        return error;
    }
    lua_State* L = nullptr;
};

TEST_F(MyNotificationLuaTest, ArgumentRules)
{
    struct Case {
        const char* code;
        const char* alertBody;
        int64_t fireDate;
        int id;
        bool daily;
    } cases[] = {
        {"MyNotification.sendNotification()", ", ", 0, 0, false},
        {"MyNotification.sendNotification('a')", "a, ", 0, 0, false},
        {"MyNotification.sendNotification('a', 'b', 1700000000, 12, 1)", "a, b", 1700000000, 12, true},
        {"MyNotification.sendNotification(nil, 'b', nil, 13, nil)", ", b", 0, 13, false},
        // Numbers are taken as texts, numeric texts as numbers; fractions are cut.
        {"MyNotification.sendNotification(5, 6, '100', '14', 0)", "5, 6", 100, 14, false},
        {"MyNotification.sendNotification('a', 'b', 99.9, 15.7, -1)", "a, b", 99, 15, true},
        // Numbers beyond int are held at its ends.
        {"MyNotification.sendNotification('a', 'b', 3e9, -1e30, 0)", "a, b", 2147483647, INT32_MIN, false},
    };
    // The calls are cleared before each case, and the last scheduled notification is the one this
    // case made; missing arguments give empty texts, a zero time and id, and no daily repeat, so
    // even no arguments give the body ", ".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        recorder->calls.clear();
        ASSERT_EQ(run(c.code), "");
        std::vector<LocalNotification> scheduled = recorder->scheduled();
        ASSERT_FALSE(scheduled.empty());
        const LocalNotification& n = scheduled.back();
        EXPECT_EQ(n.alertBody, c.alertBody);
        EXPECT_EQ(n.fireDate, c.fireDate);
        EXPECT_EQ(n.id, c.id);
        EXPECT_EQ(n.repeatDaily, c.daily);
    }
    // Values of another kind are errors of the call; nothing is scheduled for them.
    recorder->calls.clear();
    // Each of these passes a table or a non-numeric text where a number or text is expected.
    EXPECT_NE(run("MyNotification.sendNotification({})"), "");
    EXPECT_NE(run("MyNotification.sendNotification('a', 'b', 'soon')"), "");
    EXPECT_NE(run("MyNotification.sendNotification('a', 'b', 1, {})"), "");
    // Not even a cancel is recorded, so the arguments are checked before the service is called.
    EXPECT_TRUE(recorder->calls.empty());
    // The call returns nothing.
    ASSERT_EQ(luaL_dostring(L, "return select('#', MyNotification.sendNotification())"), 0);
    // select('#', ...) counts the values the call returns.
    EXPECT_EQ(lua_tointeger(L, -1), 0);
}

// The Linux store.
class NotificationStoreTest : public ::testing::Test {
protected:
    // The file name and its place in the writable directory are the same as in the fuzz target and
    // the boot tests.
    std::string path() const { return dir.path() + "local_notifications.json"; }

    std::unique_ptr<NotificationStore> open()
    {
        // Notifications delivered by this store are appended to shown, in the order they are
        // delivered.
        return std::unique_ptr<NotificationStore>(new NotificationStore(
            path(), NotificationStore::DeliverOnRequest, [this](const LocalNotification& n) { shown.push_back(n); }));
    }

    // Only id, fire time, repeat and text are set; badge and sound keep the LocalNotification
    // defaults that the restart test checks as 1 and "default".
    static LocalNotification make(int id, int64_t fireDate, bool daily, const std::string& text = "t, b")
    {
        LocalNotification n;
        n.id = id;
        n.fireDate = fireDate;
        n.repeatDaily = daily;
        n.alertBody = text;
        return n;
    }

    TempFolder dir;
    std::vector<LocalNotification> shown;
};

TEST_F(NotificationStoreTest, SurvivesARestart)
{
    {
        // The store is destroyed at the end of this block, so the reopened store below can only
        // know what reached the file.
        auto store = open();
        // A quote and non-ASCII bytes in the text must survive being written as JSON and read
        // back.
        store->schedule(make(1, 1000, false, "\xe4\xbd\x93\xe5\x8a\x9b, \"quoted\""));
        store->schedule(make(2, 2000, true));
        store->setBadge(3);
    }
    auto again = open();
    std::vector<LocalNotification> items = again->scheduled();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[0].alertBody, "\xe4\xbd\x93\xe5\x8a\x9b, \"quoted\"");
    EXPECT_EQ(items[0].fireDate, 1000);
    EXPECT_FALSE(items[0].repeatDaily);
    EXPECT_EQ(items[0].badge, 1);
    EXPECT_EQ(items[0].sound, "default");
    EXPECT_EQ(items[1].id, 2);
    EXPECT_TRUE(items[1].repeatDaily);
    EXPECT_EQ(again->badge(), 3);
}

TEST_F(NotificationStoreTest, ReplacingByIdThroughTheNotifier)
{
    auto* store = new NotificationStore(path(), NotificationStore::DeliverOnRequest,
                                        [](const LocalNotification&) {});
    // The platform owns the store from here; resetting the service with nullptr destroys it.
    platform_set_notifications(std::unique_ptr<NotificationService>(store));
    LocalNotifier::scheduleNotification("a", "b", 5000, 9, 0);
    LocalNotifier::scheduleNotification("c", "d", 6000, 9, 1);
    platform_set_notifications(nullptr);  // closes the store
    auto again = open();
    ASSERT_EQ(again->scheduled().size(), 1u);
    // Two schedules under id 9 leave a single entry with the later text, time and repeat.
    EXPECT_EQ(again->scheduled()[0].alertBody, "c, d");
    EXPECT_EQ(again->scheduled()[0].fireDate, 6000);
    EXPECT_TRUE(again->scheduled()[0].repeatDaily);
}

TEST_F(NotificationStoreTest, DeliveryShowsDueOnesMovesDailyOnesAndSetsTheBadge)
{
    const int64_t day = 86400;
    auto store = open();
    store->schedule(make(1, 10 * day, false));
    store->schedule(make(2, 10 * day + 60, true));
    store->schedule(make(3, 20 * day, false));

    // One second before the first fire time, nothing is due and the badge stays at 0.
    EXPECT_EQ(store->deliverDue(10 * day - 1), 0);
    EXPECT_EQ(store->badge(), 0);

    // Two days after the daily one was due: shown once, then set to its next time after now.
    EXPECT_EQ(store->deliverDue(12 * day + 100), 2);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, 1);
    EXPECT_EQ(shown[1].id, 2);
    // The badge ends at 1, which is not the number of notifications just shown.
    EXPECT_EQ(store->badge(), 1);
    std::vector<LocalNotification> left = store->scheduled();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].id, 2);
    EXPECT_EQ(left[0].fireDate, 13 * day + 60);
    EXPECT_EQ(left[1].id, 3);

    // Exactly at its time counts as due.
    EXPECT_EQ(store->deliverDue(13 * day + 60), 1);
    // The daily entry moves forward by exactly one day to 14 days + 60 s.
    EXPECT_EQ(store->scheduled()[0].fireDate, 14 * day + 60);

    // The store on disk says the same.
    auto again = open();
    // What a fresh store reads back shows that each delivery was written to the file.
    EXPECT_EQ(again->scheduled().size(), 2u);
    EXPECT_EQ(again->badge(), 1);
}

TEST_F(NotificationStoreTest, ADailyNotificationFromAnyTimeInThePastMovesToItsNextTime)
{
    const int64_t day = 86400;
    const int64_t now = 20000 * day + 500;
    // The lowest int64, a value just above it, -1 and one second before now are all in the past;
    // for -1 the time of day is 86399 s, so the next time is 20000 days + 86399 s, later than now,
    // which is 20000 days + 500 s.
    const int64_t longAgo[] = {-9223372036854775807LL - 1, -9223372036854775807LL + 1000, -1, now - 1};
    for (int64_t fireDate : longAgo) {
        // Each round writes the file again, so every case starts from a store holding only this
        // one daily notification.
        dir.write("local_notifications.json",
                  R"({"badge": 0, "notifications": [{"id": 1, "fireDate": )" + std::to_string(fireDate) +
                      R"(, "repeatInterval": "day"}]})");
        auto store = open();
        ASSERT_EQ(store->deliverDue(now), 1) << fireDate;
        const int64_t next = store->scheduled().at(0).fireDate;
        EXPECT_GT(next, now) << fireDate;
        EXPECT_LE(next, now + day) << fireDate;
        // The same time of day as before.
        EXPECT_EQ(((next % day) + day) % day, ((fireDate % day) + day) % day) << fireDate;
    }
}

TEST_F(NotificationStoreTest, AnUnreadableStoreIsKeptAsideNotLost)
{
    dir.write("local_notifications.json", "{not json");
    auto store = open();
    // An unreadable file gives an empty store rather than an error.
    EXPECT_TRUE(store->scheduled().empty());
    // Reading alone changes nothing on disk.
    EXPECT_EQ(readFile(path()), "{not json");
    store->setBadge(0);
    // The first write moves the old bytes to the ".unreadable" file before writing the new store,
    // so a damaged file is never overwritten.
    EXPECT_EQ(readFile(path() + ".unreadable"), "{not json");
    auto again = open();
    EXPECT_EQ(again->badge(), 0);
}

TEST_F(NotificationStoreTest, DeeplyNestedStoresAreReadWithoutExhaustingTheStack)
{
    // 400000 opening brackets nest far deeper than the reader could follow with one call level
    // each.
    const std::string open400k(400000, '[');
    struct Case {
        const char* name;
        std::string content;
        bool readable;
    } cases[] = {
        {"unclosed brackets", open400k, false},
        {"closed brackets", open400k + std::string(400000, ']'), false},
        {"nested inside the list", R"({"badge": 2, "notifications": [)" + open400k + std::string(400000, ']') +
                                       R"(, {"id": 1, "fireDate": 10}]})",
         true},
    };
    for (const Case& c : cases) {
        dir.write("local_notifications.json", c.content);
        // Removing the previous case's leftover means the check below sees only what this case set
        // aside.
        remove((path() + ".unreadable").c_str());
        {
            auto store = open();
            // The block ends the store before the files are checked, so setBadge has been written
            // by then.
            EXPECT_EQ(store->scheduled().size(), c.readable ? 1u : 0u) << c.name;
            EXPECT_EQ(store->badge(), c.readable ? 2 : 0) << c.name;
            store->setBadge(5);
        }
        // Compared whole, not printed: the contents are 400 KB and more.
        if (!c.readable) {
            EXPECT_TRUE(readFile(path() + ".unreadable") == c.content) << c.name;
        }
        // Whether the old file was readable or not, the new store holds the badge set above.
        EXPECT_EQ(open()->badge(), 5) << c.name;
    }
}

TEST_F(NotificationStoreTest, EntriesOfTheWrongShapeAreLeftOut)
{
    // A badge that is not a number reads as 0; an entry that is not an object, whose id is not a
    // number, or that has no fire time is dropped, while a wrongly typed text or an unknown repeat
    // interval only falls back to its default.
    dir.write("local_notifications.json",
              R"({"badge": "x", "notifications": [1, {"id": "2", "fireDate": 5}, {"id": 3},
                 {"id": 4, "fireDate": 50, "alertBody": 7, "repeatInterval": "week", "badge": 2},
                 {"id": 5, "fireDate": 60, "repeatInterval": "day"}]})");
    auto store = open();
    std::vector<LocalNotification> items = store->scheduled();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 4);
    EXPECT_EQ(items[0].alertBody, "");
    EXPECT_FALSE(items[0].repeatDaily);
    EXPECT_EQ(items[0].badge, 2);
    EXPECT_EQ(items[1].id, 5);
    EXPECT_TRUE(items[1].repeatDaily);
    EXPECT_EQ(store->badge(), 0);
}

TEST_F(NotificationStoreTest, BackgroundDeliveryShowsADueNotification)
{
    // The store is declared after the mutex, condition variable and list, so it is destroyed
    // before them, while its callback can still use them.
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> ids;
    // In background mode the store delivers on its own, and the callback runs on another thread,
    // so the list is guarded by the mutex and waited on with a ten-second limit.
    NotificationStore store(path(), NotificationStore::DeliverInBackground, [&](const LocalNotification& n) {
        std::lock_guard<std::mutex> lock(m);
        ids.push_back(n.id);
        cv.notify_all();
    });
    // A fire time of 1000 is long past, so the notification is due as soon as it is scheduled.
    store.schedule(make(21, 1000, false));
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return !ids.empty(); }));
    EXPECT_EQ(ids, std::vector<int>{21});
}

} // namespace
