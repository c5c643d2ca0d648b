#pragma once
// Small helpers the controls share: colour space conversions and rectangle union.
#include <string>

#include "math/CCGeometry.h"

namespace cocos2d {
class Node;
class Sprite;

namespace extension {

// Channels of 0..1; hue in degrees.
struct RGBA {
    double r, g, b, a;
};
struct HSV {
    double h, s, v;
};

namespace ControlUtils {
// A sprite of the named sprite frame, placed in `target` at `pos` with `anchor`; null when no frame
// has that name.
Sprite* addSpriteToTargetWithPosAndAnchor(const std::string& spriteName, Node* target, const Vec2& pos, const Vec2& anchor);
HSV HSVfromRGB(RGBA value);
RGBA RGBfromHSV(HSV value);
Rect RectUnion(const Rect& a, const Rect& b);
} // namespace ControlUtils

} // namespace extension
} // namespace cocos2d
