/*
 * Draws part of a sprite, either as a fan swept around a midpoint (radial) or as a rectangle grown
 * around it (bar), according to a percentage. The setters for sprite, type, percentage and
 * midpoint only mark the outline dirty. getShownOutline rebuilds it lazily through updateOutline,
 * in unit coordinates of the sprite where (0,0) is bottom left and (1,1) top right. draw maps each
 * outline point onto the sprite's quad with vertexAt and submits the resulting quads as one
 * QuadCommand. Colour and opacity are kept on the node and forwarded to the sprite.
 */
#include "2d/CCProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "2d/CCSprite.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

namespace {

const float kTwoPi = 6.28318530717959f;

template <class T>
T lerp(const T& a, const T& b, float t)
{
    return a + (b - a) * t;
}

Tex2F lerpTex(const Tex2F& a, const Tex2F& b, float t) { return Tex2F(a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t); }

} // namespace

ProgressTimer::ProgressTimer()
    : _type(Type::RADIAL), _percentage(0), _sprite(nullptr), _midpoint(0.5f, 0.5f), _barChangeRate(1, 1),
      _reverseDirection(false), _outlineDirty(true)
{
}

// Balances the retain taken in setSprite.
ProgressTimer::~ProgressTimer() { CC_SAFE_RELEASE(_sprite); }

ProgressTimer* ProgressTimer::create(Sprite* sp)
{
    auto* timer = new ProgressTimer();
    if (timer->initWithSprite(sp)) {
        timer->autorelease();
        return timer;
    }
    // On a failed init the timer is deleted directly, since it was never autoreleased.
    delete timer;
    return nullptr;
}

bool ProgressTimer::initWithSprite(Sprite* sp)
{
    if (!Node::init()) {
        return false;
    }
    setPercentage(0);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sp);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    if (_sprite == sprite) {
        return;
    }
    // The new sprite is retained before the old one is released. The content size follows the
    // sprite, and a null sprite gives a zero size.
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_sprite);
    _sprite = sprite;
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
    _outlineDirty = true;
}

void ProgressTimer::setType(Type type)
{
    if (type != _type) {
        _type = type;
        _outlineDirty = true;
    }
}

void ProgressTimer::setPercentage(float percentage)
{
    // Clamped to 0..100, so 150 becomes 100. Only a real change dirties the outline.
    percentage = std::min(std::max(percentage, 0.0f), 100.0f);
    if (percentage != _percentage) {
        _percentage = percentage;
        _outlineDirty = true;
    }
}

void ProgressTimer::setMidpoint(const Vec2& point)
{
    // Each axis is clamped to 0..1 separately, and the outline is always marked dirty.
    _midpoint = Vec2(std::min(std::max(point.x, 0.0f), 1.0f), std::min(std::max(point.y, 0.0f), 1.0f));
    _outlineDirty = true;
}

void ProgressTimer::setColor(const Color3B& color)
{
    Node::setColor(color);
    if (_sprite) {
        _sprite->setColor(color);
    }
}

// Reports the sprite's colour when there is a sprite, since setColor keeps the two in step.
const Color3B& ProgressTimer::getColor() const { return _sprite ? _sprite->getColor() : Node::getColor(); }

void ProgressTimer::setOpacity(GLubyte opacity)
{
    Node::setOpacity(opacity);
    if (_sprite) {
        _sprite->setOpacity(opacity);
    }
}

GLubyte ProgressTimer::getOpacity() const { return _sprite ? _sprite->getOpacity() : Node::getOpacity(); }

const std::vector<Vec2>& ProgressTimer::getShownOutline()
{
    // Rebuilds at most once between changes, however often draw runs.
    if (_outlineDirty) {
        updateOutline();
    }
    return _outline;
}

