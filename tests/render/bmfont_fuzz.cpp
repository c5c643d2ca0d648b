// libFuzzer target: bitmap-font (".fnt") text. Whatever the bytes, parsing ends with false or
// with a font whose every glyph lies on a named page and whose sizes are in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "2d/CCBMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    cocos2d::BMFontDefinition font;
    std::string error;
    if (!cocos2d::parseBMFont(text, &font, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (font.pages.empty() || font.glyphs.empty() || font.lineHeight < 0) std::abort();
    long width = 0;
    for (const auto& g : font.glyphs) {
        if (font.pages.count(g.second.page) == 0 || g.second.width < 0 || g.second.height < 0) std::abort();
        width += g.second.xAdvance + font.kerningBetween(g.first, g.first);
    }
    (void)width;
    return 0;
}
