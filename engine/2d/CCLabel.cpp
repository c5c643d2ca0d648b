/*
 * Turns a UTF-8 string into a textured quad: the text is decoded to UTF-32, broken into lines with
 * a FreeType font (a system font from a process-wide cache or a TTF font atlas), measured into a
 * canvas size in pixels, then rasterized on the CPU into a premultiplied RGBA buffer, uploaded as
 * a Texture2D and drawn as one quad. Two flags drive the work: setters raise _contentDirty and/or
 * _textureDirty, size and line queries and visit() rerun layout() through updateContent() when
 * content is dirty, and draw() rasterizes when the texture is dirty. Layout must precede
 * rasterizing, because renderToBuffer reads _lines, the pen positions, the canvas size and the
 * clip margins that layout leaves behind. Labels with a bitmap font hand off to layoutBitmap and
 * draw their letters as child sprites instead.
 */
#include "2d/CCLabel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "2d/CCBMFontConfiguration.h"
#include "2d/CCFontAtlas.h"
#include "2d/CCFontAtlasCache.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "int_convert.h"
#include "platform/CCGLContext.h"
#include "platform/CCImage.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

const int Label::DistanceFieldFontSize = 50;

namespace {

// Decodes UTF-8, skipping malformed bytes.
std::u32string utf8ToUtf32(const std::string& s)
{
    std::u32string out;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives
        // 3 and 11110xxx gives 4; a continuation byte or any other lead byte gives 0 and is
        // skipped. For example, 0xC3 0xA9 has length 2 and decodes to (0x03 << 6) | 0x29 = 0xE9.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > n) {
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is dropped, so the bytes after it are examined again as possible
        // starts of a sequence.
        if (!ok) {
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

bool isBreakAnywhere(char32_t c)
{
    return c >= 0x2E80;  // CJK scripts and fullwidth forms wrap between any two characters
}

bool isSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000;
}

// System fonts by family and size, shared by labels (each label also holds a reference to its
// own font). The cache keeps its references for the whole process and gives them up at exit.
struct SystemFontCache {
    // The key is family, pixel size and outline width in pixels. A failed creation is stored as a
    // null entry, and that null is returned for the key from then on without another attempt.
    std::map<std::tuple<std::string, int, int>, FontFreeType*> fonts;
    ~SystemFontCache()
    {
        for (auto& e : fonts) CC_SAFE_RELEASE(e.second);
    }
};

FontFreeType* systemFont(const std::string& family, int size, int outline)
{
    static SystemFontCache cache;
    auto key = std::make_tuple(family, size, outline);
    auto it = cache.fonts.find(key);
    if (it != cache.fonts.end()) return it->second;
    FontFreeType* f = FontFreeType::createWithSystemFont(family, size, outline);
    // This is the cache's own reference. Callers such as resetFont retain the font again for
    // themselves.
    if (f) f->retain();
    cache.fonts[key] = f;
    return f;
}

// Composites a coverage bitmap in one colour over a premultiplied RGBA canvas.
void blendCoverage(std::vector<unsigned char>& canvas, int cw, int ch, const GlyphBitmap& g, int x0, int y0,
                   const Color4B& color)
{
    for (int y = 0; y < g.height; ++y) {
        int cy = y0 + y;
        // Pixels that fall outside the canvas are skipped, so a glyph crossing an edge is clipped
        // there.
        if (cy < 0 || cy >= ch) continue;
        for (int x = 0; x < g.width; ++x) {
            int cx = x0 + x;
            if (cx < 0 || cx >= cw) continue;
            unsigned cov = g.coverage[size_t(y) * g.width + x];
            if (!cov) continue;
            // The coverage is scaled by the colour's alpha: coverage 255 with alpha 128 gives a =
            // 128.
            unsigned a = cov * color.a / 255;
            unsigned char* d = &canvas[(size_t(cy) * cw + cx) * 4];
            unsigned inv = 255 - a;
            // Source-over in premultiplied form: the colour is weighted by a with rounding, and
            // the destination by (255 - a) / 255. White at a = 128 over an empty pixel gives (255
            // * 128 + 127) / 255 = 128 in every channel, with alpha 128. The min guards against
            // rounding carrying past 255.
            d[0] = (unsigned char)std::min(255u, (color.r * a + 127) / 255 + d[0] * inv / 255);
            d[1] = (unsigned char)std::min(255u, (color.g * a + 127) / 255 + d[1] * inv / 255);
            d[2] = (unsigned char)std::min(255u, (color.b * a + 127) / 255 + d[2] * inv / 255);
            d[3] = (unsigned char)std::min(255u, a + d[3] * inv / 255);
        }
    }
}

} // namespace

Label* Label::create()
{
    auto* l = new Label();
    l->init();
    l->autorelease();
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    // The font is set before the dimensions and the text. The constructor leaves _isSystemFont
    // true, so setSystemFontName and setSystemFontSize each build the system font.
    auto* l = new Label(hAlignment, vAlignment);
    l->init();
    l->setSystemFontName(font);
    l->setSystemFontSize(fontSize);
    // Negative dimensions are held at 0 before they are converted to unsigned.
    l->setDimensions(unsigned(std::max(0.0f, dimensions.width)), unsigned(std::max(0.0f, dimensions.height)));
    l->setString(text);
    l->autorelease();
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* l = new Label(hAlignment, vAlignment);
    l->init();
    // The font size is truncated to whole pixels.
    TTFConfig config(fontFile.c_str(), int(fontSize), GlyphCollection::DYNAMIC);
    // On failure the label is not yet autoreleased, so it is deleted directly and nullptr is
    // returned.
    if (!l->setTTFConfig(config)) {
        delete l;
        return nullptr;
    }
    l->setDimensions(unsigned(std::max(0.0f, dimensions.width)), unsigned(std::max(0.0f, dimensions.height)));
    l->setString(text);
    l->autorelease();
    return l;
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment alignment, int maxLineWidth)
{
    auto* l = new Label(alignment);
    l->init();
    if (!l->setTTFConfig(ttfConfig)) {
        delete l;
        return nullptr;
    }
    // A negative width becomes 0, and breakLines treats 0 as no wrapping.
    l->setMaxLineWidth(unsigned(std::max(0, maxLineWidth)));
    l->setString(text);
    l->autorelease();
    return l;
}

Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment)
    : _systemFont("Helvetica"),
      _systemFontSize(12),
      _isSystemFont(true),
      _fontAtlas(nullptr),
      _systemFontRef(nullptr),
      _fontScale(0),
      _hAlignment(hAlignment),
      _vAlignment(vAlignment),
      _maxLineWidth(0),
      _labelWidth(0),
      _labelHeight(0),
      _lineHeightOverride(0),
      _additionalKerning(0),
      _lineBreakWithoutSpaces(false),
      _clipEnabled(false),
      _clipTotal(0),
      _clipShift(0),
      _textColor(Color4B::WHITE),
      _outlineEnabled(false),
      _outlineColor(Color4B::BLACK),
      _outlineSize(0),
      _shadowEnabled(false),
      _shadowColor(Color4B::BLACK),
      _pixelScaleAtLayout(1),
      _layoutLineHeight(0),
      _textHeight(0),
      _canvasWidth(0),
      _canvasHeight(0),
      _contentDirty(true),
      _textureDirty(true),
      _texture(nullptr),
      _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED)
{
    // The quad stays zeroed until rasterize() fills it. _fontScale starts at 0, which no content
    // scale equals, so refreshFontForScale treats the font as stale.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _quad = V3F_C4B_T2F_Quad();
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
}