// Radial: a fan around the midpoint, [midpoint, start, corners passed..., end]. Bar: rectangles of
// four corners each (bottom left, bottom right, top right, top left).
void ProgressTimer::updateOutline()
{
    _outlineDirty = false;
    _outline.clear();
    const float alpha = _percentage / 100.0f;
    // At zero percent the outline stays empty, so draw submits nothing.
    if (alpha <= 0) {
        return;
    }
    if (_type == Type::BAR) {
        // For example, with a change rate of (1,0), alpha 0.5 and midpoint (0,0.5), the offset is
        // (0.25,0.5). That gives lo=(-0.25,0) and hi=(0.25,1), which the slide below turns into
        // (0,0)..(0.5,1), the left half.
        Vec2 offset = Vec2((1 - _barChangeRate.x) + alpha * _barChangeRate.x,
                           (1 - _barChangeRate.y) + alpha * _barChangeRate.y) * 0.5f;
        Vec2 lo = _midpoint - offset;
        Vec2 hi = _midpoint + offset;
        // Slide the bar back inside the sprite where it would cross an edge.
        if (lo.x < 0) { hi.x += -lo.x; lo.x = 0; }
        if (hi.x > 1) { lo.x -= hi.x - 1; hi.x = 1; }
        if (lo.y < 0) { hi.y += -lo.y; lo.y = 0; }
        if (hi.y > 1) { lo.y -= hi.y - 1; hi.y = 1; }
        auto addRect = [this](Vec2 a, Vec2 b) {
            // Rectangles with no width or height are dropped, so the outline only holds visible
            // quads.
            if (b.x - a.x <= 0 || b.y - a.y <= 0) {
                return;
            }
            _outline.insert(_outline.end(), {a, Vec2(b.x, a.y), b, Vec2(a.x, b.y)});
        };
        if (!_reverseDirection) {
            addRect(lo, hi);
        } else {
            // Reversed, the bar shows what lies outside the growing part.
            addRect(Vec2(0, 0), Vec2(lo.x, 1));
            addRect(Vec2(hi.x, 0), Vec2(1, 1));
            addRect(Vec2(lo.x, 0), Vec2(hi.x, lo.y));
            addRect(Vec2(lo.x, hi.y), Vec2(hi.x, 1));
        }
        return;
    }

    const float sign = _reverseDirection ? -1.0f : 1.0f;
    // Angles are measured clockwise from straight up, or counter-clockwise when reversed, and
    // wrapped into 0..2π. For example, (1,0) from the midpoint gives π/2.
    auto angleOf = [&](const Vec2& p) {
        Vec2 d = p - _midpoint;
        float a = atan2f(sign * d.x, d.y);
        return a < 0 ? a + kTwoPi : a;
    };
    const float sweep = kTwoPi * alpha;
    // The fan starts on the top edge, straight above the midpoint.
    Vec2 start(_midpoint.x, 1);
    _outline.push_back(_midpoint);
    _outline.push_back(start);

    std::vector<std::pair<float, Vec2>> corners;
    for (const Vec2& c : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
        // A corner at the midpoint has no direction, so it is skipped.
        if (c.equals(_midpoint)) {
            continue;
        }
        float a = angleOf(c);
        // Only corners strictly inside the sweep are kept. They are sorted by angle so the fan
        // winds in order.
        if (a > 0 && a < sweep) {
            corners.emplace_back(a, c);
        }
    }
    std::sort(corners.begin(), corners.end(),
              [](const std::pair<float, Vec2>& l, const std::pair<float, Vec2>& r) { return l.first < r.first; });
    for (const auto& c : corners) {
        _outline.push_back(c.second);
    }
    // A full turn closes the fan back at its start point.
    if (alpha >= 1) {
        _outline.push_back(start);
        return;
    }
    // The ray at the sweep angle is cut at the nearest edge of the unit square. With midpoint
    // (0.5,0.5) and 25%, dir is about (1,0), t is 0.5 and end is (1,0.5). The outline becomes
    // midpoint, (0.5,1), (1,1), (1,0.5).
    Vec2 dir(sign * sinf(sweep), cosf(sweep));
    float t = 1e9f;
    if (dir.x > 1e-6f) t = std::min(t, (1 - _midpoint.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, -_midpoint.x / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (1 - _midpoint.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, -_midpoint.y / dir.y);
    Vec2 end = _midpoint + dir * t;
    // Keeps rounding from pushing the end point off the sprite.
    end.x = std::min(std::max(end.x, 0.0f), 1.0f);
    end.y = std::min(std::max(end.y, 0.0f), 1.0f);
    _outline.push_back(end);
}

V3F_C4B_T2F ProgressTimer::vertexAt(const Vec2& unit) const
{
    // Position and texture coordinates are interpolated bilinearly across the sprite's quad. The
    // colour comes from the bottom-left corner only.
    const V3F_C4B_T2F_Quad& q = _sprite->getQuad();
    V3F_C4B_T2F v;
    Vec3 bottom = lerp(q.bl.vertices, q.br.vertices, unit.x);
    Vec3 top = lerp(q.tl.vertices, q.tr.vertices, unit.x);
    v.vertices = lerp(bottom, top, unit.y);
    Tex2F texBottom = lerpTex(q.bl.texCoords, q.br.texCoords, unit.x);
    Tex2F texTop = lerpTex(q.tl.texCoords, q.tr.texCoords, unit.x);
    v.texCoords = lerpTex(texBottom, texTop, unit.y);
    Color4B c = q.bl.colors;
    const float o = _displayedOpacity / 255.0f;
    // With premultiplied alpha, opacity scales the colour channels as well as alpha.
    if (_sprite->isOpacityModifyRGB()) {
        c = Color4B(GLubyte(c.r * o), GLubyte(c.g * o), GLubyte(c.b * o), GLubyte(c.a * o));
    } else {
        c.a = GLubyte(c.a * o);
    }
    v.colors = c;
    return v;
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    if (!_sprite || !_sprite->getTexture() || !_sprite->getGLProgram()) {
        return;
    }
    const std::vector<Vec2>& outline = getShownOutline();
    _quads.clear();
    if (_type == Type::BAR) {
        // Each group of four points follows addRect's corner order.
        for (size_t i = 0; i + 3 < outline.size(); i += 4) {
            V3F_C4B_T2F_Quad quad;
            quad.bl = vertexAt(outline[i]);
            quad.br = vertexAt(outline[i + 1]);
            quad.tr = vertexAt(outline[i + 2]);
            quad.tl = vertexAt(outline[i + 3]);
            _quads.push_back(quad);
        }
    } else if (outline.size() >= 3) {
        // Each triangle of the fan as a quad whose fourth corner repeats the third.
        V3F_C4B_T2F centre = vertexAt(outline[0]);
        // With n outline points the fan gives n-2 triangles, so the 25% example above draws two.
        for (size_t i = 1; i + 1 < outline.size(); ++i) {
            V3F_C4B_T2F_Quad quad;
            quad.tl = centre;
            quad.bl = vertexAt(outline[i]);
            quad.tr = vertexAt(outline[i + 1]);
            quad.br = quad.tr;
            _quads.push_back(quad);
        }
    }
    if (_quads.empty()) {
        return;
    }
    // The quads live in a member, so the pointer given to the command stays valid after draw
    // returns, until the next draw clears them.
    _quadCommand.init(_globalZOrder, _sprite->getTexture()->getName(), _sprite->getGLProgram(),
                      _sprite->getBlendFunc(), _quads.data(), static_cast<ssize_t>(_quads.size()), transform);
    renderer->addCommand(&_quadCommand);
}

std::string ProgressTimer::getDescription() const
{
    return "<ProgressTimer | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
