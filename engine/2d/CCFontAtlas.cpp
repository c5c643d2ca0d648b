/*
 * Holds a retained FreeType font, or only a line height when there is none. It purges that font's
 * glyphs before telling listeners through a custom event.
 */
#include "2d/CCFontAtlas.h"

#include "2d/CCFontFreeType.h"
#include "base/CCDirector.h"
#include "base/CCEventCustom.h"
#include "base/CCEventDispatcher.h"

namespace cocos2d {

FontAtlas::FontAtlas(FontFreeType* font, float lineHeight) : _font(font), _lineHeight(lineHeight)
{
    CC_SAFE_RETAIN(_font);
}

FontAtlas::~FontAtlas()
{
    CC_SAFE_RELEASE(_font);
}

float FontAtlas::getCommonLineHeight() const
{
    // The outline counts twice, above and below: a 20-pixel line with outline 2 gives 24.
    return _font ? float(_font->getLineHeight() + 2 * _font->getOutlineSize()) : _lineHeight;
}

const char* FontAtlas::CMD_PURGE_FONTATLAS = "__cc_FontAtlasPurgeTextures";

void FontAtlas::purgeTexturesAtlas()
{
    if (_font) _font->purgeGlyphs();
    // Last: the listeners may free this atlas.
    EventCustom event(CMD_PURGE_FONTATLAS);
    event.setUserData(this);
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) dispatcher->dispatchEvent(&event);
}

} // namespace cocos2d
