/*
 * A 2D float vector used both as a point and as a direction. Most arithmetic comes in an in-place
 * form and a returning operator form, such as add and +=. Exact comparisons (==, <) sit beside
 * tolerance ones (equals, fuzzyEquals), and rotate(Vec2) rotates by another vector as complex
 * numbers do. The named constants for the axes and anchor positions are defined in Vec2.cpp.
 */
#pragma once
#include <algorithm>
#include <functional>
#include "math/CCMathBase.h"

namespace cocos2d {

class Mat4;

// A two-dimensional vector or point, in points.
class Vec2 {
public:
    float x;
    float y;

    Vec2() : x(0.0f), y(0.0f) {}
    Vec2(float xx, float yy) : x(xx), y(yy) {}
    // Reads array[0] and array[1]; explicit, so a float pointer never converts to a Vec2 silently.
    explicit Vec2(const float* array) : x(array[0]), y(array[1]) {}
    // The vector from p1 to p2: p1 (1,1) and p2 (4,5) give (3,4).
    Vec2(const Vec2& p1, const Vec2& p2) : x(p2.x - p1.x), y(p2.y - p1.y) {}
    Vec2(const Vec2& copy) = default;
    Vec2& operator=(const Vec2& other) = default;

    bool isZero() const { return x == 0.0f && y == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f; }

    static float angle(const Vec2& v1, const Vec2& v2);
    void add(const Vec2& v) { x += v.x; y += v.y; }
    static void add(const Vec2& v1, const Vec2& v2, Vec2* dst);
    void clamp(const Vec2& min, const Vec2& max);
    static void clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst);
    float distance(const Vec2& v) const;
    float distanceSquared(const Vec2& v) const
    {
        float dx = v.x - x, dy = v.y - y;
        return dx * dx + dy * dy;
    }
    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    static float dot(const Vec2& v1, const Vec2& v2) { return v1.dot(v2); }
    float length() const;
    float lengthSquared() const { return x * x + y * y; }
    void negate() { x = -x; y = -y; }
    void normalize();
    Vec2 getNormalized() const;
    void scale(float scalar) { x *= scalar; y *= scalar; }
    void scale(const Vec2& s) { x *= s.x; y *= s.y; }
    void rotate(const Vec2& point, float angle);
    void set(float xx, float yy) { x = xx; y = yy; }
    void set(const float* array) { x = array[0]; y = array[1]; }
    void set(const Vec2& v) { x = v.x; y = v.y; }
    void set(const Vec2& p1, const Vec2& p2) { x = p2.x - p1.x; y = p2.y - p1.y; }
    void setZero() { x = y = 0.0f; }
    void subtract(const Vec2& v) { x -= v.x; y -= v.y; }
    static void subtract(const Vec2& v1, const Vec2& v2, Vec2* dst);
    void smooth(const Vec2& target, float elapsedTime, float responseTime);

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2& operator+=(const Vec2& v) { add(v); return *this; }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2& operator-=(const Vec2& v) { subtract(v); return *this; }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2& operator*=(float s) { scale(s); return *this; }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    // Orders by x, then by y, so vectors can be sorted or used as ordered-map keys; the comparison
    // is exact.
    bool operator<(const Vec2& v) const { return x == v.x ? y < v.y : x < v.x; }
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }

    void setPoint(float xx, float yy) { x = xx; y = yy; }
    // Each component must differ by less than FLT_EPSILON_VEC; fuzzyEquals instead takes the
    // caller's tolerance and includes the bound itself.
    bool equals(const Vec2& target) const
    {
        return std::fabs(x - target.x) < FLT_EPSILON_VEC && std::fabs(y - target.y) < FLT_EPSILON_VEC;
    }
    bool fuzzyEquals(const Vec2& target, float variance) const
    {
        return x - variance <= target.x && target.x <= x + variance && y - variance <= target.y &&
               target.y <= y + variance;
    }
    float getLength() const { return std::sqrt(x * x + y * y); }
    float getLengthSq() const { return dot(*this); }
    float getDistanceSq(const Vec2& other) const { return (*this - other).getLengthSq(); }
    float getDistance(const Vec2& other) const { return (*this - other).getLength(); }
    float getAngle() const { return std::atan2(y, x); }
    float getAngle(const Vec2& other) const;
    // The z part of the 3D cross product: positive when other lies counterclockwise from this,
    // e.g. (1,0) cross (0,1) = 1.
    float cross(const Vec2& other) const { return x * other.y - y * other.x; }
    // getPerp turns 90 degrees counterclockwise ((1,0) to (0,1)); getRPerp turns clockwise.
    Vec2 getPerp() const { return Vec2(-y, x); }
    Vec2 getMidpoint(const Vec2& other) const { return Vec2((x + other.x) / 2.0f, (y + other.y) / 2.0f); }
    // Applies max before min, so where min exceeds max on an axis the result is that axis's max.
    Vec2 getClampPoint(const Vec2& minInclusive, const Vec2& maxInclusive) const
    {
        return Vec2(std::min(std::max(x, minInclusive.x), maxInclusive.x),
                    std::min(std::max(y, minInclusive.y), maxInclusive.y));
    }
    Vec2 compOp(std::function<float(float)> function) const { return Vec2(function(x), function(y)); }
    Vec2 getRPerp() const { return Vec2(y, -x); }
    // Projection onto other: (2,3) onto (1,0) gives (1,0) times 2/1 = (2,0).
    Vec2 project(const Vec2& other) const { return other * (dot(other) / other.dot(other)); }
    // Complex multiplication: adds other's angle and scales by its length, so with a unit other
    // (1,0).rotate((0,1)) = (0,1).
    Vec2 rotate(const Vec2& other) const { return Vec2(x * other.x - y * other.y, x * other.y + y * other.x); }
    // Multiplies by other's conjugate, undoing rotate when other has unit length.
    Vec2 unrotate(const Vec2& other) const { return Vec2(x * other.x + y * other.y, y * other.x - x * other.y); }
    // alpha 0 gives this, 1 gives other and 0.5 the midpoint; values outside 0..1 extrapolate.
    Vec2 lerp(const Vec2& other, float alpha) const { return *this * (1.f - alpha) + other * alpha; }
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
    static Vec2 forAngle(const float a) { return Vec2(std::cos(a), std::sin(a)); }

    // S and T may be null when only the yes/no answer is needed.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S = nullptr,
                                float* T = nullptr);
    static bool isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
    static Vec2 getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);

    // The tolerance used by equals and by getAngle's snap to zero.
    static constexpr float FLT_EPSILON_VEC = 1.192092896e-07F;

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// Lets the scalar come first: 2 * v equals v * 2.
inline Vec2 operator*(float x, const Vec2& v) { return v * x; }

// Point is another name for Vec2, for code that means a position.
typedef Vec2 Point;

} // namespace cocos2d
