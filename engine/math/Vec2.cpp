/*
 * Out-of-line Vec2 code: the shared constants, normalisation, rotation about a point, easing
 * toward a target, and line intersection. All three intersection functions rest on one solver that
 * finds the parameters S along AB and T along CD; isLineIntersect passes them out,
 * isSegmentIntersect range-checks them and getIntersectPoint turns S into a point.
 */
#include "math/Vec2.h"

namespace cocos2d {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

float Vec2::angle(const Vec2& v1, const Vec2& v2)
{
    // Unsigned angle: fabs drops the turn direction, so (1,0) against (0,1) or (0,-1) both give
    // atan2(1, 0) = pi/2, while getAngle keeps the sign.
    float dz = v1.x * v2.y - v1.y * v2.x;
    return std::atan2(std::fabs(dz) + MATH_FLOAT_SMALL, dot(v1, v2));
}

void Vec2::add(const Vec2& v1, const Vec2& v2, Vec2* dst)
{
    dst->x = v1.x + v2.x;
    dst->y = v1.y + v2.y;
}

void Vec2::clamp(const Vec2& min, const Vec2& max)
{
    if (x < min.x) x = min.x;
    if (x > max.x) x = max.x;
    if (y < min.y) y = min.y;
    if (y > max.y) y = max.y;
}

void Vec2::clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst)
{
    *dst = v;
    dst->clamp(min, max);
}

float Vec2::distance(const Vec2& v) const { return std::sqrt(distanceSquared(v)); }

float Vec2::length() const { return std::sqrt(x * x + y * y); }

void Vec2::normalize()
{
    // A unit vector returns before the square root; one shorter than MATH_TOLERANCE is left
    // unchanged rather than divided by near zero. Example: (3,4) has n = 25, length 5, and becomes
    // (0.6, 0.8).
    float n = x * x + y * y;
    if (n == 1.0f) return;
    n = std::sqrt(n);
    if (n < MATH_TOLERANCE) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
}

Vec2 Vec2::getNormalized() const
{
    Vec2 v(*this);
    v.normalize();
    return v;
}

void Vec2::rotate(const Vec2& point, float angle)
{
    float sinAngle = std::sin(angle);
    float cosAngle = std::cos(angle);
    // Turns counterclockwise by angle radians about point; y is computed from the old x before x
    // is overwritten, so (1,0) turned by pi/2 about zero gives (0,1).
    if (point.isZero()) {
        float tempX = x * cosAngle - y * sinAngle;
        y = y * cosAngle + x * sinAngle;
        x = tempX;
    } else {
        float tempX = x - point.x;
        float tempY = y - point.y;
        x = tempX * cosAngle - tempY * sinAngle + point.x;
        y = tempY * cosAngle + tempX * sinAngle + point.y;
    }
}

void Vec2::subtract(const Vec2& v1, const Vec2& v2, Vec2* dst)
{
    dst->x = v1.x - v2.x;
    dst->y = v1.y - v2.y;
}

void Vec2::smooth(const Vec2& target, float elapsedTime, float responseTime)
{
    // A non-positive elapsed time leaves the vector alone, which also avoids 0/0 when both times
    // are zero.
    if (elapsedTime > 0) {
        *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
    }
}

float Vec2::getAngle(const Vec2& other) const
{
    Vec2 a2 = getNormalized();
    Vec2 b2 = other.getNormalized();
    // Signed angle from this to other, positive counterclockwise; results smaller in size than
    // FLT_EPSILON_VEC are reported as exactly 0.
    float angle = std::atan2(a2.cross(b2), a2.dot(b2));
    if (std::fabs(angle) < FLT_EPSILON_VEC) return 0.f;
    return angle;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const
{
    return pivot + (*this - pivot).rotate(Vec2::forAngle(angle));
}

static bool crossProduct2Vector(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S, float* T)
{
    // Solves A + S(B-A) = C + T(D-C). Example: A(0,0) B(2,0) C(1,-1) D(1,1) gives denom 4 and S =
    // T = 0.5, a crossing at (1,0). A zero denom means parallel or collinear lines: false, with S
    // and T left as the unscaled numerators.
    const float denom = (D.y - C.y) * (B.x - A.x) - (D.x - C.x) * (B.y - A.y);
    *S = (D.x - C.x) * (A.y - C.y) - (D.y - C.y) * (A.x - C.x);
    *T = (B.x - A.x) * (A.y - C.y) - (B.y - A.y) * (A.x - C.x);
    if (denom == 0) return false;
    *S = *S / denom;
    *T = *T / denom;
    return true;
}

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S, float* T)
{
    // A zero-length AB or CD defines no line, so it is rejected before the solver and S and T are
    // not written.
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;
    float s = 0, t = 0;
    bool ok = crossProduct2Vector(A, B, C, D, &s, &t);
    if (S) *S = s;
    if (T) *T = t;
    return ok;
}

bool Vec2::isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
{
    float S, T;
    // The bounds are inclusive, so segments touching only at an endpoint count as intersecting.
    return isLineIntersect(A, B, C, D, &S, &T) && (S >= 0.0f && S <= 1.0f && T >= 0.0f && T <= 1.0f);
}

Vec2 Vec2::getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
{
    float S, T;
    if (isLineIntersect(A, B, C, D, &S, &T)) {
        return Vec2(A.x + S * (B.x - A.x), A.y + S * (B.y - A.y));
    }
    // A miss returns ZERO, the same value as a real crossing at the origin; call isLineIntersect
    // first to tell them apart.
    return Vec2::ZERO;
}

} // namespace cocos2d
