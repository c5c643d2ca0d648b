// PVR files of versions 2 and 3 in every uncompressed pixel format the engine reads, plain, in the
// ".ccz" container and gzipped: the data keep their format (a 16-bit file stays 16-bit), mipmaps
// and the premultiplied flag are kept, PVRTC is refused where the GL cannot take it.
#include "image_fixture.h"

using namespace cocos2d;
using imgw::Packing;
using PF = Texture2D::PixelFormat;

namespace {

// Describes one uncompressed pixel format: how imgw packs the pixels, the header codes for version
// 2 and version 3 files, and the PixelFormat the decoded Image must report.
struct PvrCase {
    const char* name;
    Packing packing;
    uint32_t v2Code;
    uint64_t v3Code;
    PF format;
    bool grey; // I8 and AI88 carry one colour channel
};

// Each name is exactly the string getStringForFormat returns when the format is kept, which the
// test checks when no widening happens.
const PvrCase kPvrCases[] = {
    {"RGBA8888", Packing::RGBA8888, 0x12, 0x0808080861626772ULL, PF::RGBA8888, false},
    {"BGRA8888", Packing::BGRA8888, 0x1A, 0x0808080861726762ULL, PF::BGRA8888, false},
    {"RGBA4444", Packing::RGBA4444, 0x10, 0x0404040461626772ULL, PF::RGBA4444, false},
    {"RGB5A1", Packing::RGB5A1, 0x11, 0x0105050561626772ULL, PF::RGB5A1, false},
    {"RGB565", Packing::RGB565, 0x13, 0x0005060500626772ULL, PF::RGB565, false},
    {"RGB888", Packing::RGB888, 0x15, 0x0008080800626772ULL, PF::RGB888, false},
    {"A8", Packing::A8, 0x1B, 0x0000000800000061ULL, PF::A8, false},
    {"I8", Packing::I8, 0x16, 0x000000080000006cULL, PF::I8, true},
    {"AI88", Packing::AI88, 0x17, 0x000008080000616cULL, PF::AI88, true},
};

// Each container gets its own suffix for the written file, so one format is tried plain, as
// ".pvr.ccz" and as ".pvr.gz".
enum class Container { Plain, Ccz, Gzip };
const char* suffixOf(Container c) { return c == Container::Plain ? ".pvr" : c == Container::Ccz ? ".pvr.ccz" : ".pvr.gz"; }

// Plain returns the PVR bytes untouched; the other two wrap them with the matching fixture helper.
std::string wrap(const std::string& pvr, Container c)
{
    if (c == Container::Ccz) return imgw::ccz(pvr);
    if (c == Container::Gzip) return fixture::gzip(pvr);
    return pvr;
}

// An 8 x 4 picture; for example, pixel (1, 2) has v = 30 + 14 = 44, giving {44, 211, 120, 48}, or
// {44, 44, 44, 211} when grey. The largest values (v = 231, blue 180, alpha 240) stay under 256,
// so nothing wraps.
imgw::Picture sample(bool grey)
{
    // Distinct values everywhere, so that a shifted or swapped channel shows.
    return imgw::paint(8, 4, [grey](int x, int y) {
        const unsigned char v = (unsigned char)(x * 30 + y * 7);
        return grey ? imgw::RGBA{v, v, v, (unsigned char)(255 - v)}
                    : imgw::RGBA{v, (unsigned char)(255 - v), (unsigned char)(y * 60), (unsigned char)(x * 32 + 16)};
    });
}

} // namespace

// The parameter is (case, version 2 or 3, container): 9 formats x 2 versions x 3 containers make
// 54 instances.
class PvrFormatTest : public HeadlessTest, public ::testing::WithParamInterface<std::tuple<PvrCase, int, Container>> {};

