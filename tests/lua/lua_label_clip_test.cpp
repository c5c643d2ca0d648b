// A TTF label's clip margins and labels' font atlases as 3.2 scripts use them. The clipped height is
// checked against the ink of the unclipped label as it is rasterised: the empty rows above the
// first line's glyphs and below the last line's go, nothing else.
#include <vector>

#include "lua_startup_view_fixture.h"

using namespace cocos2d;

namespace {

struct ClipCase {
    const char* name;
    const char* text;
    int fontSize;
    int outline;
    Size dimensions;
    TextVAlignment vAlignment;
};

const ClipCase kClipCases[] = {
    {"OneLine", "Hello", 24, 0, Size::ZERO, TextVAlignment::TOP},
    {"TwoLinesWithDescenders", "Ag\nyQ", 30, 0, Size::ZERO, TextVAlignment::TOP},
    {"Outlined", "Hi", 30, 2, Size::ZERO, TextVAlignment::TOP},
    {"InACentredBox", "x", 20, 0, Size(300, 80), TextVAlignment::CENTER},
    {"LowerCaseOnly", "mono", 40, 0, Size::ZERO, TextVAlignment::TOP},
};

// The first and last rows of the rasterised label that hold any ink (-1 for none).
struct Ink {
    int first = -1;
    int last = -1;
    int rows = 0;  // the canvas height
    int span() const { return first < 0 ? 0 : last - first + 1; }
};

Ink inkOf(Label* label)
{
    Ink ink;
    std::vector<unsigned char> rgba;
    int w = 0;
    if (!label->renderToBuffer(&rgba, &w, &ink.rows)) return ink;
    for (int y = 0; y < ink.rows; ++y)
        for (int x = 0; x < w; ++x)
            if (rgba[(size_t(y) * w + x) * 4 + 3] != 0) {
                if (ink.first < 0) ink.first = y;
                ink.last = y;
                break;
            }
    return ink;
}

class LuaLabelClipTest : public LuaStartUpViewTest, public ::testing::WithParamInterface<ClipCase> {
protected:
    Label* nativeLabel(const ClipCase& c, const std::string& font)
    {
        TTFConfig config(font.c_str(), c.fontSize);
        config.outlineSize = c.outline;
        Label* label = Label::createWithTTF(config, c.text);
        label->setDimensions(unsigned(c.dimensions.width), unsigned(c.dimensions.height));
        label->setVerticalAlignment(c.vAlignment);
        return label;
    }
};

class LuaFontAtlasTest : public LuaStartUpViewTest {};

} // namespace

TEST_P(LuaLabelClipTest, ClipsToTheInkOfTheFirstAndLastLines)
{
    const ClipCase& c = GetParam();
    const std::string font = fixture::ttfFont();
    ASSERT_FALSE(font.empty());
    eval("fontPath = '" + font + "'");
    lua_pushstring(L(), c.text);
    lua_setglobal(L(), "text");
    // What a script does: a label, then its margins clipped.
    const std::string sizes = eval(
        "local label = cc.Label:createWithTTF({fontFilePath = fontPath, fontSize = " + std::to_string(c.fontSize) +
        ", outlineSize = " + std::to_string(c.outline) + "}, text)\n" +
        "label:setDimensions(" + std::to_string(int(c.dimensions.width)) + ", " +
        std::to_string(int(c.dimensions.height)) + ")\n" +
        "label:setVerticalAlignment(" + std::to_string(int(c.vAlignment)) + ")\n" + R"(
        local default = label:isClipMarginEnabled()
        local before = label:getContentSize()
        label:setClipMarginEnabled(true)
        local after = label:getContentSize()
        return table.concat({tostring(default), tostring(label:isClipMarginEnabled()), before.width, before.height,
            after.width, after.height}, ' '))");

    // The same label natively: its ink unclipped gives the height the clip must leave.
    Label* label = nativeLabel(c, font);
    const Ink ink = inkOf(label);
    ASSERT_GT(ink.span(), 0);
    const float full = label->getContentSize().height;
    const float lines = float(label->getStringNumLines()) * label->getLineHeight();
    const int clipped = int(full - (lines - float(ink.span())));
    EXPECT_EQ("false true " + std::to_string(int(label->getContentSize().width)) + " " + std::to_string(int(full)) + " " +
                  std::to_string(int(label->getContentSize().width)) + " " + std::to_string(clipped),
              sizes);

    // Drawn clipped, the text keeps every inked row; without dimensions it fills the box exactly.
    label->setClipMarginEnabled(true);
    const Ink trimmed = inkOf(label);
    EXPECT_EQ(trimmed.rows, clipped);
    EXPECT_EQ(trimmed.span(), ink.span());
    if (c.dimensions.height == 0) {
        EXPECT_EQ(trimmed.first, 0);
        EXPECT_EQ(trimmed.last, clipped - 1);
    }
    label->setClipMarginEnabled(false);
    EXPECT_EQ(label->getContentSize().height, full);
}

