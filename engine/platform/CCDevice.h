#pragma once

namespace cocos2d {

// What scripts may ask of the device. A Linux desktop has no accelerometer: its switches are
// accepted and change nothing, and no acceleration event is ever sent.
class Device {
public:
    // Dots per inch of the first display as SDL reports it, rounded; 160 when no display answers
    // (headless runs, offscreen GL).
    static int getDPI();
    static void setAccelerometerEnabled(bool enabled);
    static void setAccelerometerInterval(float interval);

private:
    Device() = delete;
};

} // namespace cocos2d
