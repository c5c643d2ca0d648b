// TGA, TIFF and WebP files: rows from the top whatever the file's order, alpha premultiplied
// as for PNG, 16-bit TGA kept 16-bit.
#include "image_fixture.h"

using namespace cocos2d;
using PF = Texture2D::PixelFormat;

namespace {

// Column 0 is fully transparent, and the other columns get alpha 255 - y * 30. For example, pixel
// (2, 1) is {80, 50, 160, 225}; at 7 x 5 every channel stays within a byte.
imgw::Picture gradient(int w, int h)
{
    return imgw::paint(w, h, [](int x, int y) {
        return imgw::RGBA{(unsigned char)(x * 40), (unsigned char)(y * 50), (unsigned char)(200 - x * 20),
                          (unsigned char)(x == 0 ? 0 : 255 - y * 30)};
    });
}

// This is the expected result for decoders that premultiply: each pixel goes through
// imgw::premultiplied.
imgw::Picture premultipliedOf(const imgw::Picture& p)
{
    imgw::Picture out = p;
    for (auto& c : out.px) c = imgw::premultiplied(c);
    return out;
}

// This is the expected result when the file has no alpha: colours are unchanged and alpha is 255.
imgw::Picture opaque(const imgw::Picture& p)
{
    imgw::Picture out = p;
    for (auto& c : out.px) c.a = 255;
    return out;
}

} // namespace

// Bottom-first and top-first 32-bit files must both give the same top-down picture. Only 4-channel
// results are compared premultiplied; 24-bit and grey results are compared with the source as it
// is.
TEST_F(HeadlessTest, TgaFilesDecodeRowsFromTheTop)
{
    const imgw::Picture pic = gradient(5, 4);
    const imgw::Picture grey = imgw::paint(5, 4, [](int x, int y) {
        const unsigned char v = (unsigned char)(x * 50 + y);
        return imgw::RGBA{v, v, v, 255};
    });
    struct Case {
        const char* name;
        std::string file;
        PF format;
        int channels;
        imgw::Picture expected;
    } cases[] = {
        {"32-bit, bottom first", imgw::tga(2, 32, pic, false), PF::RGBA8888, 4, premultipliedOf(pic)},
        {"32-bit, top first", imgw::tga(2, 32, pic, true), PF::RGBA8888, 4, premultipliedOf(pic)},
        {"24-bit", imgw::tga(2, 24, pic, false), PF::RGB888, 3, pic},
        {"24-bit run-length", imgw::tga(10, 24, quarters(6, 4), false), PF::RGB888, 3, quarters(6, 4)},
        {"32-bit run-length", imgw::tga(10, 32, pic, true), PF::RGBA8888, 4, premultipliedOf(pic)},
        {"8-bit grey", imgw::tga(3, 8, grey, false), PF::I8, 1, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d(c.file);
        ASSERT_NE(d.image, nullptr) << d.error;
        EXPECT_EQ(d.image->getFileType(), Image::Format::TGA);
        EXPECT_EQ(d.image->getRenderFormat(), c.format);
        // The channel count tells samePixels how many bytes to read for each pixel of the decoded
        // data.
        EXPECT_TRUE(samePixels(c.expected, d.image->getData(), c.channels));
    }
}

TEST_F(HeadlessTest, SixteenBitTgaStaysSixteenBit)
{
    const imgw::Picture pic = quarters(4, 2, 0);
    Decoded d(imgw::tga(2, 16, pic, true));
    ASSERT_NE(d.image, nullptr) << d.error;
    EXPECT_EQ(d.image->getRenderFormat(), PF::RGB5A1);
    // The 16-bit data must equal the RGB5A1 packing of the source, with no widening to 8 bits per
    // channel.
    EXPECT_EQ(d.data(), imgw::pack(pic, imgw::Packing::RGB5A1));
    // Without an alpha bit in the descriptor the top bit is no alpha: every pixel is opaque.
    Decoded noAlpha(imgw::tga(2, 16, pic, true, false));
    ASSERT_NE(noAlpha.image, nullptr);
    EXPECT_EQ(noAlpha.data(), imgw::pack(opaque(pic), imgw::Packing::RGB5A1));
}

// All four cases must end up as premultiplied RGBA8888 at 7 x 5, including the gzipped TIFF.
TEST_F(HeadlessTest, TiffAndWebpDecodeWithPremultipliedAlpha)
{
    const imgw::Picture pic = gradient(7, 5);
    struct Case {
        const char* name;
        std::string file;
        Image::Format type;
        imgw::Picture expected;
        int tolerance;
    } cases[] = {
        // libtiff premultiplies unassociated alpha itself, with its own rounding.
        {"TIFF with alpha", imgw::tiffFile(pic), Image::Format::TIFF, premultipliedOf(pic), 1},
        {"TIFF without alpha", imgw::tiffFile(pic, false), Image::Format::TIFF, opaque(pic), 0},
        {"WebP lossless", imgw::webpLossless(pic), Image::Format::WEBP, premultipliedOf(pic), 0},
        {"TIFF gzipped", fixture::gzip(imgw::tiffFile(pic)), Image::Format::TIFF, premultipliedOf(pic), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // If a writer helper produced no bytes, the case stops here instead of failing later in
        // the decoder.
        ASSERT_FALSE(c.file.empty());
        Decoded d(c.file);
        ASSERT_NE(d.image, nullptr) << d.error;
        EXPECT_EQ(d.image->getFileType(), c.type);
        EXPECT_EQ(d.image->getRenderFormat(), PF::RGBA8888);
        EXPECT_TRUE(d.image->isPremultipliedAlpha());
        EXPECT_EQ(d.image->getWidth(), 7);
        EXPECT_EQ(d.image->getHeight(), 5);
        EXPECT_TRUE(samePixels(c.expected, d.image->getData(), 4, c.tolerance));
    }
}
