#pragma once
#include <functional>
#include <set>
#include <string>
#include <unordered_map>

#include "base/CCRef.h"
#include "base/CCValue.h"

namespace cocos2d {

class SpriteFrame;
class Texture2D;

// Sprite frames by name, loaded from property-list sheets (formats 0 to 3 of the engine's sheet
// files, aliases of format 3 included).
class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();
    // removeUnusedSpriteFrames on the shared cache, when it exists.
    static void purgeUnusedIfExists();

    // Points where the program may observe sheet loads and handle misses. `sheetBegin` and
    // `sheetEnd` surround the loads through a file name, `frameAdded` runs for each frame name
    // the cache did not hold yet (before it is inserted), `frameMissing` runs when a lookup by
    // name finds nothing; the cache then looks the name up once more.
    struct Hooks {
        std::function<void(const std::string& plist, const std::string& textureFile)> sheetBegin;
        std::function<void()> sheetEnd;
        std::function<void(const std::string& frameName)> frameAdded;
        std::function<void(const std::string& frameName)> frameMissing;
    };
    static void setHooks(const Hooks& hooks);

    SpriteFrameCache();
    virtual ~SpriteFrameCache();
    // Forgets which sheets were loaded (their frames stay); true.
    bool init();

    // Loads a sheet once; its texture is "metadata"/"textureFileName" relative to the plist, or
    // the plist's name with ".png".
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // A sheet's property list given as text (not a file name), with its texture.
    void addSpriteFramesWithFileContent(const std::string& plist_content, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void removeSpriteFrames();
    // Frames no sprite uses; the list of loaded sheets is forgotten when any frame went.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);

    // The frame of that name or alias; null (with a log line) when there is none.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) { return getSpriteFrameByName(name); }

    size_t getSpriteFrameCount() const { return _spriteFrames.size(); }

protected:
    void addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture);
    void removeSpriteFramesFromDictionary(ValueMap& dictionary);
    SpriteFrame* findFrame(const std::string& name) const;

    std::unordered_map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFramesAliases;
    std::set<std::string> _loadedFileNames;
};

// "{x,y}", "{w,h}" and "{{x,y},{w,h}}" as the sheet files write them; zero for malformed text.
class Rect;
class Size;
class Vec2;
Rect RectFromString(const std::string& str);
Vec2 PointFromString(const std::string& str);
Size SizeFromString(const std::string& str);

} // namespace cocos2d
