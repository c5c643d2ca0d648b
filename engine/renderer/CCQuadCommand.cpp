/*
 * Sets up quad commands with no texture, program or quads, and computes the axis-aligned box in
 * node space that a quad's four corners span, reporting whether all four corners lie at z = 0.
 */
#include "renderer/CCQuadCommand.h"

#include <algorithm>

namespace cocos2d {

QuadCommand::QuadCommand()
: _textureID(0), _program(nullptr), _blendType(BlendFunc::DISABLE), _quads(nullptr), _quadsCount(0)
{
    _type = Type::QUAD_COMMAND;
}

Rect quadBox(const V3F_C4B_T2F_Quad& quad, bool* flat)
{
    const Vec3& a = quad.tl.vertices;
    const Vec3& b = quad.bl.vertices;
    const Vec3& c = quad.tr.vertices;
    const Vec3& d = quad.br.vertices;
    *flat = a.z == 0.0f && b.z == 0.0f && c.z == 0.0f && d.z == 0.0f;
    const float minX = std::min(std::min(a.x, b.x), std::min(c.x, d.x));
    const float maxX = std::max(std::max(a.x, b.x), std::max(c.x, d.x));
    const float minY = std::min(std::min(a.y, b.y), std::min(c.y, d.y));
    const float maxY = std::max(std::max(a.y, b.y), std::max(c.y, d.y));
    // Corners with x values 0, 10, 0, 10 and y values 5, 0, 5, 0 give Rect(0, 0, 10, 5).
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace cocos2d
