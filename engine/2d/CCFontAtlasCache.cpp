#include "2d/CCFontAtlasCache.h"

#include <sstream>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCLabel.h"
#include "base/CCDirector.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

std::unordered_map<std::string, FontAtlas*> FontAtlasCache::_atlasMap;
std::unordered_map<std::string, Size> FontAtlasCache::_sizeMap;

namespace {
// At exit (before the map itself goes) the cache gives up its references: an atlas that no label
// holds any more is freed with its font.
struct ReleaseAtlasesAtExit {
    ~ReleaseAtlasesAtExit()
    {
        auto atlases = std::move(FontAtlasCache::_atlasMap);
        FontAtlasCache::_atlasMap.clear();
        for (auto& e : atlases) e.second->release();
    }
} sg_releaseAtlasesAtExit;

// The entry that followed the last one erased by releaseFontAtlas while a purge walks the map.
bool sg_itSet = false;
std::unordered_map<std::string, FontAtlas*>::iterator sg_it;

// The engine's key of a configuration (the size in points, the outline as given). The atlas's
// font is made in pixels: the size and the outline in points times the content scale, truncated,
// as the engine makes them.
std::string atlasKey(const TTFConfig& config, int* pixelSize, int* pixelOutline)
{
    const bool df = config.distanceFieldEnabled && config.outlineSize <= 0;
    const float scale = Director::contentScaleFactor();
    int size = config.fontSize;
    // The distance-field atlas is made at a fixed pixel size, whatever the label's size.
    if (df) size = static_cast<int>(Label::DistanceFieldFontSize / scale);
    std::string key = FontAtlasCache::generateFontName(config.fontFilePath, size, GlyphCollection::DYNAMIC, df);
    key += "_outline_" + std::to_string(config.outlineSize);
    if (pixelSize) *pixelSize = static_cast<int>(float(size) * scale);
    if (pixelOutline) *pixelOutline = std::max(0, static_cast<int>(float(config.outlineSize) * scale));
    return key;
}

// Atlases made at another content scale than 1 are kept apart from those at 1.
std::string scaledKey(std::string key)
{
    const float scale = Director::contentScaleFactor();
    if (scale != 1.0f) key += "_scale_" + std::to_string(scale);
    return key;
}
} // namespace

std::string FontAtlasCache::generateFontName(const std::string& fontFileName, int size, GlyphCollection theGlyphs,
                                             bool useDistanceField)
{
    std::string name(fontFileName);
    switch (theGlyphs) {
    case GlyphCollection::DYNAMIC: name += "_DYNAMIC_"; break;
    case GlyphCollection::NEHE: name += "_NEHE_"; break;
    case GlyphCollection::ASCII: name += "_ASCII_"; break;
    case GlyphCollection::CUSTOM: name += "_CUSTOM_"; break;
    }
    if (useDistanceField) name += "df";
    return name + std::to_string(size);
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config)
{
    registerRenderCachePurge();
    int fontSize = 0;
    int outline = 0;
    const std::string key = scaledKey(atlasKey(config, &fontSize, &outline));
    auto it = _atlasMap.find(key);
    if (it != _atlasMap.end()) {
        it->second->retain();
        return it->second;
    }
    FontFreeType* font = FontFreeType::create(config.fontFilePath, fontSize, outline);
    if (!font) return nullptr;
    auto* atlas = new FontAtlas(font);
    _atlasMap[key] = atlas;  // the cache's reference; the caller gets a second one
    atlas->retain();
    return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasBitmap(const std::string& key, float lineHeight)
{
    registerRenderCachePurge();
    FontAtlas*& atlas = _atlasMap[key];
    if (!atlas) atlas = new FontAtlas(nullptr, lineHeight); // the cache's reference
    atlas->retain();
    return atlas;
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas)
{
    if (!atlas) return false;
    for (auto it = _atlasMap.begin(); it != _atlasMap.end(); ++it) {
        if (it->second != atlas) continue;
        if (atlas->getReferenceCount() == 1) {
            sg_it = _atlasMap.erase(it);
            sg_itSet = true;
        }
        atlas->release();
        return true;
    }
    return false;
}

void FontAtlasCache::purgeCachedData()
{
    sg_itSet = false;
    auto it = _atlasMap.begin();
    while (it != _atlasMap.end()) {
        it->second->purgeTexturesAtlas();
        if (sg_itSet) {
            // The current entry may have been erased: continue with the one that followed it.
            sg_itSet = false;
            it = sg_it;
        } else {
            ++it;
        }
    }
    sg_itSet = false;
}

Size FontAtlasCache::getUtf8StringSize(const std::string& text, const TTFConfig& config)
{
    if (text.empty() || config.fontFilePath.empty()) return Size::ZERO;
    std::string key = atlasKey(config, nullptr, nullptr);
    auto it = _sizeMap.find(key);
    if (it == _sizeMap.end()) {
        Label* label = Label::createWithTTF(config, "\xe4\xb8\xad\xe5\x9b\xbd", TextHAlignment::LEFT, 0);
        if (!label) return Size::ZERO;  // no base without the font: nothing can be estimated
        label->updateContent();
        Size s = label->getContentSize();
        it = _sizeMap.emplace(key, Size(s.width / 2, s.height)).first;
    }
    const float w = float(int(it->second.width));
    const float h = float(int(it->second.height));
    Size result(0, h);
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : (c >> 2) == 62 ? 5 : 6;
        if (len == 1) {
            if (c == '\n') result.height += h;
            else result.width += 0.5f * w;
        } else {
            result.width += float(len / 2) * w;
        }
        i += len;
    }
    return result;
}

} // namespace cocos2d
