/*
 * Defines the zero constants for Size and Rect and the rectangle union, which turns both
 * rectangles into true extremes before combining them.
 */
#include "math/CCGeometry.h"

namespace cocos2d {

const Size Size::ZERO = Size(0, 0);
const Rect Rect::ZERO = Rect(0, 0, 0, 0);

Rect Rect::unionWithRect(const Rect& rect) const
{
    // Either rectangle may have a negative size: take the true extremes of both.
    float thisLeftX = std::min(origin.x, origin.x + size.width);
    float thisRightX = std::max(origin.x, origin.x + size.width);
    float thisBottomY = std::min(origin.y, origin.y + size.height);
    float thisTopY = std::max(origin.y, origin.y + size.height);
    float otherLeftX = std::min(rect.origin.x, rect.origin.x + rect.size.width);
    float otherRightX = std::max(rect.origin.x, rect.origin.x + rect.size.width);
    float otherBottomY = std::min(rect.origin.y, rect.origin.y + rect.size.height);
    float otherTopY = std::max(rect.origin.y, rect.origin.y + rect.size.height);
    float combinedLeftX = std::min(thisLeftX, otherLeftX);
    float combinedRightX = std::max(thisRightX, otherRightX);
    float combinedBottomY = std::min(thisBottomY, otherBottomY);
    float combinedTopY = std::max(thisTopY, otherTopY);
    // Example: (0,0,2,2) with (3,-1,1,1) spans x 0..4 and y -1..2, giving (0,-1,4,3);
    // Rect(5,0,-2,1) counts as x 3..5. The result never has a negative size.
    return Rect(combinedLeftX, combinedBottomY, combinedRightX - combinedLeftX, combinedTopY - combinedBottomY);
}

} // namespace cocos2d
