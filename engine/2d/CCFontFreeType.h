#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCRef.h"

namespace cocos2d {

// One rasterised glyph: an 8-bit coverage bitmap placed relative to the pen position
// (left to the right, top above the baseline), and the pen advance.
struct GlyphBitmap {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0;
    // The outline's hinted metrics in whole pixels (rounded down, as FreeType's 26.6 values
    // shifted): where the ink starts after the pen, how far it reaches up, and how wide it is.
    int bearingX = 0;
    int bearingY = 0;
    int inkWidth = 0;
    bool valid = false;
    std::vector<unsigned char> coverage;
};

// A FreeType face at one pixel size, read through FileUtils (package, archives, absolute paths),
// with glyph caches for the fill and for one outline width. Main thread only.
class FontFreeType : public Ref {
public:
    // A font file (TTF/TTC/OTF) at `fontSize` pixels; null when the file is missing or not a font.
    static FontFreeType* create(const std::string& fontPath, int fontSize, int outline = 0);
    // A system font (see findSystemFontFile); characters its face lacks come from a font that can
    // show Chinese text.
    static FontFreeType* createWithSystemFont(const std::string& family, int fontSize, int outline = 0);
    // The file of a system font: a name holding ".ttf" is a file found through the search paths;
    // otherwise (or when there is no such file) the file fontconfig matches to the family name.
    // Empty when fontconfig knows no font at all.
    static std::string findSystemFontFile(const std::string& family);
    // The file of a font that can show Chinese text, for glyphs a face lacks.
    static std::string findCJKFallbackFile();

    virtual ~FontFreeType();

    int getFontSize() const { return _fontSize; }
    int getOutlineSize() const { return _outline; }
    int getLineHeight() const { return _lineHeight; }
    int getAscender() const { return _ascender; }
    int getDescender() const { return _descender; }
    // From the face's bounding box scaled to this size, rounded up: the height of its top above
    // the baseline, and its whole height.
    int getBoundingBoxTop() const { return _bboxTop; }
    int getBoundingBoxHeight() const { return _bboxHeight; }
    const std::string& getFontPath() const { return _fontPath; }

    // Advance in pixels of a character (fallback faces included); 0 for an unknown one.
    int getAdvance(char32_t c);
    int getKerning(char32_t left, char32_t right);
    // The glyph's fill, or, with `outlined`, the fill widened by the outline size.
    const GlyphBitmap& getGlyph(char32_t c, bool outlined);
    bool hasGlyph(char32_t c);
    // Drops the cached glyph bitmaps (they are rasterised again on demand).
    void purgeGlyphs() { _fill.clear(); _stroked.clear(); }

    struct Face;

private:
    FontFreeType();
    bool init(const std::string& fontPath, int fontSize, int outline, bool withFallback);
    Face* faceFor(char32_t c, unsigned* glyphIndex);

    std::shared_ptr<Face> _face;
    std::shared_ptr<Face> _fallback;
    std::string _fontPath;
    int _fontSize;
    int _outline;
    int _lineHeight;
    int _ascender;
    int _descender;
    int _bboxTop;
    int _bboxHeight;
    std::unordered_map<char32_t, GlyphBitmap> _fill;
    std::unordered_map<char32_t, GlyphBitmap> _stroked;
};

} // namespace cocos2d
