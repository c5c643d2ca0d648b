/*
 * Implements Mat4, a column-major 4x4 float matrix. Static create functions overwrite a
 * destination from scratch, while member rotate, scale and translate right-multiply this matrix,
 * so the new step acts on points before the existing transform. The determinant and the inverse
 * share one set of 2x2 minors. The general multiply works through a temporary so its output may
 * alias an input, and equality and isIdentity compare raw bytes.
 */
#include "math/Mat4.h"

namespace cocos2d {

// The identity in storage order; the default constructor, setIdentity and isIdentity all copy or
// compare against it.
static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

const Mat4 Mat4::IDENTITY = Mat4();
const Mat4 Mat4::ZERO = Mat4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

Mat4::Mat4() { std::memcpy(m, kIdentity, sizeof(m)); }

// Arguments are given row by row, as they are written on paper.
Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
           float m32, float m33, float m34, float m41, float m42, float m43, float m44)
{
    // The storage index is column·4 + row, so each argument row is spread across m with a stride
    // of 4 and m14, m24, m34 land in m[12..14].
    m[0] = m11; m[1] = m21; m[2] = m31; m[3] = m41;
    m[4] = m12; m[5] = m22; m[6] = m32; m[7] = m42;
    m[8] = m13; m[9] = m23; m[10] = m33; m[11] = m43;
    m[12] = m14; m[13] = m24; m[14] = m34; m[15] = m44;
}

Mat4::Mat4(const float* mat) { set(mat); }

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst)
{
    // The camera's z axis points from target to eye, and x and y complete a right-handed basis;
    // these axes form the rows of the rotation part, and the translation -axis·eye maps the eye to
    // the origin.
    Vec3 upv = up.getNormalized();
    Vec3 zaxis = (eye - target).getNormalized();
    Vec3 xaxis;
    Vec3::cross(upv, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();
    dst->m[0] = xaxis.x; dst->m[1] = yaxis.x; dst->m[2] = zaxis.x; dst->m[3] = 0.0f;
    dst->m[4] = xaxis.y; dst->m[5] = yaxis.y; dst->m[6] = zaxis.y; dst->m[7] = 0.0f;
    dst->m[8] = xaxis.z; dst->m[9] = yaxis.z; dst->m[10] = zaxis.z; dst->m[11] = 0.0f;
    dst->m[12] = -xaxis.dot(eye); dst->m[13] = -yaxis.dot(eye); dst->m[14] = -zaxis.dot(eye); dst->m[15] = 1.0f;
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar, Mat4* dst)
{
    // fieldOfView is the full vertical angle in degrees, halved and turned into radians here;
    // after the divide by w, which m[11] = -1 sets to -z, z = -zNear maps to depth -1 and z =
    // -zFar to +1.
    float f_n = 1.0f / (zFar - zNear);
    float theta = MATH_DEG_TO_RAD(fieldOfView) * 0.5f;
    float divisor = std::tan(theta);
    float factor = 1.0f / divisor;
    dst->setZero();
    dst->m[0] = (1.0f / aspectRatio) * factor;
    dst->m[5] = factor;
    dst->m[10] = (-(zFar + zNear)) * f_n;
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFar * zNear * f_n;
}

void Mat4::createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst)
{
    float halfWidth = width / 2.0f, halfHeight = height / 2.0f;
    createOrthographicOffCenter(-halfWidth, halfWidth, -halfHeight, halfHeight, zNear, zFar, dst);
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                       Mat4* dst)
{
    dst->setZero();
    // Each axis maps [low, high] to [-1, 1]: left 0, right 4 give m[0] = 0.5 and m[12] = -1, so x
    // = 0 goes to -1 and x = 4 to 1; depth maps z = -zNear to -1 and z = -zFar to 1.
    dst->m[0] = 2 / (right - left);
    dst->m[5] = 2 / (top - bottom);
    dst->m[10] = 2 / (zNear - zFar);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNear + zFar) / (zNear - zFar);
    dst->m[15] = 1;
}

void Mat4::createScale(const Vec3& scale, Mat4* dst) { createScale(scale.x, scale.y, scale.z, dst); }

void Mat4::createScale(float xScale, float yScale, float zScale, Mat4* dst)
{
    dst->setIdentity();
    dst->m[0] = xScale;
    dst->m[5] = yScale;
    dst->m[10] = zScale;
}

