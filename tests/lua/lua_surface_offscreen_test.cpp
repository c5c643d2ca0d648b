// Drawn with a GL context, as a 3.2 screen draws them: a render texture that captures part of the
// world through a virtual viewport (the screen's projection kept), a texture made from text shown
// by a sprite, and a TTF label with and without its clip margins over a box of its content size.
// The frame is kept as "lua_surface_offscreen.png" in the build folder.
#include "lua_offscreen_fixture.h"

#include <cstdio>

#include "2d/CCRenderTexture.h"

using namespace cocos2d;

namespace {

class LuaSurfaceOffscreenTest : public LuaOffscreenTest {
protected:
    // The engine object held by a script's global.
    template <class T>
    T* global(const char* name)
    {
        lua_getglobal(L(), name);
        auto* object = dynamic_cast<T*>(static_cast<Ref*>(tolua_tousertype(L(), -1, nullptr)));
        lua_pop(L(), 1);
        return object;
    }
    // Whether any pixel of the frame's row y (scene points) from x0 to x1 is near white.
    bool rowHasInk(float x0, float x1, float y) const
    {
        for (float x = x0; x < x1; x += 1)
            if (at(x, y).r > 200 && at(x, y).g > 200 && at(x, y).b > 200) return true;
        return false;
    }
};

} // namespace

TEST_F(LuaSurfaceOffscreenTest, VirtualViewportTextTextureAndClippedLabel)
{
    const std::string font = fixture::ttfFont();
    ASSERT_FALSE(font.empty());
    eval("fontPath = '" + font + "'");
    // The render texture holds the world from (400, 300) on: red at its bottom left, blue at (70, 30).
    eval(R"(
        rt = cc.RenderTexture:new()
        rt:initWithWidthAndHeight(100, 50, cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A8888)
        rt:setKeepMatrix(true)
        local director = cc.Director:getInstance()
        local win, px = director:getWinSize(), director:getWinSizeInPixels()
        rt:setVirtualViewport(cc.p(400, 300), cc.rect(0, 0, win.width, win.height), cc.rect(0, 0, px.width, px.height))
        local red = cc.LayerColor:create(cc.c4b(255, 0, 0, 255), 40, 20)
        red:setPosition(400, 300)
        local blue = cc.LayerColor:create(cc.c4b(0, 0, 255, 255), 20, 10)
        blue:setPosition(470, 330)
        rt:beginWithClear(0, 0, 0, 0)
        red:visit()
        blue:visit()
        rt:endToLua()
        rt:setPosition(640, 600)
        scene:addChild(rt)
    )");
    auto* rt = global<RenderTexture>("rt");
    ASSERT_NE(rt, nullptr);
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    // Image rows run from the top: texture pixel (x, y) is at row 49 - y.
    auto texel = [&](int x, int y) {
        const unsigned char* p = image->getData() + (size_t(49 - y) * 100 + x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(texel(5, 5), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(texel(39, 19), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(texel(75, 35), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(texel(41, 21)[3], 0);
    EXPECT_EQ(texel(95, 45)[3], 0);
    image->release();

    // Text drawn into a bare texture, shown by a sprite: yellow with a blue stroke.
    eval(R"(
        local t = cc.Texture2D:new()
        t:initWithString('Texture text', {fontName = 'DejaVu Sans', fontSize = 40, fontFillColor = cc.c3b(255, 255, 0),
            strokeEnabled = true, strokeColor = cc.c3b(0, 0, 255), strokeSize = 2})
        textSprite = cc.Sprite:createWithTexture(t)
        textSprite:setPosition(640, 480)
        scene:addChild(textSprite)
    )");
    // The same label twice over grey boxes of its content size: left as it is, right clipped.
    const std::string boxes = eval(R"(
        local function place(x, clip)
            local label = cc.Label:createWithTTF('Clip Ag', fontPath, 48)
            label:setClipMarginEnabled(clip)
            label:setAnchorPoint(0, 0)
            label:setPosition(x, 200)
            local s = label:getContentSize()
            local box = cc.LayerColor:create(cc.c4b(80, 80, 80, 255), s.width, s.height)
            box:setPosition(x, 200)
            scene:addChild(box)
            scene:addChild(label)
            return s
        end
        local plain, clipped = place(300, false), place(700, true)
        return table.concat({plain.width, plain.height, clipped.width, clipped.height}, ' '))");
    float pw = 0, ph = 0, cw = 0, chh = 0;
    ASSERT_EQ(4, sscanf(boxes.c_str(), "%f %f %f %f", &pw, &ph, &cw, &chh)) << boxes;
    EXPECT_EQ(pw, cw);
    EXPECT_LT(chh, ph);
    screenshot("lua_surface_offscreen.png");

    // On screen: the render texture's red corner, the yellow text, and the labels' boxes.
    EXPECT_TRUE(near(600, 585, 255, 0, 0));
    EXPECT_TRUE(near(670, 610, 0, 0, 255));
    EXPECT_TRUE(near(650, 590, 0, 0, 0));
    const Rect text = global<Sprite>("textSprite")->getBoundingBox();
    bool yellow = false;
    for (float x = text.getMinX(); x < text.getMaxX() && !yellow; x += 1)
        for (float y = text.getMinY(); y < text.getMaxY() && !yellow; y += 1)
            yellow = at(x, y).r > 220 && at(x, y).g > 220 && at(x, y).b < 60;
    EXPECT_TRUE(yellow);
    // Unclipped, the top and bottom rows of the box hold no ink; clipped, both do.
    EXPECT_FALSE(rowHasInk(300, 300 + pw, 200 + ph - 1));
    EXPECT_FALSE(rowHasInk(300, 300 + pw, 200));
    EXPECT_TRUE(rowHasInk(700, 700 + cw, 200 + chh - 1));
    EXPECT_TRUE(rowHasInk(700, 700 + cw, 200));
}
