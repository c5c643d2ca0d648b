/*
 * Turns battle coordinates and sides into playground positions and draw orders. Unit placement
 * uses the playground's own translation. The king, banner and flag positions are fixed offsets
 * from the "lc" or "rc" anchor through cccp, mirrored for side 1.
 */
#include "battlescene/UnitPlacement.h"

#include "cccp.h"
#include "battlescene/BattlefieldPlayground.h"

using namespace cocos2d;

float battleScreenX(int width, int x, int y, float visibleWidth)
{
    if (width == 0) return 100.0f;
    int half = width / 2;
    // The product is the battle's own 32-bit arithmetic; it wraps like the battle's numbers do.
    int32_t product = static_cast<int32_t>(static_cast<uint32_t>(x - half) *
                                           static_cast<uint32_t>(500 - (120 - y)));
    int spread = static_cast<int>(product / 500.0 + half);
    return static_cast<float>(spread) * (visibleWidth - 200.0f) / static_cast<float>(width) + 100.0f;
}

float battleScreenY(int y) { return static_cast<float>((120 - y) - 150); }

UnitPlacement unitPlacement(battlefield* bf, int x, int y, int bodyId, bool raised)
{
    UnitPlacement place;
    place.position = BattlefieldPlayground::translatePostion(bf, x, y);
    if (raised) place.position.y += 100.0f;
    place.z = bodyId == kFrontmostBody ? 800 : y + 100;
    return place;
}

Vec2 kingFlagPosition(int shown, int side)
{
    // The banner slot cycles every three. For shown 0, 1 and 2, k is 135, 270 and 0, so a left
    // banner sits at x 200, 335 and 65 from its anchor.
    float k = static_cast<float>(((shown + 1) % 3) * 135);
    return side == 1 ? cccp(-65.0f - k, 50.0f, "rc") : cccp(k + 65.0f, 50.0f, "lc");
}

Vec2 kingPosition(int side) { return side == 1 ? cccp(-150.0f, 50.0f, "rc") : cccp(150.0f, 50.0f, "lc"); }

Vec2 defaultFlagPosition(int side)
{
    return side == 1 ? cccp(-200.0f, 50.0f, "rc") : cccp(200.0f, 50.0f, "lc");
}
