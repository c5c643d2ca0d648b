#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"
#include "renderer/CCCullingMemo.h"
#include "renderer/CCQuadCommand.h"

namespace cocos2d {

class FontAtlas;
class FontFreeType;
class GLProgram;
class Sprite;
class Texture2D;
struct BMFontDefinition;

enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

typedef struct _ttfConfig {
    std::string fontFilePath;
    int fontSize;
    GlyphCollection glyphs;
    const char* customGlyphs;
    bool distanceFieldEnabled;
    int outlineSize;

    _ttfConfig(const char* filePath = "", int size = 12, const GlyphCollection& glyphCollection = GlyphCollection::DYNAMIC,
               const char* customGlyphCollection = nullptr, bool useDistanceField = false, int outline = 0)
    : fontFilePath(filePath), fontSize(size), glyphs(glyphCollection), customGlyphs(customGlyphCollection),
      distanceFieldEnabled(useDistanceField), outlineSize(outline)
    {
    }
} TTFConfig;

// Text in a TTF font or a system font (see FontFreeType::findSystemFontFile). Sizes come from
// FreeType metrics and are right in display mode "none". The text is laid out and rasterised
// (fill, outline, shadow) in pixels at the content scale factor, into one texture when the label
// is first drawn after a change, and drawn at its size in points: crisp at any scale.
class Label : public Node, public BlendProtocol {
public:
    static const int DistanceFieldFontSize;

    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the font file cannot be loaded.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0);

    // Text in an AngelCode bitmap font (".fnt" text file and its page images); null when the font
    // or a page cannot be loaded. Each letter is a sprite child (see getLetter).
    static Label* createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                                   const TextHAlignment& alignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    // Text from a character map: an image of itemWidth x itemHeight pixel cells, row by row from
    // its top left, the first cell showing startCharMap. Null when the image cannot be loaded.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    // From a property list with "textureFilename", "itemWidth", "itemHeight" and "firstChar".
    static Label* createWithCharMap(const std::string& plistFile);

