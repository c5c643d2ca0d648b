/*
 * Converts bone transforms between their decomposed form and matrices, and combines them.
 * nodeToMatrix builds an affine or a 4x4 matrix from position, skews and scales, and matrixToNode
 * decomposes an affine matrix back. transformFromParent runs both through the inverse of a parent.
 * nodeConcat and nodeSub work field by field with no matrices, and transformRect finds the bounds
 * of a rectangle under a matrix.
 */
#include "cocostudio/CCTransformHelp.h"

#include <algorithm>
#include <cmath>

using namespace cocos2d;

namespace cocostudio {

// Fills the same entries as the affine overload, with m[12] and m[13] taking the translation; the
// z parts stay identity.
void TransformHelp::nodeToMatrix(const BaseData& node, Mat4& matrix)
{
    matrix = Mat4::IDENTITY;
    matrix.m[0] = node.scaleX * std::cos(node.skewY);
    matrix.m[1] = node.scaleX * std::sin(node.skewY);
    matrix.m[4] = node.scaleY * std::sin(node.skewX);
    matrix.m[5] = node.scaleY * std::cos(node.skewX);
    matrix.m[12] = node.x;
    matrix.m[13] = node.y;
}

// With skewX = r, skewY = -r and unit scales, this gives a = cos r, b = -sin r, c = sin r and d =
// cos r.
void TransformHelp::nodeToMatrix(const BaseData& node, AffineTransform& matrix)
{
    matrix.a = node.scaleX * std::cos(node.skewY);
    matrix.b = node.scaleX * std::sin(node.skewY);
    matrix.c = node.scaleY * std::sin(node.skewX);
    matrix.d = node.scaleY * std::cos(node.skewX);
    matrix.tx = node.x;
    matrix.ty = node.y;
}

// atan2(d, c) is π/2 - skewX when d = scaleY cos skewX and c = scaleY sin skewX, so subtracting
// the constant and negating gives skewX back. The scales come out non-negative, so scaleX -1 with
// no skew returns as scaleX 1 with skewY π.
void TransformHelp::matrixToNode(const AffineTransform& matrix, BaseData& node)
{
    // The images of the unit axes give the skews; their lengths the scales.
    node.skewX = -(std::atan2(matrix.d, matrix.c) - 1.5707964f);
    node.skewY = std::atan2(matrix.b, matrix.a);
    node.scaleX = std::sqrt(matrix.a * matrix.a + matrix.b * matrix.b);
    node.scaleY = std::sqrt(matrix.c * matrix.c + matrix.d * matrix.d);
    node.x = matrix.tx;
    node.y = matrix.ty;
}

// For example, a parent at (10, 0) and a node at (15, 0), with no skews and unit scales: the
// parent's inverse moves the node by -10, so its x becomes 5.
void TransformHelp::transformFromParent(BaseData& node, const BaseData& parentNode)
{
    AffineTransform nodeMatrix, parentMatrix;
    nodeToMatrix(node, nodeMatrix);
    nodeToMatrix(parentNode, parentMatrix);
    matrixToNode(AffineTransformConcat(nodeMatrix, AffineTransformInvert(parentMatrix)), node);
}

void TransformHelp::nodeConcat(BaseData& target, const BaseData& source)
{
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void TransformHelp::nodeSub(BaseData& target, const BaseData& source)
{
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

// All four corners are transformed, because a rotation or skew can carry any corner to an extreme.
// A matrix turning (x, y) into (-y, x) maps the rect (0, 0, 2, 1) to corners (0,0), (-1,0), (0,2)
// and (-1,2), giving Rect(-1, 0, 1, 2).
Rect TransformHelp::transformRect(const Rect& rect, const Mat4& m)
{
    const float xs[2] = {rect.getMinX(), rect.getMaxX()};
    const float ys[2] = {rect.getMinY(), rect.getMaxY()};
    // The bounds are seeded from the first corner rather than from 0. Otherwise a rectangle lying
    // wholly away from the origin would be stretched to reach it.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (float x : xs)
        for (float y : ys) {
            Vec3 p(x, y, 0);
            m.transformPoint(&p);
            if (first) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                first = false;
            } else {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace cocostudio
