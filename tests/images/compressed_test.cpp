// ETC1 (PKM, KTX) and S3TC (DDS) files decoded in software where the GL has no such extension
// (always so without a GL context): the pixels the blocks encode, mipmaps included. Block decoding
// is checked against values worked out by hand from the formats' definitions.
#include <algorithm>

#include "image_fixture.h"
#include "platform/CCImageDecoders.h"

using namespace cocos2d;
using PF = Texture2D::PixelFormat;

namespace {

// A picture of flat 4 x 4 tiles in colours every format keeps exactly (channels 2 or 255 fit
// both ETC1's 17k + 2 and RGB565).
imgw::Picture tiles(int w, int h, bool withAlpha = false)
{
    const imgw::RGBA palette[] = {{255, 2, 2, 255}, {2, 255, 2, 255}, {2, 2, 255, 136}, {255, 255, 255, 255},
                                  {255, 255, 2, 0}, {2, 255, 255, 255}};
    return imgw::paint(w, h, [&](int x, int y) {
        imgw::RGBA c = palette[size_t((x / 4 + 2 * (y / 4)) % 6)];
        if (!withAlpha) c.a = 255;
        return c;
    });
}

// RGB565 keeps 255 and 0 but not 2: the DXT pictures use 0 where the ETC1 ones use 2.
imgw::Picture dxtTiles(int w, int h, bool withAlpha)
{
    imgw::Picture p = tiles(w, h, withAlpha);
    for (auto& c : p.px) {
        if (c.r == 2) c.r = 0;
        if (c.g == 2) c.g = 0;
        if (c.b == 2) c.b = 0;
    }
    return p;
}

std::string hex(const char* s)
{
    std::string out;
    for (; s[0] && s[1]; s += 2) out.push_back(char(std::stoi(std::string(s, 2), nullptr, 16)));
    return out;
}

} // namespace

TEST(Etc1Blocks, DecodeAsTheFormatDefines)
{
    struct Case {
        const char* name;
        const char* block;
        int x, y;
        int r, g, b;
    } cases[] = {
        // Individual: bases 8 (136) and 4 (68) per channel, tables 0 and 7, not flipped. Every
        // pixel's index is 1 (+large) but (0,1) with 2 (-small) and (3,3) with 3 (-large).
        {"individual, left half, +8", "8484841C 8002FFFD", 0, 0, 144, 144, 144},
        {"individual, left half, -2", "8484841C 8002FFFD", 0, 1, 134, 134, 134},
        {"individual, right half, +183", "8484841C 8002FFFD", 2, 0, 251, 251, 251},
        {"individual, right half, -183 clamps", "8484841C 8002FFFD", 3, 3, 0, 0, 0},
        // Differential, flipped: base 16 (132) and 16 - 1 (123) in red, 0 in green and blue;
        // tables 1 and 1; every index 0 (+5).
        {"differential, top half", "87000027 00000000", 1, 1, 137, 5, 5},
        {"differential, bottom half", "87000027 00000000", 1, 2, 128, 5, 5},
    };
    for (const Case& c : cases) {
        std::string spec = c.block;
        spec.erase(std::remove(spec.begin(), spec.end(), ' '), spec.end());
        const std::string block = hex(spec.c_str());
        ASSERT_EQ(block.size(), 8u) << c.name;
        unsigned char rgb[48];
        imagecodec::decodeEtc1(reinterpret_cast<const unsigned char*>(block.data()), 4, 4, rgb);
        const unsigned char* p = rgb + (c.y * 4 + c.x) * 3;
        EXPECT_EQ(int(p[0]), c.r) << c.name;
        EXPECT_EQ(int(p[1]), c.g) << c.name;
        EXPECT_EQ(int(p[2]), c.b) << c.name;
    }
}