Label::~Label()
{
    // Each object is given back to its owner: the letters and the system font are released by
    // reference, and the atlas is returned through FontAtlasCache.
    for (Sprite* letter : _letters) CC_SAFE_RELEASE(letter);
    if (_fontAtlas) FontAtlasCache::releaseFontAtlas(_fontAtlas);
    CC_SAFE_RELEASE(_systemFontRef);
    CC_SAFE_RELEASE(_texture);
}

FontFreeType* Label::currentFont() const
{
    // Either branch can yield nullptr: the system font may have failed to load, or no TTF atlas
    // may be set yet.
    if (_isSystemFont) return _systemFontRef;
    return _fontAtlas ? _fontAtlas->getFont() : nullptr;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(ttfConfig);
    // On failure nothing about the label changes.
    if (!atlas) return false;
    // A TTF font replaces a bitmap font.
    removeBitmapLetters();
    _bitmapFont.reset();
    _bmFontPath.clear();
    // The new atlas is obtained before the old one is returned to the cache.
    if (_fontAtlas) FontAtlasCache::releaseFontAtlas(_fontAtlas);
    _fontAtlas = atlas;
    // The scale is recorded so that refreshFontForScale can tell when the font was made for
    // another content scale.
    _fontScale = pixelScale();
    _fontConfig = ttfConfig;
    _isSystemFont = false;
    // A config with an outline switches the outline on. A config without one leaves
    // _outlineEnabled as it was.
    if (ttfConfig.outlineSize > 0) {
        _outlineEnabled = true;
        _outlineSize = ttfConfig.outlineSize;
    }
    _contentDirty = _textureDirty = true;
    return true;
}

