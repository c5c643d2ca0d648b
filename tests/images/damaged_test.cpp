// Damaged and truncated files of every format read give a clear log line and no image, never a
// crash or a read outside the data (the sanitizer builds run these too).
#include <functional>

#include "base/CCConsole.h"
#include "image_fixture.h"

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
        {"pvr.ccz", [=] { return imgw::ccz(imgw::pvrV3(0x0404040461626772ULL, 8, 8, imgw::pack(pic, imgw::Packing::RGBA4444))); }},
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
        if (u16(entry + 2) == 3) imgw::put16(value, v); // SHORT: a claim past 65535 cannot be written
        else imgw::put32(value, v);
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
TEST_F(HeadlessTest, SizeClaimsPastThePixelCapAreRefusedBeforeDecoding)
{
    const imgw::Picture pic = quarters(8, 8, 128);
    const std::string rgba = imgw::pack(pic, imgw::Packing::RGBA8888);
    const int w = kClaimedWidth, h = kClaimedHeight;
    const std::vector<Sample> claims = {
        {"pvr2", [=] { return imgw::pvrV2(0x12, w, h, rgba); }},
        {"pvr3", [=] { return imgw::pvrV3(0x0808080861626772ULL, w, h, rgba); }},
        {"pkm", [=] { return imgw::pkm(w, h, imgw::etc1Blocks(pic)); }},
        {"ktx", [=] { return imgw::ktx(0x8D64, w, h, {imgw::etc1Blocks(pic)}); }},
        {"dds", [=] { return imgw::dds(imgw::Dxt::DXT5, w, h, {imgw::dxtBlocks(pic, imgw::Dxt::DXT5)}); }},
        {"tga", [=] {
             std::string tga = imgw::tga(2, 32, pic, false);
             std::string size;
             imgw::put16(size, unsigned(w));
             imgw::put16(size, unsigned(h));
             return tga.replace(12, 4, size);
         }},
        {"tiff", [=] { return tiffClaiming(imgw::tiffFile(pic), w, h); }},
        {"webp", [=] { return webpClaiming(imgw::webpLossless(pic), w, h); }},
        {"png", [=] { return pngClaiming(savedAs(pic, "picture.png"), w, h); }},
        {"jpg", [=] { return jpegClaiming(savedAs(pic, "picture.jpg"), w, h); }},
        {"png.gz", [=] { return fixture::gzip(pngClaiming(savedAs(pic, "picture.png"), w, h)); }},
    };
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

TEST_F(HeadlessTest, DamagedBytesNeverCrash)
{
    for (const Sample& s : samples()) {
        const std::string whole = s.make();
        SCOPED_TRACE(s.name);
        // Each byte in turn set to values that break sizes and counts.
        for (size_t at = 0; at < std::min<size_t>(whole.size(), 200); ++at)
            for (unsigned char v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                std::string bad = whole;
                bad[at] = char(v);
                Decoded d(bad);
                if (d.image) {
                    // Whatever loads is complete: every byte of every level can be read.
                    unsigned sum = 0;
                    for (int i = 0; i < d.image->getNumberOfMipmaps(); ++i)
                        for (int k = 0; k < d.image->getMipmaps()[i].len; ++k) sum += d.image->getMipmaps()[i].address[k];
                    (void)sum;
                }
            }
    }
}

TEST_F(HeadlessTest, ABrokenFileLogsItsNameAndWhy)
{
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    dir.write("ui/broken.pvr.ccz", imgw::ccz(imgw::pvrV2(0x12, 64, 64, std::string(100, 'x'))));
    dir.write("ui/unknown.bin", std::string(40, '\x33'));
    const std::string jpg = savedAs(quarters(64, 64), "picture.jpg");
    dir.write("ui/cut.jpg", jpg.substr(0, jpg.size() * 3 / 4));
    EXPECT_EQ(TextureCache::getInstance()->addImage("ui/cut.jpg"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("ui/broken.pvr.ccz"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("ui/unknown.bin"), nullptr);
    setLogSink(nullptr);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_NE(all.find("ui/broken.pvr.ccz"), std::string::npos) << all;
    EXPECT_NE(all.find("truncated"), std::string::npos) << all;
    EXPECT_NE(all.find("unknown image format"), std::string::npos) << all;
    EXPECT_NE(all.find("ui/cut.jpg\": JPEG data is truncated"), std::string::npos) << all;
}
