#pragma once
#include <vector>

#include "2d/CCBlendProtocols.h"
#include "2d/CCNode.h"
#include "renderer/CCCustomCommand.h"

namespace cocos2d {

// Filled shapes (dots, thick segments, polygons with borders, triangles, curves) kept until
// clear(), drawn in node space. Colours are kept as 8-bit straight colours and premultiplied when
// drawn, with the node's blend function (premultiplied alpha by default); round dots and segment
// ends are cut from squares by the distance each vertex carries. The node's colour and opacity do
// not change what it draws.
class DrawNode : public Node, public BlendProtocol {
public:
    static DrawNode* create();

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A convex polygon; a border of `borderWidth` (0: none) in `borderColor`.
    void drawPolygon(Vec2* verts, int count, const Color4F& fillColor, float borderWidth, const Color4F& borderColor);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    void drawCubicBezier(const Vec2& from, const Vec2& control1, const Vec2& control2, const Vec2& to,
                         unsigned int segments, const Color4F& color);
    void drawQuadraticBezier(const Vec2& from, const Vec2& control, const Vec2& to, unsigned int segments,
                             const Color4F& color);
    void clear();

    virtual void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    virtual const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Number of triangles stored (for tests).
    size_t getTriangleCount() const { return _vertices.size() / 3; }

    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    DrawNode();
    virtual ~DrawNode();
    virtual bool init() override;

protected:
    // One triangle of vertices at a, b, c whose distances from the shape's middle are ta, tb, tc.
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color, const Vec2& ta = Vec2::ZERO,
                     const Vec2& tb = Vec2::ZERO, const Vec2& tc = Vec2::ZERO);

    std::vector<V2F_C4B_T2F> _vertices;
    BlendFunc _blendFunc;
    CustomCommand _customCommand;
    Mat4 _drawTransform;
};

} // namespace cocos2d
