// Sheets drawn from every container through a real GL (Mesa's llvmpipe): each sheet's four frames
// show their colours, compressed data look the same whether the GL or the software decoder
// decodes them, and the software ETC1 and S3TC decoders agree with the GL's own.
#include <cstring>

#include "../render/render_fixture.h"
#include "../support/captured_pixels.h"
#include "base/CCConfiguration.h"
#include "image_fixture.h"
#include "platform/CCImageDecoders.h"

using namespace cocos2d;
using PF = Texture2D::PixelFormat;

namespace {

// A 16 x 16 sheet of four 8 x 8 frames: red, green / blue, white (top row first).
std::string sheetPlist(const std::string& texture)
{
    // Frame i sits at column i % 2 and row i / 2 of 8-pixel cells, in the image's own top-down
    // coordinates. For example, i = 3 (white) gives {{8,8},{8,8}}, the lower right quarter.
    std::string frames;
    const char* names[4] = {"red", "green", "blue", "white"};
    for (int i = 0; i < 4; ++i) {
        frames += "<key>" + std::string(names[i]) + "</key><dict><key>frame</key><string>{{" +
                  std::to_string((i % 2) * 8) + "," + std::to_string((i / 2) * 8) +
                  "},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  "<key>sourceSize</key><string>{8,8}</string></dict>";
    }
    // Written by a tool that puts a byte-order mark first.
    return "\xEF\xBB\xBF" + fixture::plist("<key>frames</key><dict>" + frames +
                                           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                                           "<key>textureFileName</key><string>" + texture + "</string></dict>");
}

// Colours every format keeps: 255, and 0 (2 for ETC1, whose flat tiles cannot hold 0).
imgw::Picture sheetPicture(unsigned char low)
{
    // quarter is 0 to 3 in the same order as the frame names. For example, pixel (10, 3) gives 1 +
    // 0 = 1, green.
    return imgw::paint(16, 16, [low](int x, int y) {
        const int quarter = (x >= 8) + 2 * (y >= 8);
        // low takes the place of 0 in every channel. The ETC1 files pass 2, because 2 is the
        // smallest value etcLevel produces.
        const imgw::RGBA colours[4] = {{255, low, low, 255}, {low, 255, low, 255}, {low, low, 255, 255}, {255, 255, 255, 255}};
        return colours[quarter];
    });
}

// name labels failures, and file is both the name written in the sheet's plist and the key the
// texture cache uses. Empty bytes mean drawSheet writes the picture itself as PNG.
struct SheetFile {
    const char* name;
    std::string file;
    std::string bytes;
};

std::vector<SheetFile> sheetFiles()
{
    // pic feeds every format that keeps 0 and 255; etc feeds the two ETC1 containers.
    const imgw::Picture pic = sheetPicture(0);
    const imgw::Picture etc = sheetPicture(2);
    const std::string rgba = imgw::pack(pic, imgw::Packing::RGBA8888);
    // Thirteen sheets, each 16 x 16 with a single level. The ".pvr.ccz" and ".pvr.gz" entries also
    // go through the two containers before the PVR reader.
    return {
        {"png", "png.png", ""},
        {"pvr v2 RGBA8888", "v2.pvr", imgw::pvrV2(0x12, 16, 16, rgba)},
        {"pvr v3 BGRA8888", "bgra.pvr", imgw::pvrV3(0x0808080861726762ULL, 16, 16, imgw::pack(pic, imgw::Packing::BGRA8888))},
        {"pvr.ccz RGBA4444", "ccz.pvr.ccz", imgw::ccz(imgw::pvrV3(0x0404040461626772ULL, 16, 16, imgw::pack(pic, imgw::Packing::RGBA4444)))},
        {"pvr.gz RGB565", "gz.pvr.gz", fixture::gzip(imgw::pvrV2(0x13, 16, 16, imgw::pack(pic, imgw::Packing::RGB565)))},
        {"pvr RGB5A1", "a1.pvr", imgw::pvrV3(0x0105050561626772ULL, 16, 16, imgw::pack(pic, imgw::Packing::RGB5A1))},
        {"pkm", "etc.pkm", imgw::pkm(16, 16, imgw::etc1Blocks(etc))},
        {"ktx", "etc.ktx", imgw::ktx(0x8D64, 16, 16, {imgw::etc1Blocks(etc)})},
        {"dds DXT1", "dxt1.dds", imgw::dds(imgw::Dxt::DXT1, 16, 16, {imgw::dxtBlocks(pic, imgw::Dxt::DXT1)})},
        {"dds DXT5", "dxt5.dds", imgw::dds(imgw::Dxt::DXT5, 16, 16, {imgw::dxtBlocks(pic, imgw::Dxt::DXT5)})},
        {"tga", "sheet.tga", imgw::tga(10, 32, pic, false)},
        {"tiff", "sheet.tiff", imgw::tiffFile(pic)},
        {"webp", "sheet.webp", imgw::webpLossless(pic)},
    };
}

} // namespace

