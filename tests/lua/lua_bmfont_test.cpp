// Bitmap-font labels as 3.2 screens use them: cc.Label:createWithBMFont, cc.LabelBMFont and
// cc.Label:createWithCharMap, their sizes, letters and bad files.
#include "lua_startup_view_fixture.h"

#include "2d/CCLabelBMFont.h"

#include <fstream>
#include <sstream>

namespace {

class LuaBMFontTest : public LuaStartUpViewTest {
protected:
    void SetUp() override
    {
        LuaStartUpViewTest::SetUp();
        // Page: A red, B green, C blue cells of 8 x 12 pixels; digits 0-9 in 8 x 12 cells below.
        fixture::writePng(dir, "fonts/test.png", 64, 16, [](int x, int) {
            if (x < 8) return fixture::RGBA{255, 0, 0, 255};
            if (x < 16) return fixture::RGBA{0, 255, 0, 255};
            if (x < 24) return fixture::RGBA{0, 0, 255, 255};
            return fixture::RGBA{0, 0, 0, 0};
        });
        std::ifstream in(std::string(TULSK_SOURCE_DIR) + "/tests/render/corpus/bmfont_fuzz/simple.fnt");
        std::stringstream s;
        s << in.rdbuf();
        dir.write("fonts/test.fnt", s.str());
        dir.write("fonts/bad.fnt", "not a font at all");
        dir.write("fonts/nopage.fnt", "common lineHeight=16\npage id=0 file=\"missing.png\"\nchar id=65 width=8 height=8 xadvance=8\n");
        fixture::writePng(dir, "digits.png", 80, 12, [](int x, int) {
            return fixture::RGBA{(unsigned char)(x / 8 * 25), 255, 255, 255};
        });
        dir.write("digits.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>textureFilename</key><string>digits.png</string><key>itemWidth</key><integer>8</integer>"
                  "<key>itemHeight</key><integer>12</integer><key>firstChar</key><integer>48</integer></dict></plist>");
        eval(R"(
            function size(node) local s = node:getContentSize() return s.width .. 'x' .. s.height end
            function at(node) local x, y = node:getPosition() return x .. ',' .. y end
        )");
    }
};

} // namespace

