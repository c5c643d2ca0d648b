/*
 * Turns anchor-relative offsets into scene positions and scene points into native view pixels,
 * both from the director's visible area. cccp caches that area in a file-local rectangle on its
 * first anchored call, while the view conversion reads it fresh on each call.
 */
#include "cccp.h"

#include "int_convert.h"

#include "base/CCDirector.h"
#include "math/CCGeometry.h"
#include "platform/CCGLView.h"

namespace {
cocos2d::Rect s_visibleArea;
} // namespace

cocos2d::Vec2 cccp(float x, float y, const char* anchor)
{
    if (!anchor) return cocos2d::Vec2(x, y);
    // A zero width means the area is not cached yet, so while the director reports an empty area
    // the lookup repeats on every call.
    if (s_visibleArea.size.width == 0) {
        auto director = cocos2d::Director::getInstance();
        s_visibleArea.origin = director->getVisibleOrigin();
        s_visibleArea.size = director->getVisibleSize();
    }
    const float width = s_visibleArea.size.width;
    const float height = s_visibleArea.size.height;
    switch (anchor[0]) {
    case 'r':
        x += width;
        break;
    case 'c':
        x += width * 0.5f;
        break;
    default:
        break;
    }
    // An anchor of one letter has no vertical part: bottom.
    switch (anchor[0] ? anchor[1] : '\0') {
    case 'c':
        y += height * 0.5f;
        break;
    case 't':
        y += height;
        break;
    default:
        break;
    }
    // Example: origin (0, 0), an area of 960 by 640, anchor "rc" and offset (-10, 0) give (950,
    // 320).
    return cocos2d::Vec2(s_visibleArea.origin.x + x, s_visibleArea.origin.y + y);
}

void convertCocos2dPointToView(int x, int y, int* viewX, int* viewY)
{
    auto director = cocos2d::Director::getInstance();
    auto view = director->getOpenGLView();
    if (!view) return;
    const cocos2d::Size frame = view->getFrameSize();
    const cocos2d::Vec2 origin = director->getVisibleOrigin();
    const cocos2d::Size visible = director->getVisibleSize();
    // No visible area, no mapping (and no division by zero).
    if (!(visible.width > 0 && visible.height > 0)) return;
    float vx = (static_cast<float>(x) - origin.x) * frame.width / visible.width;
    // The y axis flips: with origin 0, visible height 640 and frame height 1280, scene y 640 maps
    // to view y 0 and scene y 0 maps to 1280.
    float vy = (visible.height - (static_cast<float>(y) - origin.y)) * frame.height / visible.height;
    // Cut toward zero; far off-screen points are held at the ends of int.
    if (viewX) *viewX = i32_from_float(vx);
    if (viewY) *viewY = i32_from_float(vy);
}
