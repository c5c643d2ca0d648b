/*
 * Runs the game tracker as a single process-wide State that onStart builds and reset destroys. The
 * static calls check their arguments on the caller's thread and take any time there. They then
 * push closures onto the State's serial queue, and those closures send identify, event and
 * property records through the device transport and the user transport. The life-cycle handlers
 * bypass the queue: they share only the session times, under sessionMutex, and send play_game
 * directly. willTerminate closes everything in order: a final play_game, a bounded wait, then
 * stopping both transports and the queue.
 */
#include "tracker/BrelvaneGameTracker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "AppNotifications.h"
#include "base/CCConsole.h"
#include "tracker/Brelvane.h"
#include "tracker/LoggedUsers.h"
#include "tracker/SerialQueue.h"
#include "tracker/TrackerDefaults.h"

using platform::AppNotification;
using platform::AppNotifications;

namespace {

// The user-defaults key under which the ids of players already seen are kept as JSON, so
// user_count survives restarts.
const char* const kLoggedUsersKey = "__BrelvaneGameTracker__LoggedUsers__";
const char* const kModule = "GameAnalysis";
const char* const kDeviceCategory = "game_mobile";
const char* const kUserCategory = "game_user";
// Once 100 distinct players are saved, new ones are no longer added, and user_count stops growing
// at 100.
const size_t kMaxLoggedUsers = 100;
// A start beyond 100 open missions is logged and dropped; finishing or failing one frees a slot.
const size_t kMaxMissions = 100;
// The comparison is strict: back after 31 s in the background starts a new session, back after
// exactly 30 s keeps the old one.
const double kNewSessionAfter = 30.0; // seconds in the background
// Four rounds of 0.5 s would take 2 s, but the 1.9 s exit budget below cuts the last round short.
const int kExitWaits = 4;
const double kExitWaitSeconds = 0.5;
// Quitting takes at most 2 s: the waits above and then the end of the sends still running, which
// takes well under the tenth of a second kept for it.
const auto kExitBudget = std::chrono::milliseconds(1900);

const char* const kNotStarted = "BrelvaneGameTracker: Please call onStart first.";
const char* const kNoUser = "BrelvaneGameTracker: Please call onStart && setUser first.";

// The cast truncates toward zero: 12.9 gives 12 and -0.4 gives 0, so a small negative difference
// still passes the play-time checks below.
long long wholeSeconds(double seconds)
{
    return static_cast<long long>(seconds);
}

// The device's facts as the records carry them.
struct ReportedFacts {
    long long width = 0;
    long long height = 0;
    std::string deviceName;
    std::string systemVersion;
    std::string provider;
    std::string network;
    std::optional<std::string> deviceId;
};

ReportedFacts reportedFacts(const platform::DeviceFacts& device)
{
    ReportedFacts f;
    // Points and scale are whole numbers before they are multiplied.
    const long long scale = static_cast<long long>(device.screenScale);
    // For example, 414 points at scale 3.0 give 1242 pixels.
    f.width = static_cast<long long>(device.screenWidth) * scale;
    f.height = static_cast<long long>(device.screenHeight) * scale;
    f.deviceName = BrelvaneGameTracker::getDeviceName(device.hardwareModel);
    f.systemVersion = "iOS " + device.systemVersion;
    // An empty carrier name is reported as "unknown"; the network is reported as "unknown" in
    // every case.
    f.provider = device.carrierName.empty() ? "unknown" : device.carrierName;
    f.network = "unknown";
    // With no advertising id the optional stays empty, and every device_id property is left out.
    if (!device.advertisingId.empty()) f.deviceId = device.advertisingId;
    return f;
}

} // namespace

// Everything one started tracker uses; the only instance is owned by state().
struct BrelvaneGameTracker::State {
    TrackerEnvironment env;
    std::string appId;
    std::optional<std::string> channel;
    bool debug = false;
    std::string account;

