/*
 * Three- and four-component float vector value types. Vec3 follows Vec2's pattern of in-place
 * methods wrapped by operators and adds the 3D cross product. Vec4 offers only setting, exact
 * comparison and component-wise add, subtract and scale. The shared constants of both are defined
 * in Vec3.cpp.
 */
#pragma once
#include "math/CCMathBase.h"

namespace cocos2d {

class Vec3 {
public:
    float x;
    float y;
    float z;

    Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    explicit Vec3(const float* array) : x(array[0]), y(array[1]), z(array[2]) {}
    // The vector from p1 to p2; distance and distanceSquared build it from *this to v.
    Vec3(const Vec3& p1, const Vec3& p2) : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z) {}

    // Exact comparisons: -0.0f counts as zero, but any tiny nonzero value does not.
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f; }
    void add(const Vec3& v) { x += v.x; y += v.y; z += v.z; }
    void subtract(const Vec3& v) { x -= v.x; y -= v.y; z -= v.z; }
    void cross(const Vec3& v)
    {
        // All three results are computed before any is stored, because each one reads two old
        // components; UNIT_X cross UNIT_Y gives UNIT_Z.
        float nx = y * v.z - z * v.y, ny = z * v.x - x * v.z, nz = x * v.y - y * v.x;
        x = nx; y = ny; z = nz;
    }
    // Copies v1 into dst, then crosses it in place with v2, giving v1 x v2.
    static void cross(const Vec3& v1, const Vec3& v2, Vec3* dst)
    {
        *dst = v1;
        dst->cross(v2);
    }
    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    static float dot(const Vec3& v1, const Vec3& v2) { return v1.dot(v2); }
    float length() const { return std::sqrt(lengthSquared()); }
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const Vec3& v) const { return Vec3(*this, v).length(); }
    float distanceSquared(const Vec3& v) const { return Vec3(*this, v).lengthSquared(); }
    void negate() { x = -x; y = -y; z = -z; }
    void normalize()
    {
        // A unit vector returns early; one shorter than MATH_TOLERANCE is left unchanged rather
        // than scaled by a huge factor. Example: (0,3,4) becomes (0,0.6,0.8).
        float n = lengthSquared();
        if (n == 1.0f) return;
        n = std::sqrt(n);
        if (n < MATH_TOLERANCE) return;
        scale(1.0f / n);
    }
    Vec3 getNormalized() const
    {
        Vec3 v(*this);
        v.normalize();
        return v;
    }
    void scale(float s) { x *= s; y *= s; z *= s; }
    void set(float xx, float yy, float zz) { x = xx; y = yy; z = zz; }
    void set(const Vec3& v) { *this = v; }
    void setZero() { x = y = z = 0.0f; }

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3& operator+=(const Vec3& v) { add(v); return *this; }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3& operator-=(const Vec3& v) { subtract(v); return *this; }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3& operator*=(float s) { scale(s); return *this; }
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    // Exact float equality, with no tolerance.
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

// Scalar-first multiplication: 2 * v is v * 2.
inline Vec3 operator*(float x, const Vec3& v) { return v * x; }

// Four floats with no length or normalisation; comparison is exact, and isZero needs all four, w
// included, to be 0.
class Vec4 {
public:
    float x;
    float y;
    float z;
    float w;

    Vec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    explicit Vec4(const float* a) : x(a[0]), y(a[1]), z(a[2]), w(a[3]) {}

    void set(float xx, float yy, float zz, float ww) { x = xx; y = yy; z = zz; w = ww; }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }
    bool operator==(const Vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vec4& v) const { return !(*this == v); }
    Vec4 operator+(const Vec4& v) const { return Vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    Vec4 operator-(const Vec4& v) const { return Vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }

    static const Vec4 ZERO;
    static const Vec4 ONE;
};

} // namespace cocos2d
