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
    bool valid = false;
    std::vector<unsigned char> coverage;
};

// A FreeType face at one pixel size, read through FileUtils (package, archives, absolute paths),
// with glyph caches for the fill and for one outline width. Main thread only.
class FontFreeType : public Ref {
public:
    // A font file (TTF/TTC/OTF) at `fontSize` pixels; null when the file is missing or not a font.
    static FontFreeType* create(const std::string& fontPath, int fontSize, int outline = 0);
    // A system font found by family name through fontconfig ("hei" and other Chinese sans names
    // resolve to a CJK-capable font); falls back to the default sans font.
    static FontFreeType* createWithSystemFont(const std::string& family, int fontSize, int outline = 0);
    // The file fontconfig picks for a family name; empty when fontconfig knows no font at all.
    static std::string findSystemFontFile(const std::string& family);
    // The file of a font that can show Chinese text, for glyphs a face lacks.
    static std::string findCJKFallbackFile();

    virtual ~FontFreeType();

    int getFontSize() const { return _fontSize; }
    int getOutlineSize() const { return _outline; }
    int getLineHeight() const { return _lineHeight; }
    int getAscender() const { return _ascender; }
    int getDescender() const { return _descender; }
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
    std::unordered_map<char32_t, GlyphBitmap> _fill;
    std::unordered_map<char32_t, GlyphBitmap> _stroked;
};

} // namespace cocos2d
