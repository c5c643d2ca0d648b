// Labels drawn at content scale 2 on the start-up's visible area, as 3.2 draws them: TTF and
// system-font text rasterised at twice its size (crisp, the same size on screen), bitmap-font
// letters that scripts turn while the string changes, and bitmap-font letters drawn with the
// label's own program, outlined letters spaced wide. The frames are kept in the build folder for
// a developer to look at.
#include <algorithm>
#include <vector>

#include "lua_offscreen_fixture.h"

namespace {

class LuaLabelScaleOffscreenTest : public LuaOffscreenTest {
protected:
    void SetUp() override
    {
        LuaOffscreenTest::SetUp();
        if (!view) return;
        // A bitmap font of 32 x 32 pixel cells (16 x 16 points at scale 2): each digit is a white
        // bar 32 x 8 across its cell's middle, the point a square of 8 x 8.
        fixture::writePng(dir, "fonts/bars.png", 64, 32, [](int x, int y) {
            const bool bar = x < 32 ? (y >= 12 && y < 20) : (x >= 44 && x < 52 && y >= 24);
            return bar ? fixture::RGBA{255, 255, 255, 255} : fixture::RGBA{0, 0, 0, 0};
        });
        std::string fnt =
            "info face=\"Bars\" size=32\ncommon lineHeight=32 base=28 scaleW=64 scaleH=32 pages=1\n"
            "page id=0 file=\"bars.png\"\n";
        for (char c = '0'; c <= '9'; ++c)
            fnt += "char id=" + std::to_string(int(c)) +
                   " x=0 y=0 width=32 height=32 xoffset=0 yoffset=0 xadvance=40 page=0\n";
        fnt += "char id=46 x=32 y=0 width=32 height=32 xoffset=0 yoffset=0 xadvance=40 page=0\n";
        dir.write("fonts/bars.fnt", fnt);
        eval("fontPath = '" + fixture::ttfFont() + "'");
        cocos2d::Director::getInstance()->setContentScaleFactor(2.0f);
    }
    void TearDown() override
    {
        cocos2d::Director::getInstance()->setContentScaleFactor(1.0f);
        LuaOffscreenTest::TearDown();
    }

    // Pixels along the row at scene height y from x0 to x1 whose brightness lies strictly
    // between dark and bright: the soft edges of what is drawn there.
    int softPixels(float x0, float x1, float y) const
    {
        int soft = 0;
        for (float x = x0; x <= x1; x += 1) {
            const captured::RGB c = at(x, y);
            if (c.r > 40 && c.r < 215) ++soft;
        }
        return soft;
    }
    // The leftmost and rightmost bright columns in the rows from y0 to y1 between x0 and x1.
    std::pair<int, int> inkColumns(float x0, float x1, float y0, float y1) const
    {
        int first = -1;
        int last = -1;
        for (float x = x0; x <= x1; x += 1)
            for (float y = y0; y <= y1; y += 1)
                if (at(x, y).r > 128) {
                    if (first < 0) first = int(x);
                    last = int(x);
                    break;
                }
        return {first, last};
    }
};

} // namespace

