// Label sizes as the engine computes them: text rasterised in pixels at the content scale and
// measured in points, system-font labels measured as the Linux system-font texture, and
// bitmap-font labels measured by the bitmap-font metrics, value for value.
#include <cmath>
#include <functional>

#include "headless_fixture.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;

namespace {

class LabelMetricsTest : public HeadlessTest {
protected:
    void TearDown() override
    {
        Director::getInstance()->setContentScaleFactor(1.0f);
        HeadlessTest::TearDown();
    }
    std::string font = fixture::ttfFont();
};

// The first label under `node` (itself included), depth first.
Label* findLabel(Node* node)
{
    if (auto* label = dynamic_cast<Label*>(node)) return label;
    for (Node* child : node->getChildren())
        if (Label* label = findLabel(child)) return label;
    return nullptr;
}

struct Raster {
    Size points;
    int width = 0;
    int height = 0;
};

Raster rasterOf(Label* label)
{
    Raster r;
    std::vector<unsigned char> rgba;
    EXPECT_TRUE(label->renderToBuffer(&rgba, &r.width, &r.height));
    r.points = label->getContentSize();
    return r;
}

} // namespace

TEST_F(LabelMetricsTest, TextIsRasterisedAtTheContentScaleAndMeasuredInPoints)
{
    ASSERT_FALSE(font.empty());
    // Every way of showing TTF or system-font text, each giving the label that draws it.
    struct Case {
        const char* name;
        std::function<Label*()> make;
    } cases[] = {
        {"ttf label", [&] { return Label::createWithTTF("Hello", font, 24); }},
        {"outlined ttf label",
         [&] {
             auto* l = Label::createWithTTF("Hello", font, 24);
             l->enableOutline(Color4B::BLACK, 2);
             return l;
         }},
        {"system-font label", [] { return Label::createWithSystemFont("Hello", "DejaVu Sans", 24); }},
        {"LabelTTF", [] { return LabelTTF::create("Hello", "DejaVu Sans", 24)->getRenderLabel(); }},
        {"menu font item", [] { return findLabel(MenuItemFont::create("Hello")); }},
        {"ui text", [] { return findLabel(ui::Text::create("Hello", "DejaVu Sans", 24)->getVirtualRenderer()); }},
        {"ui text field",
         [] {
             auto* field = ui::TextField::create("", "DejaVu Sans", 24);
             field->setText("Hello");
             return findLabel(field->getVirtualRenderer());
         }},
        {"ui button title",
         [] {
             auto* button = ui::Button::create();
             button->setTitleText("Hello");
             button->setTitleFontSize(24);
             return button->getTitleRenderer();
         }},
        {"rich text",
         [] {
             auto* rich = ui::RichText::create();
             rich->pushBackElement(ui::RichElementText::create(1, Color3B::WHITE, 255, "Hello", "DejaVu Sans", 24));
             rich->formatText();
             return findLabel(rich->getRenderersContainer());
         }},
    };
    for (const auto& c : cases) {
        Director::getInstance()->setContentScaleFactor(1.0f);
        Label* one = c.make();
        ASSERT_NE(one, nullptr) << c.name;
        const Raster atOne = rasterOf(one);
        EXPECT_EQ(atOne.width, int(atOne.points.width)) << c.name;

        Director::getInstance()->setContentScaleFactor(2.0f);
        Label* two = c.make();
        ASSERT_NE(two, nullptr) << c.name;
        const Raster atTwo = rasterOf(two);
        // Twice the pixels, the same size in points (give or take the hinting of the bigger face).
        EXPECT_FLOAT_EQ(float(atTwo.width), atTwo.points.width * 2) << c.name;
        EXPECT_FLOAT_EQ(float(atTwo.height), atTwo.points.height * 2) << c.name;
        EXPECT_NEAR(atTwo.points.width, atOne.points.width, 2.0f) << c.name;
        EXPECT_NEAR(atTwo.points.height, atOne.points.height, 1.5f) << c.name;
    }

    // A text texture: pixels at the scale, its size in points that of the label.
    Director::getInstance()->setContentScaleFactor(2.0f);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithString("Hello", "DejaVu Sans", 24));
    const Size label = Label::createWithSystemFont("Hello", "DejaVu Sans", 24)->getContentSize();
    EXPECT_TRUE(texture->getContentSize().equals(label));
    EXPECT_EQ(texture->getPixelsWide(), int(label.width * 2));
    texture->release();
}