TEST_F(LuaBMFontTest, LabelSizeAdvancesKerningAndLetters)
{
    // A 9 + (9 - 2 kerning) + space 4 + C 9 = 29 wide, one 16-point line.
    EXPECT_EQ("29x16 4", eval(R"(
        label = cc.Label:createWithBMFont('fonts/test.fnt', 'AB C')
        scene:addChild(label)
        return size(label) .. ' ' .. label:getStringLength())"));
    // Each letter is an 8 x 12 sprite whose top is 2 points (its y offset) under the line's top.
    EXPECT_EQ("cc.Sprite 8x12 4,8 | 11,8 | 24,8", eval(R"(
        local a, b, c = label:getLetter(0), label:getLetter(1), label:getLetter(3)
        return tolua.type(a) .. ' ' .. size(a) .. ' ' .. at(a) .. ' | ' .. at(b) .. ' | ' .. at(c))"));
    EXPECT_EQ("true nil nil", eval(R"(
        return tostring(label:getLetter(2) ~= nil) .. ' ' .. tostring(label:getLetter(4)) .. ' ' ..
            tostring(label:getLetter(-1)))"));
    // Letters take the label's colour and can be moved by scripts.
    EXPECT_EQ("255 0 0 | 5,100", eval(R"(
        label:setColor(cc.c3b(255, 0, 0))
        local b = label:getLetter(1)
        b:setPosition(5, 100)
        local c = b:getDisplayedColor()
        return c.r .. ' ' .. c.g .. ' ' .. c.b .. ' | ' .. at(b))"));
    // A letter a script took out of the label is still the label's letter, until a new layout.
    EXPECT_EQ("true", eval(R"(
        local c = label:getLetter(3)
        c:removeFromParent()
        collectgarbage()
        return tostring(label:getLetter(3) == c and c:getParent() == nil))"));
    // A new string keeps the letters a script has taken where they are (their actions go on),
    // showing the new glyphs: 'A' stays where it was (4,8), the space's letter shows 'B' in the
    // space's place (16,16); the newline has no letter; the letter taken out of the label is made
    // again at its new place. A fresh label puts 'A' on the upper of its two lines.
    EXPECT_EQ("18x32 4,8 nil 16,16 13,8 | 4,24", eval(R"(
        label:setString('A\nBC')
        local fresh = cc.Label:createWithBMFont('fonts/test.fnt', 'A\nBC')
        return size(label) .. ' ' .. at(label:getLetter(0)) .. ' ' .. tostring(label:getLetter(1)) .. ' ' ..
            at(label:getLetter(2)) .. ' ' .. at(label:getLetter(3)) .. ' | ' .. at(fresh:getLetter(0)))"));
    // Centred in a 40-point line width: 'AB' is measured to B's right edge (7 + 8 = 15), so it
    // starts 20 - 7.5 points in.
    EXPECT_EQ("16.5,8", eval(R"(
        local centred = cc.Label:createWithBMFont('fonts/test.fnt', 'AB', cc.TEXT_ALIGNMENT_CENTER, 40)
        centred:setDimensions(40, 0)
        return at(centred:getLetter(0)))"));
    // Characters the font lacks take no room and have no letter.
    EXPECT_EQ("18x16 nil", eval(R"(
        local l = cc.Label:createWithBMFont('fonts/test.fnt', 'AxC')
        return size(l) .. ' ' .. tostring(l:getLetter(1)))"));
}

TEST_F(LuaBMFontTest, MissingOrBrokenFontsGiveNoLabel)
{
    EXPECT_EQ("nil nil nil nil", eval(R"(
        return tostring(cc.Label:createWithBMFont('fonts/none.fnt', 'A')) .. ' ' ..
            tostring(cc.Label:createWithBMFont('fonts/bad.fnt', 'A')) .. ' ' ..
            tostring(cc.Label:createWithBMFont('fonts/nopage.fnt', 'A')) .. ' ' ..
            tostring(cc.LabelBMFont:create('A', 'fonts/bad.fnt')))"));
    EXPECT_NE(std::string::npos, rejectionOf("cc.Label:createWithBMFont(1)").find("createWithBMFont"));
}

TEST_F(LuaBMFontTest, LabelBMFontHoldsALabelAnchoredInItsMiddle)
{
    EXPECT_EQ("16x16 0.5 fonts/test.fnt AB 4,8", eval(R"(
        local l = cc.LabelBMFont:create('AB', 'fonts/test.fnt')
        local a = l:getAnchorPoint()
        return size(l) .. ' ' .. a.x .. ' ' .. l:getFntFile() .. ' ' .. l:getString() .. ' ' .. at(l:getLetter(0)))"));
    EXPECT_EQ("25x16", eval(R"(
        local l = cc.LabelBMFont:create('AB', 'fonts/test.fnt', 0, cc.TEXT_ALIGNMENT_LEFT, cc.p(0, 0))
        l:setString('ABC')
        return size(l))"));
}

TEST_F(LuaBMFontTest, LabelBMFontAnswersATagWithThatLetter)
{
    // Asked through the node's interface, as scripts and the engine's own code ask.
    auto* label = cocos2d::LabelBMFont::create("AB C", "fonts/test.fnt");
    ASSERT_NE(label, nullptr);
    const cocos2d::Node* node = label;
    for (int i : {0, 1, 2, 3}) {
        ASSERT_NE(label->getLetter(i), nullptr) << i;
        EXPECT_EQ(label->getLetter(i), node->getChildByTag(i)) << i;
    }
    EXPECT_EQ(nullptr, node->getChildByTag(4));
    EXPECT_EQ(nullptr, node->getChildByTag(-1));

    // Letters 0, 7 and 12 turned, scaled and faded through their tags, as old screens do.
    EXPECT_EQ("cc.Sprite true true | nil", eval(R"(
        label = cc.LabelBMFont:create('ABCABCABCABCAB', 'fonts/test.fnt')
        scene:addChild(label)
        turned, scaled, faded = label:getChildByTag(0), label:getChildByTag(7), label:getChildByTag(12)
        turned:runAction(cc.RotateBy:create(1, 90))
        scaled:runAction(cc.ScaleTo:create(1, 2))
        faded:runAction(cc.FadeOut:create(1))
        return tolua.type(turned) .. ' ' .. tostring(turned == label:getLetter(0)) .. ' ' ..
            tostring(faded == label:getLetter(12)) .. ' | ' .. tostring(label:getChildByTag(14)))"));
    frames(70);
    EXPECT_EQ("90 2 0 | 0 1 255", eval(R"(
        local other = label:getLetter(1)
        return turned:getRotation() .. ' ' .. scaled:getScale() .. ' ' .. faded:getOpacity() .. ' | ' ..
            other:getRotation() .. ' ' .. other:getScale() .. ' ' .. other:getOpacity())"));
}

TEST_F(LuaBMFontTest, CharMapLabelsInEveryArgumentForm)
{
    EXPECT_EQ("24x12 24x12 24x12", eval(R"(
        local a = cc.Label:createWithCharMap('digits.png', 8, 12, 48)
        a:setString('123')
        local texture = cc.Director:getInstance():getTextureCache():addImage('digits.png')
        local b = cc.Label:createWithCharMap(texture, 8, 12, 48)
        b:setString('456')
        local c = cc.Label:createWithCharMap('digits.plist')
        c:setString('789')
        return size(a) .. ' ' .. size(b) .. ' ' .. size(c))"));
    // The letter of '3' is the fourth cell.
    EXPECT_EQ("8x12 20,6", eval(R"(
        local a = cc.Label:createWithCharMap('digits.png', 8, 12, 48)
        a:setString('123')
        return size(a:getLetter(2)) .. ' ' .. at(a:getLetter(2)))"));
    EXPECT_EQ("nil nil", eval(R"(
        return tostring(cc.Label:createWithCharMap('none.png', 8, 12, 48)) .. ' ' ..
            tostring(cc.Label:createWithCharMap('digits.png', 0, 12, 48)))"));
}
