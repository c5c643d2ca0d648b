// Label sizes from FreeType metrics in display mode "none", system fonts, and the size estimate.
#include <cmath>
#include <functional>

#include "headless_fixture.h"
#include "read_file.h"

using namespace cocos2d;

class LabelTest : public HeadlessTest {
protected:
    std::string font = fixture::ttfFont();
};

// The expected sizes are read from a FreeType face at the same size the labels use, so the test
// follows whatever font the fixture supplies rather than fixed pixel values.
TEST_F(LabelTest, SizeComesFromFontMetrics)
{
    ASSERT_FALSE(font.empty());
    auto* font24 = FontFreeType::create(font, 24);
    ASSERT_NE(font24, nullptr);
    const float lineHeight = float(font24->getLineHeight());
    // The expected width of "AB" is both advances plus the kerning between the pair. The label
    // rounds this up to a whole pixel: for example, advances of 16.3 and 15.1 with kerning -0.4
    // give 31.0, and its ceiling is 31.
    const float widthAB = float(font24->getAdvance('A') + font24->getAdvance('B') + font24->getKerning('A', 'B'));

    auto* one = Label::createWithTTF("AB", font, 24);
    ASSERT_NE(one, nullptr);
    EXPECT_FLOAT_EQ(one->getContentSize().width, std::ceil(widthAB));
    EXPECT_FLOAT_EQ(one->getContentSize().height, lineHeight);
    EXPECT_EQ(one->getStringNumLines(), 1);

    auto* two = Label::createWithTTF("AB\nAB", font, 24);
    // Two lines stack with no extra spacing, so the height is exactly twice the line height. The
    // width is that of the widest line, not the sum of the lines.
    EXPECT_FLOAT_EQ(two->getContentSize().height, 2 * lineHeight);
    EXPECT_FLOAT_EQ(two->getContentSize().width, one->getContentSize().width);

    // A bigger size gives a bigger label; setString changes the size at once.
    auto* big = Label::createWithTTF("AB", font, 48);
    // The factor is 1.8 rather than 2 because rounding and hinting at each size mean that 48 px
    // need not be exactly twice 24 px.
    EXPECT_GT(big->getContentSize().width, 1.8f * one->getContentSize().width);
    // setString lays the label out again at once, with no frame step needed. The factor 1.9 leaves
    // room for the B–A kerning and for rounding.
    one->setString("ABAB");
    EXPECT_GT(one->getContentSize().width, 1.9f * std::ceil(widthAB));
}

TEST_F(LabelTest, WrappingDimensionsAndAlignment)
{
    auto* label = Label::createWithTTF("alpha beta gamma delta", font, 20);
    const float oneLine = label->getContentSize().width;
    // The limit is half the one-line width, truncated to whole pixels (220.6 becomes 110), which
    // forces at least one break at a space.
    label->setMaxLineWidth(unsigned(oneLine / 2));
    EXPECT_GE(label->getStringNumLines(), 2);
    // The extra pixel allows for rounding when the wrapped lines are measured.
    EXPECT_LE(label->getContentSize().width, oneLine / 2 + 1);

    // Fixed dimensions are the content size whatever the text.
    auto* boxed = Label::createWithTTF("x", font, 20, Size(300, 80), TextHAlignment::CENTER, TextVAlignment::CENTER);
    EXPECT_TRUE(boxed->getContentSize().equals(Size(300, 80)));
    // A height of 0 fixes only the width, and only the width is checked afterwards.
    boxed->setDimensions(120, 0);
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, 120);

    // ... but an empty label stays 0 x 0, made empty or emptied later, and takes its dimensions
    // again once it has text.
    auto* empty = Label::createWithTTF("", font, 20, Size(200, 100));
    EXPECT_TRUE(empty->getContentSize().equals(Size::ZERO));
    auto* emptySystem = Label::createWithSystemFont("", "Arial", 20, Size(200, 100));
    EXPECT_TRUE(emptySystem->getContentSize().equals(Size::ZERO));
    // Text that arrives later brings back the dimensions given at creation.
    emptySystem->setString("y");
    EXPECT_TRUE(emptySystem->getContentSize().equals(Size(200, 100)));
    // Emptying a boxed label drops its dimensions from the content size, just as an empty creation
    // does.
    boxed->setString("");
    EXPECT_TRUE(boxed->getContentSize().equals(Size::ZERO));

    // Chinese text wraps between any two characters.
    auto* cjk = Label::createWithSystemFont("\xe4\xb8\xad\xe5\x9b\xbd\xe4\xb8\xad\xe5\x9b\xbd\xe4\xb8\xad\xe5\x9b\xbd", "hei", 20);
    const float cjkWidth = cjk->getContentSize().width;
    // Without the extra 4 px, half of an ink width just under six advances would be a little under
    // three advances. Only two characters would then fit per line, and the text would take three
    // lines instead of two.
    cjk->setMaxLineWidth(unsigned(cjkWidth / 2) + 4); // the label is as wide as its ink: a little less than 6 advances
    EXPECT_EQ(cjk->getStringNumLines(), 2);
}

