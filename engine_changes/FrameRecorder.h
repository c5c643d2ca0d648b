#pragma once
// Remembers, for every sprite-frame name loaded from a sheet file, which sheet supplied it, so that
// a lookup after the frame was purged (removeUnusedSpriteFrames, memory warnings) reloads that
// sheet instead of failing.
#include <map>
#include <string>

#include "renderer/CCTexture2D.h"

namespace cocos2d {

struct FrameRecord {
    std::string textureFile;
    std::string plistFile;
    // The engine's default alpha pixel format while the sheet loaded (armature sheets load in a
    // format of their own), so that a reload makes the same texture again.
    Texture2D::PixelFormat pixelFormat = Texture2D::PixelFormat::NONE;
};

class FrameRecorder {
public:
    static FrameRecorder* getInstance();
    // Connects the recorder to the sprite-frame cache (sheet loads through file names are
    // recorded, misses reload the recorded sheet). Called once at start-up.
    static void install();

    // Records the sheet being loaded as the source of `frameName` (only during a sheet load).
    void record(const std::string& frameName);
    // The sheet that supplied the name; two empty strings when none did.
    FrameRecord getRecord(const std::string& frameName) const;

    // The sheet being loaded; written by the sprite-frame cache around each load.
    std::string _currentPlist;
    std::string _currentTexture;
    Texture2D::PixelFormat _currentPixelFormat = Texture2D::PixelFormat::NONE;

private:
    FrameRecorder() = default;
    // Reloads the recorded sheet of a missing frame.
    void reloadFor(const std::string& frameName);

    std::map<std::string, FrameRecord> _records;
};

} // namespace cocos2d