void Label::setSystemFontName(const std::string& systemFont)
{
    _systemFont = systemFont;
    // A TTF label only stores the name. Only a system-font label rebuilds its font here.
    if (_isSystemFont) resetFont();
}

void Label::setSystemFontSize(float fontSize)
{
    _systemFontSize = fontSize;
    if (_isSystemFont) resetFont();
}

void Label::resetFont()
{
    // Whole points times the scale, truncated, as the engine sizes its system-font textures.
    _fontScale = pixelScale();
    // A size beyond int is held at its end, and the font refuses it as it refuses any size too big.
    const int size = std::max(1, i32_from_float(float(i32_from_float(_systemFontSize)) * _fontScale));
    const int outline = _outlineEnabled ? std::max(0, i32_from_float(float(_outlineSize) * _fontScale)) : 0;
    FontFreeType* font = systemFont(_systemFont, size, outline);
    // The new font is retained before the old one is released, so getting the same cached font
    // back never drops the last reference to it.
    CC_SAFE_RETAIN(font);
    CC_SAFE_RELEASE(_systemFontRef);
    _systemFontRef = font;
    _contentDirty = _textureDirty = true;
}

void Label::setString(const std::string& text)
{
    // The constructor creates no font, so a system-font label gets its font on the first
    // setString.
    if (_isSystemFont && !_systemFontRef) resetFont();
    // The same text is skipped only when nothing else has made the layout stale.
    if (text == _originalUTF8String && !_contentDirty) return;
    _originalUTF8String = text;
    _utf32Text = utf8ToUtf32(text);
    _contentDirty = _textureDirty = true;
}

void Label::setTextColor(const Color4B& color)
{
    if (_textColor == color) return;
    _textColor = color;
    // Colour only affects the pixels, so the layout stays valid.
    _textureDirty = true;
}

// The unnamed int parameter is ignored. The offset is in points and is scaled to pixels in
// renderToBuffer.
void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int)
{
    _shadowEnabled = true;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
    _textureDirty = true;
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    _outlineColor = outlineColor;
    // A size of 0 or less changes only the colour.
    if (outlineSize > 0) {
        _outlineEnabled = true;
        // For TTF the stroked glyphs come from the atlas, so a different outline width means
        // loading an atlas with that width. setTTFConfig also sets _outlineSize.
        if (!_isSystemFont && _fontConfig.outlineSize != outlineSize) {
            TTFConfig config = _fontConfig;
            config.outlineSize = outlineSize;
            setTTFConfig(config);
        }
        _outlineSize = outlineSize;
        // The outline width is part of the system-font cache key, so the font is rebuilt.
        if (_isSystemFont) resetFont();
        _contentDirty = true;
    }
    _textureDirty = true;
}

void Label::enableGlow(const Color4B& glowColor)
{
    // Drawn as a one-pixel outline in the glow colour.
    enableOutline(glowColor, 1);
}

void Label::disableEffect()
{
    _shadowEnabled = false;
    if (_outlineEnabled) {
        _outlineEnabled = false;
        _outlineSize = 0;
        if (!_isSystemFont && _fontConfig.outlineSize > 0) {
            TTFConfig config = _fontConfig;
            config.outlineSize = 0;
            // The TTF atlas is reloaded without an outline, so unstroked glyphs are used again.
            setTTFConfig(config);
        }
        if (_isSystemFont) resetFont();
    }
    _contentDirty = _textureDirty = true;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    setHorizontalAlignment(hAlignment);
    setVerticalAlignment(vAlignment);
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment)
{
    if (_hAlignment != hAlignment) {
        _hAlignment = hAlignment;
        _contentDirty = _textureDirty = true;
    }
}

void Label::setVerticalAlignment(TextVAlignment vAlignment)
{
    if (_vAlignment != vAlignment) {
        _vAlignment = vAlignment;
        _contentDirty = _textureDirty = true;
    }
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    _lineBreakWithoutSpaces = breakWithoutSpace;
    _contentDirty = _textureDirty = true;
}

void Label::setMaxLineWidth(unsigned int maxLineWidth)
{
    // This is ignored while dimensions give a width, because setDimensions makes the wrap width
    // equal that width.
    if (_labelWidth == 0 && _maxLineWidth != maxLineWidth) {
        _maxLineWidth = maxLineWidth;
        _contentDirty = _textureDirty = true;
    }
}