TEST_F(LabelTest, OutlineWidensAndHeightensTheLabel)
{
    auto* plain = Label::createWithTTF("Hi", font, 30);
    auto* outlined = Label::createWithTTF("Hi", font, 30);
    outlined->enableOutline(Color4B::RED, 2);
    // With an outline of 2, the test expects 2 px added above and below (4 in all) and 8 px added
    // across the two glyphs, which is 4 per glyph.
    EXPECT_FLOAT_EQ(outlined->getContentSize().height, plain->getContentSize().height + 4);
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 8);
    EXPECT_EQ(outlined->getTTFConfig().outlineSize, 2);
}

TEST_F(LabelTest, MissingFontGivesNoLabel)
{
    EXPECT_EQ(Label::createWithTTF("x", "fonts/missing.ttf", 20), nullptr);
    // A file that exists but is not a font fails too, both through the name-and-size overload and
    // through the TTFConfig overload.
    dir.write("fonts/bad.ttf", "not a font");
    EXPECT_EQ(Label::createWithTTF("x", "fonts/bad.ttf", 20), nullptr);
    TTFConfig config("fonts/bad.ttf", 20);
    EXPECT_EQ(Label::createWithTTF(config, "x"), nullptr);
}

TEST_F(LabelTest, TtfFontLoadsThroughFileUtilsFromThePackage)
{
    // The copy lives under the test folder and is loaded by a relative name, so the lookup goes
    // through FileUtils and not through an absolute path.
    dir.write("fonts/copy.ttf", readFile(font));
    auto* label = Label::createWithTTF("A", "fonts/copy.ttf", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().width, 5);
}

TEST_F(LabelTest, SystemFontsAreFilesOnTheSearchPathsOrFontconfigMatches)
{
    dir.write("fonts/own.ttf", readFile(font));
    dir.write("extra/found.TTF", readFile(font));
    FileUtils::getInstance()->addSearchPath(dir.path() + "extra/");
    // The test needs this font installed; asserting here stops the table below from being checked
    // against a path that found nothing.
    const std::string wqy = FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
    ASSERT_NE(wqy.find("wqy"), std::string::npos) << wqy;
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"fonts/own.ttf", dir.path() + "fonts/own.ttf"}, // a file shipped with the program
        {"found.TTF", dir.path() + "extra/found.TTF"},   // through a search path, any case
        {"fonts/missing.ttf", font},                     // no such file: fontconfig's match of the name
        {"Arial", font},                                 // not installed: fontconfig's closest match
        {"hei", font},
        {"WenQuanYi Micro Hei", wqy},
    };
    for (const auto& c : cases) EXPECT_EQ(c.file, FontFreeType::findSystemFontFile(c.name)) << c.name;

    // Chinese text still shows in a face that lacks it, through a font that has it: two wide
    // glyphs of about the font size each.
    auto* label = Label::createWithSystemFont("\xe4\xb8\xad\xe5\x9b\xbd", "hei", 24);  // 中国
    ASSERT_NE(label, nullptr);
    // The expected range is 40 to 56: two glyphs of about 24 px each make 48, give or take 8.
    EXPECT_GT(label->getContentSize().width, 40);
    EXPECT_LT(label->getContentSize().width, 56);
}

// A text definition gives a LabelTTF the shadow and the stroke it names, whichever the label had.
TEST_F(LabelTest, TextDefinitionGivesTheShadowAndStrokeItNames)
{
    FontDefinition plain;
    plain._fontName = "DejaVu Sans";
    plain._fontSize = 24;
    // The copy starts from plain, so the two definitions differ only in the shadow.
    FontDefinition shadowed = plain;
    shadowed._shadow._shadowEnabled = true;
    shadowed._shadow._shadowOffset = Size(3, -3);
    shadowed._shadow._shadowOpacity = 1;
    // Rasterises the label's inner render label into RGBA bytes. The width and height are dropped,
    // because only the bytes are compared.
    auto pixels = [](LabelTTF* label) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(label->getRenderLabel()->renderToBuffer(&rgba, &w, &h));
        return rgba;
    };
    const std::vector<unsigned char> expected = pixels(LabelTTF::createWithFontDefinition("Hello", shadowed));
    // If the shadow drew nothing, equal pixels in the loop below would prove nothing, so this
    // guard comes first.
    ASSERT_FALSE(expected == pixels(LabelTTF::createWithFontDefinition("Hello", plain))); // the shadow shows
    struct Case {
        const char* name;
        std::function<void(LabelTTF*)> before;
    } cases[] = {
        {"had nothing", [](LabelTTF*) {}},
        {"had a stroke", [](LabelTTF* l) { l->enableStroke(Color3B::RED, 2); }},
        {"had both",
         [](LabelTTF* l) {
             l->enableStroke(Color3B::RED, 2);
             l->enableShadow(Size(-5, 5), 0.5f, 0);
         }},
    };
    // Each case starts from plain, applies its earlier effects, then sets the shadowed definition.
    // A pixel-exact match means the stroke is dropped and any earlier shadow is replaced.
    for (const auto& c : cases) {
        LabelTTF* label = LabelTTF::createWithFontDefinition("Hello", plain);
        c.before(label);
        label->setTextDefinition(shadowed);
        EXPECT_TRUE(expected == pixels(label)) << c.name;
        const FontDefinition kept = label->getTextDefinition();
        EXPECT_TRUE(kept._shadow._shadowEnabled) << c.name;
        EXPECT_FALSE(kept._stroke._strokeEnabled) << c.name;
    }
}

