#pragma once
// Loads and removes the sprite sheets of armatures through the engine's sprite-frame cache.
#include <string>

namespace cocostudio {

class SpriteFrameCacheHelper {
public:
    static SpriteFrameCacheHelper* getInstance();
    static void purge();

    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath);
    void removeSpriteFrameFromFile(const std::string& plistPath);

private:
    SpriteFrameCacheHelper() = default;
};

} // namespace cocostudio
