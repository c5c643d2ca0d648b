#pragma once
// What the event tracker takes from its surroundings: the clock, the system log, the user
// defaults, the HTTP poster and the collection service's URL, and the device's facts. Tests give
// their own; the client uses the standard one.
#include <functional>
#include <memory>
#include <string>

#include "DeviceFacts.h"

class RecordPoster;
class TrackerDefaults;

struct TrackerEnvironment {
    std::function<double()> now;                 // seconds since 1 January 1970
    std::function<void(const std::string&)> log; // the tracker's diagnostics
    std::shared_ptr<TrackerDefaults> defaults;
    std::shared_ptr<RecordPoster> poster;
    std::string baseUrl;                         // the api name is appended directly
    std::function<platform::DeviceFacts()> deviceFacts; // called on the thread that starts the tracker

    // The wall clock, the engine's log, the engine's user settings, libcurl, and
    // the collection service named by the user setting "tracker_server" (with no such setting
    // nothing leaves the machine: every send fails at once).
    static TrackerEnvironment standard();
};

// The user setting that names the collection service's base URL (ending in "/").
extern const char* const kTrackerServerSetting;