    // The owners keep the transports alive; the atomic copies below are what every other piece of
    // code reads.
    std::unique_ptr<Brelvane> deviceOwner;
    std::unique_ptr<Brelvane> userOwner;
    // Read by the queue's operations while the main thread may make the user tracker.
    std::atomic<Brelvane*> device{nullptr};
    // Stays null until the first valid setUser, and withUser refuses the player calls until then.
    std::atomic<Brelvane*> user{nullptr};

    // The object the notification handlers are called on; its _state points back to this State.
    std::unique_ptr<BrelvaneGameTracker> instance;
    std::vector<int> observers;

    // Owned by the queue's operations (the start writes them before the first is queued).
    ReportedFacts facts;
    LoggedUsers loggedUsers;
    // Open missions, keyed by id and holding the time onMissionStart was called.
    std::map<std::string, double> missions;
    // The last level reported and the time of the last change of level; they produce cost_time.
    std::optional<long long> lastLevel;
    std::optional<double> lastLevelTime;

    // The life-cycle handlers' times.
    std::mutex sessionMutex;
    // Set at start and when a new session begins; backgroundTime is set on entering the background
    // and cleared on becoming active.
    std::optional<double> sessionStart;
    std::optional<double> backgroundTime;

    // Declared last, so it stops first: its operations use everything above.
    std::unique_ptr<SerialQueue> queue;

    // Removing the observers first keeps handlers from running on a State being destroyed;
    // shutting the queue here, before any member is destroyed, keeps queued operations from
    // touching freed members.
    ~State()
    {
        stopObserving();
        if (queue) queue->shutdown();
    }

    void log(const std::string& text) const
    {
        if (env.log) env.log(text);
    }
    double now() const { return env.now(); }

    void stopObserving()
    {
        for (int token : observers) AppNotifications::removeObserver(token);
        observers.clear();
    }

    std::unique_ptr<Brelvane> makeTransport(const std::string& category)
    {
        Brelvane::Services services;
        services.baseUrl = env.baseUrl;
        services.poster = env.poster;
        services.defaults = env.defaults;
        services.log = env.log;
        // Each transport gets its own copy of the services and the account "game_analysis-"
        // followed by the app id.
        std::unique_ptr<Brelvane> transport(new Brelvane(services));
        transport->setAccount(account, kModule, category, debug);
        return transport;
    }

    // The properties every identify of this device carries, after the given ones.
    void addDeviceProperties(Properties* p) const
    {
        p->set("device", "iOS");
        if (channel) p->set("channel", *channel);
        p->set("width", facts.width);
        p->set("height", facts.height);
        p->set("device_name", facts.deviceName);
        p->set("system_version", facts.systemVersion);
        p->set("provider", facts.provider);
        p->set("network", facts.network);
        if (facts.deviceId) p->set("device_id", *facts.deviceId);
    }

    void queueOperation(std::function<void(State&)> operation)
    {
        // Captures this as a raw pointer, which holds because ~State shuts the queue down before
        // the members go.
        queue->push([this, operation] { operation(*this); });
    }

    // Called from the life-cycle handlers on the main thread, not from the queue; the user
    // transport gets the record before the device transport.
    void sendPlayGame(long long playTime)
    {
        Properties record{{"play_time", playTime}};
        if (Brelvane* u = user.load()) u->event("play_game", record);
        if (Brelvane* d = device.load()) d->event("play_game", record);
    }

    // Waits up to the given seconds for both transports to have sent everything; true when
    // they have.
    size_t failedRecords() const
    {
        // A transport that does not exist adds zero; the counts cover the transports' whole life,
        // not only the last sends.
        size_t failed = 0;
        for (Brelvane* t : {user.load(), device.load()}) failed += t ? t->failedCount() : 0;
        return failed;
    }
    bool waitForSends(double seconds) const
    {
        // One deadline is shared: with 0.5 s, if the user transport takes 0.3 s, the device
        // transport gets the remaining 0.2 s, and never a negative wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (Brelvane* t : {user.load(), device.load()}) {
            const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            if (t && !t->waitUntilSent(left > 0 ? left : 0)) return false;
        }
        return true;
    }
};

