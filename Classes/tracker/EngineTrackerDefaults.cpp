/*
 * Keeps the tracker's texts in the engine's UserDefault settings. Remove writes the empty text,
 * and synchronize flushes pending changes to storage.
 */
#include "tracker/TrackerDefaults.h"

#include "base/CCUserDefault.h"

using cocos2d::UserDefault;

std::optional<std::string> EngineTrackerDefaults::get(const std::string& key)
{
    std::string value = UserDefault::getInstance()->getStringForKey(key.c_str(), "");
    // A removed key and a value set to the empty text both read back as nullopt.
    if (value.empty()) return std::nullopt;
    return value;
}

void EngineTrackerDefaults::set(const std::string& key, const std::string& value)
{
    UserDefault::getInstance()->setStringForKey(key.c_str(), value);
}

void EngineTrackerDefaults::remove(const std::string& key)
{
    UserDefault::getInstance()->setStringForKey(key.c_str(), "");
}

void EngineTrackerDefaults::synchronize()
{
    UserDefault::getInstance()->flush();
}
