/*
 * Keeps one shared registry of sprite frames by name, filled from property-list sprite sheets. The
 * plist-only loader finds the sheet's texture and loads it through the texture cache.
 * addSpriteFramesWithDictionary then builds a frame for each entry according to the sheet format
 * (0 to 3) and retains it in _spriteFrames; format 3 also maps alias names to frame names.
 * Optional hooks bracket each sheet, report each new frame and get a chance to supply a frame that
 * is not found. _loadedFileNames stops the plist-only loader from reading a sheet twice. Removals
 * clear it because the cache does not record which sheet a frame came from.
 */
#include "2d/CCSpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "2d/CCSpriteFrame.h"
#include "int_convert.h"
#include "base/ccMacros.h"
#include "math/CCGeometry.h"
#include "math/Vec2.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

namespace {

SpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// Built on first use: the program may install its hooks from a static constructor in another file,
// which can run before this file's own statics are initialised (and would then be wiped by them).
SpriteFrameCache::Hooks& installedHooks()
{
    static SpriteFrameCache::Hooks hooks;
    return hooks;
}

// Splits "{a,b}" into two numbers; false when malformed.
bool parsePair(const std::string& s, float* a, float* b)
{
    // For "{3.5,-2}" the comma is searched after the '{' and the '}' after the comma, giving a =
    // 3.5 and b = -2.
    size_t open = s.find('{');
    size_t comma = s.find(',', open == std::string::npos ? 0 : open);
    size_t close = s.find('}', comma == std::string::npos ? 0 : comma);
    if (open == std::string::npos || comma == std::string::npos || close == std::string::npos) return false;
    *a = strtof(s.substr(open + 1, comma - open - 1).c_str(), nullptr);
    *b = strtof(s.substr(comma + 1, close - comma - 1).c_str(), nullptr);
    // Text that strtof reads as infinity or NaN becomes 0, and text with no number at its start
    // already reads as 0.
    if (!std::isfinite(*a)) *a = 0;
    if (!std::isfinite(*b)) *b = 0;
    return true;
}

// A missing key gives 0, an empty string or false in these three helpers.
float valueFloat(const ValueMap& m, const char* key)
{
    auto it = m.find(key);
    return it == m.end() ? 0.0f : it->second.asFloat();
}

std::string valueString(const ValueMap& m, const char* key)
{
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second.asString();
}

bool valueBool(const ValueMap& m, const char* key)
{
    auto it = m.find(key);
    return it != m.end() && it->second.asBool();
}

} // namespace

Vec2 PointFromString(const std::string& str)
{
    float x = 0, y = 0;
    if (!parsePair(str, &x, &y)) return Vec2::ZERO;
    return Vec2(x, y);
}

Size SizeFromString(const std::string& str)
{
    float w = 0, h = 0;
    if (!parsePair(str, &w, &h)) return Size::ZERO;
    return Size(w, h);
}

Rect RectFromString(const std::string& str)
{
    // "{{x,y},{w,h}}": the origin is the first inner pair, the size the second.
    size_t first = str.find('{');
    if (first == std::string::npos) return Rect::ZERO;
    size_t innerOpen = str.find('{', first + 1);
    if (innerOpen == std::string::npos) return Rect::ZERO;
    size_t innerClose = str.find('}', innerOpen);
    if (innerClose == std::string::npos) return Rect::ZERO;
    size_t secondOpen = str.find('{', innerClose);
    if (secondOpen == std::string::npos) return Rect::ZERO;
    // For "{{1,2},{3,4}}", innerOpen is 1 and innerClose 5, so the origin comes from "{1,2}"; the
    // size is parsed from "{3,4}}", where parsePair stops at the first '}' after the comma.
    Vec2 origin = PointFromString(str.substr(innerOpen, innerClose - innerOpen + 1));
    Size size = SizeFromString(str.substr(secondOpen));
    return Rect(origin.x, origin.y, size.width, size.height);
}

void SpriteFrameCache::setHooks(const Hooks& hooks) { installedHooks() = hooks; }

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!s_sharedSpriteFrameCache) {
        registerRenderCachePurge();
        s_sharedSpriteFrameCache = new SpriteFrameCache();
        s_sharedSpriteFrameCache->init();
    }
    return s_sharedSpriteFrameCache;
}

void SpriteFrameCache::purgeUnusedIfExists()
{
    // Does nothing when no cache exists yet, so it never creates one.
    if (s_sharedSpriteFrameCache) s_sharedSpriteFrameCache->removeUnusedSpriteFrames();
}

void SpriteFrameCache::destroyInstance()
{
    CC_SAFE_RELEASE_NULL(s_sharedSpriteFrameCache);
}

SpriteFrameCache::SpriteFrameCache() {}

SpriteFrameCache::~SpriteFrameCache()
{
    // Each frame held the one reference taken when it was stored.
    for (auto& e : _spriteFrames) e.second->release();
}

bool SpriteFrameCache::init()
{
    // As the engine's: the frames stay, the record of loaded sheets starts afresh (a sheet added
    // again is read again).
    _loadedFileNames.clear();
    return true;
}