// Draws sheets into the base fixture's offscreen scene and reads back the captured pixels.
// glDecoded below compares the software decoders with the GL directly.
class ImageOffscreenTest : public OffscreenTest {
protected:
    void TearDown() override
    {
        OffscreenTest::TearDown();
        // Runs after the base teardown, because the software-decoding test switches compressed
        // textures off in the process-wide Configuration.
        Configuration::getInstance()->setCompressedTexturesDisabled(false);
    }

    // Loads the sheet of `file` under a frame-name prefix and puts its four frames, twice their
    // size, with their lower left corner at (x, y).
    void drawSheet(const SheetFile& s, float x, float y, const std::string& prefix)
    {
        // The PNG sheet is written by the fixture's PNG helper with the same four quarters as
        // sheetPicture(0).
        if (s.bytes.empty()) fixture::writePng(dir, s.file, 16, 16, [](int px, int py) {
                const int quarter = (px >= 8) + 2 * (py >= 8);
                const fixture::RGBA colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
                return colours[quarter];
            });
        else dir.write(s.file, s.bytes);
        // Every frame name gets the prefix, so that the thirteen sheets do not share the same four
        // names in the one SpriteFrameCache.
        std::string plist = sheetPlist(s.file);
        for (const char* name : {"red", "green", "blue", "white"}) {
            const std::string key = "<key>" + std::string(name) + "</key>";
            // sheetPlist writes each name's key exactly once, so find always locates it here.
            plist.replace(plist.find(key), key.size(), "<key>" + prefix + name + "</key>");
        }
        dir.write(prefix + "sheet.plist", plist);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(prefix + "sheet.plist");
        const char* names[4] = {"red", "green", "blue", "white"};
        for (int i = 0; i < 4; ++i) {
            Sprite* sprite = Sprite::createWithSpriteFrameName(prefix + names[i]);
            ASSERT_NE(sprite, nullptr) << s.name << " frame " << names[i];
            // Scale 2 draws each 8 x 8 frame as 16 x 16, so one sheet covers 32 x 32 from (x, y).
            sprite->setScale(2);
            sprite->setAnchorPoint(Vec2::ZERO);
            // Top row of the sheet drawn above its bottom row, as the sheet looks.
            sprite->setPosition(Vec2(x + (i % 2) * 16, y + (i < 2 ? 16 : 0)));
            scene->addChild(sprite);
        }
    }

    // Samples the centre of each drawn 16 x 16 frame, 8 pixels in from its edges, using the same
    // corners that drawSheet uses.
    void expectSheetColours(const char* name, float x, float y)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(near(int(x + 8), int(y + 24), 255, 0, 0, 8));
        EXPECT_TRUE(near(int(x + 24), int(y + 24), 0, 255, 0, 8));
        EXPECT_TRUE(near(int(x + 8), int(y + 8), 0, 0, 255, 8));
        EXPECT_TRUE(near(int(x + 24), int(y + 8), 255, 255, 255, 8));
    }
};

