#pragma once
// The publisher's event tracker: turns the game's facts (start, player, level, server, custom
// events, rewards, missions, item use, play sessions) into records of the collection service.
//
// The class functions check their arguments on the caller's thread (the main thread) and queue
// the work on one serial operation queue; the queued operations hand records to two transports:
// the device tracker, made at start, and the user tracker, made when a player is first set. Times
// (mission starts, level changes) are taken when the call is made, not when its work runs. Play
// sessions are measured from the application's life-cycle notifications.
#include <string>

#include "tracker/TrackerEnvironment.h"
#include "tracker/TrackerRecord.h"

class Brelvane;

class BrelvaneGameTracker {
public:
    static void onStart(const std::string& appId, const std::string& channel, bool debug);
    static void setUser(const std::string& userId, int userType, int userSex, int userAge);
    static void setLevel(int level);
    static void setServer(const std::string& server);
    static void onEvent(const std::string& name, const Properties& properties);
    static void onReward(long long amount, const std::string& reason);
    static void onMissionStart(const std::string& missionId);
    static void onMissionFinish(const std::string& missionId);
    static void onMissionFail(const std::string& missionId, const std::string& reason);
    static void onItemUse(const std::string& item, int count);

    // The marketing name of a hardware model ("iPhone7,2" is "iPhone 6"); other models as given.
    static std::string getDeviceName(const std::string& hardwareModel);

    // The surroundings the next start uses (the standard ones when none were given).
    static void setEnvironment(const TrackerEnvironment& environment);
    // Stops and forgets everything: trackers, queues, observers and the environment.
    static void reset();
    // Waits (up to the given seconds) until the queued operations and both transports' sends are
    // done; true when they are.
    static bool waitUntilIdle(double seconds);
    // The transports, null before they exist.
    static Brelvane* deviceTracker();
    static Brelvane* userTracker();

    // The life-cycle handlers, observers of the application's notifications (main thread).
    void didEnterBackground();
    void didBecomeActive();
    void willTerminate();

    struct State;

private:
    explicit BrelvaneGameTracker(State* state) : _state(state) {}
    State* _state;
};