void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst)
{
    // Axis-angle rotation in radians; the axis is normalized first so its length does not matter,
    // and the translation is zeroed.
    Vec3 n = axis.getNormalized();
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    float tx = t * n.x, ty = t * n.y, tz = t * n.z;
    float txy = tx * n.y, txz = tx * n.z, tyz = ty * n.z;
    float sx = s * n.x, sy = s * n.y, sz = s * n.z;
    dst->m[0] = c + tx * n.x; dst->m[1] = txy + sz; dst->m[2] = txz - sy; dst->m[3] = 0.0f;
    dst->m[4] = txy - sz; dst->m[5] = c + ty * n.y; dst->m[6] = tyz + sx; dst->m[7] = 0.0f;
    dst->m[8] = txz + sy; dst->m[9] = tyz - sx; dst->m[10] = c + tz * n.z; dst->m[11] = 0.0f;
    dst->m[12] = 0.0f; dst->m[13] = 0.0f; dst->m[14] = 0.0f; dst->m[15] = 1.0f;
}

void Mat4::createRotationX(float angle, Mat4* dst)
{
    dst->setIdentity();
    float c = std::cos(angle), s = std::sin(angle);
    // A positive angle turns the y axis toward z.
    dst->m[5] = c; dst->m[6] = s; dst->m[9] = -s; dst->m[10] = c;
}

void Mat4::createRotationY(float angle, Mat4* dst)
{
    dst->setIdentity();
    float c = std::cos(angle), s = std::sin(angle);
    // A positive angle turns the z axis toward x.
    dst->m[0] = c; dst->m[2] = -s; dst->m[8] = s; dst->m[10] = c;
}

void Mat4::createRotationZ(float angle, Mat4* dst)
{
    dst->setIdentity();
    float c = std::cos(angle), s = std::sin(angle);
    // A positive angle turns the x axis toward y.
    dst->m[0] = c; dst->m[1] = s; dst->m[4] = -s; dst->m[5] = c;
}

void Mat4::createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }

void Mat4::createTranslation(float x, float y, float z, Mat4* dst)
{
    dst->setIdentity();
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::add(float scalar)
{
    // Adds to all 16 entries, including the bottom row and the translation.
    for (float& v : m) v += scalar;
}

void Mat4::add(const Mat4& mat)
{
    for (int i = 0; i < 16; ++i) m[i] += mat.m[i];
}

namespace {
// The 2 x 2 minors of the first two columns (m[0..7]) and of the last two (m[8..15]), from which both
// the determinant and the inverse are built.
struct MinorPairs {
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;

    static MinorPairs of(const float* m)
    {
        return {m[0] * m[5] - m[1] * m[4],   m[0] * m[6] - m[2] * m[4],   m[0] * m[7] - m[3] * m[4],
                m[1] * m[6] - m[2] * m[5],   m[1] * m[7] - m[3] * m[5],   m[2] * m[7] - m[3] * m[6],
                m[8] * m[13] - m[9] * m[12], m[8] * m[14] - m[10] * m[12], m[8] * m[15] - m[11] * m[12],
                m[9] * m[14] - m[10] * m[13], m[9] * m[15] - m[11] * m[13], m[10] * m[15] - m[11] * m[14]};
    }

    // Laplace expansion pairing each minor of the first two columns with its complementary minor
    // of the last two; for the identity only a0 and b5 are 1, so the result is 1.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};
} // namespace

float Mat4::determinant() const
{
    return MinorPairs::of(m).determinant();
}

void Mat4::getScale(Vec3* scale) const
{
    // Column lengths, so a mirrored axis still reports a positive scale.
    scale->x = Vec3(m[0], m[1], m[2]).length();
    scale->y = Vec3(m[4], m[5], m[6]).length();
    scale->z = Vec3(m[8], m[9], m[10]).length();
}

void Mat4::getTranslation(Vec3* translation) const { translation->set(m[12], m[13], m[14]); }

bool Mat4::inverse()
{
    const MinorPairs minors = MinorPairs::of(m);
    const auto [a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5] = minors;
    float det = minors.determinant();
    // A matrix this close to singular is left unchanged and false is returned, so callers must
    // check the result.
    if (std::fabs(det) <= MATH_TOLERANCE) return false;

    Mat4 inv;
    // Entries of the adjugate, built from the same minors and then divided by the determinant
    // below.
    inv.m[0] = m[5] * b5 - m[6] * b4 + m[7] * b3;
    inv.m[1] = -m[1] * b5 + m[2] * b4 - m[3] * b3;
    inv.m[2] = m[13] * a5 - m[14] * a4 + m[15] * a3;
    inv.m[3] = -m[9] * a5 + m[10] * a4 - m[11] * a3;
    inv.m[4] = -m[4] * b5 + m[6] * b2 - m[7] * b1;
    inv.m[5] = m[0] * b5 - m[2] * b2 + m[3] * b1;
    inv.m[6] = -m[12] * a5 + m[14] * a2 - m[15] * a1;
    inv.m[7] = m[8] * a5 - m[10] * a2 + m[11] * a1;
    inv.m[8] = m[4] * b4 - m[5] * b2 + m[7] * b0;
    inv.m[9] = -m[0] * b4 + m[1] * b2 - m[3] * b0;
    inv.m[10] = m[12] * a4 - m[13] * a2 + m[15] * a0;
    inv.m[11] = -m[8] * a4 + m[9] * a2 - m[11] * a0;
    inv.m[12] = -m[4] * b3 + m[5] * b1 - m[6] * b0;
    inv.m[13] = m[0] * b3 - m[1] * b1 + m[2] * b0;
    inv.m[14] = -m[12] * a3 + m[13] * a1 - m[14] * a0;
    inv.m[15] = m[8] * a3 - m[9] * a1 + m[10] * a0;
    inv.multiply(1.0f / det);
    *this = inv;
    return true;
}

Mat4 Mat4::getInversed() const
{
    Mat4 mat(*this);
    // The return value is dropped, so a singular matrix gives back an unchanged copy.
    mat.inverse();
    return mat;
}

// Exact byte comparison: a rounding error or a -0.0f entry makes it false.
bool Mat4::isIdentity() const { return std::memcmp(m, kIdentity, sizeof(m)) == 0; }

void Mat4::multiply(float scalar)
{
    for (float& v : m) v *= scalar;
}

// Sets this to this × mat, so mat acts on points first.
void Mat4::multiply(const Mat4& mat) { multiply(*this, mat, this); }

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst)
{
    // The temporary lets dst be m1 or m2 itself; entry (row r, column c) is the dot product of
    // m1's row r with m2's column c.
    float product[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            product[c * 4 + r] = m1.m[r] * m2.m[c * 4] + m1.m[4 + r] * m2.m[c * 4 + 1] +
                                 m1.m[8 + r] * m2.m[c * 4 + 2] + m1.m[12 + r] * m2.m[c * 4 + 3];
        }
    }
    std::memcpy(dst->m, product, sizeof(product));
}

