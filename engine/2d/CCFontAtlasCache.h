#pragma once
#include <string>
#include <unordered_map>

#include "math/CCGeometry.h"

namespace cocos2d {

class FontAtlas;
struct _ttfConfig;
typedef struct _ttfConfig TTFConfig;
enum class GlyphCollection;

// Font atlases by configuration, keyed as the engine keys them: the font file, "_DYNAMIC_" (or
// the collection's name), "df" with a distance field, the size, then "_outline_" and the outline.
class FontAtlasCache {
public:
    // A retained atlas (release it with releaseFontAtlas); null when the font cannot be loaded.
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    // A retained atlas of a bitmap font or character map (no FreeType font; its common line
    // height is `lineHeight` pixels), shared by the labels that give the same key.
    static FontAtlas* getFontAtlasBitmap(const std::string& key, float lineHeight);
    // Drops one reference; the atlas leaves the cache when that was the cache's own.
    static bool releaseFontAtlas(FontAtlas* atlas);
    // Purges every atlas's glyphs; safe when atlases are released while it runs.
    static void purgeCachedData();
    static std::string generateFontName(const std::string& fontFileName, int size, GlyphCollection theGlyphs,
                                        bool useDistanceField);

    // Estimated size of a UTF-8 text in a TTF configuration without laying it out: half the width
    // of "中国" per wide character (measured once per configuration), half that per ASCII
    // character, one line height per line feed.
    static Size getUtf8StringSize(const std::string& text, const TTFConfig& config);

    static std::unordered_map<std::string, FontAtlas*> _atlasMap;
    static std::unordered_map<std::string, Size> _sizeMap;
};

} // namespace cocos2d