TEST_F(LabelTest, FontAtlasCacheKeysAndSharesAtlases)
{
    // The key is the file, the glyph collection, then the size; a distance-field atlas puts "df"
    // before the size.
    EXPECT_EQ(FontAtlasCache::generateFontName("a.ttf", 24, GlyphCollection::DYNAMIC, false), "a.ttf_DYNAMIC_24");
    EXPECT_EQ(FontAtlasCache::generateFontName("a.ttf", 50, GlyphCollection::DYNAMIC, true), "a.ttf_DYNAMIC_df50");
    TTFConfig c(font.c_str(), 24);
    FontAtlas* a = FontAtlasCache::getFontAtlasTTF(c);
    FontAtlas* b = FontAtlasCache::getFontAtlasTTF(c);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // The map's real key ends in an outline suffix, which generateFontName's output above lacks.
    EXPECT_EQ(FontAtlasCache::_atlasMap.count(font + "_DYNAMIC_24_outline_0"), 1u);
    c.outlineSize = 2;
    // A different outline size gives a different key, and so a separate atlas.
    FontAtlas* outlined = FontAtlasCache::getFontAtlasTTF(c);
    EXPECT_NE(outlined, a);
    // a and b are the same atlas fetched twice, and both releases are expected to succeed.
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(b));
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(a));
    FontAtlasCache::purgeCachedData();
    // The outlined atlas is still expected to release after a purge; a null pointer is refused.
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(outlined));
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));
}

TEST_F(LabelTest, Utf8SizeEstimateCountsWideAndNarrowCharacters)
{
    TTFConfig c(font.c_str(), 20);
    c.outlineSize = -1;
    auto* measure = Label::createWithTTF(c, "\xe4\xb8\xad\xe5\x9b\xbd");
    ASSERT_NE(measure, nullptr);
    // w is half the width of the two wide characters, truncated to whole pixels: a width of 41.7
    // gives 20.85, which becomes 20. The table below expects a narrow character to count w/2 and a
    // wide one w. "abc" is 3 × w/2 = 1.5w. "ab\ncd" sums all four narrow characters to 2w while
    // its height counts two lines.
    const float w = float(int(measure->getContentSize().width / 2));
    const float h = float(int(measure->getContentSize().height));
    struct Case {
        std::string text;
        float width;
        float height;
    };
    const Case cases[] = {
        {"abc", 1.5f * w, h},
        {"\xe4\xb8\xad\xe5\x9b\xbd", 2 * w, h},
        {"ab\ncd", 2 * w, 2 * h},
        {"\xf0\x9f\x98\x80", 2 * w, h},  // a 4-byte character counts twice
        {"", 0, 0},
    };
    for (const Case& k : cases) {
        Size s = FontAtlasCache::getUtf8StringSize(k.text, c);
        EXPECT_FLOAT_EQ(s.width, k.width) << k.text;
        EXPECT_FLOAT_EQ(s.height, k.height) << k.text;
    }
    // With an empty font path, the size estimate is zero.
    EXPECT_TRUE(FontAtlasCache::getUtf8StringSize("abc", TTFConfig("", 20)).equals(Size::ZERO));
}

TEST_F(LabelTest, LabelsDrawNothingWithoutADisplay)
{
    auto* label = Label::createWithTTF("draw me", font, 20);
    scene->addChild(label);
    step(2);
    // Two frames with no display are expected to draw no batches.
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 0);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    // The pixels can still be made on demand.
    ASSERT_TRUE(label->renderToBuffer(&rgba, &w, &h));
    EXPECT_EQ(w, int(label->getContentSize().width));
    size_t lit = 0;
    // Byte 3 of each 4-byte pixel is alpha. More than 50 pixels above 128 shows that glyphs were
    // rasterised.
    for (size_t i = 3; i < rgba.size(); i += 4) lit += rgba[i] > 128;
    EXPECT_GT(lit, 50u);
}
