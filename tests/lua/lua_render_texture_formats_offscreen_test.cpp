// Render textures of each drawable pixel format, cleared to one translucent colour and shown side by
// side at content scale 2: the texture keeps the format asked for, so what is read back has its
// channels' depth, and formats without alpha read back and show opaque. The frame is kept as
// "lua_render_texture_formats.png" in the build folder for a developer to look at.
#include "lua_offscreen_scale2_fixture.h"

#include "2d/CCRenderTexture.h"

namespace {

struct FormatCase {
    const char* what;
    const char* luaFormat; // the constant's name under cc
    cocos2d::Texture2D::PixelFormat format;
    int r, g, b, a; // the clear colour (0.03, 0.35, 0.8, 0.65) as the format keeps it
};

class LuaRenderTextureFormats : public LuaOffscreenScale2Test, public ::testing::WithParamInterface<FormatCase> {};

using PF = cocos2d::Texture2D::PixelFormat;

} // namespace

TEST_P(LuaRenderTextureFormats, TheTextureKeepsItsFormat)
{
    const FormatCase& c = GetParam();
    eval(std::string("format = cc.") + c.luaFormat);
    eval(R"(
        -- Over a white ground: an opaque texture hides it, a translucent one lets it through.
        scene:addChild(cc.LayerColor:create(cc.c4b(255, 255, 255, 255), 1280, 768))
        rt = cc.RenderTexture:create(40, 40, format)
        rt:beginWithClear(0.03, 0.35, 0.8, 0.65)
        rt:endToLua()
        rt:setPosition(640, 384)
        scene:addChild(rt, 1, 7)
    )");
    EXPECT_EQ(eval("return rt:getSprite():getTexture():getPixelFormat()"), std::to_string(int(c.format)));
    screenshot(std::string("lua_render_texture_") + c.what + ".png");

    auto* rt =
        dynamic_cast<cocos2d::RenderTexture*>(cocos2d::Director::getInstance()->getRunningScene()->getChildByTag(7));
    ASSERT_NE(rt, nullptr);
    cocos2d::Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 80); // 40 points at content scale 2
    const unsigned char* p = image->getData() + (size_t(40) * 80 + 40) * 4;
    EXPECT_NEAR(p[0], c.r, 3) << "red";
    EXPECT_NEAR(p[1], c.g, 3) << "green";
    EXPECT_NEAR(p[2], c.b, 3) << "blue";
    EXPECT_NEAR(p[3], c.a, 3) << "alpha";
    image->release();

    // On screen, over white: the premultiplied texel plus what its alpha leaves of the white.
    const int white = 255 - c.a;
    EXPECT_TRUE(near(640, 384, std::min(255, c.r + white), std::min(255, c.g + white), std::min(255, c.b + white), 4));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LuaRenderTextureFormats,
    ::testing::Values(FormatCase{"RGBA8888", "TEXTURE2_D_PIXEL_FORMAT_RGB_A8888", PF::RGBA8888, 8, 89, 204, 166},
                      FormatCase{"RGBA4444", "TEXTURE2_D_PIXEL_FORMAT_RGB_A4444", PF::RGBA4444, 0, 85, 204, 170},
                      FormatCase{"RGB5A1", "TEXTURE2_D_PIXEL_FORMAT_RGB5_A1", PF::RGB5A1, 8, 90, 206, 255},
                      FormatCase{"RGB565", "TEXTURE2_D_PIXEL_FORMAT_RG_B565", PF::RGB565, 8, 89, 206, 255},
                      FormatCase{"RGB888", "TEXTURE2_D_PIXEL_FORMAT_RG_B888", PF::RGB888, 8, 89, 204, 255}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.what); });
