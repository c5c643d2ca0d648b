// The tile set both tile map benchmarks draw from: a 32 x 32 image of 16 tiles of 8 pixels, each a
// flat colour of its own, written once into a temporary folder.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "cocos2d.h"

// The folder holding "tiles.png" (made at the first call).
inline const std::string& tileSetFolder()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/tulsk-tilemap-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        const std::string path = made ? std::string(made) : std::string("/tmp");
        std::vector<unsigned char> rgba(32 * 32 * 4);
        for (size_t p = 0; p < rgba.size(); p += 4) {
            const size_t tile = (p / 4 % 32) / 8 + (p / 4 / 32) / 8 * 4;
            rgba[p] = static_cast<unsigned char>(40 + tile * 53 % 180);
            rgba[p + 1] = static_cast<unsigned char>(40 + tile * 97 % 180);
            rgba[p + 2] = static_cast<unsigned char>(40 + tile * 29 % 180);
            rgba[p + 3] = 255;
        }
        auto* image = new cocos2d::Image();
        image->initWithRawData(rgba.data(), ssize_t(rgba.size()), 32, 32, 8, false);
        image->saveToFile(path + "/tiles.png", false);
        image->release();
        return path;
    }();
    return dir;
}
