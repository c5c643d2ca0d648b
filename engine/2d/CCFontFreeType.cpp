/*
 * Loads font files into FreeType faces at one pixel size and rasterises glyphs into cached 8-bit
 * coverage bitmaps. A single process-wide FreeType library and a path-keyed weak cache of file
 * bytes are shared by every instance; each Face holds a shared pointer to its bytes, so the memory
 * FreeType reads lives as long as the face, and another face of the same file reuses it. create
 * and createWithSystemFont both go through init, which opens the main face and, for system fonts,
 * a Chinese-capable fallback face found through fontconfig. faceFor decides which face serves a
 * character, and getGlyph loads, optionally strokes, renders and caches it in the fill or stroked
 * map.
 */
#include "2d/CCFontFreeType.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "base/CCData.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"

namespace cocos2d {

namespace {

// The library is made once, on the first call, by a function-local static; a failed
// FT_Init_FreeType leaves it null for the rest of the process, which init checks before opening
// anything.
FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// File bytes of every font opened, by path: faces must keep their memory alive.
std::map<std::string, std::weak_ptr<std::vector<unsigned char>>>& fileCache()
{
    static std::map<std::string, std::weak_ptr<std::vector<unsigned char>>> cache;
    return cache;
}

// Returns the shared bytes while any face still holds them; once every face has dropped them the
// weak entry has expired and the file is read again. Null when FileUtils gives no data.
std::shared_ptr<std::vector<unsigned char>> readFontFile(const std::string& path)
{
    auto& cache = fileCache();
    auto it = cache.find(path);
    if (it != cache.end())
        if (auto bytes = it->second.lock()) return bytes;
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull()) return nullptr;
    auto bytes = std::make_shared<std::vector<unsigned char>>(data.getBytes(), data.getBytes() + data.getSize());
    // Only a weak pointer is kept, so the cache never holds bytes alive by itself; an expired
    // entry is overwritten here, not removed.
    cache[path] = bytes;
    return bytes;
}

std::string lower(std::string s)
{
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Path of fontconfig's best match for a family and/or language, or empty when fontconfig cannot
// start or the match has no file. The substitution steps fill in defaults before matching, so an
// unknown family still yields some installed font.
std::string fontconfigMatch(const char* family, const char* lang)
{
    if (!FcInit()) return "";
    FcPattern* pat = FcPatternCreate();
    if (family && *family) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (lang) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file;
    if (match) {
        FcChar8* f = nullptr;
        // The FC_FILE string belongs to the match pattern, so it is copied into file before that
        // pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<const char*>(f);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}

} // namespace

struct FontFreeType::Face {
    FT_Face face = nullptr;
    std::shared_ptr<std::vector<unsigned char>> bytes;
    ~Face()
    {
        if (face) FT_Done_Face(face);
    }
};

FontFreeType::FontFreeType()
    : _fontSize(0), _outline(0), _lineHeight(0), _ascender(0), _descender(0), _bboxTop(0), _bboxHeight(0)
{}

FontFreeType::~FontFreeType() {}

FontFreeType* FontFreeType::create(const std::string& fontPath, int fontSize, int outline)
{
    auto* f = new FontFreeType();
    if (f->init(fontPath, fontSize, outline, false)) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

FontFreeType* FontFreeType::createWithSystemFont(const std::string& family, int fontSize, int outline)
{
    std::string file = findSystemFontFile(family);
    if (file.empty()) return nullptr;
    auto* f = new FontFreeType();
    if (f->init(file, fontSize, outline, true)) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

std::string FontFreeType::findSystemFontFile(const std::string& family)
{
    // A name holding ".ttf" (any case) names a font file shipped with the program, found through
    // the search paths; any other name, or a file that is not there, is a family name that
    // fontconfig matches against the fonts installed (its closest match, whatever the name).
    if (lower(family).find(".ttf") != std::string::npos) {
        auto* fu = FileUtils::getInstance();
        const std::string path = fu->fullPathForFilename(family);
        if (!path.empty() && fu->isFileExist(path)) return path;
    }
    return fontconfigMatch(family.c_str(), nullptr);
}

std::string FontFreeType::findCJKFallbackFile()
{
    // Looked up once per process; an empty result means no fallback face is ever opened.
    static const std::string file = fontconfigMatch(nullptr, "zh-cn");
    return file;
}

namespace {
constexpr int kMaxPixels = 1024;
}

bool FontFreeType::init(const std::string& fontPath, int fontSize, int outline, bool withFallback)
{
    // Sizes and outlines beyond a glyph's reach are refused: an outline is stroked in 26.6 fixed
    // point and widens every advance, which a larger one would overflow.
    if (!library() || fontPath.empty() || fontSize <= 0 || fontSize > kMaxPixels || outline > kMaxPixels) return false;
    // Opens a face over the cached bytes, picking the Unicode charmap and the pixel height (width
    // 0 means the same as the height).
    auto open = [](const std::string& path, int size) -> std::shared_ptr<Face> {
        auto bytes = readFontFile(path);
        if (!bytes || bytes->empty()) return nullptr;
        auto face = std::make_shared<Face>();
        face->bytes = bytes;
        if (FT_New_Memory_Face(library(), bytes->data(), FT_Long(bytes->size()), 0, &face->face) != 0) {
            face->face = nullptr;
            return nullptr;
        }
        FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
        // Dropping the local shared pointer runs Face's destructor, which closes the FreeType face
        // that failed to size.
        if (FT_Set_Pixel_Sizes(face->face, 0, FT_UInt(size)) != 0) return nullptr;
        return face;
    };
    _face = open(fontPath, fontSize);
    if (!_face) {
        log("Font: cannot load \"%s\"", fontPath.c_str());
        return false;
    }
    if (withFallback) {
        std::string fb = findCJKFallbackFile();
        // Skipped when the fallback is the main font's own file; a fallback that fails to open
        // leaves _fallback null and init still succeeds.
        if (!fb.empty() && fb != fontPath) _fallback = open(fb, fontSize);
    }
    _fontPath = fontPath;
    _fontSize = fontSize;
    // A negative outline becomes 0, which makes getGlyph serve outlined requests from the fill
    // cache.
    _outline = std::max(0, outline);
    const FT_Size_Metrics& m = _face->face->size->metrics;
    // Size metrics are 26.6 fixed point; shifting by 6 floors to whole pixels, e.g. an ascender of
    // 1152 gives 18. The descender is negative below the baseline.
    _ascender = int(m.ascender >> 6);
    _descender = int(m.descender >> 6);
    _lineHeight = int(m.height >> 6);
    if (_lineHeight <= 0) _lineHeight = fontSize;
    const FT_Face f = _face->face;
    // The bounding box is in font units; FT_MulFix with y_scale turns it into 26.6 pixels, then it
    // is divided by 64 and rounded up, e.g. 1100 gives 17.19 and so 18.
    _bboxTop = int(std::ceil(double(FT_MulFix(f->bbox.yMax, m.y_scale)) / 64.0));
    _bboxHeight = int(std::ceil(double(FT_MulFix(f->bbox.yMax - f->bbox.yMin, m.y_scale)) / 64.0));
    return true;
}

// The main face wins whenever it has the character; the fallback serves it only when the main
// face's index is 0 and the fallback's is not. Otherwise the main face comes back with index 0,
// its missing-glyph glyph.
FontFreeType::Face* FontFreeType::faceFor(char32_t c, unsigned* glyphIndex)
{
    *glyphIndex = FT_Get_Char_Index(_face->face, FT_ULong(c));
    if (*glyphIndex || !_fallback) return _face.get();
    unsigned g = FT_Get_Char_Index(_fallback->face, FT_ULong(c));
    if (g) {
        *glyphIndex = g;
        return _fallback.get();
    }
    return _face.get();
}

bool FontFreeType::hasGlyph(char32_t c)
{
    unsigned g = 0;
    faceFor(c, &g);
    return g != 0;
}

int FontFreeType::getAdvance(char32_t c)
{
    // Goes through the fill cache, so asking for an advance rasterises and caches the whole glyph.
    return getGlyph(c, false).advance;
}

int FontFreeType::getKerning(char32_t left, char32_t right)
{
    if (!FT_HAS_KERNING(_face->face)) return 0;
    FT_UInt a = FT_Get_Char_Index(_face->face, FT_ULong(left));
    FT_UInt b = FT_Get_Char_Index(_face->face, FT_ULong(right));
    // A character that only the fallback face has gets index 0 here, so pairs with it are never
    // kerned.
    if (!a || !b) return 0;
    FT_Vector k;
    if (FT_Get_Kerning(_face->face, a, b, FT_KERNING_DEFAULT, &k) != 0) return 0;
    return int(k.x >> 6);
}

const GlyphBitmap& FontFreeType::getGlyph(char32_t c, bool outlined)
{
    // Without an outline size, outlined requests share the fill cache and its bitmaps.
    outlined = outlined && _outline > 0;
    auto& cache = outlined ? _stroked : _fill;
    auto it = cache.find(c);
    if (it != cache.end()) return it->second;
    // The entry is inserted before loading, so a glyph that fails to load stays cached as a zeroed
    // entry with valid false until purgeGlyphs. References into an unordered_map survive
    // rehashing, so out stays usable.
    GlyphBitmap& out = cache[c];
    unsigned gi = 0;
    Face* face = faceFor(c, &gi);
    // FT_LOAD_NO_BITMAP skips embedded bitmaps, so the slot holds an outline that the stroker can
    // widen.
    if (FT_Load_Glyph(face->face, gi, FT_LOAD_NO_BITMAP) != 0) return out;
    const FT_Glyph_Metrics& metrics = face->face->glyph->metrics;
    // Metrics are read before stroking, so an outlined glyph reports the same advance and bearings
    // as its fill.
    out.advance = int(metrics.horiAdvance >> 6);
    out.bearingX = int(metrics.horiBearingX >> 6);
    out.bearingY = int(metrics.horiBearingY >> 6);
    out.inkWidth = int(metrics.width >> 6);
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->face->glyph, &glyph) != 0) return out;
    if (outlined && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(library(), &stroker) == 0) {
            // The radius is in 26.6 fixed point: an outline of 2 pixels gives 128.
            FT_Stroker_Set(stroker, FT_Fixed(_outline * 64), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            // Inside set to 0 keeps the outer border, so the stroked shape covers the fill plus
            // the outline width around it; the last argument replaces the original glyph.
            FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
            FT_Stroker_Done(stroker);
        }
    }
    // Renders 8-bit antialiased coverage and replaces the outline glyph with the bitmap glyph,
    // which FT_Done_Glyph then frees.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& bm = bg->bitmap;
        out.left = bg->left;
        out.top = bg->top;
        out.width = int(bm.width);
        out.height = int(bm.rows);
        out.coverage.resize(size_t(out.width) * out.height);
        for (int y = 0; y < out.height; ++y) {
            // The pitch can be larger than the width, so rows are copied one by one into the
            // tightly packed coverage vector.
            const unsigned char* row = bm.buffer + y * bm.pitch;
            std::copy(row, row + out.width, out.coverage.begin() + size_t(y) * out.width);
        }
        out.valid = true;
    }
    FT_Done_Glyph(glyph);
    return out;
}

} // namespace cocos2d
