/*
 * Implements the named animation cache as a lazily created singleton, together with the loaders
 * that turn an animation property list into Animation objects. addAnimationsWithFile reads the
 * file into a ValueMap and hands it to addAnimationsWithDictionary. That function loads any listed
 * sprite sheets into SpriteFrameCache, then picks parseVersion1 or parseVersion2 by the format
 * number. Both parsers look sprite frames up by name in that cache, build AnimationFrame lists and
 * store the result through addAnimation, which holds one reference per entry.
 */
#include "2d/CCAnimationCache.h"

#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {

// Created on the first getInstance call and released by destroyInstance. The next getInstance
// after that makes a fresh, empty cache.
static AnimationCache* s_animationCache = nullptr;

AnimationCache* AnimationCache::getInstance()
{
    if (!s_animationCache) s_animationCache = new AnimationCache();
    return s_animationCache;
}

void AnimationCache::destroyInstance()
{
    CC_SAFE_RELEASE_NULL(s_animationCache);
}

AnimationCache::AnimationCache() {}

AnimationCache::~AnimationCache()
{
    // Drops the reference that addAnimation took for each stored animation.
    for (auto& e : _animations) e.second->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    if (!animation) return;
    // Retaining before the old entry is released keeps the object alive when the same animation is
    // stored again under the same name.
    animation->retain();
    auto it = _animations.find(name);
    if (it != _animations.end()) {
        // A duplicate name replaces the earlier animation, and the cache gives up its hold on the
        // old one.
        it->second->release();
        it->second = animation;
    } else {
        _animations.emplace(name, animation);
    }
}

void AnimationCache::removeAnimation(const std::string& name)
{
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    // Released while the iterator is still valid, then erased. An unknown name is ignored.
    it->second->release();
    _animations.erase(it);
}

Animation* AnimationCache::getAnimation(const std::string& name)
{
    auto it = _animations.find(name);
    // Returns the cached pointer without retaining it. A later removeAnimation may free it unless
    // the caller retains it.
    return it == _animations.end() ? nullptr : it->second;
}

void AnimationCache::parseVersion1(const ValueMap& animations)
{
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& entry : animations) {
        // In format 1, each entry maps a name to a dictionary holding a "frames" list of sprite
        // frame names and a "delay". Entries of any other shape are skipped.
        if (entry.second.getType() != Value::Type::MAP) continue;
        const ValueMap& anim = entry.second.asValueMap();
        auto framesIt = anim.find("frames");
        if (framesIt == anim.end() || framesIt->second.getType() != Value::Type::VECTOR) continue;
        auto delayIt = anim.find("delay");
        float delay = delayIt == anim.end() ? 0.0f : delayIt->second.asFloat();
        Vector<AnimationFrame*> frames;
        for (const auto& name : framesIt->second.asValueVector()) {
            SpriteFrame* sf = frameCache->getSpriteFrameByName(name.asString());
            // Names missing from SpriteFrameCache are dropped silently. Every frame found gets one
            // delay unit, so the delay becomes each frame's duration.
            if (sf) frames.pushBack(AnimationFrame::create(sf, 1, ValueMap()));
        }
        if (frames.size() == 0) {
            log("AnimationCache: animation \"%s\" refers to no existing frame; not added", entry.first.c_str());
            continue;
        }
        // Format 1 carries no loop count or restore flag, so these animations play once.
        addAnimation(Animation::create(frames, delay, 1), entry.first);
    }
}

void AnimationCache::parseVersion2(const ValueMap& animations)
{
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& entry : animations) {
        if (entry.second.getType() != Value::Type::MAP) continue;
        const ValueMap& anim = entry.second.asValueMap();
        // Lookup helper that answers null for an absent key instead of inserting or copying a
        // Value.
        auto get = [&anim](const char* k) -> const Value* {
            auto it = anim.find(k);
            return it == anim.end() ? nullptr : &it->second;
        };
        const Value* loopsV = get("loops");
        const Value* restoreV = get("restoreOriginalFrame");
        const Value* framesV = get("frames");
        const Value* delayV = get("delayPerUnit");
        // Only "frames" is required. The other keys fall back to a delay of 0, 1 loop and no
        // restore.
        if (!framesV || framesV->getType() != Value::Type::VECTOR) continue;
        Vector<AnimationFrame*> frames;
        for (const auto& fv : framesV->asValueVector()) {
            // Each frame entry needs a "spriteframe" name found in the cache. "delayUnits"
            // defaults to 1, and a "notification" dictionary, when present, becomes the frame's
            // user info.
            if (fv.getType() != Value::Type::MAP) continue;
            const ValueMap& fd = fv.asValueMap();
            auto nameIt = fd.find("spriteframe");
            if (nameIt == fd.end()) continue;
            SpriteFrame* sf = frameCache->getSpriteFrameByName(nameIt->second.asString());
            if (!sf) continue;
            auto delayIt = fd.find("delayUnits");
            float units = delayIt == fd.end() ? 1.0f : delayIt->second.asFloat();
            ValueMap userInfo;
            auto infoIt = fd.find("notification");
            if (infoIt != fd.end() && infoIt->second.getType() == Value::Type::MAP) userInfo = infoIt->second.asValueMap();
            frames.pushBack(AnimationFrame::create(sf, units, userInfo));
        }
        // Unlike format 1, the animation is stored even when no frame survived, leaving it with an
        // empty frame list.
        auto* animation = Animation::create(frames, delayV ? delayV->asFloat() : 0.0f,
                                            loopsV ? unsigned(loopsV->asInt()) : 1u);
        animation->setRestoreOriginalFrame(restoreV && restoreV->asBool());
        addAnimation(animation, entry.first);
    }
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist)
{
    // A missing or non-dictionary "animations" key stops here, before any sprite sheet is loaded.
    auto animIt = dictionary.find("animations");
    if (animIt == dictionary.end() || animIt->second.getType() != Value::Type::MAP) {
        log("AnimationCache: no animations were found in \"%s\"", plist.c_str());
        return;
    }
    // A file without a "properties" dictionary or a "format" key is read as format 1.
    int version = 1;
    auto propIt = dictionary.find("properties");
    if (propIt != dictionary.end() && propIt->second.getType() == Value::Type::MAP) {
        const ValueMap& props = propIt->second.asValueMap();
        auto v = props.find("format");
        if (v != props.end()) version = v->second.asInt();
        auto sheets = props.find("spritesheets");
        // Sprite sheets are loaded before either parser runs, because both parsers resolve frame
        // names through SpriteFrameCache. Loading them later would leave those frames unresolved.
        if (sheets != props.end() && sheets->second.getType() == Value::Type::VECTOR)
            for (const auto& s : sheets->second.asValueVector())
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(s.asString());
    }
    if (version == 1) parseVersion1(animIt->second.asValueMap());
    else if (version == 2) parseVersion2(animIt->second.asValueMap());
    else log("AnimationCache: invalid animation format %d in \"%s\"", version, plist.c_str());
}

void AnimationCache::addAnimationsWithFile(const std::string& plist)
{
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(plist);
    // An empty map covers both a file that cannot be read and one with no content. In either case
    // nothing is added.
    if (dict.empty()) {
        log("AnimationCache: cannot read \"%s\"", plist.c_str());
        return;
    }
    addAnimationsWithDictionary(dict, plist);
}

} // namespace cocos2d
