#pragma once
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

// Text in a TTF font or a system font (found through fontconfig). Sizes come from FreeType
// metrics and are right in display mode "none"; pixels are rasterised (fill, outline, shadow)
// into one texture when the label is first drawn after a change.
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
        float width = 0;
    };

    FontFreeType* currentFont() const;
    // A bitmap font's metrics, page textures (retained) and the offset of its glyphs on the pages.
    struct BitmapFont {
        std::shared_ptr<const BMFontDefinition> definition;
        std::map<int, Texture2D*> pages;
        Vec2 imageOffset;
        ~BitmapFont();
    };
    bool useBitmapFont(std::unique_ptr<BitmapFont> font);
    float bitmapAdvance(char32_t prev, char32_t c) const;
    void placeBitmapLetters();
    void removeBitmapLetters();
    void resetFont();
    void layout();
    // The top of the first line in a canvas `height` rows high, after vertical alignment.
    float textTop(float height) const;
    // The baseline of line `index` (rows from the canvas top), for a first line at `top`.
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
    float _layoutLineHeight;
    bool _contentDirty;
    bool _textureDirty;

    std::string _bmFontPath;
    std::unique_ptr<BitmapFont> _bitmapFont;
    std::vector<Sprite*> _letters;  // by character index; null where no glyph is drawn

    Texture2D* _texture;
    BlendFunc _blendFunc;
    QuadCommand _quadCommand;
    V3F_C4B_T2F_Quad _quad;
    CullingMemo _culling;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Label);
};

} // namespace cocos2d