void Label::setDimensions(unsigned int width, unsigned int height)
{
    if (width != _labelWidth || height != _labelHeight) {
        _labelWidth = width;
        _labelHeight = height;
        _labelDimensions = Size(float(width), float(height));
        // Dimensions set both the wrap width and the canvas size. A width of 0 also turns wrapping
        // off.
        _maxLineWidth = width;
        _contentDirty = _textureDirty = true;
    }
}

void Label::setLineHeight(float height)
{
    // The height is in points, and layout multiplies it by the scale. A value of 0 or less uses
    // the font's own line height.
    _lineHeightOverride = height;
    _contentDirty = _textureDirty = true;
}

float Label::getLineHeight() const
{
    if (_contentDirty) const_cast<Label*>(this)->updateContent();
    // The height is laid out in pixels and is returned in points.
    return _layoutLineHeight / _pixelScaleAtLayout;
}

void Label::setAdditionalKerning(float space)
{
    // The kerning is in pixels and is added after every glyph (see layoutTTF).
    _additionalKerning = space;
    _contentDirty = _textureDirty = true;
}

void Label::setClipMarginEnabled(bool clipEnabled)
{
    if (_clipEnabled != clipEnabled) {
        _clipEnabled = clipEnabled;
        _contentDirty = _textureDirty = true;
    }
}

int Label::getStringNumLines() const
{
    if (_contentDirty) const_cast<Label*>(this)->updateContent();
    return int(_lines.size());
}

const Size& Label::getContentSize() const
{
    if (_contentDirty) const_cast<Label*>(this)->updateContent();
    return _contentSize;
}

Rect Label::getBoundingBox() const
{
    if (_contentDirty) const_cast<Label*>(this)->updateContent();
    return Node::getBoundingBox();
}

void Label::updateContent()
{
    // The content flag is cleared only after layout, so the getters above never run against
    // half-built lines.
    layout();
    _contentDirty = false;
}

float Label::pixelScale() { return Director::contentScaleFactor(); }

void Label::refreshFontForScale()
{
    // When the content scale has changed since the font was built, the font is rebuilt at the new
    // pixel size. Bitmap fonts are left alone.
    if (_fontScale == pixelScale()) return;
    if (_isSystemFont)
        resetFont();
    else if (_fontAtlas && !_bitmapFont)
        setTTFConfig(_fontConfig);
}

// Fills _lines with the characters of each line and their positions in _utf32Text. advanceOf(prev,
// c) returns the pixel advance of c, including kerning against prev (0 at a line start). A
// maxWidth of 0 or less breaks only at '\n'. trimAll also trims trailing spaces from lines that
// end at '\n'.
void Label::breakLines(const std::function<float(char32_t, char32_t)>& advanceOf, float maxWidth, bool trimAll)
{
    _lines.clear();
    // Empty text gives no lines, while non-empty text gives at least one line, possibly empty.
    if (_utf32Text.empty()) return;
    auto popFront = [](Line& l) {
        l.chars.erase(l.chars.begin());
        l.index.erase(l.index.begin());
    };
    // The width is recomputed from scratch because the first character of a new line loses the
    // kerning it had against the character now on the line before.
    auto widthOf = [&](const Line& l) {
        float w = 0;
        char32_t prev = 0;
        for (char32_t c : l.chars) {
            w += advanceOf(prev, c);
            prev = c;
        }
        return w;
    };
    auto finishLine = [&](Line& l, bool trim) {
        while (trim && !l.chars.empty() && isSpace(l.chars.back())) {
            l.chars.pop_back();
            l.index.pop_back();
        }
        l.width = widthOf(l);
        _lines.push_back(l);
    };
    Line line;
    int lastBreak = -1; // index in line.chars where the line may be cut
    for (size_t i = 0; i < _utf32Text.size(); ++i) {
        const char32_t c = _utf32Text[i];
        // Every '\n' ends a line, even an empty one: "a\n" gives the lines "a" and "".
        if (c == '\n') {
            finishLine(line, trimAll);
            line = Line();
            lastBreak = -1;
            continue;
        }
        // '\r' is dropped, so "\r\n" acts as '\n'.
        if (c == '\r') continue;
        char32_t prev = line.chars.empty() ? 0 : line.chars.back();
        float a = advanceOf(prev, c);
        // Only a non-space can overflow. Spaces may hang past the edge and are trimmed when the
        // line ends. The non-empty test keeps a single glyph wider than maxWidth on a line of its
        // own.
        if (maxWidth > 0 && !line.chars.empty() && line.width + a > maxWidth && !isSpace(c)) {
            Line next;
            // Cut at the last break opportunity; a word longer than the line is cut where it overflows.
            if (lastBreak > 0) {
                next.chars.assign(line.chars.begin() + lastBreak, line.chars.end());
                next.index.assign(line.index.begin() + lastBreak, line.index.end());
                line.chars.resize(size_t(lastBreak));
                line.index.resize(size_t(lastBreak));
            }
            finishLine(line, true);
            while (!next.chars.empty() && isSpace(next.chars.front())) popFront(next);
            line = next;
            line.width = widthOf(line);
            lastBreak = -1;
            // c now follows a different character, so its kerning is measured again.
            prev = line.chars.empty() ? 0 : line.chars.back();
            a = advanceOf(prev, c);
        }
        // A CJK character, or break-anywhere mode, allows a cut before c.
        if (isBreakAnywhere(c) || _lineBreakWithoutSpaces) lastBreak = int(line.chars.size());
        line.chars.push_back(c);
        line.index.push_back(i);
        line.width += a;
        // A cut is allowed after a space or a CJK character.
        if (isSpace(c) || isBreakAnywhere(c)) lastBreak = int(line.chars.size());
    }
    finishLine(line, trimAll);
}