namespace {

std::unique_ptr<BrelvaneGameTracker::State>& state()
{
    // Created empty on first use; onStart fills it, reset empties it.
    static std::unique_ptr<BrelvaneGameTracker::State> s;
    return s;
}

std::optional<TrackerEnvironment>& configuredEnvironment()
{
    // Copied by onStart, so a later setEnvironment changes nothing for a tracker already started.
    static std::optional<TrackerEnvironment> env;
    return env;
}

// Logs before there is a started tracker: through the configured log, else the engine's.
void logBeforeStart(const char* text)
{
    if (configuredEnvironment() && configuredEnvironment()->log) {
        configuredEnvironment()->log(text);
    } else {
        cocos2d::log("%s", text);
    }
}

// The state when a user tracker exists; otherwise logs and answers null.
BrelvaneGameTracker::State* withUser()
{
    BrelvaneGameTracker::State* s = state().get();
    // Checking the user transport also covers the device transport, since setUser makes the user
    // transport only after start.
    if (s && s->user.load()) return s;
    if (s) {
        s->log(kNoUser);
    } else {
        logBeforeStart(kNoUser);
    }
    return nullptr;
}

// ---- The queued operations ----

void startOperation(BrelvaneGameTracker::State& s, const platform::DeviceFacts& device)
{
    // As the first queued operation, this fills the facts before any later operation reads them.
    s.facts = reportedFacts(device);
    Brelvane* d = s.device.load();
    // A device already identified on an earlier run restores its identity without properties; a
    // first run sends identifyType "mobile" with every device property.
    if (d->hasSavedIdentify()) {
        d->autoIdentify();
        return;
    }
    Properties p{{"identifyType", std::string("mobile")}};
    s.addDeviceProperties(&p);
    d->autoIdentifyWithProperties(p);
}

void setUserOperation(BrelvaneGameTracker::State& s, const std::string& userId, Properties record)
{
    Brelvane* u = s.user.load();
    Brelvane* d = s.device.load();
    // Restores the saved player first, so the comparison below does not send identify again for
    // the same player after a restart.
    if (u->getIdentify().empty() && u->hasSavedIdentify()) u->autoIdentify();
    // Identify goes out only when the player changes; user_id is removed because the id itself
    // becomes the identity.
    if (userId != u->getIdentify()) {
        record.erase("user_id");
        record.set("identifyType", "user");
        s.addDeviceProperties(&record);
        u->identify(userId, record);
    }
    Properties login{{"width", s.facts.width},
                     {"height", s.facts.height},
                     {"device_name", s.facts.deviceName},
                     {"system_version", s.facts.systemVersion},
                     {"provider", s.facts.provider},
                     {"network", s.facts.network}};
    if (s.facts.deviceId) login.set("device_id", *s.facts.deviceId);
    // A login event is sent on each setUser, also for the same player.
    u->event("login", login);
    d->event("login", Properties{{"user_id", userId}});
    // The map's size is the user_count: the third distinct player ever set sends user_count 3.
    if (s.loggedUsers.count(userId) == 0 && s.loggedUsers.size() < kMaxLoggedUsers) {
        s.loggedUsers[userId] = "1";
        if (s.env.defaults) {
            s.env.defaults->set(kLoggedUsersKey, tracker_logged_users_json(s.loggedUsers));
            s.env.defaults->synchronize();
        }
        d->setProperties(Properties{{"user_count", static_cast<long long>(s.loggedUsers.size())}});
    }
}

void setLevelOperation(BrelvaneGameTracker::State& s, long long level, double now)
{
    Properties record{{"level", level}};
    if (s.lastLevel && *s.lastLevel != level) {
        // Trace: level 1 starts nothing; level 2 at t=50 starts the clock; level 3 at t=80 is one
        // above, so cost_time is 30 and the clock moves to 80; a jump from 3 to 5 restarts the
        // clock without cost_time; a repeated level changes nothing.
        if (s.lastLevelTime && level == *s.lastLevel + 1) record.set("cost_time", wholeSeconds(now - *s.lastLevelTime));
        // The clock starts only once a level is known, so the first report never starts it.
        s.lastLevelTime = now;
    }
    s.lastLevel = level;
    s.user.load()->event("level", record);
}

void finishMission(BrelvaneGameTracker::State& s, const std::string& missionId, const std::string& eventName,
                   const std::optional<std::string>& reason, double now)
{
    auto it = s.missions.find(missionId);
    // Ids never started, already finished, or refused at the cap are ignored without a log.
    if (it == s.missions.end()) return;
    const double started = it->second;
    s.missions.erase(it);
    Properties record{{"mission_id", missionId}};
    // Only a failure carries a reason, with an empty reason sent as "undefined"; a start at 10.2
    // and an end at 25.9 give cost 15.
    if (reason) record.set("reason", reason->empty() ? std::string("undefined") : *reason);
    record.set("cost", wholeSeconds(now - started));
    s.user.load()->event(eventName, record);
}

} // namespace

