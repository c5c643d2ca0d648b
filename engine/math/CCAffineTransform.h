/*
 * Declares AffineTransform and its free functions; the macros give short names to the
 * __CC-prefixed functions, which are the symbols actually defined.
 */
#pragma once
#include "math/CCGeometry.h"
#include "math/Mat4.h"

namespace cocos2d {

// A 2D affine map with linear columns (a, b) and (c, d) and offset (tx, ty); a plain aggregate, so
// a local left unset holds indeterminate fields.
struct AffineTransform {
    float a, b, c, d;
    float tx, ty;

    static const AffineTransform IDENTITY;
};

AffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
#define AffineTransformMake __CCAffineTransformMake

Vec2 __CCPointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
#define PointApplyAffineTransform __CCPointApplyAffineTransform

Size __CCSizeApplyAffineTransform(const Size& size, const AffineTransform& t);
#define SizeApplyAffineTransform __CCSizeApplyAffineTransform

AffineTransform AffineTransformMakeIdentity();
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& anAffineTransform);
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);
Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform);

// Each of these puts its step before t for points; use Concat to chain them in a chosen order.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform AffineTransformRotate(const AffineTransform& aTransform, float anAngle);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
AffineTransform AffineTransformInvert(const AffineTransform& t);

// m is read or written as 16 floats in column-major order.
void GLToCGAffine(const float* m, AffineTransform* t);
void CGAffineToGL(const AffineTransform& t, float* m);

extern const AffineTransform AffineTransformIdentity;

} // namespace cocos2d
