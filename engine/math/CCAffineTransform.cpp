/*
 * Implements 2D affine math on AffineTransform, whose (a, b) and (c, d) are the images of the x
 * and y axes and (tx, ty) the offset, so a point maps to (a·x + c·y + tx, b·x + d·y + ty).
 * Translate, Scale and Rotate put their new step before t for points, and Concat chains two
 * transforms. Rectangles are mapped corner by corner and then boxed again. GLToCGAffine and
 * CGAffineToGL convert to and from a column-major 4x4 float array.
 */
#include "math/CCAffineTransform.h"

#include <algorithm>

namespace cocos2d {

const AffineTransform AffineTransform::IDENTITY = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
// Defined after IDENTITY in this same file, so it copies a value that is already initialized.
const AffineTransform AffineTransformIdentity = AffineTransform::IDENTITY;

AffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    AffineTransform t;
    t.a = a; t.b = b; t.c = c; t.d = d; t.tx = tx; t.ty = ty;
    return t;
}

Vec2 __CCPointApplyAffineTransform(const Vec2& point, const AffineTransform& t)
{
    return Vec2(t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty);
}

// Uses w = 1 so the matrix translation applies; z is fixed at 0, and the result is not divided by
// w.
Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform)
{
    Vec3 vec(point.x, point.y, 0);
    transform.transformPoint(&vec);
    return Vec2(vec.x, vec.y);
}

// A size is a vector, so tx and ty are left out.
Size __CCSizeApplyAffineTransform(const Size& size, const AffineTransform& t)
{
    return Size(t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height);
}

AffineTransform AffineTransformMakeIdentity() { return AffineTransform::IDENTITY; }

// Returns the smallest axis-aligned box holding all four points, always with non-negative width
// and height.
static Rect boundsOf(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3)
{
    float minX = std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x));
    float maxX = std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x));
    float minY = std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y));
    float maxY = std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y));
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Maps all four corners because rotation or shear leaves the image unaligned; e.g. (0,0,2,1) under
// a=0, b=1, c=-1, d=0 gives corners (0,0), (0,2), (-1,0), (-1,2) and Rect(-1,0,1,2).
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t)
{
    float top = rect.getMinY(), left = rect.getMinX(), right = rect.getMaxX(), bottom = rect.getMaxY();
    return boundsOf(PointApplyAffineTransform(Vec2(left, top), t), PointApplyAffineTransform(Vec2(right, top), t),
                    PointApplyAffineTransform(Vec2(left, bottom), t),
                    PointApplyAffineTransform(Vec2(right, bottom), t));
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform)
{
    float top = rect.getMinY(), left = rect.getMinX(), right = rect.getMaxX(), bottom = rect.getMaxY();
    return boundsOf(PointApplyTransform(Vec2(left, top), transform), PointApplyTransform(Vec2(right, top), transform),
                    PointApplyTransform(Vec2(left, bottom), transform),
                    PointApplyTransform(Vec2(right, bottom), transform));
}

// The offset passes through t's linear part first, so the move happens before t: with a = d = 2,
// translating by (1,0) adds 2 to tx.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty)
{
    return __CCAffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy)
{
    return __CCAffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

// Right-multiplies t by a rotation of anAngle radians, so points rotate before t is applied.
AffineTransform AffineTransformRotate(const AffineTransform& t, float anAngle)
{
    float sine = std::sin(anAngle), cosine = std::cos(anAngle);
    return __CCAffineTransformMake(t.a * cosine + t.c * sine, t.b * cosine + t.d * sine, t.c * cosine - t.a * sine,
                                   t.d * cosine - t.b * sine, t.tx, t.ty);
}

// t1 applied first, then t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    // Example: t1 moving by (1,0) and t2 scaling by 2 give tx = 1·2 = 2, the moved point then
    // scaled.
    return __CCAffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d, t1.c * t2.a + t1.d * t2.c,
                                   t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                                   t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2)
{
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    float det = t.a * t.d - t.b * t.c;
    // Only an exactly zero determinant returns the input unchanged; any nonzero value, however
    // small, is inverted.
    if (det == 0.0f) return t;
    float determinant = 1 / det;
    // The new offset is minus the inverted linear part times (tx, ty); e.g. a = d = 2, tx = 4
    // gives det 4, a = 0.5 and tx = -2, which undoes x → 2x + 4.
    return __CCAffineTransformMake(determinant * t.d, -determinant * t.b, -determinant * t.c, determinant * t.a,
                                   determinant * (t.c * t.ty - t.d * t.tx), determinant * (t.b * t.tx - t.a * t.ty));
}

// Reads the x and y columns and the translation from column-major m; the z entries and the bottom
// row are ignored.
void GLToCGAffine(const float* m, AffineTransform* t)
{
    t->a = m[0]; t->c = m[4]; t->tx = m[12];
    t->b = m[1]; t->d = m[5]; t->ty = m[13];
}

void CGAffineToGL(const AffineTransform& t, float* m)
{
    // Fills the z row and column and the bottom row with identity values so the array is a full
    // 4x4 matrix.
    m[2] = m[3] = m[6] = m[7] = m[8] = m[9] = m[11] = m[14] = 0.0f;
    m[10] = m[15] = 1.0f;
    m[0] = t.a; m[4] = t.c; m[12] = t.tx;
    m[1] = t.b; m[5] = t.d; m[13] = t.ty;
}

} // namespace cocos2d