// ---- Class functions ----

void BrelvaneGameTracker::setEnvironment(const TrackerEnvironment& environment)
{
    configuredEnvironment() = environment;
}

void BrelvaneGameTracker::reset()
{
    // Destroying the State removes the observers and shuts the queue down before the transports
    // are destroyed.
    state().reset();
    configuredEnvironment().reset();
}

void BrelvaneGameTracker::onStart(const std::string& appId, const std::string& channel, bool debug)
{
    if (appId.empty()) {
        logBeforeStart("BrelvaneGameTracker: appid is empty, BrelvaneGameTracker will not work.");
        return;
    }
    // A second start is ignored, even with another app id or channel.
    if (state() && state()->device.load()) return; // it starts once

    // The State is built fully in a local before being published, and the queue is made last, so
    // no operation can run on a half-built State.
    std::unique_ptr<State> s(new State());
    s->env = configuredEnvironment() ? *configuredEnvironment() : TrackerEnvironment::standard();
    s->appId = appId;
    if (!channel.empty()) s->channel = channel;
    s->debug = debug;
    s->account = "game_analysis-" + appId;
    // Starting the session here means the first didBecomeActive keeps it instead of starting
    // another.
    s->sessionStart = s->now();
    s->deviceOwner = s->makeTransport(kDeviceCategory);
    s->device.store(s->deviceOwner.get());
    s->instance.reset(new BrelvaneGameTracker(s.get()));
    if (s->env.defaults) s->loggedUsers = tracker_parse_logged_users(s->env.defaults->get(kLoggedUsersKey));

    BrelvaneGameTracker* observer = s->instance.get();
    s->observers.push_back(AppNotifications::addObserver(AppNotification::DidEnterBackground,
                                                         [observer] { observer->didEnterBackground(); }));
    s->observers.push_back(AppNotifications::addObserver(AppNotification::DidBecomeActive,
                                                         [observer] { observer->didBecomeActive(); }));
    s->observers.push_back(AppNotifications::addObserver(AppNotification::WillTerminate,
                                                         [observer] { observer->willTerminate(); }));

    // The screen is read here, on the starting (main) thread; the rest of the start is queued.
    const platform::DeviceFacts device = s->env.deviceFacts ? s->env.deviceFacts() : platform::DeviceFacts();
    s->queue.reset(new SerialQueue());
    state() = std::move(s);
    // Published before the start operation is queued, so the queue thread finds it through its
    // captured pointer.
    state()->queueOperation([device](State& st) { startOperation(st, device); });
}

