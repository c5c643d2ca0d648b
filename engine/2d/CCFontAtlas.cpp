#include "2d/CCFontAtlas.h"

#include "2d/CCFontFreeType.h"

namespace cocos2d {

FontAtlas::FontAtlas(FontFreeType* font) : _font(font)
{
    CC_SAFE_RETAIN(_font);
}

FontAtlas::~FontAtlas()
{
    CC_SAFE_RELEASE(_font);
}

float FontAtlas::getCommonLineHeight() const
{
    return _font ? float(_font->getLineHeight() + 2 * _font->getOutlineSize()) : 0.0f;
}

void FontAtlas::purgeTexturesAtlas()
{
    if (_font) _font->purgeGlyphs();
}

} // namespace cocos2d