INSTANTIATE_TEST_SUITE_P(Cases, LuaLabelClipTest, ::testing::ValuesIn(kClipCases),
                         [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST_F(LuaFontAtlasTest, OnlyTtfLabelsClipAndAllButSystemFontLabelsHaveAnAtlas)
{
    const std::string font = fixture::ttfFont();
    ASSERT_FALSE(font.empty());
    eval("fontPath = '" + font + "'");
    // A system-font label keeps its line box (3.2 clips TTF labels only), and has no font atlas.
    EXPECT_EQ("true nil", eval(R"(
        local label = cc.Label:createWithSystemFont('Hello', 'DejaVu Sans', 24)
        local before = label:getContentSize().height
        label:setClipMarginEnabled(true)
        return tostring(label:getContentSize().height == before) .. ' ' .. tostring(label:getFontAtlas()))"));
    // Labels of one font and size share one atlas; another size has its own. The atlas is a
    // reference-counted handle and nothing more.
    EXPECT_EQ("cc.FontAtlas true false true nil", eval(R"(
        local a = cc.Label:createWithTTF('one', fontPath, 24)
        local b = cc.Label:createWithTTF('two', fontPath, 24)
        local c = cc.Label:createWithTTF('three', fontPath, 30)
        local atlas = a:getFontAtlas()
        return table.concat({tolua.type(atlas), tostring(rawequal(atlas, b:getFontAtlas())),
            tostring(rawequal(atlas, c:getFontAtlas())), tostring(atlas:getReferenceCount() >= 2),
            tostring(atlas.getCommonLineHeight)}, ' '))"));
    // Bitmap-font and character-map labels have an atlas too, one per font, with the font's line
    // height; a label that changes to a TTF font takes that font's atlas.
    fixture::solidPng(dir, "fonts/page.png", 16, 16, {255, 255, 255, 255});
    dir.write("fonts/one.fnt",
              "common lineHeight=14 base=11 scaleW=16 scaleH=16 pages=1\npage id=0 file=\"page.png\"\n"
              "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n");
    EXPECT_EQ("cc.FontAtlas true cc.FontAtlas false true", eval(R"(
        local a = cc.Label:createWithBMFont('fonts/one.fnt', 'A')
        local b = cc.Label:createWithBMFont('fonts/one.fnt', 'AA')
        local map = cc.Label:createWithCharMap('fonts/page.png', 8, 8, 48)
        local atlas = a:getFontAtlas()
        b:setTTFConfig({fontFilePath = fontPath, fontSize = 24})
        return table.concat({tolua.type(atlas), tostring(rawequal(atlas, cc.Label:createWithBMFont('fonts/one.fnt', 'B'):getFontAtlas())),
            tolua.type(map:getFontAtlas()), tostring(rawequal(atlas, b:getFontAtlas())),
            tostring(rawequal(b:getFontAtlas(), cc.Label:createWithTTF('x', fontPath, 24):getFontAtlas()))}, ' '))"));
    // An empty text clips nothing.
    EXPECT_EQ("0 0", eval(R"(
        local label = cc.Label:createWithTTF('', fontPath, 24)
        label:setClipMarginEnabled(true)
        local s = label:getContentSize()
        return s.width .. ' ' .. s.height)"));
    EXPECT_NE(std::string::npos,
              rejectionOf("cc.Label:create():setClipMarginEnabled('x')").find("setClipMarginEnabled"));
}
