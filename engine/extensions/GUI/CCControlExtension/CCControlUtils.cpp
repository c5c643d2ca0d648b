/*
 * Helpers shared by the controls: placing a sprite from a named sprite frame, converting colours
 * between RGB and HSV, and joining two rectangles.
 */
#include "CCControlUtils.h"

#include <algorithm>
#include <cmath>

#include "2d/CCSprite.h"
#include "2d/CCSpriteFrameCache.h"

namespace cocos2d {
namespace extension {
namespace ControlUtils {

Sprite* addSpriteToTargetWithPosAndAnchor(const std::string& spriteName, Node* target, const Vec2& pos, const Vec2& anchor)
{
    // The name is looked up first, so an unknown name returns null before any sprite is made.
    if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteName)) return nullptr;
    Sprite* sprite = Sprite::createWithSpriteFrameName(spriteName);
    if (!sprite) return nullptr;
    sprite->setPosition(pos);
    sprite->setAnchorPoint(anchor);
    // With a null target, the sprite is returned without a parent.
    if (target) target->addChild(sprite);
    return sprite;
}

HSV HSVfromRGB(RGBA value)
{
    HSV out{0, 0, 0};
    const double mn = std::min({value.r, value.g, value.b});
    const double mx = std::max({value.r, value.g, value.b});
    out.v = mx;
    const double delta = mx - mn;
    // Grey, black included: no saturation; the hue is undefined and given as -1.
    if (mx <= 0.0 || delta <= 0.0) {
        out.s = 0.0;
        out.h = -1.0;
        return out;
    }
    out.s = delta / mx;
    // The channel at the maximum picks the sixth of the wheel, with ties going to red and then
    // green. For r 1, g 0.5, b 0: delta is 1 and h = 0.5, which becomes 30 degrees.
    if (value.r >= mx) out.h = (value.g - value.b) / delta;
    else if (value.g >= mx) out.h = 2.0 + (value.b - value.r) / delta;
    else out.h = 4.0 + (value.r - value.g) / delta;
    out.h *= 60.0;
    // The hue is negative when red is the maximum and blue exceeds green: -0.5 × 60 = -30 wraps to
    // 330.
    if (out.h < 0.0) out.h += 360.0;
    return out;
}

RGBA RGBfromHSV(HSV value)
{
    RGBA out{value.v, value.v, value.v, 1.0};
    // With no saturation the colour is grey, and the hue is ignored.
    if (value.s <= 0.0) return out;
    double hh = value.h;
    // 360 is treated as 0, so the sector stays within 0..5.
    if (hh >= 360.0) hh = 0.0;
    hh /= 60.0;
    // The integer part picks the sector and f is the fraction within it: h 90 gives hh 1.5, sector
    // 1, f 0.5.
    const long sector = static_cast<long>(hh);
    const double f = hh - sector;
    const double p = value.v * (1.0 - value.s);
    const double q = value.v * (1.0 - value.s * f);
    const double t = value.v * (1.0 - value.s * (1.0 - f));
    switch (sector) {
    case 0: out = {value.v, t, p, 1.0}; break;
    case 1: out = {q, value.v, p, 1.0}; break;
    case 2: out = {p, value.v, t, 1.0}; break;
    case 3: out = {p, q, value.v, 1.0}; break;
    case 4: out = {t, p, value.v, 1.0}; break;
    default: out = {value.v, p, q, 1.0}; break;
    }
    return out;
}

Rect RectUnion(const Rect& a, const Rect& b)
{
    const float x1 = std::min(a.getMinX(), b.getMinX());
    const float y1 = std::min(a.getMinY(), b.getMinY());
    const float x2 = std::max(a.getMaxX(), b.getMaxX());
    const float y2 = std::max(a.getMaxY(), b.getMaxY());
    // The smallest rectangle that holds both.
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

} // namespace ControlUtils
} // namespace extension
} // namespace cocos2d
