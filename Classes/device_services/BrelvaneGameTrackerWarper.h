#pragma once
// The engine side's way to the event tracker: static functions that turn plain texts and numbers
// into the tracker's calls (used by the usage-report and SDK functions for scripts).
#include <map>
#include <string>

class BrelvaneGameTrackerWarper {
public:
    // Starts the tracker (debug off).
    static void init(const char* appId, const char* channel);
    // The type is kept to 0..1 and the sex to 0..2: any value outside becomes 1, or 2.
    static void setUserInfo(const char* account, int type, int sex, int age);
    static void setLevel(int level);
    static void setServer(const char* server);
    static void onEvent(const char* name, const std::map<std::string, std::string>& params);
    // The guest identifier (32 hexadecimal characters).
    static std::string getGuestID();
};