    Label(TextHAlignment hAlignment = TextHAlignment::LEFT, TextVAlignment vAlignment = TextVAlignment::TOP);
    virtual ~Label();

    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    virtual const TTFConfig& getTTFConfig() const { return _fontConfig; }
    virtual void setSystemFontName(const std::string& systemFont);
    virtual const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    virtual float getSystemFontSize() const { return _systemFontSize; }

    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& plistFile);
    // The sprite showing letter `index` of the string (counted in characters, from 0) of a
    // bitmap-font or character-map label; null for other labels, for a newline or a character the
    // font lacks. Scripts may move, tint or animate it; a new string or layout makes new letters.
    virtual Sprite* getLetter(int index);

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return _originalUTF8String; }
    int getStringNumLines() const;
    int getStringLength() const { return int(_utf32Text.size()); }

    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    virtual void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0);
    // Outline of `outlineSize` pixels around the glyphs (TTF labels; system labels draw it too).
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    virtual void enableGlow(const Color4B& glowColor);
    virtual void disableEffect();

    void setAlignment(TextHAlignment hAlignment) { setHorizontalAlignment(hAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setMaxLineWidth(unsigned int maxLineWidth);
    unsigned int getMaxLineWidth() const { return _maxLineWidth; }
    void setWidth(unsigned int width) { setDimensions(width, _labelHeight); }
    unsigned int getWidth() const { return _labelWidth; }
    void setHeight(unsigned int height) { setDimensions(_labelWidth, height); }
    unsigned int getHeight() const { return _labelHeight; }
    void setDimensions(unsigned int width, unsigned int height);
    const Size& getDimensions() const { return _labelDimensions; }
    void setLineHeight(float height);
    float getLineHeight() const;
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    // Trims a TTF label to its ink: the empty rows above the first line's glyphs and below the
    // last line's leave the content height, and the text moves down with the bottom edge. Off by
    // default; system-font, bitmap-font and character-map labels keep their line boxes.
    void setClipMarginEnabled(bool clipEnabled);
    bool isClipMarginEnabled() const { return _clipEnabled; }

    FontAtlas* getFontAtlas() { return _fontAtlas; }

    virtual void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    virtual const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    virtual bool isOpacityModifyRGB() const override { return true; }

    // Lays the text out again now (normally done lazily).
    virtual void updateContent();
    virtual const Size& getContentSize() const override;
    virtual Rect getBoundingBox() const override;

    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    virtual std::string getDescription() const override;

    // The rasterised text (premultiplied RGBA, rows from the top) as it would be drawn; for tests.
    bool renderToBuffer(std::vector<unsigned char>* rgba, int* width, int* height);

protected:
    struct Line {
        std::vector<char32_t> chars;
        std::vector<size_t> index; // of each character in the string
        std::vector<float> penX;   // pixels from the line's start to where each glyph's bitmap is placed
        float width = 0;           // pixels
    };

    FontFreeType* currentFont() const;
    // The content scale factor the text is laid out and rasterised at.
    static float pixelScale();
    // Fetches the font again when the content scale changed since it was made.
    void refreshFontForScale();
    // Splits the string into _lines at newlines and, with maxWidth > 0 (pixels), where a line
    // would grow wider. `advance` gives a character's advance after `prev` (0 at a line's start).
    // Spaces are cut at wrapping breaks, and also at newlines and the end when trimAll is set.
    void breakLines(const std::function<float(char32_t prev, char32_t c)>& advance, float maxWidth, bool trimAll);
    void layoutTTF(FontFreeType* font);
    void layoutSystemFont(FontFreeType* font);
    void layoutBitmap();
    // A bitmap font's metrics, page textures (retained) and the offset of its glyphs on the pages.
    struct BitmapFont {
        std::shared_ptr<const BMFontDefinition> definition;
        std::map<int, Texture2D*> pages;
        Vec2 imageOffset;
        ~BitmapFont();
    };
    // Takes the font, and the shared atlas cached under `atlasKey`.
    bool useBitmapFont(std::unique_ptr<BitmapFont> font, const std::string& atlasKey);
    // A character's advance in pixels after `prev`, kerning included, without the extra spacing.
    int bitmapAdvance(char32_t prev, char32_t c) const;
    // Where a bitmap-font letter's top left corner goes, in points; `placed` is false for a
    // character that shows nothing (a newline, one the font lacks, a line cut off).
    struct LetterPlace {
        bool placed = false;
        Vec2 topLeft;
    };
    void placeBitmapLetters(const std::vector<LetterPlace>& places);
    // The steps of a bitmap-font layout, in the font's pixels. Measuring breaks the lines and
    // finds the lines' block: its line height, its height (cut to the lines the label's height
    // holds) and the top of its first line after the vertical alignment.
    struct BitmapBlock {
        float lineHeight = 0;
        unsigned height = 0;
        int top = 0;
    };
    BitmapBlock measureBitmapLines();
    // Placing gives each shown letter its top left corner (points) and answers how far the pen
    // went on the longest line and what the text ended on.
    struct BitmapRun {
        int longest = 0;
        int lastAdvance = 0;   // of the last letter drawn
        float lastWidth = 0;   // of the last letter drawn's image
        bool endsBare = false; // the text ends on a line break or a letter the font lacks
    };
    BitmapRun placeBitmapLetterRuns(const BitmapBlock& block, std::vector<LetterPlace>* places) const;
    Size bitmapContentSize(const BitmapBlock& block, const BitmapRun& run) const;
    // Aligning moves lines not aligned left as a whole, measured to their last letter's right edge.
    void alignBitmapLines(float width, std::vector<LetterPlace>* places) const;
    // Letters draw with the label's program and its uniforms.
    void shareProgramWithLetters();
    void removeBitmapLetters();
    void resetFont();
    void layout();
    // Whether TTF and bitmap-font lines move with the horizontal alignment: only in a label with
    // a width of its own, or in one of several lines not aligned left.
    bool linesFollowAlignment() const;
    // The top of the first line in a canvas `height` rows high, after vertical alignment.
    float textTop(float height) const;
    // The baseline of line `index` (pixel rows from the canvas top), for a first line at `top`.
    float lineBaseline(size_t index, float top, FontFreeType* font, int outline) const;
    // The empty rows to trim under setClipMarginEnabled, for a canvas `height` rows high.
    void measureClipMargins(FontFreeType* font, int outline, float height);
    void rasterize();
    virtual void updateColor() override;

    std::string _originalUTF8String;
    std::u32string _utf32Text;
    TTFConfig _fontConfig;
    std::string _systemFont;
    float _systemFontSize;
    bool _isSystemFont;
    FontAtlas* _fontAtlas;
    FontFreeType* _systemFontRef;
    float _fontScale; // the content scale the font was made for

    TextHAlignment _hAlignment;
    TextVAlignment _vAlignment;
    unsigned int _maxLineWidth;
    unsigned int _labelWidth;
    unsigned int _labelHeight;
    Size _labelDimensions;
    float _lineHeightOverride;
    float _additionalKerning;
    bool _lineBreakWithoutSpaces;
    bool _clipEnabled;
    int _clipTotal;  // rows taken off the content height by the clip margins
    int _clipShift;  // rows the text moves up in the trimmed canvas

    Color4B _textColor;
    bool _outlineEnabled;
    Color4B _outlineColor;
    int _outlineSize;
    bool _shadowEnabled;
    Color4B _shadowColor;
    Size _shadowOffset;

    std::vector<Line> _lines;
    float _pixelScaleAtLayout; // the content scale of the last layout
    float _layoutLineHeight;   // pixels
    float _textHeight;         // pixels: the lines' block, placed by the vertical alignment
    int _canvasWidth;          // pixels of the rasterised text
    int _canvasHeight;
    bool _contentDirty;
    bool _textureDirty;

    std::string _bmFontPath;
    std::unique_ptr<BitmapFont> _bitmapFont;
    std::vector<Sprite*> _letters;  // by character index; null where no glyph is drawn
    std::vector<bool> _lettersTaken; // handed out by getLetter: a new layout keeps their transform

    Texture2D* _texture;
    BlendFunc _blendFunc;
    QuadCommand _quadCommand;
    V3F_C4B_T2F_Quad _quad;
    CullingMemo _culling;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Label);
};

} // namespace cocos2d