SpriteFrame* SpriteFrameCache::findFrame(const std::string& name) const
{
    auto it = _spriteFrames.find(name);
    return it == _spriteFrames.end() ? nullptr : it->second;
}

void SpriteFrameCache::addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture)
{
    auto framesIt = dictionary.find("frames");
    if (framesIt == dictionary.end() || framesIt->second.getType() != Value::Type::MAP) {
        log("SpriteFrameCache: the sheet has no \"frames\" dictionary");
        return;
    }
    // A sheet without metadata or without a format is read as format 0; other formats outside 0 to
    // 3 are refused before any frame is added.
    int format = 0;
    auto metaIt = dictionary.find("metadata");
    if (metaIt != dictionary.end() && metaIt->second.getType() == Value::Type::MAP) {
        const ValueMap& meta = metaIt->second.asValueMap();
        auto f = meta.find("format");
        if (f != meta.end()) format = f->second.asInt();
    }
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: sheet format %d is not supported", format);
        return;
    }
    for (auto& entry : framesIt->second.asValueMap()) {
        const std::string& name = entry.first;
        // A name already in the cache keeps its frame, so the first sheet loaded wins for a shared
        // name; only frame names are checked here, not aliases.
        if (findFrame(name) || entry.second.getType() != Value::Type::MAP) continue;
        const ValueMap& fd = entry.second.asValueMap();
        SpriteFrame* frame = nullptr;
        if (format == 0) {
            float x = valueFloat(fd, "x"), y = valueFloat(fd, "y");
            float w = valueFloat(fd, "width"), h = valueFloat(fd, "height");
            float ox = valueFloat(fd, "offsetX"), oy = valueFloat(fd, "offsetY");
            // Whole points, as the sheet's writers meant them; a size beyond int's range is held there.
            float ow = std::fabs(float(i32_from_float(valueFloat(fd, "originalWidth"))));
            float oh = std::fabs(float(i32_from_float(valueFloat(fd, "originalHeight"))));
            // Every format goes through the long form, so the sheet's numbers are taken as pixels
            // and the point measures are derived from them.
            frame = SpriteFrame::createWithTexture(texture, Rect(x, y, w, h), false, Vec2(ox, oy), Size(ow, oh));
        } else if (format == 1 || format == 2) {
            Rect rect = RectFromString(valueString(fd, "frame"));
            // Format 1 frames are never rotated, whatever the entry says.
            bool rotated = format == 2 && valueBool(fd, "rotated");
            Vec2 offset = PointFromString(valueString(fd, "offset"));
            Size source = SizeFromString(valueString(fd, "sourceSize"));
            frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, source);
        } else {
            Size spriteSize = SizeFromString(valueString(fd, "spriteSize"));
            Vec2 spriteOffset = PointFromString(valueString(fd, "spriteOffset"));
            Size sourceSize = SizeFromString(valueString(fd, "spriteSourceSize"));
            Rect textureRect = RectFromString(valueString(fd, "textureRect"));
            bool rotated = valueBool(fd, "textureRotated");
            auto aliasesIt = fd.find("aliases");
            if (aliasesIt != fd.end() && aliasesIt->second.getType() == Value::Type::VECTOR) {
                for (const auto& alias : aliasesIt->second.asValueVector()) {
                    std::string a = alias.asString();
                    if (_spriteFramesAliases.find(a) != _spriteFramesAliases.end())
                        log("SpriteFrameCache: an alias with name %s already exists", a.c_str());
                    // A repeated alias is logged and then pointed at the later frame.
                    _spriteFramesAliases[a] = Value(name);
                }
            }
            // The origin comes from textureRect but the width and height come from spriteSize.
            frame = SpriteFrame::createWithTexture(texture, Rect(textureRect.origin.x, textureRect.origin.y,
                                                                 spriteSize.width, spriteSize.height),
                                                   rotated, spriteOffset, sourceSize);
        }
        // The hook runs before the frame is stored, so a lookup made inside it does not find the
        // new frame yet.
        if (const auto& added = installedHooks().frameAdded) added(name);
        // The created frame is autoreleased; this retain is the cache's own reference, which each
        // remove path and the destructor release.
        frame->retain();
        _spriteFrames[name] = frame;
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    // A null texture is ignored without a log. This form and the file-content form neither run the
    // sheet hooks nor record the plist as loaded.
    if (!texture) return;
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(plist);
    addSpriteFramesWithDictionary(dict, texture);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plist_content, Texture2D* texture)
{
    if (!texture) return;
    ValueMap dict = FileUtils::getInstance()->getValueMapFromData(plist_content.data(), int(plist_content.size()));
    if (dict.empty()) {
        log("SpriteFrameCache: the sheet text is no property list");
        return;
    }
    addSpriteFramesWithDictionary(dict, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFileName);
    if (!texture) {
        log("SpriteFrameCache: couldn't load texture \"%s\"", textureFileName.c_str());
        return;
    }
    // The hooks bracket the sheet here, but the plist is not recorded, so the plist-only form will
    // still read it.
    if (const auto& begin = installedHooks().sheetBegin) begin(plist, textureFileName);
    addSpriteFramesWithFile(plist, texture);
    if (const auto& end = installedHooks().sheetEnd) end();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    // A sheet already read by this form is skipped, even if some of its frames have since been
    // removed one by one.
    if (_loadedFileNames.count(plist)) return;
    auto* fu = FileUtils::getInstance();
    ValueMap dict = fu->getValueMapFromFile(plist);
    if (dict.empty()) {
        log("SpriteFrameCache: cannot read \"%s\"", plist.c_str());
        return;
    }
    std::string texturePath;
    auto metaIt = dict.find("metadata");
    if (metaIt != dict.end() && metaIt->second.getType() == Value::Type::MAP)
        texturePath = valueString(metaIt->second.asValueMap(), "textureFileName");
    if (!texturePath.empty()) {
        // Relative to the plist's folder.
        size_t slash = plist.find_last_of('/');
        // "ui/sheet.plist" with textureFileName "sheet.png" gives "ui/sheet.png"; a name starting
        // with '/' is kept as it stands.
        if (slash != std::string::npos && texturePath[0] != '/') texturePath = plist.substr(0, slash + 1) + texturePath;
    } else {
        texturePath = plist;
        size_t dot = texturePath.find_last_of('.');
        size_t slash = texturePath.find_last_of('/');
        // "ui/sheet.plist" gives "ui/sheet.png", but in "ui.v2/sheet" the dot lies before the last
        // slash, so nothing is cut and the result is "ui.v2/sheet.png".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) texturePath.erase(dot);
        texturePath += ".png";
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: couldn't load texture \"%s\"", texturePath.c_str());
        return;
    }
    if (const auto& begin = installedHooks().sheetBegin) begin(plist, texturePath);
    addSpriteFramesWithDictionary(dict, texture);
    if (const auto& end = installedHooks().sheetEnd) end();
    // The plist is recorded only after a successful read and texture load, so a failed call is
    // tried again next time.
    _loadedFileNames.insert(plist);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    return _loadedFileNames.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName)
{
    if (!frame) return;
    // Retaining before releasing the old frame keeps a frame alive when it is added again under
    // the name it already has.
    frame->retain();
    auto it = _spriteFrames.find(frameName);
    if (it != _spriteFrames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _spriteFrames.emplace(frameName, frame);
    }
}

