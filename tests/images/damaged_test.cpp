// Damaged and truncated files of every format read give a clear log line and no image, never a
// crash or a read outside the data (the sanitizer builds run these too).
#include <functional>

#include "base/CCConsole.h"
#include "image_fixture.h"
#include "log_capture.h"

using namespace cocos2d;

namespace {

struct Sample {
    const char* name;
    std::function<std::string()> make;
};

std::vector<Sample> samples()
{
    const imgw::Picture pic = quarters(8, 8, 128);
    const std::string rgba = imgw::pack(pic, imgw::Packing::RGBA8888);
    return {
        {"pvr2", [=] { return imgw::pvrV2(0x12, 8, 8, rgba); }},
        {"pvr3", [=] { return imgw::pvrV3(0x0808080861626772ULL, 8, 8, rgba, 1, false, "meta"); }},
        {"pvr.ccz",
         [=] { return imgw::ccz(imgw::pvrV3(0x0404040461626772ULL, 8, 8, imgw::pack(pic, imgw::Packing::RGBA4444))); }},
        {"pvr.gz", [=] { return fixture::gzip(imgw::pvrV2(0x13, 8, 8, imgw::pack(pic, imgw::Packing::RGB565))); }},
        {"pkm", [=] { return imgw::pkm(8, 8, imgw::etc1Blocks(pic)); }},
        {"ktx", [=] { return imgw::ktx(0x8D64, 8, 8, {imgw::etc1Blocks(pic)}); }},
        {"dds", [=] { return imgw::dds(imgw::Dxt::DXT5, 8, 8, {imgw::dxtBlocks(pic, imgw::Dxt::DXT5)}); }},
        {"tga", [=] { return imgw::tga(10, 32, pic, false); }},
        {"tiff", [=] { return imgw::tiffFile(pic); }},
        {"webp", [=] { return imgw::webpLossless(pic); }},
        {"png", [=] { return savedAs(pic, "picture.png"); }},
        {"jpg", [=] { return savedAs(pic, "picture.jpg"); }},
    };
}

// Past the pixel cap (8192 x 8192) with both sides allowed on their own.
constexpr int kClaimedWidth = 16384;
constexpr int kClaimedHeight = 4097;

// A PNG whose header claims another size (its checksum made right again).
std::string pngClaiming(std::string png, uint32_t w, uint32_t h)
{
    std::string size, sum;
    imgw::put32be(size, w);
    imgw::put32be(size, h);
    png.replace(16, 8, size);
    imgw::put32be(sum, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
    return png.replace(29, 4, sum);
}

// A JPEG whose frame header claims another size.
std::string jpegClaiming(std::string jpg, unsigned w, unsigned h)
{
    const size_t sof = jpg.find("\xFF\xC0");
    if (sof == std::string::npos || sof + 9 > jpg.size()) return std::string();
    jpg[sof + 5] = char(h >> 8);
    jpg[sof + 6] = char(h & 0xFF);
    jpg[sof + 7] = char(w >> 8);
    jpg[sof + 8] = char(w & 0xFF);
    return jpg;
}

// A lossless WebP whose header claims another size (14 bits each, less one).
std::string webpClaiming(std::string webp, unsigned w, unsigned h)
{
    if (webp.size() < 25 || webp.compare(12, 4, "VP8L") != 0) return std::string();
    const uint32_t bits = uint32_t(w - 1) | (uint32_t(h - 1) << 14) | (uint32_t(uint8_t(webp[24]) >> 4) << 28);
    for (int i = 0; i < 4; ++i) webp[21 + size_t(i)] = char((bits >> (8 * i)) & 0xFF);
    return webp;
}

// A TIFF whose image width and length tags claim another size (little-endian files, as libtiff
// writes them here).
std::string tiffClaiming(std::string tif, uint32_t w, uint32_t h)
{
    if (tif.size() < 8 || tif.compare(0, 2, "II") != 0) return std::string();
    auto u16 = [&](size_t at) { return unsigned(uint8_t(tif[at])) | (unsigned(uint8_t(tif[at + 1])) << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16); };
    const size_t ifd = u32(4);
    if (ifd + 2 > tif.size()) return std::string();
    for (unsigned i = 0, n = u16(ifd); i < n && ifd + 2 + 12 * (i + 1) <= tif.size(); ++i) {
        const size_t entry = ifd + 2 + 12 * i;
        const unsigned tag = u16(entry);
        if (tag != 256 && tag != 257) continue;
        const uint32_t v = tag == 256 ? w : h;
        std::string value;
        if (u16(entry + 2) == 3)
            imgw::put16(value, v); // SHORT: a claim past 65535 cannot be written
        else
            imgw::put32(value, v);
        tif.replace(entry + 8, value.size(), value);
    }
    return tif;
}

} // namespace

TEST_F(HeadlessTest, TruncatedFilesAreRefusedWithAReason)
{
    for (const Sample& s : samples()) {
        const std::string whole = s.make();
        SCOPED_TRACE(s.name);
        {
            Decoded d(whole);
            ASSERT_NE(d.image, nullptr) << "the untouched file loads: " << d.error;
        }
        // Every length from nothing to one byte short.
        for (size_t n = 0; n < whole.size(); n += (n < 80 ? 1 : 7)) {
            Decoded d(whole.substr(0, n));
            EXPECT_EQ(d.image, nullptr) << "cut to " << n << " bytes";
            EXPECT_FALSE(d.error.empty()) << "cut to " << n << " bytes";
        }
        Decoded d(whole.substr(0, whole.size() - 1));
        EXPECT_EQ(d.image, nullptr);
    }
}

// A header claiming more pixels than the cap is refused for that reason, before any pixel is
// allocated or decoded: a reader that allocated first would fail on the missing data instead.
namespace {

// Files of each format (small, whole only when the claim is 8 x 8) whose headers claim w x h.
std::vector<Sample> claimsOf(int w, int h)
{
    const imgw::Picture pic = quarters(8, 8, 128);
    const std::string rgba = imgw::pack(pic, imgw::Packing::RGBA8888);
    return {
        {"pvr2", [=] { return imgw::pvrV2(0x12, w, h, rgba); }},
        {"pvr3", [=] { return imgw::pvrV3(0x0808080861626772ULL, w, h, rgba); }},
        {"pkm", [=] { return imgw::pkm(w, h, imgw::etc1Blocks(pic)); }},
        {"ktx", [=] { return imgw::ktx(0x8D64, w, h, {imgw::etc1Blocks(pic)}); }},
        {"dds", [=] { return imgw::dds(imgw::Dxt::DXT5, w, h, {imgw::dxtBlocks(pic, imgw::Dxt::DXT5)}); }},
        {"tga",
         [=] {
             std::string tga = imgw::tga(2, 32, pic, false);
             std::string size;
             imgw::put16(size, unsigned(w));
             imgw::put16(size, unsigned(h));
             return tga.replace(12, 4, size);
         }},
        {"tiff", [=] { return tiffClaiming(imgw::tiffFile(pic), uint32_t(w), uint32_t(h)); }},
        // A lossless WebP header holds at most 16384 on a side.
        {"webp",
         [=] {
             return w <= 16384 && h <= 16384 ? webpClaiming(imgw::webpLossless(pic), unsigned(w), unsigned(h))
                                             : std::string();
         }},
        {"png", [=] { return pngClaiming(savedAs(pic, "picture.png"), uint32_t(w), uint32_t(h)); }},
        {"jpg", [=] { return jpegClaiming(savedAs(pic, "picture.jpg"), unsigned(w), unsigned(h)); }},
        {"png.gz", [=] { return fixture::gzip(pngClaiming(savedAs(pic, "picture.png"), uint32_t(w), uint32_t(h))); }},
    };
}

} // namespace

// A header claiming more pixels than the cap is refused for that reason, before any pixel is
// allocated or decoded: a reader that allocated first would fail on the missing data instead.
TEST_F(HeadlessTest, SizeClaimsPastThePixelCapAreRefusedBeforeDecoding)
{
    const imgw::Picture pic = quarters(8, 8, 128);
    const std::vector<Sample> claims = claimsOf(kClaimedWidth, kClaimedHeight);
    for (const Sample& s : claims) {
        SCOPED_TRACE(s.name);
        const std::string bytes = s.make();
        ASSERT_FALSE(bytes.empty());
        Decoded d(bytes);
        EXPECT_EQ(d.image, nullptr);
        EXPECT_NE(d.error.find("size is out of range"), std::string::npos) << d.error;
    }
    // Within the cap the same headers are only short of data.
    Decoded png(pngClaiming(savedAs(pic, "picture.png"), 8192, 8));
    EXPECT_EQ(png.image, nullptr);
    EXPECT_EQ(png.error.find("size is out of range"), std::string::npos) << png.error;
}

// The bounds at their edges: 8192 x 8192 pixels, or 16384 on a side within that count, are
// allowed; one pixel more on a side is refused for its size, in every format, before its pixels
// are allocated (the refused files hold 8 x 8 pixels of data, so only the claim can refuse them).
TEST_F(HeadlessTest, SizeBoundsHoldAtTheirEdges)
{
    const struct {
        int w, h;
        bool allowed;
    } sizes[] = {
        {8192, 8192, true},  {16384, 4, true},  {4, 16384, true},  {8193, 8192, false},
        {8192, 8193, false}, {16385, 4, false}, {4, 16385, false},
    };
    for (const auto& size : sizes) {
        const std::string claim = std::to_string(size.w) + " x " + std::to_string(size.h);
        SCOPED_TRACE(claim);
        // Whole A8 files of the allowed sizes load, every byte of them.
        if (size.allowed) {
            const std::string pixels(size_t(size.w) * size_t(size.h), '\x5A');
            Decoded whole(imgw::pvrV2(0x1B, size.w, size.h, pixels));
            ASSERT_NE(whole.image, nullptr) << whole.error;
            EXPECT_EQ(whole.image->getWidth(), size.w);
            EXPECT_EQ(whole.image->getHeight(), size.h);
            EXPECT_EQ(whole.level(0), pixels);
        }
        for (const Sample& s : claimsOf(size.w, size.h)) {
            SCOPED_TRACE(s.name);
            const std::string bytes = s.make();
            if (bytes.empty()) continue; // a side the format cannot state
            Decoded d(bytes);
            EXPECT_EQ(d.image, nullptr) << "the claim is short of data";
            EXPECT_EQ(d.error.find("size is out of range") == std::string::npos, size.allowed) << d.error;
        }
    }
}

namespace {

// The bytes one level of w x h pixels takes in a format: blocks of 4 x 4 pixels for the
// compressed ones, whole pixels for the others.
size_t levelBytes(Texture2D::PixelFormat format, int w, int h)
{
    using F = Texture2D::PixelFormat;
    const size_t blocks = size_t((w + 3) / 4) * size_t((h + 3) / 4);
    const size_t pixels = size_t(w) * size_t(h);
    switch (format) {
    case F::ETC:
    case F::S3TC_DXT1:
        return blocks * 8;
    case F::S3TC_DXT3:
    case F::S3TC_DXT5:
        return blocks * 16;
    case F::RGBA8888:
    case F::BGRA8888:
        return pixels * 4;
    case F::RGB888:
        return pixels * 3;
    case F::RGB565:
    case F::RGBA4444:
    case F::RGB5A1:
    case F::AI88:
        return pixels * 2;
    case F::A8:
    case F::I8:
        return pixels;
    default:
        return 0;
    }
}

// Whether a loaded image is complete: each level (level i is the size halved i times, at least
// 1 x 1) is as long as its size and format need, lies inside the image's data, and can be read
// to its end (the sanitizer builds catch a level that runs past its buffer).
::testing::AssertionResult holdsWholeLevels(Image& image)
{
    const int levels = std::max(image.getNumberOfMipmaps(), 1);
    const unsigned char* begin = image.getData();
    const unsigned char* end = begin + image.getDataLen();
    volatile unsigned char sink = 0;
    for (int i = 0; i < levels; ++i) {
        const int w = std::max(image.getWidth() >> i, 1), h = std::max(image.getHeight() >> i, 1);
        const unsigned char* at = image.getNumberOfMipmaps() ? image.getMipmaps()[i].address : begin;
        const ssize_t len = image.getNumberOfMipmaps() ? image.getMipmaps()[i].len : image.getDataLen();
        const size_t need = levelBytes(image.getRenderFormat(), w, h);
        if (need == 0 || size_t(len) != need)
            return ::testing::AssertionFailure()
                   << "level " << i << " (" << w << " x " << h << ", format " << int(image.getRenderFormat())
                   << ") holds " << len << " bytes, needs " << need;
        if (!at || at < begin || at + len > end)
            return ::testing::AssertionFailure() << "level " << i << " lies outside the image's data";
        for (ssize_t k = 0; k < len; ++k) sink = sink ^ at[k];
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(HeadlessTest, DamagedBytesNeverCrash)
{
    for (const Sample& s : samples()) {
        const std::string whole = s.make();
        SCOPED_TRACE(s.name);
        {
            Decoded d(whole);
            ASSERT_NE(d.image, nullptr) << d.error;
            EXPECT_TRUE(holdsWholeLevels(*d.image));
        }
        // Each byte in turn set to values that break sizes and counts.
        for (size_t at = 0; at < std::min<size_t>(whole.size(), 200); ++at)
            for (unsigned char v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                std::string bad = whole;
                bad[at] = char(v);
                Decoded d(bad);
                if (d.image) {
                    SCOPED_TRACE("byte " + std::to_string(at) + " set to " + std::to_string(v));
                    EXPECT_TRUE(holdsWholeLevels(*d.image));
                }
            }
    }
}

TEST_F(HeadlessTest, ABrokenFileLogsItsNameAndWhy)
{
    LogCapture log;
    dir.write("ui/broken.pvr.ccz", imgw::ccz(imgw::pvrV2(0x12, 64, 64, std::string(100, 'x'))));
    dir.write("ui/unknown.bin", std::string(40, '\x33'));
    const std::string jpg = savedAs(quarters(64, 64), "picture.jpg");
    dir.write("ui/cut.jpg", jpg.substr(0, jpg.size() * 3 / 4));
    EXPECT_EQ(TextureCache::getInstance()->addImage("ui/cut.jpg"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("ui/broken.pvr.ccz"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("ui/unknown.bin"), nullptr);
    const std::string all = log.text();
    EXPECT_NE(all.find("ui/broken.pvr.ccz"), std::string::npos) << all;
    EXPECT_NE(all.find("truncated"), std::string::npos) << all;
    EXPECT_NE(all.find("unknown image format"), std::string::npos) << all;
    EXPECT_NE(all.find("ui/cut.jpg\": JPEG data is truncated"), std::string::npos) << all;
}