void Mat4::negate()
{
    for (float& v : m) v = -v;
}

Mat4 Mat4::getNegated() const
{
    Mat4 mat(*this);
    mat.negate();
    return mat;
}

void Mat4::rotateX(float angle)
{
    Mat4 r;
    createRotationX(angle, &r);
    // Right-multiplied, so the rotation acts in the local frame before the existing transform.
    multiply(r);
}

void Mat4::rotateY(float angle)
{
    Mat4 r;
    createRotationY(angle, &r);
    multiply(r);
}

void Mat4::rotateZ(float angle)
{
    Mat4 r;
    createRotationZ(angle, &r);
    multiply(r);
}

void Mat4::scale(float value) { scale(value, value, value); }

void Mat4::scale(float xScale, float yScale, float zScale)
{
    Mat4 s;
    createScale(xScale, yScale, zScale, &s);
    multiply(s);
}

void Mat4::scale(const Vec3& s) { scale(s.x, s.y, s.z); }

void Mat4::set(const float* mat) { std::memcpy(m, mat, sizeof(m)); }

void Mat4::setIdentity() { std::memcpy(m, kIdentity, sizeof(m)); }

void Mat4::setZero() { std::memset(m, 0, sizeof(m)); }

void Mat4::subtract(const Mat4& mat)
{
    for (int i = 0; i < 16; ++i) m[i] -= mat.m[i];
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const
{
    // w = 1 includes the translation and w = 0 drops it; the fourth row is not computed, so no
    // perspective divide happens.
    float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    dst->set(rx, ry, rz);
}

void Mat4::transformVector(const Vec4& v, Vec4* dst) const
{
    float rx = v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12];
    float ry = v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13];
    float rz = v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14];
    float rw = v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15];
    dst->set(rx, ry, rz, rw);
}

void Mat4::translate(float x, float y, float z)
{
    Mat4 t;
    // Example: with this a scale by 2, translate(1, 0, 0) adds 2 to m[12], because the move
    // happens before the scale.
    createTranslation(x, y, z, &t);
    multiply(t);
}

void Mat4::transpose()
{
    // Built in a temporary because transposing m in place would overwrite entries still to be
    // read.
    float t[16] = {m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13],
                   m[2], m[6], m[10], m[14], m[3], m[7], m[11], m[15]};
    std::memcpy(m, t, sizeof(t));
}

Mat4 Mat4::getTransposed() const
{
    Mat4 mat(*this);
    mat.transpose();
    return mat;
}

Mat4 Mat4::operator+(const Mat4& mat) const
{
    Mat4 r(*this);
    r.add(mat);
    return r;
}

Mat4 Mat4::operator-(const Mat4& mat) const
{
    Mat4 r(*this);
    r.subtract(mat);
    return r;
}

Mat4 Mat4::operator*(const Mat4& mat) const
{
    Mat4 r;
    multiply(*this, mat, &r);
    return r;
}

} // namespace cocos2d