void SpriteFrameCache::removeSpriteFrames()
{
    for (auto& e : _spriteFrames) e.second->release();
    _spriteFrames.clear();
    _spriteFramesAliases.clear();
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    bool removed = false;
    for (auto it = _spriteFrames.begin(); it != _spriteFrames.end();) {
        // A count of 1 means only the cache still holds the frame; erase returns the next entry,
        // so the loop does not advance twice.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _spriteFrames.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // Which sheet a frame came from is not kept, so every sheet may be loaded again.
    if (removed) _loadedFileNames.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    if (name.empty()) return;
    std::string key = name;
    auto alias = _spriteFramesAliases.find(name);
    // An alias is resolved before the name itself and is erased; other aliases of the same frame
    // stay.
    if (alias != _spriteFramesAliases.end()) {
        key = alias->second.asString();
        _spriteFramesAliases.erase(alias);
    }
    auto it = _spriteFrames.find(key);
    if (it != _spriteFrames.end()) {
        it->second->release();
        _spriteFrames.erase(it);
    }
    // The record of loaded sheets is cleared even when nothing was found.
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    // Removes every frame whose name the sheet lists, whichever sheet it came from; aliases stay.
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(plist);
    if (dict.empty()) return;
    removeSpriteFramesFromDictionary(dict);
    _loadedFileNames.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromDictionary(ValueMap& dictionary)
{
    auto framesIt = dictionary.find("frames");
    if (framesIt == dictionary.end() || framesIt->second.getType() != Value::Type::MAP) return;
    for (auto& entry : framesIt->second.asValueMap()) {
        auto it = _spriteFrames.find(entry.first);
        if (it != _spriteFrames.end()) {
            it->second->release();
            _spriteFrames.erase(it);
        }
    }
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture)
{
    for (auto it = _spriteFrames.begin(); it != _spriteFrames.end();) {
        // getTexture loads the texture of a frame made from a file name during this scan, and a
        // null argument matches frames whose texture cannot be loaded.
        if (it->second->getTexture() == texture) {
            it->second->release();
            it = _spriteFrames.erase(it);
        } else {
            ++it;
        }
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name)
{
    SpriteFrame* frame = findFrame(name);
    if (frame) return frame;
    auto alias = _spriteFramesAliases.find(name);
    if (alias != _spriteFramesAliases.end()) {
        std::string key = alias->second.asString();
        if (!key.empty()) frame = findFrame(key);
        if (frame) return frame;
    }
    // The hook receives the name and may add the frame; afterwards only the name itself is looked
    // up again, not an alias.
    if (const auto& missing = installedHooks().frameMissing) {
        missing(name);
        frame = findFrame(name);
        if (frame) return frame;
    }
    log("SpriteFrameCache: Frame '%s' not found", name.c_str());
    return nullptr;
}

} // namespace cocos2d
