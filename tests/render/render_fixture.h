#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "temp_folder.h"
#include "cocos2d.h"

// Builders of the small images, sheets and particle files the render tests draw.
namespace fixture {

struct RGBA {
    unsigned char r, g, b, a;
};

// An image of w x h pixels whose colour comes from `paint(x, y)` (y from the top).
template <typename Paint>
std::string writePng(const TempFolder& dir, const std::string& name, int w, int h, Paint paint)
{
    std::vector<unsigned char> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            RGBA c = paint(x, y);
            unsigned char* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    auto* image = new cocos2d::Image();
    bool ok = image->initWithRawData(px.data(), ssize_t(px.size()), w, h, 8, false);
    std::string path = dir.path() + name;
    dir.write(name, "");  // makes the folders
    ok = ok && image->saveToFile(path, false);
    image->release();
    EXPECT_TRUE(ok) << path;
    return path;
}

inline std::string solidPng(const TempFolder& dir, const std::string& name, int w, int h, RGBA c)
{
    return writePng(dir, name, w, h, [c](int, int) { return c; });
}

inline std::string gzip(const std::string& data)
{
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, uLong(data.size())) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline std::string base64(const std::string& in)
{
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += t[v & 63];
    }
    if (i + 1 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16;
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += t[v >> 18];
        out += t[(v >> 12) & 63];
        out += t[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// A property list of one top-level dictionary; `body` holds its keys and values.
inline std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

// A font file fontconfig finds on this machine (DejaVu Sans is installed by the setup script).
inline std::string ttfFont()
{
    return cocos2d::FontFreeType::findSystemFontFile("DejaVu Sans");
}

} // namespace fixture

// A director with a real GL context from SDL's offscreen driver (one per test program), a frame
// and design size of 200 x 150, and helpers to draw a frame and read its pixels.
class OffscreenTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    void SetUp() override
    {
        cocos2d::Director::destroyInstance();
        auto* director = cocos2d::Director::getInstance();
        director->setTextureCache(cocos2d::TextureCache::getInstance());
        view = cocos2d::GLViewSDL::create(cocos2d::DisplayMode::OFFSCREEN, "test", cocos2d::Rect(0, 0, kWidth, kHeight));
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kWidth, kHeight, cocos2d::ResolutionPolicy::EXACT_FIT);
        cocos2d::FileUtils::setResourceRoot(dir.path());
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);  // no elapsed time yet: skipped, nothing is drawn
    }

    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
    }

    // Draws `frames` frames of 1/60 s and keeps the last one's pixels.
    void drawFrames(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            if (i == frames - 1) view->captureNextFrame();
            cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
        }
        ASSERT_EQ(int(view->getCapturedPixels().size()), kWidth * kHeight * 4);
    }

    // The pixel at (x, y) in GL coordinates (origin bottom left), as drawn in the last frame.
    fixture::RGBA pixel(int x, int y) const
    {
        const auto& px = view->getCapturedPixels();
        const unsigned char* p = &px[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    // Whether the pixel is within `tolerance` of (r, g, b) on every channel.
    ::testing::AssertionResult near(int x, int y, int r, int g, int b, int tolerance = 6) const
    {
        fixture::RGBA c = pixel(x, y);
        if (std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is (" << int(c.r) << "," << int(c.g)
                                             << "," << int(c.b) << "), expected (" << r << "," << g << "," << b << ")";
    }

    TempFolder dir;
    cocos2d::GLViewSDL* view = nullptr;
    cocos2d::Scene* scene = nullptr;
};