TEST_F(LabelMetricsTest, SystemFontLabelsMeasureTheirInkAndTheFacesBox)
{
    // "Arial" is not installed: fontconfig's match (DejaVu Sans) stands in, as on the engine's
    // Linux build. A line is as wide as its ink; the text as high as the face's bounding box
    // (1.6948 em in DejaVu Sans, rounded up in pixels) plus a line height (1.1641 em, rounded
    // down) per further line; dimensions are a least size. Points are pixels over the scale.
    struct Case {
        const char* name;
        const char* text;
        float size;
        float scale;
        Size dimensions;
        Size expected;
    } cases[] = {
        // 213 x 68 pixels: the ink of "LABELITEM" at 40 pixels, kerning L-A (+1) included.
        {"menu label at scale 2", "LABELITEM", 20, 2, Size::ZERO, Size(106.5f, 34)},
        {"spaces around take no room", "  LABELITEM ", 20, 2, Size::ZERO, Size(106.5f, 34)},
        {"scale 1", "LABELITEM", 20, 1, Size::ZERO, Size(109, 34)},
        {"two lines", "LABEL\nITEM", 20, 1, Size::ZERO, Size(63, 57)}, // 34 + 23
        {"an empty last line is no line", "LABELITEM\n", 20, 1, Size::ZERO, Size(109, 34)},
        {"a fractional size is truncated", "LABELITEM", 20.9f, 1, Size::ZERO, Size(109, 34)},
        {"dimensions widen and heighten", "LABELITEM", 20, 2, Size(150, 40), Size(150, 40)},
        {"dimensions smaller than the text", "LABELITEM", 20, 1, Size(0, 10), Size(109, 34)},
    };
    for (const auto& c : cases) {
        Director::getInstance()->setContentScaleFactor(c.scale);
        auto* label = Label::createWithSystemFont(c.text, "Arial", c.size, c.dimensions);
        EXPECT_TRUE(label->getContentSize().equals(c.expected))
            << c.name << ": " << label->getContentSize().width << " x " << label->getContentSize().height;
    }
}

TEST_F(LabelMetricsTest, BitmapFontLabelsFollowTheBitmapFontMetrics)
{
    // Glyphs in pixels: A 10 wide advancing 9 (x offset 1), B 8 wide advancing 10, k 12 wide
    // advancing only 9, space advancing 5; kerning A-B -1 and B-k +2; lines of 20.
    fixture::solidPng(dir, "fonts/m.png", 64, 32, {255, 255, 255, 255});
    dir.write("fonts/m.fnt",
              "info face=\"M\" size=16\ncommon lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1\n"
              "page id=0 file=\"m.png\"\n"
              "char id=65 x=0 y=0 width=10 height=14 xoffset=1 yoffset=3 xadvance=9 page=0\n"
              "char id=66 x=10 y=0 width=8 height=14 xoffset=0 yoffset=3 xadvance=10 page=0\n"
              "char id=107 x=20 y=0 width=12 height=16 xoffset=0 yoffset=1 xadvance=9 page=0\n"
              "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n"
              "kerning first=65 second=66 amount=-1\nkerning first=66 second=107 amount=2\n");
    struct Case {
        const char* name;
        const char* text;
        float scale;
        float spacing;
        Size dimensions;
        Size expected;
    } cases[] = {
        {"advances and kerning", "AB", 1, 0, Size::ZERO, Size(18, 20)},        // 9 + 10 - 1
        {"last image past its advance", "Bk", 1, 0, Size::ZERO, Size(24, 20)}, // 10 + 2 + 9, then 12 - 9 more
        {"one letter", "k", 1, 0, Size::ZERO, Size(12, 20)},
        {"a trailing space counts", "AB ", 1, 0, Size::ZERO, Size(23, 20)},
        {"a space between", "A B", 1, 0, Size::ZERO, Size(24, 20)},
        {"two lines", "A\nk", 1, 0, Size::ZERO, Size(12, 40)},
        {"letters the font lacks take no room", "AxB", 1, 0, Size::ZERO, Size(19, 20)},
        {"spacing, the pen in whole pixels", "AB", 1, 2.5f, Size::ZERO, Size(22, 20)}, // 11, then 20 + 2.5
        {"spacing after a single letter", "k", 1, 4, Size::ZERO, Size(12, 20)},
        {"scale 2", "Bk", 2, 0, Size::ZERO, Size(12, 10)},
        {"scale 2 odd pixels", "AB ", 2, 0, Size::ZERO, Size(11.5f, 10)},
        {"dimensions", "AB", 1, 0, Size(40, 50), Size(40, 50)},
    };
    for (const auto& c : cases) {
        Director::getInstance()->setContentScaleFactor(c.scale);
        auto* label = Label::createWithBMFont("fonts/m.fnt", c.text);
        ASSERT_NE(label, nullptr) << c.name;
        label->setAdditionalKerning(c.spacing);
        if (!c.dimensions.equals(Size::ZERO))
            label->setDimensions(unsigned(c.dimensions.width), unsigned(c.dimensions.height));
        EXPECT_TRUE(label->getContentSize().equals(c.expected))
            << c.name << ": " << label->getContentSize().width << " x " << label->getContentSize().height;
        EXPECT_FLOAT_EQ(label->getLineHeight(), 20 / c.scale) << c.name;
    }

    // Letters: their top left corner at the pen plus the offsets, below the line's top; kerning
    // moves the letter itself. At scale 2 every distance halves.
    struct Place {
        float scale;
        Vec2 b;
        Vec2 k;
    } places[] = {
        {1, Vec2(4, 10), Vec2(18, 11)}, // B: (0, 20 - 3) + (4, -7); k: (10 + 2, 20 - 1) + (6, -8)
        {2, Vec2(2, 5), Vec2(9, 5.5f)},
    };
    for (const auto& p : places) {
        Director::getInstance()->setContentScaleFactor(p.scale);
        auto* label = Label::createWithBMFont("fonts/m.fnt", "Bk");
        EXPECT_TRUE(label->getLetter(0)->getPosition().equals(p.b)) << p.scale;
        EXPECT_TRUE(label->getLetter(1)->getPosition().equals(p.k)) << p.scale;
    }
}