TEST_F(LuaLabelScaleOffscreenTest, TextIsCrispAndKeepsItsSizeInPoints)
{
    // Every kind of text at scale 2, left to right and top down. The upper pair are the same TTF
    // text at twice its size: on the left as if drawn at scale 1 (its pixels magnified), on the
    // right as drawn now.
    eval(R"(
        cc.Director:getInstance():setContentScaleFactor(1)
        local soft = cc.Label:createWithTTF('Illi', fontPath, 24)
        soft:getContentSize()
        cc.Director:getInstance():setContentScaleFactor(2)
        local crisp = cc.Label:createWithTTF('Illi', fontPath, 24)
        for i, l in ipairs({soft, crisp}) do
            l:setAnchorPoint(0, 0)
            l:setScale(2)
            l:setPosition(300 + (i - 1) * 300, 560)
            scene:addChild(l)
        end
        labels = {
            cc.Label:createWithTTF('TTF label', fontPath, 24),
            cc.Label:createWithSystemFont('System label', 'Arial', 24),
            cc.LabelTTF:create('LabelTTF', 'Arial', 24),
            ccui.Text:create('ui text', 'Arial', 24),
        }
        local item = cc.MenuItemFont:create('Menu item')
        local menu = cc.Menu:create(item)
        menu:setPosition(0, 0)
        item:setAnchorPoint(0, 0)
        item:setPosition(300, 260)
        scene:addChild(menu)
        local button = ccui.Button:create()
        button:setTitleText('Button title')
        button:setTitleFontSize(24)
        button:setPosition(cc.p(760, 280))
        scene:addChild(button)
        local texture = cc.Texture2D:new()
        texture:initWithString('Text texture', 'Arial', 24)
        local sprite = cc.Sprite:createWithTexture(texture)
        sprite:setAnchorPoint(0, 0)
        sprite:setPosition(600, 200)
        scene:addChild(sprite)
        for i, l in ipairs(labels) do
            l:setAnchorPoint(0, 0)
            l:setPosition(300 + ((i - 1) % 2) * 300, 440 - math.floor((i - 1) / 2) * 80)
            scene:addChild(l)
        end
        item_ = item
        sprite_ = sprite
    )");
    screenshot("lua_label_scale_2.png");

    // The magnified pixels are soft at every edge; the text rasterised at scale 2 is sharp.
    const int softMagnified = softPixels(300, 440, 580);
    const int softCrisp = softPixels(600, 740, 580);
    EXPECT_GT(softMagnified, 0);
    EXPECT_LT(softCrisp * 2, softMagnified) << softCrisp << " soft pixels against " << softMagnified;
    // Both are as wide on screen: their ink starts and ends within a pixel or two of each other.
    const auto magnified = inkColumns(290, 590, 565, 610);
    const auto crisp = inkColumns(590, 890, 565, 610);
    EXPECT_NEAR(magnified.second - magnified.first, crisp.second - crisp.first, 3);

    // Each label's ink fills its box in points: the box is where the text is on screen.
    for (int i = 1; i <= 4; ++i) {
        const std::string l = "labels[" + std::to_string(i) + "]";
        const float x = std::stof(eval("return " + l + ":getPositionX()"));
        const float y = std::stof(eval("return " + l + ":getPositionY()"));
        const float w = std::stof(eval("return " + l + ":getContentSize().width"));
        const float h = std::stof(eval("return " + l + ":getContentSize().height"));
        const auto ink = inkColumns(x - 10, x + w + 10, y, y + h);
        EXPECT_GE(ink.first, int(x) - 1) << l;
        EXPECT_LE(ink.first, int(x) + 4) << l;
        EXPECT_LE(ink.second, int(x + w) + 1) << l;
        EXPECT_GE(ink.second, int(x + w) - 4) << l;
    }
    const float textureWidth = std::stof(eval("return sprite_:getContentSize().width"));
    const auto textureInk = inkColumns(590, 600 + textureWidth + 10, 200, 230);
    EXPECT_NEAR(textureInk.second - textureInk.first, textureWidth, 4);
}

TEST_F(LuaLabelScaleOffscreenTest, LettersTakenByAScriptTurnWhileTheStringChanges)
{
    // As in the engine's test of letters as sprites: the last digit of "00.0" turns a quarter
    // while a schedule writes the time into the label every frame.
    eval(R"(
        label = cc.Label:createWithBMFont('fonts/bars.fnt', '00.0')
        label:setAnchorPoint(0, 0)
        label:setPosition(500, 400)
        scene:addChild(label)
        last = label:getLetter(3)
        last:runAction(cc.RotateBy:create(0.25, 90))
        local time = 0
        label:scheduleUpdateWithPriorityLua(function(dt)
            time = time + dt
            label:setString(string.format('%04.1f', time))
        end, 0)
    )");
    screenshot("lua_label_letters_turn.png", 40);
    EXPECT_EQ("true true 90", eval("return tostring(label:getString() ~= '00.0') .. ' ' .. "
                                   "tostring(label:getLetter(3) == last) .. ' ' .. last:getRotation()"));
    // The first digit still lies across its cell; the last one now stands upright.
    const float y = 400 + 8;
    EXPECT_TRUE(near(500 + 8, y, 255, 255, 255)); // the first bar's middle
    EXPECT_TRUE(near(500 + 2, y, 255, 255, 255)); // and its left part
    const float x = 500 + 60 + 8;                 // the fourth cell's middle (3 x 20 points in)
    EXPECT_TRUE(near(x, y, 255, 255, 255));
    EXPECT_TRUE(near(x, y + 6, 255, 255, 255)); // upright: above and below the middle
    EXPECT_TRUE(near(x, y - 6, 255, 255, 255));
    EXPECT_TRUE(near(x - 6, y, 0, 0, 0)); // and nothing beside it
    EXPECT_TRUE(near(x + 6, y, 0, 0, 0));
}