TEST_P(PvrFormatTest, DataKeepTheirFormatThroughTheTextureCache)
{
    const PvrCase& c = std::get<0>(GetParam());
    const int version = std::get<1>(GetParam());
    const Container container = std::get<2>(GetParam());
    const imgw::Picture pic = sample(c.grey);
    // These exact bytes must come back from getData, so the decoder may not convert or repack
    // them.
    const std::string packed = imgw::pack(pic, c.packing);
    const std::string pvr = version == 2 ? imgw::pvrV2(c.v2Code, pic.width, pic.height, packed)
                                         : imgw::pvrV3(c.v3Code, pic.width, pic.height, packed);
    const std::string file = std::string("sheet") + suffixOf(container);
    dir.write(file, wrap(pvr, container));

    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(file)) << image->getLastError();
    EXPECT_EQ(image->getFileType(), Image::Format::PVR);
    EXPECT_EQ(image->getRenderFormat(), c.format);
    EXPECT_EQ(image->getWidth(), 8);
    EXPECT_EQ(image->getHeight(), 4);
    // The data are compared byte for byte with what was packed, which proves that a 16-bit file
    // stays 16-bit when decoded.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image->getData()), size_t(image->getDataLen())), packed);
    image->release();

    // Asked for RGBA8888 by default, only 8-bit RGB and grey data are widened; 16-bit, BGRA and
    // alpha-only data keep their own format.
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA8888);
    // The file is loaded through the cache by path, so it goes through the same container
    // detection as the Image above.
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    ASSERT_NE(texture, nullptr);
    // Only RGB888, I8 and AI88 are expected to become RGBA8888; every other format must be
    // reported as it is.
    const bool widened = c.format == PF::RGB888 || c.format == PF::I8 || c.format == PF::AI88;
    EXPECT_EQ(texture->getPixelFormat(), widened ? PF::RGBA8888 : c.format);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(texture->getPixelsHigh(), 4);
    EXPECT_STREQ(texture->getStringForFormat(), widened ? "RGBA8888" : c.name);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    // With the default (automatic) format every one keeps its own.
    Texture2D::setDefaultAlphaPixelFormat(PF::AUTO);
    // The cache keeps the first texture made for a path, so without this call addImage would
    // return the one built under the RGBA8888 rule.
    TextureCache::getInstance()->removeAllTextures();
    texture = TextureCache::getInstance()->addImage(file);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelFormat(), c.format);
    EXPECT_STREQ(texture->getStringForFormat(), c.name);
}

// Test names read like "RGBA4444_v3_ccz", so a failure shows its format, version and container.
INSTANTIATE_TEST_SUITE_P(
    AllFormats, PvrFormatTest,
    ::testing::Combine(::testing::ValuesIn(kPvrCases), ::testing::Values(2, 3),
                       ::testing::Values(Container::Plain, Container::Ccz, Container::Gzip)),
    [](const ::testing::TestParamInfo<PvrFormatTest::ParamType>& info) {
        const Container c = std::get<2>(info.param);
        return std::string(std::get<0>(info.param).name) + "_v" + std::to_string(std::get<1>(info.param)) +
               (c == Container::Plain ? "_plain" : c == Container::Ccz ? "_ccz" : "_gzip");
    });

// The payload holds five RGBA4444 levels at 2 bytes a pixel, laid end to end: 256, 64, 16, 4 and 2
// bytes.
TEST_F(HeadlessTest, PvrMipmapsAreKeptLevelByLevel)
{
    imgw::Picture level = quarters(16, 8);
    std::vector<std::string> levels;
    std::string payload;
    for (int i = 0; i < 5; ++i) { // 16x8, 8x4, 4x2, 2x1, 1x1
        levels.push_back(imgw::pack(level, Packing::RGBA4444));
        payload += levels.back();
        level = imgw::halve(level);
    }
    for (int version : {2, 3}) {
        SCOPED_TRACE("version " + std::to_string(version));
        // The last argument gives the header five mipmap levels, matching the payload built above.
        const std::string pvr = version == 2 ? imgw::pvrV2(0x10, 16, 8, payload, 5)
                                             : imgw::pvrV3(0x0404040461626772ULL, 16, 8, payload, 5);
        Decoded d(pvr);
        ASSERT_NE(d.image, nullptr) << d.error;
        ASSERT_EQ(d.image->getNumberOfMipmaps(), 5);
        // Each level must be returned with its own bytes, in order, so a wrong offset between
        // levels shows.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(d.level(i), levels[size_t(i)]) << "level " << i;
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithImage(d.image));
        EXPECT_TRUE(texture->hasMipmaps());
        EXPECT_EQ(texture->getPixelFormat(), PF::RGBA4444);
        texture->release();
    }
}

