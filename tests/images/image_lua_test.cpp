// Every image kind loaded from a script: cc.Image (initWithImageFile, size, alpha, saveToFile),
// the texture cache with the pixel format, size and premultiplication it reports, sheets whose
// image is any of these kinds (by file name, with a texture file name, from text), particles with
// an embedded texture, and the cache's memory report.
#include "../lua/lua_scene_fixture.h"
#include "../render/render_fixture.h"
#include "image_writers.h"

using namespace cocos2d;

namespace {

// Red grows by 16 per column and green by 16 per row, so an 8 x 4 picture never wraps past 255 (at
// most 7 * 16 = 112 and 3 * 16 = 48). Blue is fixed at 255, and the two leftmost columns have
// alpha 128, so every kind that keeps alpha really carries it.
imgw::Picture picture(int w, int h)
{
    return imgw::paint(w, h, [](int x, int y) {
        return imgw::RGBA{(unsigned char)(x * 16), (unsigned char)(y * 16), 255, (unsigned char)(x < 2 ? 128 : 255)};
    });
}

// The fixture writes every image kind under the resource root in writeFiles, and the Lua scripts
// below load these files by their relative names.
class LuaImagesTest : public LuaWidgetTest {
protected:
    void TearDown() override
    {
        // Both scripts set the process-wide default alpha pixel format, and the first leaves it at
        // RGBA4444, so it is reset here before the base fixture tears down.
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::DEFAULT);
        LuaWidgetTest::TearDown();
    }

    void writeFiles() override
    {
        const imgw::Picture pic = picture(8, 4);
        // Two flat halves whose channels are 255 and 2, both values that etcLevel yields (17 * 0 +
        // 2, and 255 from the cap). Each half covers whole 4 x 4 tiles, because the tile writers
        // read only the first pixel of each tile.
        const imgw::Picture flat = imgw::paint(8, 4, [](int x, int) {
            return x < 4 ? imgw::RGBA{255, 2, 2, 255} : imgw::RGBA{2, 2, 255, 255};
        });
        // Every file is 8 x 4, which the script checks for each kind. The ".pvr.ccz" file holds
        // RGBA4444 pixels with the premultiplied flag set, the gzip one RGB565, and the A8 one
        // only alpha, matching the formats and premultiplication in the script's case table.
        dir.write("img/v2.pvr", imgw::pvrV2(0x12, 8, 4, imgw::pack(pic, imgw::Packing::RGBA8888)));
        dir.write("img/v3.pvr.ccz", imgw::ccz(imgw::pvrV3(0x0404040461626772ULL, 8, 4, imgw::pack(pic, imgw::Packing::RGBA4444), 1, true)));
        dir.write("img/rgb.pvr.gz", fixture::gzip(imgw::pvrV2(0x13, 8, 4, imgw::pack(pic, imgw::Packing::RGB565))));
        dir.write("img/a8.pvr", imgw::pvrV3(0x0000000800000061ULL, 8, 4, imgw::pack(pic, imgw::Packing::A8)));
        dir.write("img/etc.pkm", imgw::pkm(8, 4, imgw::etc1Blocks(flat)));
        dir.write("img/etc.ktx", imgw::ktx(0x8D64, 8, 4, {imgw::etc1Blocks(flat)}));
        dir.write("img/dxt.dds", imgw::dds(imgw::Dxt::DXT5, 8, 4, {imgw::dxtBlocks(flat, imgw::Dxt::DXT5)}));
        // Type 2 true colour at 32 bits, rows stored bottom first.
        dir.write("img/pic.tga", imgw::tga(2, 32, pic, false));
        dir.write("img/pic.tiff", imgw::tiffFile(pic));
        dir.write("img/pic.webp", imgw::webpLossless(pic));
        // A sheet with a byte-order mark whose image is a ".pvr.ccz".
        dir.write("img/sheet.plist",
                  "\xEF\xBB\xBF" + fixture::plist("<key>frames</key><dict><key>left</key><dict><key>frame</key>"
                                                  "<string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
                                                  "<key>sourceSize</key><string>{4,4}</string></dict></dict>"
                                                  "<key>metadata</key><dict><key>format</key><integer>1</integer>"
                                                  "<key>textureFileName</key><string>v3.pvr.ccz</string></dict>"));
        // The file named by textureFileName is never written, so the particle texture can only
        // come from textureImageData, which holds a TIFF compressed with gzip and then
        // base64-encoded.
        dir.write("fx/embedded.plist",
                  fixture::plist("<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>1</real>"
                                 "<key>textureFileName</key><string>gone.tiff</string><key>textureImageData</key><string>" +
                                 fixture::base64(fixture::gzip(imgw::tiffFile(pic))) + "</string>"));
    }
};

} // namespace

