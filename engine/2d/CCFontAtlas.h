#pragma once
#include <string>

#include "base/CCRef.h"

namespace cocos2d {

class FontFreeType;

// The glyph store of one TTF configuration, or of one bitmap font or character map, shared by the
// labels that use it. Labels rasterise TTF text from its font; purging drops the font's cached
// glyph bitmaps. A bitmap font's atlas has no FreeType font, only its line height.
class FontAtlas : public Ref {
public:
    explicit FontAtlas(FontFreeType* font, float lineHeight = 0);
    virtual ~FontAtlas();

    FontFreeType* getFont() const { return _font; }
    float getCommonLineHeight() const;
    // Drops the cached glyphs, then tells the atlas's users through the custom event
    // CMD_PURGE_FONTATLAS (user data: this atlas); a listener may release the atlas for good.
    void purgeTexturesAtlas();

    static const char* CMD_PURGE_FONTATLAS;

private:
    FontFreeType* _font;
    float _lineHeight;
};

} // namespace cocos2d