TEST_F(HeadlessTest, PvrPremultipliedFlagReachesTheTexture)
{
    const imgw::Picture pic = sample(false);
    const std::string packed = imgw::pack(pic, Packing::RGBA8888);
    // programSays is passed to PVRImagesHavePremultipliedAlpha. The cases show that a v3 file's
    // own flag decides, whatever the program says, while a v2 file follows the program.
    struct Case {
        const char* name;
        std::string file;
        bool programSays;
        bool premultiplied;
    } cases[] = {
        {"v3 flag set", imgw::pvrV3(0x0808080861626772ULL, 8, 4, packed, 1, true), false, true},
        {"v3 flag clear", imgw::pvrV3(0x0808080861626772ULL, 8, 4, packed, 1, false), true, false},
        {"v2, program says no", imgw::pvrV2(0x12, 8, 4, packed), false, false},
        {"v2, program says yes", imgw::pvrV2(0x12, 8, 4, packed), true, true},
    };
    for (const Case& c : cases) {
        Texture2D::PVRImagesHavePremultipliedAlpha(c.programSays);
        Decoded d(c.file);
        ASSERT_NE(d.image, nullptr) << c.name;
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithImage(d.image)) << c.name;
        EXPECT_EQ(texture->hasPremultipliedAlpha(), c.premultiplied) << c.name;
        texture->release();
    }
    // This resets the setting to false so that tests run later do not inherit true from the last
    // case.
    Texture2D::PVRImagesHavePremultipliedAlpha(false);
}

TEST_F(HeadlessTest, PvrtcIsRefusedWithAClearMessageWhereTheGLCannotTakeIt)
{
    const std::string blocks(32, '\x55');
    // Both header versions must fail to decode, and the error must name PVRTC.
    for (const std::string& file : {imgw::pvrV2(0x19, 8, 8, blocks), imgw::pvrV3(3, 8, 8, blocks)}) {
        Decoded d(file);
        EXPECT_EQ(d.image, nullptr);
        EXPECT_NE(d.error.find("PVRTC"), std::string::npos) << d.error;
    }
    // The same refusal must reach the texture cache, which returns nullptr instead of a texture.
    dir.write("compressed.pvr", imgw::pvrV3(2, 8, 8, blocks));
    EXPECT_EQ(TextureCache::getInstance()->addImage("compressed.pvr"), nullptr);
}

TEST_F(HeadlessTest, SixteenBitTextureTakesHalfTheMemoryOfAThirtyTwoBitOne)
{
    // 2048 x 2048 in RGBA4444: 8 MiB of texture memory, as the cache's report shows.
    const std::string packed(size_t(2048) * 2048 * 2, '\x7f');
    dir.write("big.pvr.ccz", imgw::ccz(imgw::pvrV3(0x0404040461626772ULL, 2048, 2048, packed)));
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA8888);
    Texture2D* texture = TextureCache::getInstance()->addImage("big.pvr.ccz");
    ASSERT_NE(texture, nullptr);
    // Even with RGBA8888 asked for, the 16-bit file keeps RGBA4444: 2048 x 2048 x 2 bytes = 8192
    // KB, half the 16384 KB that RGBA8888 would take.
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA4444);
    const std::string report = TextureCache::getInstance()->getCachedTextureInfo();
    EXPECT_NE(report.find("2048 x 2048 @ 16 bpp => 8192 KB"), std::string::npos) << report;
    EXPECT_NE(report.find("1 textures, for 8192 KB"), std::string::npos) << report;
}

TEST_F(HeadlessTest, DefaultAlphaFormatConvertsEightBitImagesOnly)
{
    // A PNG becomes 16-bit when asked; a 16-bit file is never widened.
    fixture::solidPng(dir, "eight.png", 4, 4, {255, 0, 0, 255});
    // A 4 x 4 RGBA4444 image is 4 x 4 x 2 = 32 bytes, which is the size of the filler data.
    dir.write("sixteen.pvr", imgw::pvrV2(0x10, 4, 4, std::string(32, '\x11')));
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA4444);
    // The 8-bit PNG is narrowed to the requested 16-bit format.
    EXPECT_EQ(TextureCache::getInstance()->addImage("eight.png")->getPixelFormat(), PF::RGBA4444);
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA8888);
    // The 16-bit file is not widened to the requested 32-bit format.
    EXPECT_EQ(TextureCache::getInstance()->addImage("sixteen.pvr")->getPixelFormat(), PF::RGBA4444);
}
