/*
 * Implements the streak. update ages the stored points, drops the expired ones and appends the
 * tracked position once it has moved far enough. draw turns the points into a textured triangle
 * strip whose alpha fades with age. The position setters store the tracked position in _positionR
 * instead of moving the node, which stays at the origin with its anchor ignored, so the points lie
 * in the parent's space. Nothing is recorded until a position has been set.
 */
#include "2d/CCMotionStreak.h"

#include <algorithm>
#include <cmath>

#include "renderer/CCPrimitiveDraw.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d {

namespace {
// The cap on stored points; once it is reached, the oldest point is dropped for each new one.
constexpr size_t kMaxPoints = 1024;
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path)
{
    auto* m = new MotionStreak();
    if (m->initWithFade(fade, minSeg, stroke, color, path)) {
        m->autorelease();
        return m;
    }
    // When init fails, the object is deleted instead of autoreleased and null is returned.
    delete m;
    return nullptr;
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    auto* m = new MotionStreak();
    if (m->initWithFade(fade, minSeg, stroke, color, texture)) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

MotionStreak::MotionStreak()
: _fastMode(false), _startingPositionInitialized(false), _texture(nullptr), _blendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED),
  _stroke(0), _fadeDelta(0), _minSeg(0), _opacityModifyRGB(false)
{
}

MotionStreak::~MotionStreak()
{
    CC_SAFE_RELEASE(_texture);
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(path);
    return texture && initWithFade(fade, minSeg, stroke, color, texture);
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    if (!texture || !Node::init()) return false;
    // The node itself stays at the origin; the overridden setPosition moves only _positionR.
    Node::setPosition(Vec2::ZERO);
    setAnchorPoint(Vec2::ZERO);
    ignoreAnchorPointForPosition(true);
    _startingPositionInitialized = false;
    _positionR = Vec2::ZERO;
    _fastMode = true;
    // A negative minSeg picks a fifth of the stroke; for example, stroke 10 gives 2.
    _minSeg = minSeg < 0 ? stroke / 5.0f : minSeg;
    // The age a point gains per second: a fade of 0.5 s gives 2. A fade of 0 or less gives 1000,
    // so a point expires after about a millisecond of frame time.
    _fadeDelta = fade > 0 ? 1.0f / fade : 1000.0f;
    _stroke = stroke;
    _tint = color;
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setTexture(texture);
    return true;
}

void MotionStreak::setTexture(Texture2D* texture)
{
    // Setting the same texture again returns early, so it is neither retained nor released twice.
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

void MotionStreak::setPosition(const Vec2& position)
{
    _startingPositionInitialized = true;
    _positionR = position;
}

void MotionStreak::setPosition(float x, float y) { setPosition(Vec2(x, y)); }

void MotionStreak::getPosition(float* x, float* y) const
{
    *x = _positionR.x;
    *y = _positionR.y;
}

void MotionStreak::setPositionX(float x) { setPosition(Vec2(x, _positionR.y)); }
void MotionStreak::setPositionY(float y) { setPosition(Vec2(_positionR.x, y)); }

void MotionStreak::tintWithColor(const Color3B& colors) { _tint = colors; }

void MotionStreak::reset() { _points.clear(); }

void MotionStreak::onEnter()
{
    Node::onEnter();
    // Points are aged and recorded only while the node is on stage; onExit stops this.
    scheduleUpdate();
}

void MotionStreak::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void MotionStreak::update(float delta)
{
    // Until the first setPosition there is no meaningful position to record.
    if (!_startingPositionInitialized) return;
    const float fadeStep = delta * _fadeDelta;
    // For example, a fade of 2 s with frames of 0.016 s gives 0.008 per frame, so a point lives
    // about 125 frames.
    for (auto& p : _points) p.age += fadeStep;
    _points.erase(std::remove_if(_points.begin(), _points.end(), [](const Point& p) { return p.age >= 1.0f; }),
                  _points.end());
    bool append = _points.empty();
    if (!append) {
        const Vec2& last = _points.back().pos;
        // A new point is added only after the position has moved at least _minSeg from the newest
        // point.
        append = _positionR.distance(last) >= _minSeg;
    }
    if (append) {
        if (_points.size() >= kMaxPoints) _points.erase(_points.begin());
        _points.push_back({_positionR, 0.0f});
    }
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    // A strip needs at least two points.
    if (_points.size() < 2 || !_texture) return;
    _vertices.clear();
    const size_t n = _points.size();
    for (size_t i = 0; i < n; ++i) {
        // The ribbon's width runs across the direction of travel at each point.
        Vec2 dir = i + 1 < n ? _points[i + 1].pos - _points[i].pos : _points[i].pos - _points[i - 1].pos;
        float len = dir.length();
        // The offset is half the stroke on each side, at right angles to travel: direction (3,4)
        // with stroke 10 gives (-4,3). Two coinciding points give no width.
        Vec2 normal = len > 0 ? Vec2(-dir.y / len, dir.x / len) * (_stroke / 2) : Vec2::ZERO;
        // An age of 0.25 gives alpha 191, so the oldest points are the most transparent.
        const GLubyte alpha = GLubyte(std::max(0.0f, 1.0f - _points[i].age) * 255);
        Color4B color(_tint.r, _tint.g, _tint.b, alpha);
        // Texture v runs from 0 at the oldest point to 1 at the newest; u spans the width of the
        // ribbon.
        const float v = float(i) / float(n - 1);
        V3F_C4B_T2F a, b;
        a.vertices = Vec3(_points[i].pos.x + normal.x, _points[i].pos.y + normal.y, 0);
        b.vertices = Vec3(_points[i].pos.x - normal.x, _points[i].pos.y - normal.y, 0);
        a.colors = b.colors = color;
        a.texCoords = Tex2F(0, v);
        b.texCoords = Tex2F(1, v);
        _vertices.push_back(a);
        _vertices.push_back(b);
    }
    // The command runs later, during rendering, so the transform and vertices are kept in members
    // and must not change until then.
    _drawTransform = transform;
    _customCommand.init(_globalZOrder);
    _customCommand.func = [this] {
        PrimitiveDraw::texturedVertices(_drawTransform, _vertices.data(), int(_vertices.size()), GL_TRIANGLE_STRIP,
                                        _texture->getName(), _blendFunc);
    };
    renderer->addCommand(&_customCommand);
}

} // namespace cocos2d