TEST_F(LuaLabelScaleOffscreenTest, BitmapFontLettersDrawWithTheLabelsProgram)
{
    // A program that colours the letters by a uniform and moves them by a time uniform, set on
    // the label as a program (its shared state) and as a state of its own.
    eval(R"(
        local vertex = [[
            attribute vec4 a_position;
            attribute vec2 a_texCoord;
            varying vec2 v_texCoord;
            uniform float u_lift;
            void main()
            {
                gl_Position = CC_MVPMatrix * (a_position + vec4(0.0, u_lift, 0.0, 0.0));
                v_texCoord = a_texCoord;
            }
        ]]
        local fragment = [[
            varying vec2 v_texCoord;
            uniform vec4 u_color;
            void main()
            {
                gl_FragColor = u_color * texture2D(CC_Texture0, v_texCoord).a;
            }
        ]]
        local program = cc.GLProgram:createWithByteArrays(vertex, fragment)
        red = cc.Label:createWithBMFont('fonts/bars.fnt', '00')
        red:setGLProgram(program)
        red:getGLProgramState():setUniformVec4('u_color', {x = 1, y = 0, z = 0, w = 1})
        red:getGLProgramState():setUniformFloat('u_lift', 0)
        green = cc.Label:createWithBMFont('fonts/bars.fnt', '00')
        local state = cc.GLProgramState:create(program)
        state:setUniformVec4('u_color', {x = 0, y = 1, z = 0, w = 1})
        state:setUniformFloat('u_lift', 40)
        green:setGLProgramState(state)
        for i, l in ipairs({red, green}) do
            l:setAnchorPoint(0, 0)
            l:setPosition(400, 300 + (i - 1) * 100)
            scene:addChild(l)
        end
        plain = cc.Label:createWithBMFont('fonts/bars.fnt', '00')
        plain:setAnchorPoint(0, 0)
        plain:setPosition(700, 300)
        scene:addChild(plain)
    )");
    screenshot("lua_label_program.png");
    EXPECT_TRUE(near(400 + 8, 300 + 8, 255, 0, 0));
    EXPECT_TRUE(near(400 + 28, 300 + 8, 255, 0, 0)); // the second letter too
    EXPECT_TRUE(near(400 + 8, 400 + 8, 0, 0, 0));    // the green label is lifted 40 points
    EXPECT_TRUE(near(400 + 8, 400 + 8 + 40, 0, 255, 0));
    EXPECT_TRUE(near(700 + 8, 300 + 8, 255, 255, 255)); // a label without a program of its own
}

TEST_F(LuaLabelScaleOffscreenTest, OutlinedLettersWithWideSpacingStayCentredInTheirBox)
{
    // Two centred lines in a 240-point box, letters 30 pixels (15 points) apart, a blue outline.
    eval(R"(
        label = cc.Label:createWithTTF('AB\nCD', fontPath, 24, cc.size(240, 0), cc.TEXT_ALIGNMENT_CENTER)
        label:enableOutline(cc.c4b(0, 0, 255, 255), 2)
        label:setAdditionalKerning(30)
        label:setPosition(640, 400)
        scene:addChild(label)
    )");
    screenshot("lua_label_outline_spacing.png");
    const float width = std::stof(eval("return label:getContentSize().width"));
    const float height = std::stof(eval("return label:getContentSize().height"));
    ASSERT_EQ(width, 240);
    const float left = 640 - width / 2;
    const float bottom = 400 - height / 2;
    // Each line's ink, fill and outline, lies in the middle of the box: as much room on its left
    // as on its right.
    for (int line = 0; line < 2; ++line) {
        const float y0 = bottom + height / 2 * float(1 - line);
        int first = -1;
        int last = -1;
        std::vector<int> inked;
        for (float x = left; x < left + width; x += 1) {
            bool ink = false;
            for (float y = y0; y < y0 + height / 2 && !ink; y += 1) {
                const captured::RGB c = at(x, y);
                ink = std::max({c.r, c.g, c.b}) > 100;
            }
            inked.push_back(ink);
            if (!ink) continue;
            if (first < 0) first = int(x);
            last = int(x);
        }
        ASSERT_GE(first, 0) << line;
        EXPECT_NEAR(first - left, left + width - 1 - last, 2.0f) << "line " << line;
        // The two letters stand apart by about the spacing: a gap of at least 12 points.
        int gap = 0;
        int longest = 0;
        for (int x = first - int(left); x <= last - int(left); ++x) {
            gap = inked[size_t(x)] ? 0 : gap + 1;
            longest = std::max(longest, gap);
        }
        EXPECT_GE(longest, 12) << "line " << line;
    }
}
