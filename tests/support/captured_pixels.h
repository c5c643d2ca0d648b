#pragma once
// Reading a frame captured from an offscreen view: RGBA rows, top row first (as in a picture).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "platform/CCGLViewSDL.h"

namespace captured {

struct RGB {
    int r, g, b;
};

// The colour at (x, y), counted from the bottom-left corner of a width x height frame, as the
// scene counts its points.
inline RGB pixel(const std::vector<unsigned char>& rgba, int width, int height, int x, int y)
{
    const unsigned char* p = &rgba[(size_t(height - 1 - y) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

// Whether the colour at (x, y) is within tolerance of (r, g, b) on every channel; the failure
// names the point and both colours.
inline ::testing::AssertionResult pixelNear(const std::vector<unsigned char>& rgba, int width, int height,
                                            float x, float y, int r, int g, int b, int tolerance)
{
    RGB c = pixel(rgba, width, height, int(x), int(y));
    if (std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is (" << c.r << "," << c.g << ","
                                         << c.b << "), expected (" << r << "," << g << "," << b << ")";
}

// Writes the frame into the build folder under the given name, for a developer to look at.
inline void saveScreenshot(const std::vector<unsigned char>& rgba, int width, int height, const std::string& name)
{
    auto* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithRawData(rgba.data(), ssize_t(rgba.size()), width, height, 8, false));
    EXPECT_TRUE(image->saveToFile(std::string(TULSK_BINARY_DIR) + "/" + name, false));
    image->release();
}

// Runs frames at 60 a second; the last is captured and written to the screenshot file.
inline void drawFramesToScreenshot(cocos2d::GLViewSDL* view, int width, int height, int frames,
                                   const std::string& screenshot)
{
    for (int i = 0; i < frames; ++i) {
        if (i == frames - 1) {
            view->captureNextFrame();
            view->requestScreenshot(screenshot);
        }
        cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
    }
    ASSERT_EQ(int(view->getCapturedPixels().size()), width * height * 4);
    EXPECT_TRUE(view->lastScreenshotWritten());
}

}  // namespace captured
