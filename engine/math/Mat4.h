/*
 * Declares Mat4 with static builders that overwrite a destination, in-place operations that
 * right-multiply, and helpers that transform Vec3 and Vec4 values; the free operators apply a
 * matrix to vectors directly.
 */
#pragma once
#include "math/Vec2.h"
#include "math/Vec3.h"

namespace cocos2d {

// A 4x4 matrix stored column-major (m[12], m[13], m[14] hold the translation), as GL expects.
class Mat4 {
public:
    // The entry at row r, column c is m[c * 4 + r].
    float m[16];

    // Starts as the identity.
    Mat4();
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
         float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    // Copies 16 floats in column-major order from mat.
    explicit Mat4(const float* mat);

    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar, Mat4* dst);
    static void createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                            float zFar, Mat4* dst);
    static void createScale(const Vec3& scale, Mat4* dst);
    static void createScale(float xScale, float yScale, float zScale, Mat4* dst);
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
    static void createRotationX(float angle, Mat4* dst);
    static void createRotationY(float angle, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    static void createTranslation(const Vec3& translation, Mat4* dst);
    static void createTranslation(float xTranslation, float yTranslation, float zTranslation, Mat4* dst);

    void add(float scalar);
    void add(const Mat4& mat);
    float determinant() const;
    void getScale(Vec3* scale) const;
    void getTranslation(Vec3* translation) const;
    bool inverse();
    Mat4 getInversed() const;
    bool isIdentity() const;
    void multiply(float scalar);
    void multiply(const Mat4& mat);
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);
    void negate();
    Mat4 getNegated() const;
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateZ(float angle);
    void scale(float value);
    void scale(float xScale, float yScale, float zScale);
    void scale(const Vec3& s);
    void set(const float* mat);
    void set(const Mat4& mat) { *this = mat; }
    void setIdentity();
    void setZero();
    void subtract(const Mat4& mat);
    // Treats the Vec3 as a point with w = 1, so translation applies; the result is not divided by
    // w.
    void transformPoint(Vec3* point) const { transformVector(point->x, point->y, point->z, 1.0f, point); }
    void transformPoint(const Vec3& point, Vec3* dst) const { transformVector(point.x, point.y, point.z, 1.0f, dst); }
    // Treats the Vec3 as a direction with w = 0, so translation is ignored.
    void transformVector(Vec3* vector) const { transformVector(vector->x, vector->y, vector->z, 0.0f, vector); }
    void transformVector(const Vec3& vector, Vec3* dst) const
    {
        transformVector(vector.x, vector.y, vector.z, 0.0f, dst);
    }
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    // The Vec4 form uses the vector's own w and also computes the output w.
    void transformVector(Vec4* vector) const { transformVector(*vector, vector); }
    void transformVector(const Vec4& vector, Vec4* dst) const;
    void translate(float x, float y, float z);
    void translate(const Vec3& t) { translate(t.x, t.y, t.z); }
    void transpose();
    Mat4 getTransposed() const;

    Mat4 operator+(const Mat4& mat) const;
    // Same as multiply(mat): this becomes this × mat.
    Mat4& operator+=(const Mat4& mat) { add(mat); return *this; }
    Mat4 operator-(const Mat4& mat) const;
    Mat4& operator-=(const Mat4& mat) { subtract(mat); return *this; }
    Mat4 operator-() const { return getNegated(); }
    Mat4 operator*(const Mat4& mat) const;
    Mat4& operator*=(const Mat4& mat) { multiply(mat); return *this; }
    // Byte-wise, so entries of 0.0f and -0.0f compare unequal.
    bool operator==(const Mat4& mat) const { return std::memcmp(m, mat.m, sizeof(m)) == 0; }
    bool operator!=(const Mat4& mat) const { return !(*this == mat); }

    // ZERO has every entry 0; IDENTITY comes from the default constructor.
    static const Mat4 ZERO;
    static const Mat4 IDENTITY;
};

// Uses the direction form, so translation does not move v; use transformPoint to include it.
inline Vec3& operator*=(Vec3& v, const Mat4& m)
{
    m.transformVector(&v);
    return v;
}

// Also the direction form: only the upper 3x3 part acts on v.
inline Vec3 operator*(const Mat4& m, const Vec3& v)
{
    Vec3 x;
    m.transformVector(v, &x);
    return x;
}

// Full 4x4 product, including w.
inline Vec4 operator*(const Mat4& m, const Vec4& v)
{
    Vec4 x;
    m.transformVector(v, &x);
    return x;
}

} // namespace cocos2d
