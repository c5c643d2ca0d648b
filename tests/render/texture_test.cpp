// Images and textures without a GL context: decoding, pixel formats and 16-bit conversion.
#include <cstring>

#include "headless_fixture.h"
#include "read_file.h"

using namespace cocos2d;
using PF = Texture2D::PixelFormat;

// Pins every enumerator's integer value, so any reordering or renumbering of the enum fails here;
// DEFAULT shares 0 with AUTO.
TEST(PixelFormat, ValuesAreTheEnginesOwn)
{
    EXPECT_EQ(int(PF::AUTO), 0);
    EXPECT_EQ(int(PF::BGRA8888), 1);
    EXPECT_EQ(int(PF::RGBA8888), 2);
    EXPECT_EQ(int(PF::RGB888), 3);
    EXPECT_EQ(int(PF::RGB565), 4);
    EXPECT_EQ(int(PF::A8), 5);
    EXPECT_EQ(int(PF::I8), 6);
    EXPECT_EQ(int(PF::AI88), 7);
    EXPECT_EQ(int(PF::RGBA4444), 8);
    EXPECT_EQ(int(PF::RGB5A1), 9);
    EXPECT_EQ(int(PF::NONE), -1);
    EXPECT_EQ(int(PF::DEFAULT), 0);
}

TEST(PixelFormat, ConversionPacksEachFormat)
{
    // One pixel per source format. Each expected value comes from the top bits of these channels,
    // e.g. RGBA4444 keeps the high nibbles F, 8, 4, 2, giving 0xF842.
    const unsigned char rgba[4] = {0xFF, 0x80, 0x40, 0x20};
    const unsigned char rgb[3] = {0xFF, 0x80, 0x40};
    struct Case {
        PF from;
        PF to;
        std::vector<unsigned char> expected;  // bytes in memory (16-bit values in host order)
    };
    // Builds the expected 16-bit bytes through memcpy, so the comparison holds on either byte
    // order of the host.
    auto u16 = [](uint16_t v) {
        std::vector<unsigned char> b(2);
        memcpy(b.data(), &v, 2);
        return b;
    };
    // RGB565 is worked as 0xFF>>3=31, 0x80>>2=32, 0x40>>3=8, so (31<<11)|(32<<5)|8 = 0xFC08.
    // RGB5A1 is 31, 16, 8 with alpha bit 0x20>>7=0, giving 0xFC10; from RGB888 the alpha bit is 1,
    // giving 0xFC11.
    const Case cases[] = {
        {PF::RGBA8888, PF::RGBA4444, u16(0xF842)},
        {PF::RGBA8888, PF::RGB565, u16(0xFC08)},
        {PF::RGBA8888, PF::RGB5A1, u16(0xFC10)},
        {PF::RGBA8888, PF::A8, {0x20}},
        {PF::RGBA8888, PF::I8, {159}},
        {PF::RGBA8888, PF::AI88, {159, 0x20}},
        {PF::RGBA8888, PF::RGB888, {0xFF, 0x80, 0x40}},
        {PF::RGB888, PF::RGBA4444, u16(0xF84F)},  // no alpha channel: opaque
        {PF::RGB888, PF::RGB5A1, u16(0xFC11)},
        {PF::RGB888, PF::RGBA8888, {0xFF, 0x80, 0x40, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.from)) + " -> " + std::to_string(int(c.to)));
        const unsigned char* src = c.from == PF::RGBA8888 ? rgba : rgb;
        unsigned char* out = nullptr;
        ssize_t outLen = 0;
        // The element count is the pixel's byte count, 4 or 3, and it must match the source
        // format.
        PF got = Texture2D::convertDataToFormat(src, c.from == PF::RGBA8888 ? 4 : 3, c.from, c.to, &out, &outLen);
        EXPECT_EQ(got, c.to);
        ASSERT_EQ(size_t(outLen), c.expected.size());
        EXPECT_EQ(std::vector<unsigned char>(out, out + outLen), c.expected);
        // A conversion that changes nothing hands back the source pointer itself, which must not
        // be freed; every other result is a malloc'd buffer owned by the caller.
        if (out != src) free(out);
    }
}

