/*
 * Size and Rect value types: Size is a width and height that converts to and from Vec2, and Rect
 * is an origin plus a size whose min/max getters and tests read the size as given, without making
 * it non-negative.
 */
#pragma once
#include <algorithm>
#include "math/Vec2.h"

namespace cocos2d {

class Size {
public:
    float width;
    float height;

    // Implicit, so a Size can be passed wherever a Vec2 is taken, while the other direction needs
    // the explicit constructor below.
    operator Vec2() const { return Vec2(width, height); }

    Size() : width(0), height(0) {}
    Size(float w, float h) : width(w), height(h) {}
    explicit Size(const Vec2& point) : width(point.x), height(point.y) {}
    Size(const Size& other) = default;
    Size& operator=(const Size& other) = default;
    Size& operator=(const Vec2& point)
    {
        setSize(point.x, point.y);
        return *this;
    }
    Size operator+(const Size& right) const { return Size(width + right.width, height + right.height); }
    Size operator-(const Size& right) const { return Size(width - right.width, height - right.height); }
    Size operator*(float a) const { return Size(width * a, height * a); }
    Size operator/(float a) const { return Size(width / a, height / a); }
    bool operator==(const Size& s) const { return width == s.width && height == s.height; }
    bool operator!=(const Size& s) const { return !(*this == s); }
    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }
    // Compares within a fixed absolute tolerance, unlike operator==, which needs exact equality.
    bool equals(const Size& target) const
    {
        return std::fabs(width - target.width) < FLT_EPSILON_SIZE &&
               std::fabs(height - target.height) < FLT_EPSILON_SIZE;
    }

    static constexpr float FLT_EPSILON_SIZE = 1.192092896e-07F;
    static const Size ZERO;
};

class Rect {
public:
    Vec2 origin;
    Size size;

    // Leaves origin and size to their own default constructors; the size starts at zero.
    Rect() {}
    Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
    Rect(const Rect& other) = default;
    Rect& operator=(const Rect& other) = default;

    void setRect(float x, float y, float width, float height)
    {
        origin.x = x;
        origin.y = y;
        size.width = width;
        size.height = height;
    }
    // Min is the origin and max is origin plus size, so with a negative width getMaxX lies left of
    // getMinX.
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }
    // Tolerant through the equals methods of origin and size; operator== below is exact.
    bool equals(const Rect& rect) const { return origin.equals(rect.origin) && size.equals(rect.size); }
    bool operator==(const Rect& rect) const { return origin == rect.origin && size == rect.size; }
    bool operator!=(const Rect& rect) const { return !(*this == rect); }
    // Points on the edges are inside.
    bool containsPoint(const Vec2& point) const
    {
        return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
    }
    // Touching edges count as intersecting: (0,0,1,1) and (1,0,1,1) give 1 < 1, false, on each
    // test, so the result is true.
    bool intersectsRect(const Rect& rect) const
    {
        return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
                 rect.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& rect) const;

    static const Rect ZERO;
};

} // namespace cocos2d