void Label::layout()
{
    _lines.clear();
    // The scale is captured once, so layout and rendering use the same pixel size even if the
    // content scale changes later.
    _pixelScaleAtLayout = pixelScale();
    _canvasWidth = _canvasHeight = 0;
    _textHeight = 0;
    _clipTotal = _clipShift = 0;
    if (_bitmapFont) {
        layoutBitmap();
        return;
    }
    // The font is refreshed before it is read, because the refresh may replace it.
    refreshFontForScale();
    FontFreeType* font = currentFont();
    if (!font) {
        _layoutLineHeight = 0;
        // Without a font, the content size comes from the dimensions alone, and empty text stays
        // zero.
        Node::setContentSize(_utf32Text.empty() ? Size::ZERO : Size(float(_labelWidth), float(_labelHeight)));
        return;
    }
    if (_isSystemFont)
        layoutSystemFont(font);
    else
        layoutTTF(font);
}

void Label::layoutTTF(FontFreeType* font)
{
    const float scale = _pixelScaleAtLayout;
    // The outline width is in pixels, and it widens each glyph by twice its width.
    const int outline = _outlineEnabled ? font->getOutlineSize() : 0;
    // The extra spacing is in pixels and only spaces out a text of more than one character.
    const float spacing = _utf32Text.size() > 1 ? _additionalKerning : 0.0f;
    // An override is in points. Otherwise the font's line height is used, plus the outline above
    // and below.
    _layoutLineHeight =
        _lineHeightOverride > 0 ? _lineHeightOverride * scale : float(font->getLineHeight() + 2 * outline);
    auto advanceOf = [&](char32_t prev, char32_t c) {
        // Example: advance 10, outline 2, spacing 1 and kerning -1 give 10 + 4 + 1 - 1 = 14.
        float a = float(font->getAdvance(c) + 2 * outline) + spacing;
        if (prev) a += float(font->getKerning(prev, c));
        return a;
    };
    breakLines(advanceOf, float(_maxLineWidth) * scale, true);
    float width = 0;
    for (Line& line : _lines) {
        // The pen starts each glyph after the kerning; its outline widens it on both sides.
        float x = 0;
        char32_t prev = 0;
        line.penX.clear();
        for (char32_t c : line.chars) {
            if (prev) x += float(font->getKerning(prev, c));
            // The drawing origin sits one outline width inside the glyph's cell, so the stroke's
            // left edge meets the pen. The first glyph with outline 2 gets penX 2.
            line.penX.push_back(x + float(outline));
            x += float(font->getAdvance(c) + 2 * outline) + spacing;
            prev = c;
        }
        // Line widths include the trailing advance and spacing. Alignment in renderToBuffer
        // measures ink instead.
        width = std::max(width, line.width);
    }
    _textHeight = _layoutLineHeight * float(_lines.size());
    float height = _textHeight;
    // Dimensions give the size of a label that has text; an empty label stays 0 x 0 whatever its
    // dimensions, as layouts made for the engine expect.
    if (!_utf32Text.empty()) {
        // Dimensions are in points and replace the measured size outright.
        if (_labelWidth > 0) width = float(_labelWidth) * scale;
        if (_labelHeight > 0) height = float(_labelHeight) * scale;
    }
    height = std::ceil(height);
    // The margins must be known before the canvas height, which loses them.
    if (_clipEnabled) measureClipMargins(font, outline, height);
    // Dimensions from a script may be beyond any canvas: held, and refused when drawn.
    _canvasWidth = i32_from_float(std::ceil(width));
    _canvasHeight = std::max(0, i32_from_float(height) - _clipTotal);
    // The content size is the canvas in points.
    Node::setContentSize(Size(float(_canvasWidth) / scale, float(_canvasHeight) / scale));
}