// For each kind, cc.Image must read it as 8 x 4 with the expected alpha, and the texture cache
// must give it the listed pixel format and premultiplication while the default alpha format is
// RGBA8888. Then, with RGBA4444 as the default, removeAllTextures forces the WebP and PKM files to
// load again, and both must now be converted to 16 bits.
TEST_F(LuaImagesTest, EveryKindLoadsThroughImageAndTheTextureCache)
{
    // The script returns "ok" or the first mismatch as text, so a failure names the file and the
    // property that differed.
    EXPECT_EQ("ok", eval(R"(
        local cache = cc.Director:getInstance():getTextureCache()
        local F = {
            RGBA8888 = cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A8888, RGBA4444 = cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A4444,
            RGB565 = cc.TEXTURE2_D_PIXEL_FORMAT_RG_B565, A8 = cc.TEXTURE2_D_PIXEL_FORMAT_A8,
            RGB888 = cc.TEXTURE2_D_PIXEL_FORMAT_RG_B888,
        }
        local cases = {
            -- file, alpha, texture format (8-bit RGB widened to the default), premultiplied
            {"img/v2.pvr", true, F.RGBA8888, false},
            {"img/v3.pvr.ccz", true, F.RGBA4444, true},
            {"img/rgb.pvr.gz", false, F.RGB565, false},
            {"img/a8.pvr", false, F.A8, false},
            {"img/etc.pkm", false, F.RGBA8888, false},
            {"img/etc.ktx", false, F.RGBA8888, false},
            {"img/dxt.dds", true, F.RGBA8888, false},
            {"img/pic.tga", true, F.RGBA8888, true},
            {"img/pic.tiff", true, F.RGBA8888, true},
            {"img/pic.webp", true, F.RGBA8888, true},
        }
        cc.Texture2D:setDefaultAlphaPixelFormat(cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A8888)
        for _, c in ipairs(cases) do
            local image = cc.Image:new()
            if not image:initWithImageFile(c[1]) then return c[1] .. ": image not read" end
            if image:getWidth() ~= 8 or image:getHeight() ~= 4 then return c[1] .. ": size" end
            if image:hasAlpha() ~= c[2] then return c[1] .. ": alpha " .. tostring(image:hasAlpha()) end
            local texture = cache:addImage(c[1])
            if not texture then return c[1] .. ": no texture" end
            if texture:getPixelFormat() ~= c[3] then return c[1] .. ": format " .. texture:getPixelFormat() end
            if texture:getPixelsWide() ~= 8 or texture:getPixelsHigh() ~= 4 then return c[1] .. ": pixels" end
            if texture:hasPremultipliedAlpha() ~= c[4] then return c[1] .. ": premultiplied" end
        end
        -- Asked for 16 bits, 8-bit images become 16-bit.
        cc.Texture2D:setDefaultAlphaPixelFormat(cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A4444)
        if cc.Texture2D:getDefaultAlphaPixelFormat() ~= F.RGBA4444 then return "default not kept" end
        cache:removeAllTextures()
        if cache:addImage("img/pic.webp"):getPixelFormat() ~= F.RGBA4444 then return "webp not converted" end
        if cache:addImage("img/etc.pkm"):getPixelFormat() ~= F.RGBA4444 then return "pkm not converted" end
        return "ok"
    )"));
}

// Saves a WebP as PNG and reads it back, expects the 16-bit ".pvr.ccz" image to refuse a PNG save
// and a missing file to fail, and loads the sheet three ways: by its own texture name, with the
// ETC1 file as its texture, and from its text with a DDS texture taken from the cache. Finally it
// loads particles with the embedded TIFF and reads the cache report.
TEST_F(LuaImagesTest, ImageSavesAndSheetsAndParticlesUseEveryKind)
{
    // The path is spliced into the Lua source inside double quotes, so a quote or backslash in it
    // would change the script.
    const std::string saved = dir.path() + "saved.png";
    // The report must mention an 8 x 4 texture at 16 bits per pixel, which the RGBA4444 texture
    // loaded through the sheet matches.
    EXPECT_EQ("ok", eval(R"(
        local image = cc.Image:new()
        assert(image:initWithImageFile("img/pic.webp"))
        assert(image:saveToFile(")" + saved + R"(", false))
        local again = cc.Image:new()
        assert(again:initWithImageFile(")" + saved + R"("))
        assert(again:getWidth() == 8 and again:getHeight() == 4 and again:hasAlpha())
        -- 16-bit data cannot be written as PNG.
        local sixteen = cc.Image:new()
        assert(sixteen:initWithImageFile("img/v3.pvr.ccz"))
        assert(not sixteen:saveToFile(")" + dir.path() + R"(no.png"))
        assert(not cc.Image:new():initWithImageFile("img/missing.pvr"))

        local frames = cc.SpriteFrameCache:getInstance()
        frames:addSpriteFrames("img/sheet.plist")
        assert(frames:getSpriteFrame("left"), "sheet with a .pvr.ccz image")
        local sprite = cc.Sprite:createWithSpriteFrameName("left")
        assert(sprite:getTexture():getPixelFormat() == cc.TEXTURE2_D_PIXEL_FORMAT_RGB_A4444)
        frames:removeSpriteFrames()
        frames:addSpriteFrames("img/sheet.plist", "img/etc.pkm")
        assert(frames:getSpriteFrame("left"):getTexture():getPixelFormat() == cc.TEXTURE2_D_PIXEL_FORMAT_RG_B888)
        frames:removeSpriteFrames()
        local text = cc.FileUtils:getInstance():getStringFromFile("img/sheet.plist")
        frames:addSpriteFramesWithFileContent(text, cc.Director:getInstance():getTextureCache():addImage("img/dxt.dds"))
        assert(frames:getSpriteFrame("left"), "sheet from text")

        local particles = cc.ParticleSystemQuad:create("fx/embedded.plist")
        assert(particles and particles:getTexture():getPixelsWide() == 8, "embedded texture")
        local report = cc.Director:getInstance():getTextureCache():getCachedTextureInfo()
        assert(report:find("8 x 4 @ 16 bpp"), report)
        return "ok"
    )"));
}
