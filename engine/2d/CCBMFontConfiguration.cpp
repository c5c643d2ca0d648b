/*
 * Parses the text form of a bitmap-font description, line by line, into a BMFontDefinition.
 * splitLine cuts each line into a leading tag and key=value pairs, and parseBMFont dispatches on
 * the tag. Numbers are read through Fields::integer, which falls back to a default when a value is
 * absent, non-numeric or too large for int. Pages, glyphs and kerning pairs outside fixed bounds
 * are dropped one at a time, and glyphs on undeclared pages are removed afterwards. The font is
 * refused only when whole sections are missing, and the output is written only on success.
 */
#include "2d/CCBMFontConfiguration.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace cocos2d {

namespace {

// Glyphs beyond this size are no real font's; they would only make layouts overflow.
const int kMaxGlyphSide = 4096;
// Page ids must lie in 0 to 255.
const int kMaxPages = 256;
// The largest Unicode code point; char ids above it are skipped.
const uint32_t kMaxCodePoint = 0x10FFFF;

// One line's "key=value" pairs; a value may be quoted ("file=\"a b.png\"").
struct Fields {
    std::string tag;
    std::map<std::string, std::string> values;

    bool has(const char* key) const { return values.count(key) != 0; }
    int integer(const char* key, int fallback = 0) const
    {
        auto it = values.find(key);
        if (it == values.end()) return fallback;
        // strtol only reports overflow through errno, so errno is cleared first. A value that has
        // no leading digits, overflows long or does not fit int gives the fallback. Trailing text
        // is ignored, so "12px" reads as 12.
        errno = 0;
        char* end = nullptr;
        long v = std::strtol(it->second.c_str(), &end, 10);
        if (end == it->second.c_str() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return fallback;
        return int(v);
    }
    std::string text(const char* key) const
    {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
};

bool isBlank(char c)
{
    // Newline is not included because the caller already splits on it. '\r' covers files with CRLF
    // line ends.
    return c == ' ' || c == '\t' || c == '\r';
}

Fields splitLine(const std::string& line)
{
    Fields f;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && isBlank(line[i])) ++i;
    while (i < n && !isBlank(line[i])) f.tag += line[i++];
    while (i < n) {
        while (i < n && isBlank(line[i])) ++i;
        std::string key;
        while (i < n && !isBlank(line[i]) && line[i] != '=') key += line[i++];
        std::string value;
        // A key with no '=' is kept with an empty value, which integer() then reads as its
        // fallback.
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"') value += line[i++];
                if (i < n) ++i;
            } else {
                while (i < n && !isBlank(line[i])) value += line[i++];
            }
        }
        // A later duplicate of a key overwrites the earlier value.
        if (!key.empty()) f.values[key] = value;
    }
    return f;
}

void readPadding(const std::string& text, int padding[4])
{
    // "up,right,down,left"
    size_t start = 0;
    // Reads up to four comma-separated numbers. Fewer leave the remaining entries as they were,
    // and atoi turns a non-numeric part into 0. For example, "2,4" sets up to 2 and right to 4.
    for (int k = 0; k < 4; ++k) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        padding[k] = std::atoi(part.c_str());
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

bool inRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

} // namespace

bool parseBMFont(const std::string& text, BMFontDefinition* out, std::string* error)
{
    BMFontDefinition def;
    bool sawCommon = false;
    size_t pos = 0;
    // The loop also reads a final line with no trailing newline. The check at the bottom ends the
    // loop once the end of the text has been read, which also covers empty text.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        Fields f = splitLine(text.substr(pos, end - pos));
        pos = end + 1;
        if (f.tag == "info") {
            def.face = f.text("face");
            def.fontSize = f.integer("size");
            if (f.has("padding")) readPadding(f.text("padding"), def.padding);
        } else if (f.tag == "common") {
            sawCommon = true;
            def.lineHeight = f.integer("lineHeight");
            def.base = f.integer("base");
            def.pageWidth = f.integer("scaleW");
            def.pageHeight = f.integer("scaleH");
        } else if (f.tag == "page") {
            const int id = f.integer("id", -1);
            const std::string file = f.text("file");
            // A repeated page id keeps the last file named.
            if (inRange(id, 0, kMaxPages - 1) && !file.empty()) def.pages[id] = file;
        } else if (f.tag == "char") {
            const int id = f.integer("id", -1);
            BMFontGlyph g;
            g.x = f.integer("x");
            g.y = f.integer("y");
            g.width = f.integer("width");
            g.height = f.integer("height");
            g.xOffset = f.integer("xoffset");
            g.yOffset = f.integer("yoffset");
            g.xAdvance = f.integer("xadvance");
            g.page = f.integer("page");
            // A char line with a bad id, or with any value out of bounds, is skipped whole rather
            // than clamped.
            if (id < 0 || uint32_t(id) > kMaxCodePoint) continue;
            // Capping x and y at INT_MAX / 2 leaves room to add a width or height of up to 4096
            // without overflowing int.
            if (!inRange(g.x, 0, INT_MAX / 2) || !inRange(g.y, 0, INT_MAX / 2) ||
                !inRange(g.width, 0, kMaxGlyphSide) || !inRange(g.height, 0, kMaxGlyphSide) ||
                !inRange(g.xOffset, -kMaxGlyphSide, kMaxGlyphSide) || !inRange(g.yOffset, -kMaxGlyphSide, kMaxGlyphSide) ||
                !inRange(g.xAdvance, -kMaxGlyphSide, kMaxGlyphSide) || !inRange(g.page, 0, kMaxPages - 1)) {
                continue;
            }
            // A later line for the same code point replaces the earlier glyph.
            def.glyphs[uint32_t(id)] = g;
        } else if (f.tag == "kerning") {
            const int first = f.integer("first", -1);
            const int second = f.integer("second", -1);
            const int amount = f.integer("amount");
            // Kerning pairs are kept even when either character has no glyph.
            if (first >= 0 && second >= 0 && inRange(amount, -kMaxGlyphSide, kMaxGlyphSide)) {
                def.kerning[{uint32_t(first), uint32_t(second)}] = amount;
            }
        }
        if (end == text.size()) break;
    }
    // Glyphs on pages the file does not name cannot be drawn.
    for (auto it = def.glyphs.begin(); it != def.glyphs.end();) {
        // erase returns the next iterator, so the loop advances by itself only when nothing was
        // removed.
        if (def.pages.count(it->second.page) == 0) it = def.glyphs.erase(it);
        else ++it;
    }
    const char* problem = nullptr;
    // These checks run after the page filter, so a font whose glyphs all sit on undeclared pages
    // fails as having no glyph.
    if (!sawCommon) problem = "no \"common\" line";
    else if (def.pages.empty()) problem = "no page";
    else if (def.glyphs.empty()) problem = "no glyph";
    else if (!inRange(def.lineHeight, 0, kMaxGlyphSide)) problem = "line height out of range";
    if (problem) {
        // error may be null. out is left untouched on failure.
        if (error) *error = problem;
        return false;
    }
    // An out-of-range base is reset to 0 instead of failing the font.
    def.base = inRange(def.base, -kMaxGlyphSide, kMaxGlyphSide) ? def.base : 0;
    *out = std::move(def);
    return true;
}

} // namespace cocos2d