void Label::layoutSystemFont(FontFreeType* font)
{
    // As the engine's Linux system-font texture measures text: a line is as wide as its ink, from
    // the first glyph's left edge to the last glyph's right edge (spaces only move the pen, and
    // leading ones not even that); the text is as high as the face's bounding box plus one line
    // height for each further line.
    const float scale = _pixelScaleAtLayout;
    _layoutLineHeight =
        _lineHeightOverride > 0 ? std::floor(_lineHeightOverride * scale) : float(font->getLineHeight());
    auto advanceOf = [&](char32_t prev, char32_t c) {
        float a = float(font->getAdvance(c));
        if (prev) a += float(font->getKerning(prev, c));
        return a;
    };
    breakLines(advanceOf, float(_maxLineWidth) * scale, true);
    if (_lines.empty()) {
        Node::setContentSize(Size::ZERO);
        return;
    }
    // A last line without a glyph is no line ("a\n" is one line).
    auto blank = [](const Line& l) { return std::all_of(l.chars.begin(), l.chars.end(), isSpace); };
    // When there is more than one line, a final line of spaces or nothing is dropped.
    if (_lines.size() > 1 && blank(_lines.back())) _lines.pop_back();
    int widest = 0;
    for (Line& line : _lines) {
        line.penX.assign(line.chars.size(), 0.0f);
        int pen = 0;
        int lineWidth = 0;
        bool started = false;
        char32_t prev = 0;
        for (size_t k = 0; k < line.chars.size(); ++k) {
            const char32_t c = line.chars[k];
            const GlyphBitmap& g = font->getGlyph(c, false);
            if (isSpace(c)) {
                pen += g.advance;
                prev = c;
                continue;
            }
            const int kerning = prev ? font->getKerning(prev, c) : 0;
            // The first glyph with ink resets the pen so that its ink starts at 0, which discards
            // any leading spaces. With bearingX 2 the pen becomes -2 and the ink lands at 0.
            if (!started) pen = -g.bearingX;
            started = true;
            const int ink = pen + g.bearingX + kerning;
            line.penX[k] = float(ink - g.left); // the bitmap's left edge lands on the ink's
            pen += kerning + g.advance;
            // Example: A (bearingX 1, advance 10, inkWidth 8) then B (bearingX 2, inkWidth 6), no
            // kerning. A puts its ink at 0, moves the pen to 9 and makes the width 8. B puts its
            // ink at 11 and makes the width 17. Trailing spaces add nothing.
            lineWidth = ink + g.inkWidth;
            prev = c;
        }
        line.width = float(lineWidth);
        widest = std::max(widest, lineWidth);
    }
    // A bounding box of 15 with line height 14 over 3 lines gives 15 + 28 = 43.
    const int textHeight = font->getBoundingBoxHeight() + int(_layoutLineHeight) * int(_lines.size() - 1);
    _textHeight = float(textHeight);
    // The dimensions here are a minimum: unlike TTF, text larger than the dimensions widens the
    // canvas.
    _canvasWidth = std::max(widest, i32_from_float(float(_labelWidth) * scale));
    _canvasHeight = std::max(textHeight, i32_from_float(float(_labelHeight) * scale));
    Node::setContentSize(Size(float(_canvasWidth) / scale, float(_canvasHeight) / scale));
}

bool Label::linesFollowAlignment() const
{
    // A single TTF line without a fixed width fills its canvas exactly, so aligning it has no
    // effect.
    return _labelWidth > 0 || (_lines.size() > 1 && _hAlignment != TextHAlignment::LEFT);
}

float Label::textTop(float height) const
{
    // System-font text is placed in whole pixels, halves rounded down.
    if (_vAlignment == TextVAlignment::CENTER)
        return _isSystemFont ? float(int(height - _textHeight) / 2) : (height - _textHeight) / 2;
    if (_vAlignment == TextVAlignment::BOTTOM) return height - _textHeight;
    return 0;
}