void BrelvaneGameTracker::setUser(const std::string& userId, int userType, int userSex, int userAge)
{
    State* s = state().get();
    if (!s || !s->device.load()) {
        logBeforeStart(kNotStarted);
        return;
    }
    if (userId.empty()) {
        s->log("BrelvaneGameTracker: userId is empty.");
        return;
    }
    // A negative age is dropped without a log, and no user transport is made.
    if (userAge < 0) return;
    // The user transport is made once, on the calling thread; later players reuse it and are told
    // apart by identify.
    if (!s->user.load()) {
        s->userOwner = s->makeTransport(kUserCategory);
        s->user.store(s->userOwner.get());
    }
    Properties record{{"user_id", userId}, {"user_type", userType}, {"user_sex", userSex}, {"user_age", userAge}};
    s->queueOperation([userId, record](State& st) { setUserOperation(st, userId, record); });
}

void BrelvaneGameTracker::setLevel(int level)
{
    State* s = withUser();
    if (!s || level < 0) return;
    // Taken now, so the cost reflects when the call was made, not when the queue reached it.
    const double now = s->now();
    s->queueOperation([level, now](State& st) { setLevelOperation(st, level, now); });
}

void BrelvaneGameTracker::setServer(const std::string& server)
{
    State* s = withUser();
    if (!s || server.empty()) return;
    s->queueOperation([server](State& st) { st.user.load()->event("server", Properties{{"server", server}}); });
}

void BrelvaneGameTracker::onEvent(const std::string& name, const Properties& properties)
{
    State* s = withUser();
    if (!s || name.empty()) return;
    s->queueOperation([name, properties](State& st) {
        Properties record = properties;
        record.set("event_name", name);
        st.user.load()->event("custom_event", record);
    });
}

void BrelvaneGameTracker::onReward(long long amount, const std::string& reason)
{
    State* s = withUser();
    // Amounts of zero or below are dropped; an empty reason is sent as "undefined".
    if (!s || amount <= 0) return;
    s->queueOperation([amount, reason](State& st) {
        Properties record{{"virtual_currency_amount", amount}};
        record.set("reason", reason.empty() ? std::string("undefined") : reason);
        st.user.load()->event("reward", record);
    });
}

void BrelvaneGameTracker::onMissionStart(const std::string& missionId)
{
    State* s = withUser();
    if (!s || missionId.empty()) return;
    const double now = s->now();
    s->queueOperation([missionId, now](State& st) {
        // Below the cap, starting an open id again replaces its start time; at the cap even an
        // open id is refused.
        if (st.missions.size() < kMaxMissions) {
            st.missions[missionId] = now;
        } else {
            st.log("BrelvaneGameTracker: Too many missions are not finished.");
        }
    });
}

void BrelvaneGameTracker::onMissionFinish(const std::string& missionId)
{
    State* s = withUser();
    if (!s || missionId.empty()) return;
    const double now = s->now();
    s->queueOperation([missionId, now](State& st) { finishMission(st, missionId, "mission_finish", std::nullopt, now); });
}

void BrelvaneGameTracker::onMissionFail(const std::string& missionId, const std::string& reason)
{
    State* s = withUser();
    if (!s || missionId.empty()) return;
    const double now = s->now();
    s->queueOperation([missionId, reason, now](State& st) { finishMission(st, missionId, "mission_fail", reason, now); });
}

void BrelvaneGameTracker::onItemUse(const std::string& item, int count)
{
    State* s = withUser();
    if (!s || item.empty() || count <= 0) return;
    s->queueOperation([item, count](State& st) {
        st.user.load()->event("item_use", Properties{{"item", item}, {"count", count}});
    });
}

bool BrelvaneGameTracker::waitUntilIdle(double seconds)
{
    State* s = state().get();
    if (!s) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto remaining = [&] {
        return std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    };
    // The queue goes first because its operations are what hand records to the transports; all
    // three waits share one deadline.
    if (!s->queue->waitUntilIdle(remaining())) return false;
    for (Brelvane* t : {s->device.load(), s->user.load()}) {
        if (t && !t->waitUntilSent(remaining())) return false;
    }
    return true;
}

Brelvane* BrelvaneGameTracker::deviceTracker()
{
    return state() ? state()->device.load() : nullptr;
}

