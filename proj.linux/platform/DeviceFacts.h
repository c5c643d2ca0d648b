#pragma once
// What the event tracker reports about the device, from what Linux has: the screen, the machine's
// model name, the system version, the cellular carrier (none on a desktop) and an advertising
// identifier (a random one kept for this installation in the user settings).
#include <string>

namespace platform {

struct DeviceFacts {
    int screenWidth = 0;  // in points; 0 when there is no screen
    int screenHeight = 0;
    float screenScale = 1.0f;
    std::string hardwareModel; // the machine's product name, "unknown" when it cannot be read
    std::string systemVersion; // the kernel release
    std::string carrierName;   // empty: no carrier
    std::string advertisingId; // empty: none
};

// Gathers the facts. Main thread: the screen is read from the display and the director.
DeviceFacts device_facts();

// The user setting that keeps the advertising identifier.
extern const char* const kAdvertisingIdKey;

} // namespace platform
