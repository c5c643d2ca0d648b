#pragma once
// AngelCode bitmap fonts (".fnt", the text form): the glyph table, pages, line height and kerning
// read from the file's lines ("info", "common", "page", "char", "kerning"). Unknown lines and keys
// are skipped, as the engine does.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cocos2d {

struct BMFontGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // the glyph's rectangle on its page, in pixels
    int xOffset = 0, yOffset = 0;             // from the pen to the rectangle's top left
    int xAdvance = 0;                         // how far the pen moves on
    int page = 0;
};

struct BMFontDefinition {
    std::string face;
    int fontSize = 0;
    int lineHeight = 0;
    int base = 0;
    int pageWidth = 0, pageHeight = 0;
    int padding[4] = {0, 0, 0, 0};           // up, right, down, left
    std::map<int, std::string> pages;        // page id -> image file, relative to the .fnt file
    std::map<uint32_t, BMFontGlyph> glyphs;  // by code point
    std::map<std::pair<uint32_t, uint32_t>, int> kerning;

    int kerningBetween(uint32_t first, uint32_t second) const
    {
        auto it = kerning.find({first, second});
        return it == kerning.end() ? 0 : it->second;
    }
};

// Reads the text form. Answers false, with a reason in *error, when the text holds no "common"
// line, no page or no glyph; values out of range (negative sizes, pages that do not exist) are
// rejected per glyph, never trusted.
bool parseBMFont(const std::string& text, BMFontDefinition* out, std::string* error);

} // namespace cocos2d