Brelvane* BrelvaneGameTracker::userTracker()
{
    return state() ? state()->user.load() : nullptr;
}

// ---- Life-cycle handlers ----

void BrelvaneGameTracker::didEnterBackground()
{
    _state->log("BrelvaneGameTracker: Enter background.");
    std::lock_guard<std::mutex> lock(_state->sessionMutex);
    // Entering the background several times in a row keeps only the last time.
    _state->backgroundTime = _state->now();
}

void BrelvaneGameTracker::didBecomeActive()
{
    State& s = *_state;
    std::lock_guard<std::mutex> lock(s.sessionMutex);
    const double now = s.now();
    // With no session, becoming active starts one and discards any background time.
    if (!s.sessionStart) {
        s.sessionStart = now;
        s.backgroundTime.reset();
        return;
    }
    // Becoming active without having been in the background, as at launch, changes nothing.
    if (!s.backgroundTime) return;
    // Session start 0, background at 100, active at 140: 40 s is more than 30, so play_game
    // carries 100 and the session restarts at 140; back at 120 instead, the session continues and
    // the time in the background counts toward it.
    if (now - *s.backgroundTime > kNewSessionAfter) {
        s.log("BrelvaneGameTracker: Start with a new session.");
        const long long playTime = wholeSeconds(*s.backgroundTime - *s.sessionStart);
        if (playTime >= 0) s.sendPlayGame(playTime);
        s.sessionStart = now;
    }
    s.backgroundTime.reset();
}

void BrelvaneGameTracker::willTerminate()
{
    State& s = *_state;
    // The budget starts before anything else, so the observer removal and the lock also come out
    // of it.
    const auto exitDeadline = std::chrono::steady_clock::now() + kExitBudget;
    // Removing the observers first keeps any notification from running a handler during or after
    // quitting.
    s.stopObserving();
    {
        std::lock_guard<std::mutex> lock(s.sessionMutex);
        if (s.sessionStart) {
            // A session ends when the application left the screen, not when it was closed later.
            const double end = s.backgroundTime ? *s.backgroundTime : s.now();
            const long long playTime = wholeSeconds(end - *s.sessionStart);
            if (playTime >= 0) {
                s.sendPlayGame(playTime);
                // Up to four rounds of half a second for the last sends; a round ends early
                // once both transports are empty. The rounds end early enough for the sends still
                // running to be ended inside the same two seconds.
                bool sent = false;
                for (int i = 0; i < kExitWaits && !sent; ++i) {
                    const double left = std::chrono::duration<double>(exitDeadline - std::chrono::steady_clock::now()).count();
                    if (left <= 0) break;
                    sent = s.waitForSends(std::min(kExitWaitSeconds, left));
                }
                // Records given up after their attempts were not sent either.
                if (sent && s.failedRecords() > 0) sent = false;
                s.log(sent ? "BrelvaneGameTracker: All data sended before terminated."
                           : "BrelvaneGameTracker: Some data didn't send.");
            }
        }
    }
    // Quitting waits no longer: what is still queued is given up, and the running sends of both
    // transports are ended together.
    Brelvane* user = s.user.load();
    Brelvane* device = s.device.load();
    // Both stops are requested before either shutdown, so the running sends of both transports end
    // together instead of one after the other.
    if (user) user->requestStop();
    if (device) device->requestStop();
    // The queue goes first, so no queued operation hands new records to a transport that has
    // already stopped.
    size_t dropped = s.queue->shutdown();
    if (user) dropped += user->shutdown();
    if (device) dropped += device->shutdown();
    if (dropped > 0) {
        s.log("BrelvaneGameTracker: " + std::to_string(dropped) + " records were not sent and are dropped at exit.");
    }
    // Read after the shutdowns, so sends ended there are counted as well.
    if (const size_t failed = s.failedRecords()) {
        s.log("BrelvaneGameTracker: " + std::to_string(failed) + " records got no response and were dropped.");
    }
}
