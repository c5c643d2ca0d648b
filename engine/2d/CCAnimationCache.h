/*
 * Declares a process-wide cache that keeps animations under string names and fills itself from
 * animation property-list files.
 */
#pragma once
#include <string>
#include <unordered_map>

#include "2d/CCAnimation.h"
#include "base/CCRef.h"
#include "base/CCValue.h"

namespace cocos2d {

// Animations by name, also loaded from animation property lists (formats 1 and 2).
class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    AnimationCache();
    ~AnimationCache();
    bool init() { return true; }

    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    Animation* getAnimation(const std::string& name);
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);
    void addAnimationsWithFile(const std::string& plist);

private:
    void parseVersion1(const ValueMap& animations);
    void parseVersion2(const ValueMap& animations);
    // Each value carries one retain, taken by addAnimation and dropped on replace, on removal or
    // when the cache is destroyed.
    std::unordered_map<std::string, Animation*> _animations;
};

} // namespace cocos2d