// Records which compression extensions the GL offers, so the report shows whether the compressed
// sheets were decoded by the GL or in software.
TEST_F(ImageOffscreenTest, SheetOfEveryContainerDrawsItsFrames)
{
    Configuration* conf = Configuration::getInstance();
    RecordProperty("GL_EXT_texture_compression_s3tc", conf->supportsS3TC() ? "yes" : "no");
    RecordProperty("GL_OES_compressed_ETC1_RGB8_texture", conf->supportsETC() ? "yes" : "no");
    RecordProperty("GL_IMG_texture_compression_pvrtc", conf->supportsPVRTC() ? "yes" : "no");
    const auto files = sheetFiles();
    // Five sheets per row, 39 pixels apart (32 drawn plus a gap of 7), with rows 38 apart going
    // down from y = 112. For example, sheet 7 sits at (4 + 2 * 39, 112 - 38) = (82, 74).
    for (size_t i = 0; i < files.size(); ++i)
        drawSheet(files[i], 4 + float(i % 5) * 39, 112 - float(i / 5) * 38, "s" + std::to_string(i) + "_");
    drawFrames();
    captured::saveScreenshot(view->getCapturedPixels(), kWidth, kHeight, "image_formats_sheets.png");
    for (size_t i = 0; i < files.size(); ++i) expectSheetColours(files[i].name, 4 + float(i % 5) * 39, 112 - float(i / 5) * 38);
    // Only a GL with S3TC is handed the DXT1 blocks as they are, so the format check applies only
    // then.
    if (conf->supportsS3TC()) {
        Texture2D* dxt = TextureCache::getInstance()->getTextureForKey("dxt1.dds");
        ASSERT_NE(dxt, nullptr);
        EXPECT_EQ(dxt->getPixelFormat(), PF::S3TC_DXT1) << "the GL takes S3TC as it is";
    }
}

TEST_F(ImageOffscreenTest, CompressedSheetsLookTheSameDecodedInSoftware)
{
    // With compressed textures disabled, the same sheets must show the same colours through the
    // software decoders.
    Configuration::getInstance()->setCompressedTexturesDisabled(true);
    const auto files = sheetFiles();
    for (size_t i = 0; i < files.size(); ++i)
        drawSheet(files[i], 4 + float(i % 5) * 39, 112 - float(i / 5) * 38, "s" + std::to_string(i) + "_");
    drawFrames();
    for (size_t i = 0; i < files.size(); ++i) expectSheetColours(files[i].name, 4 + float(i % 5) * 39, 112 - float(i / 5) * 38);
    Texture2D* dxt = TextureCache::getInstance()->getTextureForKey("dxt1.dds");
    ASSERT_NE(dxt, nullptr);
    // Decoded in software, DXT1 becomes RGBA8888, while ETC1, which has no alpha, becomes RGB888.
    EXPECT_EQ(dxt->getPixelFormat(), PF::RGBA8888);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("etc.pkm")->getPixelFormat(), PF::RGB888);
}

namespace {

// Level 0 of a texture made of `blocks`, as the GL decodes it: drawn pixel for pixel into a
// framebuffer of its size and read back (Mesa cannot hand some compressed formats back directly).
std::vector<unsigned char> glDecoded(GLenum internalFormat, const std::string& blocks, int w, int h, int channels)
{
    // The compressed texture is drawn one texel per pixel onto an RGBA8 texture attached to a
    // framebuffer, which glReadPixels can read back.
    GLuint source = 0, target = 0, fbo = 0;
    glGenTextures(1, &source);
    glBindTexture(GL_TEXTURE_2D, source);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, GLsizei(blocks.size()), blocks.data());
    // Nearest filtering keeps each texel unblended. It also makes the single-level texture
    // complete, since the default minifying filter uses mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The framebuffer, program and viewport are saved so that the engine's rendering state is the
    // same afterwards.
    GLint oldFbo = 0, oldProgram = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
    glGetIntegerv(GL_CURRENT_PROGRAM, &oldProgram);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, w, h);
    // Program 0 with GL_REPLACE draws each texel unchanged through fixed-function texturing.
    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, source);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Texture row 0 (the image's top) lands on framebuffer row 0.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(-1, -1);
    glTexCoord2f(1, 0); glVertex2f(1, -1);
    glTexCoord2f(1, 1); glVertex2f(1, 1);
    glTexCoord2f(0, 1); glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // glGetError reports an error raised by any call above, and a failure returns an empty vector,
    // which the callers' size assertions catch.
    const bool failed = glGetError() != GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glUseProgram(GLuint(oldProgram));
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &source);
    glDeleteTextures(1, &target);
    GL::bindTexture2D(0);
    if (failed) return {};
    std::vector<unsigned char> out;
    // Keeps the first `channels` bytes of each RGBA pixel; 3 drops alpha to match the RGB888
    // output of the ETC1 decoder.
    for (size_t i = 0; i < size_t(w) * h; ++i) out.insert(out.end(), &rgba[i * 4], &rgba[i * 4] + channels);
    return out;
}

