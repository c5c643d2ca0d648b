#pragma once
// A headless director over a temporary resource root, the image writers, and helpers to decode
// bytes and compare the result with the source picture.
#include <gtest/gtest.h>

#include "../render/headless_fixture.h"
#include "base/CCConfiguration.h"
#include "image_writers.h"
#include "platform/CCImage.h"

// Decodes bytes into an Image (released by the holder); null when refused.
struct Decoded {
    cocos2d::Image* image = nullptr;
    explicit Decoded(const std::string& bytes)
    {
        image = new cocos2d::Image();
        if (!image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), ssize_t(bytes.size()))) {
            error = image->getLastError();
            image->release();
            image = nullptr;
        }
    }
    ~Decoded()
    {
        if (image) image->release();
    }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    std::string data() const { return std::string(reinterpret_cast<const char*>(image->getData()), size_t(image->getDataLen())); }
    std::string level(int i) const
    {
        const auto& m = image->getMipmaps()[i];
        return std::string(reinterpret_cast<const char*>(m.address), size_t(m.len));
    }
    std::string error;
};

// Decoded 8-bit pixels (RGB888 or RGBA8888) against a picture, channel by channel within
// `tolerance`; the failure names the first pixel that differs.
inline ::testing::AssertionResult samePixels(const imgw::Picture& expected, const unsigned char* data, int channels,
                                             int tolerance = 0)
{
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const imgw::RGBA& e = expected.at(x, y);
            const unsigned char* d = data + (size_t(y) * expected.width + x) * channels;
            const int want[4] = {e.r, e.g, e.b, e.a};
            for (int c = 0; c < channels; ++c)
                if (std::abs(int(d[c]) - want[c]) > tolerance)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << "," << y << ") channel " << c << " is " << int(d[c]) << ", expected "
                           << want[c];
        }
    return ::testing::AssertionSuccess();
}

// A picture of four flat quarters (red, green, blue, white), with alpha per quarter.
inline imgw::Picture quarters(int w, int h, unsigned char alphaBlue = 255)
{
    return imgw::paint(w, h, [=](int x, int y) {
        const bool right = x >= w / 2, bottom = y >= h / 2;
        if (!right && !bottom) return imgw::RGBA{255, 0, 0, 255};
        if (right && !bottom) return imgw::RGBA{0, 255, 0, 255};
        if (!right) return imgw::RGBA{0, 0, 255, alphaBlue};
        return imgw::RGBA{255, 255, 255, 255};
    });
}

// Restores the compressed-texture switch of Configuration after a test that turned it off.
struct SoftwareDecoding {
    explicit SoftwareDecoding(bool on) { cocos2d::Configuration::getInstance()->setCompressedTexturesDisabled(on); }
    ~SoftwareDecoding() { cocos2d::Configuration::getInstance()->setCompressedTexturesDisabled(false); }
};

// A picture written as PNG or JPEG by the engine's own writer ("picture.png" / "picture.jpg").
inline imgw::Bytes savedAs(const imgw::Picture& p, const char* name)
{
    TempDir dir;
    cocos2d::Image* image = new cocos2d::Image();
    imgw::Bytes out;
    if (image->initWithRawData(reinterpret_cast<const unsigned char*>(p.px.data()), ssize_t(p.px.size() * 4), p.width,
                               p.height, 8, false) &&
        image->saveToFile(dir.path() + name, true))
        out = imgw::readAll(dir.path() + name);
    image->release();
    return out;
}
