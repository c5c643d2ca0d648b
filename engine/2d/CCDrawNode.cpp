#include "2d/CCDrawNode.h"

#include <algorithm>
#include <cmath>

#include "renderer/CCPrimitiveDraw.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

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

namespace {
// The 8-bit colour a vertex keeps; channels outside 0..1 are held at the nearer end.
Color4B vertexColour(const Color4F& c)
{
    auto channel = [](float v) { return static_cast<GLubyte>(std::min(std::max(v, 0.0f), 1.0f) * 255); };
    return Color4B(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

Vec2 leftNormal(const Vec2& v)
{
    Vec2 n(-v.y, v.x);
    n.normalize();
    return n;
}
} // namespace

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color, const Vec2& ta,
                           const Vec2& tb, const Vec2& tc)
{
    _vertices.push_back({a, color, Tex2F(ta.x, ta.y)});
    _vertices.push_back({b, color, Tex2F(tb.x, tb.y)});
    _vertices.push_back({c, color, Tex2F(tc.x, tc.y)});
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color)
{
    // A square whose corners lie beyond distance 1: only the disc inside it is drawn.
    const Color4B c = vertexColour(color);
    const Vec2 bl(pos.x - radius, pos.y - radius), tl(pos.x - radius, pos.y + radius);
    const Vec2 tr(pos.x + radius, pos.y + radius), br(pos.x + radius, pos.y - radius);
    addTriangle(bl, tl, tr, c, Vec2(-1, -1), Vec2(-1, 1), Vec2(1, 1));
    addTriangle(bl, tr, br, c, Vec2(-1, -1), Vec2(1, 1), Vec2(1, -1));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    // One mesh of three parts that do not overlap, so a translucent segment is blended once
    // everywhere: the body between the ends and a half disc beyond each end.
    const Color4B c = vertexColour(color);
    const Vec2 n = leftNormal(to - from);
    const Vec2 back(-n.y, n.x); // the unit vector from `to` towards `from`
    const Vec2 nw = n * radius, bw = back * radius;
    const Vec2 toCapL = to - nw - bw, toCapR = to + nw - bw, toL = to - nw, toR = to + nw;
    const Vec2 fromL = from - nw, fromR = from + nw, fromCapL = from - nw + bw, fromCapR = from + nw + bw;
    addTriangle(toCapL, toCapR, toL, c, -n - back, n - back, -n);
    addTriangle(toR, toCapR, toL, c, n, n - back, -n);
    addTriangle(toR, fromL, toL, c, n, -n, -n);
    addTriangle(toR, fromL, fromR, c, n, -n, n);
    addTriangle(fromCapL, fromL, fromR, c, back - n, -n, n);
    addTriangle(fromCapL, fromCapR, fromR, c, back - n, back + n, n);
}

void DrawNode::drawPolygon(Vec2* verts, int count, const Color4F& fillColor, float borderWidth, const Color4F& borderColor)
{
    if (!verts || count < 3) return;
    // Each corner moves along the bisector of its two edges' left normals, by the amount that
    // keeps both edges' bands of equal width (mitred corners).
    struct Extrusion {
        Vec2 offset, normal;
    };
    std::vector<Extrusion> ex(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Vec2& prev = verts[(i - 1 + count) % count];
        const Vec2& here = verts[i];
        const Vec2& next = verts[(i + 1) % count];
        const Vec2 n1 = leftNormal(here - prev), n2 = leftNormal(next - here);
        ex[size_t(i)] = {(n1 + n2) * (1.0f / (n1.dot(n2) + 1.0f)), n2};
    }
    const bool outline = borderColor.a > 0 && borderWidth > 0;
    const Color4B fill = vertexColour(fillColor);
    // The fill is drawn whatever its alpha (a stencil sees it). Without a border, a band of half a
    // point in the fill colour runs around the edges, and the fill is moved by half a point to meet it.
    const float inset = outline ? 0.0f : 0.5f;
    for (int i = 0; i + 2 < count; ++i)
        addTriangle(verts[0] - ex[0].offset * inset, verts[i + 1] - ex[size_t(i + 1)].offset * inset,
                    verts[i + 2] - ex[size_t(i + 2)].offset * inset, fill);
    const Color4B band = outline ? vertexColour(borderColor) : fill;
    const float half = outline ? borderWidth : 0.5f;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        const Vec2 n = ex[size_t(i)].normal;
        const Vec2 inner0 = verts[i] - ex[size_t(i)].offset * half, inner1 = verts[j] - ex[size_t(j)].offset * half;
        const Vec2 outer0 = verts[i] + ex[size_t(i)].offset * half, outer1 = verts[j] + ex[size_t(j)].offset * half;
        // A border's band is solid across; the band without one runs from the edge's middle outwards.
        const Vec2 in = outline ? -n : Vec2::ZERO;
        addTriangle(inner0, inner1, outer1, band, in, in, n);
        addTriangle(inner0, outer0, outer1, band, in, n, n);
    }
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color)
{
    addTriangle(p1, p2, p3, vertexColour(color));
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

void DrawNode::clear() { _vertices.clear(); }

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    if (_vertices.empty()) return;
    _drawTransform = transform;
    _customCommand.init(_globalZOrder);
    _customCommand.func = [this] {
        PrimitiveDraw::lengthTexturedTriangles(_drawTransform, _vertices.data(), int(_vertices.size()), _blendFunc);
    };
    renderer->addCommand(&_customCommand);
}

} // namespace cocos2d