TEST(S3tcBlocks, DecodeAsTheFormatDefines)
{
    // Colour 0 red (0xF800), colour 1 blue (0x001F); pixel i takes index i % 4.
    const std::string colour = hex("00f81f00e4e4e4e4");
    struct Case {
        const char* name;
        imagecodec::S3TC kind;
        std::string block;
        int pixel;
        int r, g, b, a;
    } cases[] = {
        {"DXT1 colour 0", imagecodec::S3TC::DXT1, colour, 0, 255, 0, 0, 255},
        {"DXT1 colour 1", imagecodec::S3TC::DXT1, colour, 1, 0, 0, 255, 255},
        {"DXT1 two thirds red", imagecodec::S3TC::DXT1, colour, 2, 170, 0, 85, 255},
        {"DXT1 one third red", imagecodec::S3TC::DXT1, colour, 3, 85, 0, 170, 255},
        // Colour 0 below colour 1: three colours and transparent black.
        {"DXT1 half way", imagecodec::S3TC::DXT1, hex("1f0000f8e4e4e4e4"), 2, 127, 0, 127, 255},
        {"DXT1 transparent", imagecodec::S3TC::DXT1, hex("1f0000f8e4e4e4e4"), 3, 0, 0, 0, 0},
        // DXT3: 4-bit alpha, pixel 1 has 0xA (170).
        {"DXT3 alpha", imagecodec::S3TC::DXT3, hex("a000000000000000") + colour, 1, 0, 0, 255, 170},
        // DXT5: alphas 200 and 100 (eight-step mode); pixel 0 index 2 = (6*200+100)/7 = 185.
        {"DXT5 interpolated alpha", imagecodec::S3TC::DXT5, hex("c864020000000000") + colour, 0, 255, 0, 0, 185},
        // Alphas 100 and 200 (six-step mode): index 6 is 0, index 7 is 255.
        {"DXT5 zero", imagecodec::S3TC::DXT5, hex("64c8060000000000") + colour, 0, 255, 0, 0, 0},
        {"DXT5 full", imagecodec::S3TC::DXT5, hex("64c8070000000000") + colour, 0, 255, 0, 0, 255},
    };
    for (const Case& c : cases) {
        unsigned char rgba[64];
        imagecodec::decodeS3tc(reinterpret_cast<const unsigned char*>(c.block.data()), 4, 4, c.kind, rgba);
        const unsigned char* p = rgba + c.pixel * 4;
        EXPECT_EQ(int(p[0]), c.r) << c.name;
        EXPECT_EQ(int(p[1]), c.g) << c.name;
        EXPECT_EQ(int(p[2]), c.b) << c.name;
        EXPECT_EQ(int(p[3]), c.a) << c.name;
    }
}

TEST_F(HeadlessTest, Etc1FilesDecodeToTheirPicturesInSoftware)
{
    // 14 x 10: the blocks cover 16 x 12 and the edges are cut off.
    const imgw::Picture pic = tiles(14, 10);
    const imgw::Picture half = tiles(7, 5);
    struct Case {
        const char* name;
        std::string file;
        int levels;
    } cases[] = {
        {"pkm", imgw::pkm(14, 10, imgw::etc1Blocks(pic)), 1},
        {"ktx", imgw::ktx(0x8D64, 14, 10, {imgw::etc1Blocks(pic)}), 1},
        {"ktx with mipmaps and key/values",
         imgw::ktx(0x8D64, 14, 10, {imgw::etc1Blocks(pic), imgw::etc1Blocks(half)}, std::string(12, 'k')), 2},
        {"pkm in ccz", imgw::ccz(imgw::pkm(14, 10, imgw::etc1Blocks(pic))), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d(c.file);
        ASSERT_NE(d.image, nullptr) << d.error;
        EXPECT_EQ(d.image->getFileType(), Image::Format::ETC);
        EXPECT_EQ(d.image->getRenderFormat(), PF::RGB888);
        EXPECT_FALSE(d.image->isCompressed());
        EXPECT_EQ(d.image->getWidth(), 14);
        ASSERT_EQ(d.image->getNumberOfMipmaps(), c.levels);
        EXPECT_TRUE(samePixels(pic, d.image->getMipmaps()[0].address, 3));
        if (c.levels == 2) {
            // The second level is 7 x 5: its own blocks, cut at the edge.
            imgw::Picture secondLevel = imgw::paint(7, 5, [&](int x, int y) { return half.at(x, y); });
            EXPECT_TRUE(samePixels(secondLevel, d.image->getMipmaps()[1].address, 3));
        }
    }
}

TEST_F(HeadlessTest, DdsFilesDecodeToTheirPicturesInSoftware)
{
    struct Case {
        const char* name;
        imgw::Dxt kind;
        bool alpha;
    } cases[] = {{"DXT1", imgw::Dxt::DXT1, false}, {"DXT3", imgw::Dxt::DXT3, true}, {"DXT5", imgw::Dxt::DXT5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imgw::Picture pic = dxtTiles(12, 8, c.alpha);
        if (c.kind == imgw::Dxt::DXT3)
            for (auto& px : pic.px) px.a = (unsigned char)((px.a >> 4) * 17);
        std::vector<std::string> levels;
        imgw::Picture level = pic;
        for (int i = 0; i < 4; ++i) { // 12x8, 6x4, 3x2, 1x1
            levels.push_back(imgw::dxtBlocks(level, c.kind));
            level = imgw::halve(level);
        }
        Decoded d(imgw::dds(c.kind, 12, 8, levels));
        ASSERT_NE(d.image, nullptr) << d.error;
        EXPECT_EQ(d.image->getFileType(), Image::Format::S3TC);
        EXPECT_EQ(d.image->getRenderFormat(), PF::RGBA8888);
        EXPECT_FALSE(d.image->isPremultipliedAlpha());
        EXPECT_EQ(d.image->getNumberOfMipmaps(), 4);
        EXPECT_TRUE(samePixels(pic, d.image->getMipmaps()[0].address, 4));
        EXPECT_EQ(d.image->getMipmaps()[3].len, 4) << "the last level is one pixel";
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithImage(d.image));
        EXPECT_TRUE(texture->hasMipmaps());
        EXPECT_EQ(texture->getPixelFormat(), PF::RGBA8888);
        texture->release();
    }
}
