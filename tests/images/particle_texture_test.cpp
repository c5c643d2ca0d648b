// Particle files whose texture travels inside them: when "textureFileName" is empty or cannot be
// read, "textureImageData" (base64 of gzip- or zlib-compressed image data, of any format Image
// reads) gives the texture, cached under the texture's name. Uncompressed data there is refused.
#include "image_fixture.h"

using namespace cocos2d;

namespace {

std::string particleFile(const std::string& textureName, const std::string& embedded)
{
    return fixture::plist("<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>1</real>"
                          "<key>textureFileName</key><string>" + textureName + "</string>"
                          "<key>textureImageData</key><string>" + embedded + "</string>");
}

// Base64 with line breaks every 76 characters, as the tools write it.
std::string wrapped(const std::string& b64)
{
    std::string out;
    for (size_t i = 0; i < b64.size(); i += 76) out += b64.substr(i, 76) + "\n";
    return out;
}

} // namespace

TEST_F(HeadlessTest, EmbeddedTexturesOfEveryKindLoad)
{
    const imgw::Picture pic = quarters(8, 8);
    struct Case {
        const char* name;
        std::string textureName;
        std::string embedded;
        const char* cacheKey; // the texture's name beside the particle file; "" for none
        bool loads;
    } cases[] = {
        {"gzipped TIFF, file missing", "spark.tiff", wrapped(fixture::base64(fixture::gzip(imgw::tiffFile(pic)))), "fx/spark.tiff", true},
        {"zlib PNG, no file name", "", fixture::base64(imgw::zlibOf(imgw::readAll(fixture::solidPng(dir, "tmp.png", 4, 4, {9, 9, 9, 255})))), "", true},
        {"gzipped PVR", "glow.pvr", fixture::base64(fixture::gzip(imgw::pvrV2(0x10, 8, 8, imgw::pack(pic, imgw::Packing::RGBA4444)))), "fx/glow.pvr", true},
        {"plain TIFF is refused", "plain.tiff", fixture::base64(imgw::tiffFile(pic)), "", false},
        {"damaged gzip", "bad.tiff", fixture::base64(fixture::gzip(imgw::tiffFile(pic)).substr(0, 40)), "", false},
        {"gzip of no image", "text.png", fixture::base64(fixture::gzip("just some text")), "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "fx/p" + std::to_string(n++) + ".plist";
        dir.write(file, particleFile(c.textureName, c.embedded));
        ParticleSystemQuad* ps = ParticleSystemQuad::create(file);
        EXPECT_EQ(ps != nullptr, c.loads);
        if (!ps) continue;
        ASSERT_NE(ps->getTexture(), nullptr);
        if (*c.cacheKey) {
            EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(c.cacheKey), ps->getTexture());
        }
    }
}

TEST_F(HeadlessTest, ATextureFileThatExistsWinsOverTheEmbeddedOne)
{
    fixture::solidPng(dir, "fx/real.png", 6, 6, {255, 0, 0, 255});
    dir.write("fx/both.plist", particleFile("real.png", fixture::base64(fixture::gzip(imgw::tiffFile(quarters(8, 8))))));
    ParticleSystemQuad* ps = ParticleSystemQuad::create("fx/both.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 6);
    // An unreadable file is passed over for the embedded image.
    dir.write("fx/broken.png", "\x89PNG\r\n\x1a\nbroken");
    dir.write("fx/fallback.plist", particleFile("broken.png", fixture::base64(fixture::gzip(imgw::tiffFile(quarters(8, 8))))));
    ParticleSystemQuad* fallback = ParticleSystemQuad::create("fx/fallback.plist");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getTexture()->getPixelsWide(), 8);
}
