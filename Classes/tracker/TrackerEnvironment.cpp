/*
 * Assembles the client's standard tracker environment from the system clock, the engine's log and
 * user settings, and a libcurl poster with its default timeouts.
 */
#include "tracker/TrackerEnvironment.h"

#include <chrono>

#include "base/CCConsole.h"
#include "base/CCUserDefault.h"
#include "tracker/RecordPoster.h"
#include "tracker/TrackerDefaults.h"

const char* const kTrackerServerSetting = "tracker_server";

TrackerEnvironment TrackerEnvironment::standard()
{
    TrackerEnvironment env;
    env.now = [] {
        using namespace std::chrono;
        // Fractional seconds since the epoch, so sub-second times survive.
        return duration<double>(system_clock::now().time_since_epoch()).count();
    };
    env.log = [](const std::string& text) { cocos2d::log("%s", text.c_str()); };
    env.defaults = std::make_shared<EngineTrackerDefaults>();
    env.poster = std::make_shared<CurlRecordPoster>();
    // Read only once, here. A missing setting gives the empty text, and later changes to the
    // setting never reach this copy.
    env.baseUrl = cocos2d::UserDefault::getInstance()->getStringForKey(kTrackerServerSetting, "");
    env.deviceFacts = [] { return platform::device_facts(); };
    return env;
}