// AUTO, NONE and the image's own format all return the source buffer and length untouched, along
// with the image's format.
TEST(PixelFormat, AutoAndNoneKeepTheImagesFormat)
{
    const unsigned char rgba[4] = {1, 2, 3, 4};
    for (PF f : {PF::AUTO, PF::NONE, PF::RGBA8888}) {
        unsigned char* out = nullptr;
        ssize_t len = 0;
        EXPECT_EQ(Texture2D::convertDataToFormat(rgba, 4, PF::RGBA8888, f, &out, &len), PF::RGBA8888);
        EXPECT_EQ(out, rgba);
        EXPECT_EQ(len, 4);
    }
}

// AUTO and NONE leave an image with alpha in RGBA8888, while an explicit default such as RGBA4444
// or RGB565 is applied even though it loses alpha.
TEST_F(HeadlessTest, DefaultAlphaPixelFormatDecidesTheTextureFormat)
{
    fixture::solidPng(dir, "alpha.png", 4, 4, {255, 0, 0, 128});
    fixture::writePng(dir, "opaque.png", 4, 4, [](int, int) { return fixture::RGBA{0, 255, 0, 255}; });
    struct Case {
        PF defaultFormat;
        PF expected;
    };
    for (const Case& c : {Case{PF::AUTO, PF::RGBA8888}, Case{PF::RGBA4444, PF::RGBA4444}, Case{PF::NONE, PF::RGBA8888},
                          Case{PF::RGB565, PF::RGB565}}) {
        Texture2D::setDefaultAlphaPixelFormat(c.defaultFormat);
        EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), c.defaultFormat);
        // Without clearing, addImage would return the texture cached by the previous case, made
        // under the old default format.
        TextureCache::getInstance()->removeAllTextures();
        Texture2D* t = TextureCache::getInstance()->addImage("alpha.png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixelFormat(), c.expected) << int(c.defaultFormat);
        EXPECT_EQ(t->getPixelsWide(), 4);
        EXPECT_EQ(t->getName(), 0u);  // no GL context, no GL name
        EXPECT_TRUE(t->hasPremultipliedAlpha());
    }
}

TEST(ImageDecode, PngIsPremultipliedAndJpegDecodes)
{
    TempFolder dir;
    std::string png = fixture::solidPng(dir, "half.png", 3, 2, {200, 100, 50, 128});
    auto* image = new Image();
    std::string bytes = readFile(png);
    ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), ssize_t(bytes.size())));
    EXPECT_EQ(image->getWidth(), 3);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_EQ(image->getFileType(), Image::Format::PNG);
    EXPECT_EQ(image->getRenderFormat(), PF::RGBA8888);
    EXPECT_TRUE(image->isPremultipliedAlpha());
    // Premultiplied red is 200 * 128 / 255 ≈ 100.4, so it is checked within 1.
    EXPECT_NEAR(image->getData()[0], 100, 1);
    EXPECT_EQ(image->getData()[3], 128);

    // A round trip through JPEG, which stores no alpha, so the reloaded image renders as RGB888.
    ASSERT_TRUE(image->saveToFile(dir.path() + "out.jpg"));
    auto* jpeg = new Image();
    std::string jbytes = readFile(dir.path() + "out.jpg");
    ASSERT_TRUE(jpeg->initWithImageData(reinterpret_cast<const unsigned char*>(jbytes.data()), ssize_t(jbytes.size())));
    EXPECT_EQ(jpeg->getFileType(), Image::Format::JPG);
    EXPECT_EQ(jpeg->getRenderFormat(), PF::RGB888);
    EXPECT_EQ(jpeg->getWidth(), 3);
    // Images are reference counted, so release() is used and never delete.
    jpeg->release();
    image->release();
}

TEST(ImageDecode, CorruptOrTruncatedDataIsRefused)
{
    TempFolder dir;
    std::string png = readFile(fixture::solidPng(dir, "x.png", 16, 16, {1, 2, 3, 255}));
    const std::string cases[] = {
        "",
        "not an image at all",
        png.substr(0, 8),                 // signature only
        png.substr(0, png.size() / 2),    // cut in the middle of the pixels
        std::string("\xFF\xD8\xFF\xE0garbage", 11),  // a JPEG start with nothing valid after it
    };
    for (const std::string& data : cases) {
        auto* image = new Image();
        EXPECT_FALSE(image->initWithImageData(reinterpret_cast<const unsigned char*>(data.data()), ssize_t(data.size())))
            << data.size();
        // A failed decode leaves no pixel buffer behind.
        EXPECT_EQ(image->getData(), nullptr);
        image->release();
    }
    auto* image = new Image();
    // A path that does not exist fails the same way as bad bytes.
    EXPECT_FALSE(image->initWithImageFile(dir.path() + "missing.png"));
    image->release();
}
