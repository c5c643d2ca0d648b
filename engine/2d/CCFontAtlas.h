#pragma once
#include <string>

#include "base/CCRef.h"

namespace cocos2d {

class FontFreeType;

// The glyph store of one TTF configuration, shared by the labels that use it. Labels rasterise
// their text from its font; purging drops the font's cached glyph bitmaps.
class FontAtlas : public Ref {
public:
    explicit FontAtlas(FontFreeType* font);
    virtual ~FontAtlas();

    FontFreeType* getFont() const { return _font; }
    float getCommonLineHeight() const;
    // Drops the cached glyphs, then tells the atlas's users through the custom event
    // CMD_PURGE_FONTATLAS (user data: this atlas); a listener may release the atlas for good.
    void purgeTexturesAtlas();

    static const char* CMD_PURGE_FONTATLAS;

private:
    FontFreeType* _font;
};

} // namespace cocos2d