float Label::lineBaseline(size_t index, float top, FontFreeType* font, int outline) const
{
    // System fonts: the first baseline lies the top of the face's bounding box below the top.
    if (_isSystemFont) return top + float(font->getBoundingBoxTop()) + float(index) * _layoutLineHeight;
    // The font's own line gap is split evenly above and below the glyphs of a line.
    const float gap = _layoutLineHeight - float(2 * outline) - float(font->getAscender() - font->getDescender());
    return top + float(index) * _layoutLineHeight + float(outline) + std::max(0.0f, gap / 2) +
           float(font->getAscender());
}

void Label::measureClipMargins(FontFreeType* font, int outline, float height)
{
    // The margin above is measured on the first line only and the one below on the last line
    // that shows a glyph, each against its own line box, as the engine measures them; glyphs
    // without pixels (spaces) take no part.
    const float top = textTop(height);
    // When the first line has no ink, the top margin stays 0.
    float clipTop = 0;
    float clipBottom = 0;
    for (size_t li = 0; li < _lines.size(); ++li) {
        const int baseline = int(std::lround(lineBaseline(li, top, font, outline)));
        bool inked = false;
        int inkTop = 0;
        int inkBottom = 0;
        for (char32_t c : _lines[li].chars) {
            const GlyphBitmap& g = font->getGlyph(c, outline > 0);
            if (!g.valid || g.height <= 0) continue;
            const int glyphTop = baseline - g.top;
            inkTop = inked ? std::min(inkTop, glyphTop) : glyphTop;
            inkBottom = inked ? std::max(inkBottom, glyphTop + g.height) : glyphTop + g.height;
            inked = true;
        }
        if (!inked) continue;
        const float lineTop = top + float(li) * _layoutLineHeight;
        if (li == 0) clipTop = float(inkTop) - lineTop;
        clipBottom = lineTop + _layoutLineHeight - float(inkBottom);
    }
    // Whole points come off, the sum truncated; the text keeps its place against the bottom edge.
    const float scale = _pixelScaleAtLayout;
    // Example at scale 2 with clipTop 3 and clipBottom 4: 7 / 2 = 3.5 becomes 3 points, which is 6
    // pixels. _clipShift is then 6 - 4 = 2.
    _clipTotal = int(float(int((clipTop + clipBottom) / scale)) * scale);
    _clipShift = _clipTotal - int(std::lround(clipBottom));
}