// A linear congruential generator: each byte takes bits 16 to 23 of the next state, so a given
// seed always yields the same blocks and a failure can be reproduced.
std::string randomBlocks(size_t n, unsigned seed)
{
    std::string out(n, '\0');
    for (auto& c : out) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    return out;
}

} // namespace

TEST_F(ImageOffscreenTest, SoftwareDecodersAgreeWithTheGL)
{
    Configuration* conf = Configuration::getInstance();
    // 32 x 16 pixels make 8 x 4 = 32 blocks of 4 x 4.
    const int w = 32, h = 16;
    // ETC2's RGB8 format reads every ETC1 block the same way.
    if (conf->checkForGLExtension("GL_ARB_ES3_compatibility")) {
        const std::string blocks = randomBlocks(imagecodec::blockBytes(w, h, 8), 7);
        // Keep the blocks ETC1: in differential mode no channel may leave 0..31 (ETC2 reads such
        // blocks as modes of its own), so bases stay within 4..27.
        std::string etc1 = blocks;
        // In differential mode (bit 1 of byte 3), each of the first three bytes holds a 5-bit base
        // above a 3-bit signed delta of -4 to 3. Mapping the base to 4 + base % 24 keeps it within
        // 4 to 27, so base plus delta stays within 0 to 30. For example, 0xFF has base 31, which
        // becomes 11, giving (11 << 3) | 7 = 0x5F.
        for (size_t b = 0; b < etc1.size(); b += 8) {
            if (!(etc1[b + 3] & 2)) continue;
            for (int c = 0; c < 3; ++c) {
                const unsigned char byte = (unsigned char)etc1[b + c];
                etc1[b + c] = char(((4 + (byte >> 3) % 24) << 3) | (byte & 7));
            }
        }
        // Three bytes per pixel, the RGB888 layout that decodeEtc1 writes.
        std::vector<unsigned char> soft(size_t(w) * h * 3);
        imagecodec::decodeEtc1(reinterpret_cast<const unsigned char*>(etc1.data()), w, h, soft.data());
        const auto hard = glDecoded(0x9274 /* GL_COMPRESSED_RGB8_ETC2 */, etc1, w, h, 3);
        ASSERT_EQ(hard.size(), soft.size());
        EXPECT_EQ(hard, soft) << "ETC1 decoded in software differs from the GL's decoding";
    } else {
        GTEST_LOG_(INFO) << "no ETC2 in this GL: ETC1 checked by the block table only";
    }
    if (conf->supportsS3TC()) {
        struct Case {
            GLenum format;
            imagecodec::S3TC kind;
            size_t blockSize;
        } cases[] = {{0x83F1, imagecodec::S3TC::DXT1, 8}, {0x83F2, imagecodec::S3TC::DXT3, 16}, {0x83F3, imagecodec::S3TC::DXT5, 16}};
        for (const Case& c : cases) {
            // The seed is 11 plus the format number, so each format gets its own random blocks.
            const std::string blocks = randomBlocks(imagecodec::blockBytes(w, h, c.blockSize), 11 + unsigned(c.format));
            std::vector<unsigned char> soft(size_t(w) * h * 4);
            imagecodec::decodeS3tc(reinterpret_cast<const unsigned char*>(blocks.data()), w, h, c.kind, soft.data());
            const auto hard = glDecoded(c.format, blocks, w, h, 4);
            ASSERT_EQ(hard.size(), soft.size());
            // Interpolated colours may round differently by one step.
            int worst = 0;
            // worst is the largest difference in any channel of any pixel.
            for (size_t i = 0; i < soft.size(); ++i) worst = std::max(worst, std::abs(int(soft[i]) - int(hard[i])));
            EXPECT_LE(worst, 1) << "format 0x" << std::hex << c.format;
        }
    }
}
