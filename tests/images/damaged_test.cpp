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
    };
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
    EXPECT_EQ(TextureCache::getInstance()->addImage("ui/broken.pvr.ccz"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("ui/unknown.bin"), nullptr);
    setLogSink(nullptr);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_NE(all.find("ui/broken.pvr.ccz"), std::string::npos) << all;
    EXPECT_NE(all.find("truncated"), std::string::npos) << all;
    EXPECT_NE(all.find("unknown image format"), std::string::npos) << all;
}
