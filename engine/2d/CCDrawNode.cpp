#include "2d/CCDrawNode.h"

#include <cmath>

#include "renderer/CCPrimitiveDraw.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

namespace {
constexpr int kCircleSegments = 24;
}

DrawNode* DrawNode::create()
{
    auto* d = new DrawNode();
    if (d->init()) {
        d->autorelease();
        return d;
    }
    delete d;
    return nullptr;
}

DrawNode::DrawNode() : _blendFunc(BlendFunc::ALPHA_PREMULTIPLIED) {}
DrawNode::~DrawNode() {}

bool DrawNode::init()
{
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    return Node::init();
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color)
{
    // Stored premultiplied, as the blend function expects.
    Color4F pm(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
    for (const Vec2* p : {&a, &b, &c}) {
        _positions.emplace_back(p->x, p->y, 0.0f);
        _colors.push_back(pm);
    }
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color)
{
    for (int i = 0; i < kCircleSegments; ++i) {
        float a0 = 2.0f * float(M_PI) * float(i) / kCircleSegments;
        float a1 = 2.0f * float(M_PI) * float(i + 1) / kCircleSegments;
        addTriangle(pos, pos + Vec2(std::cos(a0), std::sin(a0)) * radius, pos + Vec2(std::cos(a1), std::sin(a1)) * radius,
                    color);
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    Vec2 d = to - from;
    float len = d.length();
    if (len > 0) {
        Vec2 n(-d.y / len * radius, d.x / len * radius);
        addTriangle(from + n, from - n, to + n, color);
        addTriangle(to + n, from - n, to - n, color);
    }
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::drawPolygon(Vec2* verts, int count, const Color4F& fillColor, float borderWidth, const Color4F& borderColor)
{
    if (!verts || count < 3) return;
    if (fillColor.a > 0)
        for (int i = 1; i + 1 < count; ++i) addTriangle(verts[0], verts[i], verts[i + 1], fillColor);
    if (borderWidth > 0 && borderColor.a > 0)
        for (int i = 0; i < count; ++i) drawSegment(verts[i], verts[(i + 1) % count], borderWidth, borderColor);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color)
{
    addTriangle(p1, p2, p3, color);
}

void DrawNode::drawQuadraticBezier(const Vec2& from, const Vec2& control, const Vec2& to, unsigned int segments,
                                   const Color4F& color)
{
    if (segments == 0) return;
    Vec2 prev = from;
    for (unsigned int i = 1; i <= segments; ++i) {
        float t = float(i) / float(segments);
        Vec2 p = from * ((1 - t) * (1 - t)) + control * (2 * t * (1 - t)) + to * (t * t);
        drawSegment(prev, p, 0.5f, color);
        prev = p;
    }
}

void DrawNode::drawCubicBezier(const Vec2& from, const Vec2& c1, const Vec2& c2, const Vec2& to, unsigned int segments,
                               const Color4F& color)
{
    if (segments == 0) return;
    Vec2 prev = from;
    for (unsigned int i = 1; i <= segments; ++i) {
        float t = float(i) / float(segments);
        float u = 1 - t;
        Vec2 p = from * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + to * (t * t * t);
        drawSegment(prev, p, 0.5f, color);
        prev = p;
    }
}

void DrawNode::clear()
{
    _positions.clear();
    _colors.clear();
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    if (_positions.empty()) return;
    _drawTransform = transform;
    _customCommand.init(_globalZOrder);
    _customCommand.func = [this] {
        // The node's opacity fades the whole drawing.
        std::vector<Color4F> colors = _colors;
        const float o = _displayedOpacity / 255.0f;
        if (o < 1)
            for (auto& c : colors) c = Color4F(c.r * o, c.g * o, c.b * o, c.a * o);
        PrimitiveDraw::colorVertices(_drawTransform, _positions.data(), colors.data(), int(_positions.size()),
                                     GL_TRIANGLES, _blendFunc);
    };
    renderer->addCommand(&_customCommand);
}

} // namespace cocos2d
