/*
 * Forwards the loading and unloading of sprite-sheet plists to the engine's shared sprite-frame
 * cache, through a helper object that is made on first use and keeps no state of its own.
 */
#include "cocostudio/CCSpriteFrameCacheHelper.h"

#include "2d/CCSpriteFrameCache.h"

namespace cocostudio {

namespace {
SpriteFrameCacheHelper* s_instance = nullptr;
}

// The helper is made on the first call, and after purge the next call makes a fresh one.
SpriteFrameCacheHelper* SpriteFrameCacheHelper::getInstance()
{
    if (!s_instance) s_instance = new SpriteFrameCacheHelper();
    return s_instance;
}

void SpriteFrameCacheHelper::purge()
{
    delete s_instance;
    s_instance = nullptr;
}

void SpriteFrameCacheHelper::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath)
{
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
}

void SpriteFrameCacheHelper::removeSpriteFrameFromFile(const std::string& plistPath)
{
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plistPath);
}

} // namespace cocostudio
