#pragma once
// Conversions between decomposed transforms (BaseData: position, skews in radians, scales) and
// matrices, in the armature convention: a rotation r is skewX = r, skewY = -r, clockwise.
#include "cocostudio/CCDatas.h"
#include "math/Mat4.h"

namespace cocostudio {

class TransformHelp {
public:
    static void nodeToMatrix(const BaseData& node, cocos2d::Mat4& matrix);
    static void nodeToMatrix(const BaseData& node, cocos2d::AffineTransform& matrix);
    // The position, skews and scales that `matrix` stands for (the inverse of nodeToMatrix).
    static void matrixToNode(const cocos2d::AffineTransform& matrix, BaseData& node);
    // Expresses `node`, given in the space `parentNode` lives in, in `parentNode`'s own space.
    static void transformFromParent(BaseData& node, const BaseData& parentNode);
    // target += source (positions, skews), scales summed as given (callers subtract the extra 1).
    static void nodeConcat(BaseData& target, const BaseData& source);
    static void nodeSub(BaseData& target, const BaseData& source);
    // The rectangle covering `rect` transformed by `m` (x-y plane).
    static cocos2d::Rect transformRect(const cocos2d::Rect& rect, const cocos2d::Mat4& m);
};

} // namespace cocostudio
