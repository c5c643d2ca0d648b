// The colour picker's images when the game ships no sheet of its own: drawn once per texture
// cache (and put back in the sprite-frame cache for each new picker), with the sizes the pickers' touch areas are laid out for (a 160-point hue ring whose band
// lies 59 to 80 points from its centre, a 120-point disc, a 196 x 176 panel).
#include <cmath>
#include <functional>
#include <vector>

#include "2d/CCSpriteFrame.h"
#include "2d/CCSpriteFrameCache.h"
#include "CCControlColourPicker.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {
namespace extension {

namespace {
const char* const kSheetPlist = "extensions/CCControlColourPickerSpriteSheet.plist";

struct Pixel {
    double r, g, b, a;
};

// The texture of `key`, w x h, painted from `paint(x, y)` with y up from the bottom.
Texture2D* drawTexture(const std::string& key, int w, int h, const std::function<Pixel(double, double)>& paint)
{
    std::vector<unsigned char> px(size_t(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            const Pixel p = paint(x + 0.5, h - row - 0.5);
            unsigned char* out = &px[(size_t(row) * w + x) * 4];
            const double a = std::fmax(0.0, std::fmin(1.0, p.a));
            // Premultiplied, as the engine's loaded images are.
            out[0] = static_cast<unsigned char>(std::lround(std::fmax(0.0, std::fmin(1.0, p.r)) * a * 255));
            out[1] = static_cast<unsigned char>(std::lround(std::fmax(0.0, std::fmin(1.0, p.g)) * a * 255));
            out[2] = static_cast<unsigned char>(std::lround(std::fmax(0.0, std::fmin(1.0, p.b)) * a * 255));
            out[3] = static_cast<unsigned char>(std::lround(a * 255));
        }
    }
    auto* image = new Image();
    const bool ok = image->initWithRawData(px.data(), ssize_t(px.size()), w, h, 8, true);
    Texture2D* texture = ok ? TextureCache::getInstance()->addImage(image, key) : nullptr;
    image->release();
    return texture;
}

// Adds the frame `name` of w x h, drawn from `paint` unless the texture cache still holds the
// drawing from an earlier picker.
bool addDrawnFrame(const std::string& name, int w, int h, const std::function<Pixel(double, double)>& paint)
{
    const std::string key = "__colour_picker/" + name;
    Texture2D* texture = TextureCache::getInstance()->getTextureForKey(key);
    if (!texture) texture = drawTexture(key, w, h, paint);
    if (!texture) return false;
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, float(w), float(h))), name);
    return true;
}

// Coverage of a disc of radius r round (c, c) at (x, y), with a one-point soft edge.
double disc(double x, double y, double c, double r)
{
    const double d = std::hypot(x - c, y - c);
    return std::fmax(0.0, std::fmin(1.0, r - d + 0.5));
}

bool drawFrames()
{
    bool ok = true;
    ok = ok && addDrawnFrame("menuColourPanelBackground.png", 196, 176, [](double x, double y) {
        // A dark panel with rounded corners of 10.
        const double cx = std::fmax(10.0, std::fmin(x, 186.0));
        const double cy = std::fmax(10.0, std::fmin(y, 166.0));
        const double edge = std::fmax(0.0, std::fmin(1.0, 10.0 - std::hypot(x - cx, y - cy) + 0.5));
        return Pixel{0.22, 0.23, 0.26, edge};
    });
    ok = ok && addDrawnFrame("huePickerBackground.png", 160, 160, [](double x, double y) {
        // The hue at a point is its angle from the centre plus half a turn: red on the left.
        const double angle = std::atan2(y - 80, x - 80) * 180.0 / M_PI + 180.0;
        const RGBA rgb = ControlUtils::RGBfromHSV(HSV{std::fmod(angle, 360.0), 1.0, 1.0});
        const double ring = disc(x, y, 80, 79.5) * (1.0 - disc(x, y, 80, 59.5));
        return Pixel{rgb.r, rgb.g, rgb.b, ring};
    });
    ok = ok && addDrawnFrame("colourPickerBackground.png", 120, 120, [](double x, double y) {
        return Pixel{1, 1, 1, disc(x, y, 60, 59.5)};
    });
    ok = ok && addDrawnFrame("colourPickerOverlay.png", 120, 120, [](double x, double y) {
        // Whiter to the right: less saturation.
        return Pixel{1, 1, 1, disc(x, y, 60, 59.5) * std::fmin(1.0, x / 120.0)};
    });
    ok = ok && addDrawnFrame("colourPickerShadow.png", 120, 120, [](double x, double y) {
        // Darker to the bottom: less brightness.
        return Pixel{0, 0, 0, disc(x, y, 60, 59.5) * std::fmax(0.0, 1.0 - y / 120.0)};
    });
    ok = ok && addDrawnFrame("colourPicker.png", 16, 16, [](double x, double y) {
        // A white ring with a dark rim, seen on any colour.
        const double outer = disc(x, y, 8, 7.5);
        const double inner = disc(x, y, 8, 4.5);
        const double white = disc(x, y, 8, 6.0) * (1.0 - inner);
        return Pixel{white, white, white, outer * (1.0 - inner)};
    });
    return ok;
}
} // namespace

bool loadColourPickerFrames()
{
    if (FileUtils::getInstance()->isFileExist(kSheetPlist)) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetPlist);
        return true;
    }
    return drawFrames();
}

} // namespace extension
} // namespace cocos2d