bool Label::renderToBuffer(std::vector<unsigned char>* rgba, int* outW, int* outH)
{
    if (_contentDirty) updateContent();
    if (_bitmapFont) return false;  // its letters are sprites
    FontFreeType* font = currentFont();
    const int w = _canvasWidth;
    const int h = _canvasHeight;
    // Without a font, or with a canvas that is empty or more than 8192 pixels on either side,
    // nothing is drawn. rasterize then leaves no texture and draw() skips the label.
    if (!font || w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
    // The canvas starts fully transparent, so uncovered pixels stay transparent in the texture.
    rgba->assign(size_t(w) * h * 4, 0);
    // A label can have the outline enabled while its font has no stroke. In that case no outline
    // is drawn.
    const bool stroked = _outlineEnabled && font->getOutlineSize() > 0;
    // System-font baselines ignore the outline, so only TTF lines are shifted by it.
    const int outline = (stroked && !_isSystemFont) ? font->getOutlineSize() : 0;
    const float scale = _pixelScaleAtLayout;
    // Laid out in the untrimmed canvas, then moved up past the trimmed rows.
    const float y0 = textTop(float(h + _clipTotal)) - float(_clipShift);

    // Where each line starts. System-font lines are aligned by their ink, in whole pixels. TTF
    // lines move only as linesFollowAlignment says, and are measured to the right edge of their
    // last glyph as drawn (its outline included), not to its advance and the spacing after it.
    const bool alignTTF = linesFollowAlignment();
    auto lineStart = [&](const Line& line) {
        float extent = line.width;
        if (_isSystemFont) {
            // System-font centring truncates the half to whole pixels.
            if (_hAlignment == TextHAlignment::CENTER) return float(int(float(w) - extent) / 2);
        } else {
            if (!alignTTF || line.chars.empty()) return 0.0f;
            const GlyphBitmap& last = font->getGlyph(line.chars.back(), stroked);
            extent = line.penX.back() + float(last.left + last.width);
            if (_hAlignment == TextHAlignment::CENTER) return (float(w) - extent) / 2;
        }
        return _hAlignment == TextHAlignment::RIGHT ? float(w) - extent : 0.0f;
    };
    auto drawPass = [&](bool strokedPass, const Color4B& color, int dx, int dy) {
        for (size_t li = 0; li < _lines.size(); ++li) {
            const Line& line = _lines[li];
            const float x = lineStart(line);
            // Baselines are rounded to whole rows so that every pass lands on the same pixels.
            const int baseline = int(std::lround(lineBaseline(li, y0, font, outline)));
            for (size_t k = 0; k < line.chars.size(); ++k) {
                const GlyphBitmap& g = font->getGlyph(line.chars[k], strokedPass);
                if (g.valid)
                    blendCoverage(*rgba, w, h, g, int(std::lround(x + line.penX[k])) + g.left + dx,
                                  baseline - g.top + dy, color);
            }
        }
    };
    // The passes run shadow, outline, then fill, and each one is composited over the ones before.
    // When an outline is drawn, the shadow uses the stroked glyphs, so it follows the outlined
    // shape.
    if (_shadowEnabled) {
        const int dx = int(std::lround(_shadowOffset.width * scale));
        // Canvas rows grow downward, since row 0 becomes texture v = 0 at the top. A positive
        // offset height (up) therefore moves the shadow to a smaller row.
        const int dy = -int(std::lround(_shadowOffset.height * scale));
        drawPass(stroked, _shadowColor, dx, dy);
    }
    if (stroked) drawPass(true, _outlineColor, 0, 0);
    drawPass(false, _textColor, 0, 0);
    *outW = w;
    *outH = h;
    return true;
}

void Label::rasterize()
{
    // The flag is cleared first, so a render that fails is not retried every frame until something
    // marks the texture dirty again.
    _textureDirty = false;
    CC_SAFE_RELEASE_NULL(_texture);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!renderToBuffer(&rgba, &w, &h)) return;
    auto* image = new Image();
    // The buffer is handed over as premultiplied, matching blendCoverage's output and the label's
    // ALPHA_PREMULTIPLIED blend function. If the texture fails to build it is null, and draw()
    // skips the label.
    if (image->initWithRawData(rgba.data(), ssize_t(rgba.size()), w, h, 8, true)) {
        _texture = new Texture2D();
        if (!_texture->initWithImage(image, Texture2D::PixelFormat::RGBA8888)) CC_SAFE_RELEASE_NULL(_texture);
    }
    image->release();
    // Pixels at the content scale, drawn at their size in points.
    const float pw = float(w) / _pixelScaleAtLayout;
    const float ph = float(h) / _pixelScaleAtLayout;
    _quad.bl.vertices = Vec3(0, 0, 0);
    _quad.br.vertices = Vec3(pw, 0, 0);
    _quad.tl.vertices = Vec3(0, ph, 0);
    _quad.tr.vertices = Vec3(pw, ph, 0);
    // v = 0 is the top row of the buffer, so the top vertices take v = 0.
    _quad.bl.texCoords = Tex2F(0, 1);
    _quad.br.texCoords = Tex2F(1, 1);
    _quad.tl.texCoords = Tex2F(0, 0);
    _quad.tr.texCoords = Tex2F(1, 0);
    _culling.forget();
    updateColor();
}

void Label::updateColor()
{
    const GLubyte o = _displayedOpacity;
    // The colour is premultiplied by the opacity to suit the blend: 255 at opacity 128 gives 128.
    Color4B c(GLubyte(_displayedColor.r * o / 255), GLubyte(_displayedColor.g * o / 255),
              GLubyte(_displayedColor.b * o / 255), o);
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = c;
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Layout runs before Node::visit so that the content size is current when the node is
    // transformed.
    if (_contentDirty) updateContent();
    if (_bitmapFont) shareProgramWithLetters();
    Node::visit(renderer, parentTransform, parentFlags);
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // A bitmap-font label's letters are its children and draw themselves.
    if (!isGLContextAvailable() || _utf32Text.empty() || !_glProgram || _bitmapFont) return;
    // The texture is rebuilt only here, so changes made between frames cost one rasterization.
    if (_textureDirty) rasterize();
    if (!_texture) return;
    if (!_culling.mayShow(renderer, transform, (flags & FLAGS_DIRTY_MASK) != 0, _quad)) return;
    // The displayed colour and opacity can change without marking the texture dirty, so the quad
    // colour is refreshed on every draw.
    updateColor();
    _quadCommand.init(_globalZOrder, _texture->getName(), _glProgram, _blendFunc, &_quad, 1, transform);
    _quadCommand.setGLProgramState(getGLProgramStateWithValues());
    renderer->addCommand(&_quadCommand);
}

std::string Label::getDescription() const
{
    return "<Label | Tag = " + std::to_string(_tag) + ", Label = '" + _originalUTF8String + "'>";
}

} // namespace cocos2d
