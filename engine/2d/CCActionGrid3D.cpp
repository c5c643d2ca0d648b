/*
 * Holds the per-frame formulas of the Grid3D effects. Each update reads vertices from the grid's
 * starting shape with getOriginalVertex and writes the moved ones with setVertex. Effects
 * therefore never pile up from frame to frame, and the time passed to update alone decides the
 * picture, except for Lens3D, which computes again only after its position changes. eachVertex
 * walks all (width + 1) x (height + 1) vertices, while Liquid walks only the inner ones. The
 * create functions go through startedGridAction and set their parameters only when initialisation
 * succeeded.
 */
#include "2d/CCActionGrid3D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cocos2d {

namespace {
const float kPi = 3.14159265358979323846f;

// Calls f(i, j) for every vertex of a grid of `size` cells.
template <class F>
void eachVertex(const Size& size, F f)
{
    // Walks vertices, not cells: a 2 x 3 grid gives 3 x 4 = 12 calls, and a zero size still gives
    // the single vertex (0, 0).
    for (int i = 0; i < int(size.width) + 1; ++i)
        for (int j = 0; j < int(size.height) + 1; ++j) f(i, j);
}
} // namespace

int gridRandomOffset(int range)
{
    if (range <= 0) return 0;
    // Gives range * 2 values from -range up to range - 1: for range 3, rand() % 6 is 0..5 and the
    // offset is -3..2.
    return std::rand() % (range * 2) - range;
}

// ---- Waves3D

Waves3D* Waves3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    auto* a = startedGridAction(new Waves3D(), duration, gridSize);
    if (a) {
        a->_waves = waves;
        a->_amplitude = amplitude;
    }
    return a;
}

Waves3D* Waves3D::clone() const
{ return create(_duration, _gridSize, _waves, _amplitude); }

void Waves3D::update(float time)
{
    eachVertex(_gridSize, [&](int i, int j) {
        Vec3 v = getOriginalVertex(Vec2(float(i), float(j)));
        // The phase runs `waves` full cycles over the action and shifts by 0.01 radian per point
        // of x + y; waves 5 at time 0.1 gives pi * 0.1 * 5 * 2 = pi, half a cycle.
        v.z += std::sin(kPi * time * float(_waves) * 2 + (v.y + v.x) * 0.01f) * _amplitude * _amplitudeRate;
        setVertex(Vec2(float(i), float(j)), v);
    });
}

// ---- FlipX3D / FlipY3D

FlipX3D* FlipX3D::create(float duration)
{
    // A single cell, so only the four corner vertices move.
    return startedGridAction(new FlipX3D(), duration, Size(1, 1));
}

FlipX3D* FlipX3D::clone() const { return create(_duration); }

void FlipX3D::update(float time)
{
    // sin(pi t) lifts the edges in depth, most at halfway, while cos(pi t / 2) falls from 1 to 0
    // and carries each edge across to the other side.
    float angle = kPi * time;  // half a turn
    const float mz = std::sin(angle);
    angle = angle / 2.0f;
    const float mx = std::cos(angle);

    const Vec3 v0 = getOriginalVertex(Vec2(1, 1));
    const Vec3 v1 = getOriginalVertex(Vec2(0, 0));
    Vec2 a, b, c, d;
    float x;
    // Finds which column is the left edge by comparing the x of two opposite corners; x is then
    // the picture's right extent.
    if (v0.x > v1.x) {
        a = Vec2(0, 0);
        b = Vec2(0, 1);
        c = Vec2(1, 0);
        d = Vec2(1, 1);
        x = v0.x;
    } else {
        // A grid laid out right to left.
        c = Vec2(0, 0);
        d = Vec2(0, 1);
        a = Vec2(1, 0);
        b = Vec2(1, 1);
        x = v1.x;
    }
    // Worked: x = 480 at t = 0.5 gives mx = 0.707, dx = 140.6 and dz = floor(120) = 120, so the
    // left edge sits at x 140.6 raised by 120 and the right edge at 339.4 pushed back by 120; at t
    // = 1, dx is about 480 and the edges have swapped.
    const float dx = x - x * mx;
    const float dz = std::fabs(std::floor((x * mz) / 4.0f));

    Vec3 v = getOriginalVertex(a);
    // The left edge is set to dx outright rather than moved by it, which puts it at the original x
    // only when that edge starts at 0.
    v.x = dx;
    v.z += dz;
    setVertex(a, v);
    v = getOriginalVertex(b);
    v.x = dx;
    v.z += dz;
    setVertex(b, v);
    v = getOriginalVertex(c);
    v.x -= dx;
    v.z -= dz;
    setVertex(c, v);
    v = getOriginalVertex(d);
    v.x -= dx;
    v.z -= dz;
    setVertex(d, v);
}

FlipY3D* FlipY3D::create(float duration)
{
    return startedGridAction(new FlipY3D(), duration, Size(1, 1));
}

FlipY3D* FlipY3D::clone() const { return create(_duration); }

void FlipY3D::update(float time)
{
    float angle = kPi * time;
    const float mz = std::sin(angle);
    angle = angle / 2.0f;
    const float my = std::cos(angle);

    const Vec3 v0 = getOriginalVertex(Vec2(1, 1));
    const Vec3 v1 = getOriginalVertex(Vec2(0, 0));
    Vec2 a, b, c, d;
    float y;
    // This mirrors FlipX3D on y: the lower row gets y = dy and rises in z, and the upper row moves
    // down by dy and sinks.
    if (v0.y > v1.y) {
        a = Vec2(0, 0);
        b = Vec2(0, 1);
        c = Vec2(1, 0);
        d = Vec2(1, 1);
        y = v0.y;
    } else {
        // A grid laid out top to bottom.
        b = Vec2(0, 0);
        a = Vec2(0, 1);
        d = Vec2(1, 0);
        c = Vec2(1, 1);
        y = v1.y;
    }
    const float dy = y - y * my;
    const float dz = std::fabs(std::floor((y * mz) / 4.0f));

    Vec3 v = getOriginalVertex(a);
    v.y = dy;
    v.z += dz;
    setVertex(a, v);
    v = getOriginalVertex(b);
    v.y -= dy;
    v.z -= dz;
    setVertex(b, v);
    v = getOriginalVertex(c);
    v.y = dy;
    v.z += dz;
    setVertex(c, v);
    v = getOriginalVertex(d);
    v.y -= dy;
    v.z -= dz;
    setVertex(d, v);
}

// ---- Lens3D

Lens3D* Lens3D::create(float duration, const Size& gridSize, const Vec2& position, float radius)
{
    auto* a = startedGridAction(new Lens3D(), duration, gridSize);
    if (a) {
        a->_position = position;
        a->_radius = radius;
    }
    return a;
}

Lens3D* Lens3D::clone() const { return create(_duration, _gridSize, _position, _radius); }

void Lens3D::setPosition(const Vec2& position)
{
    if (!position.equals(_position)) {
        _position = position;
        _dirty = true;
    }
}

void Lens3D::update(float)
{
    // Once computed, the grid keeps the moved vertices, so frames with an unchanged position skip
    // the whole walk and time plays no part.
    if (!_dirty) return;
    eachVertex(_gridSize, [&](int i, int j) {
        Vec3 v = getOriginalVertex(Vec2(float(i), float(j)));
        Vec2 vect = _position - Vec2(v.x, v.y);
        float r = vect.getLength();
        // Worked: radius 100 and a vertex 50 away give preLog 0.5, l = ln 0.5 * 0.7 = -0.485, newR
        // = 61.6 and a rise in z of 61.6 * 0.7 = 43.1; vertices at or beyond the radius keep their
        // z.
        if (r < _radius) {
            r = _radius - r;
            float preLog = r / _radius;
            if (preLog == 0) preLog = 0.001f;
            const float l = std::log(preLog) * _lensEffect;
            const float newR = std::exp(l) * _radius;
            // normalize needs a non-zero vector, so a vertex exactly at the lens position keeps
            // its z.
            if (vect.getLength() > 0) {
                vect.normalize();
                const Vec2 newVect = vect * newR;
                v.z += (_concave ? -1.0f : 1.0f) * newVect.getLength() * _lensEffect;
            }
        }
        setVertex(Vec2(float(i), float(j)), v);
    });
    // A grid that is not there yet (the action not started) is laid out later.
    if (targetGridAs<Grid3D>()) _dirty = false;
}

// ---- Ripple3D

Ripple3D* Ripple3D::create(float duration, const Size& gridSize, const Vec2& position, float radius,
                           unsigned int waves, float amplitude)
{
    auto* a = startedGridAction(new Ripple3D(), duration, gridSize);
    if (a) {
        a->_position = position;
        a->_radius = radius;
        a->_waves = waves;
        a->_amplitude = amplitude;
    }
    return a;
}

Ripple3D* Ripple3D::clone() const
{ return create(_duration, _gridSize, _position, _radius, _waves, _amplitude); }

void Ripple3D::update(float time)
{
    eachVertex(_gridSize, [&](int i, int j) {
        Vec3 v = getOriginalVertex(Vec2(float(i), float(j)));
        const Vec2 vect = _position - Vec2(v.x, v.y);
        float r = vect.getLength();
        if (r < _radius) {
            r = _radius - r;
            // rate is 1 at the centre and falls to 0 at the radius: with radius 100, a vertex 50
            // away has rate (50 / 100)^2 = 0.25.
            const float rate = std::pow(r / _radius, 2.0f);
            v.z += std::sin(time * kPi * float(_waves) * 2 + r * 0.1f) * _amplitude * _amplitudeRate * rate;
        }
        setVertex(Vec2(float(i), float(j)), v);
    });
}

// ---- Shaky3D

Shaky3D* Shaky3D::create(float duration, const Size& gridSize, int range, bool shakeZ)
{
    auto* a = startedGridAction(new Shaky3D(), duration, gridSize);
    if (a) {
        a->_randrange = range;
        a->_shakeZ = shakeZ;
    }
    return a;
}

Shaky3D* Shaky3D::clone() const { return create(_duration, _gridSize, _randrange, _shakeZ); }

void Shaky3D::update(float)
{
    eachVertex(_gridSize, [&](int i, int j) {
        Vec3 v = getOriginalVertex(Vec2(float(i), float(j)));
        // Offsets are drawn afresh from the original vertex each frame, so the shaking never
        // drifts.
        v.x += float(gridRandomOffset(_randrange));
        v.y += float(gridRandomOffset(_randrange));
        if (_shakeZ) v.z += float(gridRandomOffset(_randrange));
        setVertex(Vec2(float(i), float(j)), v);
    });
}

// ---- Liquid

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned int waves, float amplitude)
{
    auto* a = startedGridAction(new Liquid(), duration, gridSize);
    if (a) {
        a->_waves = waves;
        a->_amplitude = amplitude;
    }
    return a;
}

Liquid* Liquid::clone() const
{ return create(_duration, _gridSize, _waves, _amplitude); }

void Liquid::update(float time)
{
    // The loop starts at 1 and stops before width and height, so border vertices are never written
    // and keep what the grid already holds.
    for (int i = 1; i < int(_gridSize.width); ++i) {
        for (int j = 1; j < int(_gridSize.height); ++j) {
            Vec3 v = getOriginalVertex(Vec2(float(i), float(j)));
            const float phase = time * kPi * float(_waves) * 2;
            v.x = v.x + std::sin(phase + v.x * 0.01f) * _amplitude * _amplitudeRate;
            v.y = v.y + std::sin(phase + v.y * 0.01f) * _amplitude * _amplitudeRate;
            setVertex(Vec2(float(i), float(j)), v);
        }
    }
}

// ---- Waves

Waves* Waves::create(float duration, const Size& gridSize, unsigned int waves, float amplitude, bool horizontal,
                     bool vertical)
{
    auto* a = startedGridAction(new Waves(), duration, gridSize);
    if (a) {
        a->_waves = waves;
        a->_amplitude = amplitude;
        a->_horizontal = horizontal;
        a->_vertical = vertical;
    }
    return a;
}

Waves* Waves::clone() const
{ return create(_duration, _gridSize, _waves, _amplitude, _horizontal, _vertical); }

void Waves::update(float time)
{
    eachVertex(_gridSize, [&](int i, int j) {
        Vec3 v = getOriginalVertex(Vec2(float(i), float(j)));
        const float phase = time * kPi * float(_waves) * 2;
        // Each axis swings with the other coordinate, so a vertical wave bends columns and a
        // horizontal one bends rows; with both flags false, every vertex is written back unmoved.
        if (_vertical) v.x = v.x + std::sin(phase + v.y * 0.01f) * _amplitude * _amplitudeRate;
        if (_horizontal) v.y = v.y + std::sin(phase + v.x * 0.01f) * _amplitude * _amplitudeRate;
        setVertex(Vec2(float(i), float(j)), v);
    });
}

// ---- Twirl

Twirl* Twirl::create(float duration, const Size& gridSize, const Vec2& position, unsigned int twirls, float amplitude)
{
    auto* a = startedGridAction(new Twirl(), duration, gridSize);
    if (a) {
        a->_position = position;
        a->_twirls = twirls;
        a->_amplitude = amplitude;
    }
    return a;
}

Twirl* Twirl::clone() const
{ return create(_duration, _gridSize, _position, _twirls, _amplitude); }

void Twirl::update(float time)
{
    const Vec2 c = _position;
    eachVertex(_gridSize, [&](int i, int j) {
        Vec3 v = getOriginalVertex(Vec2(float(i), float(j)));
        // r is measured in cells from the grid's centre, not in points, while the turn is about
        // _position in points: in a 10 x 10 grid, vertex (8, 5) has r = 3.
        const Vec2 avg(float(i) - _gridSize.width / 2.0f, float(j) - _gridSize.height / 2.0f);
        const float r = avg.getLength();
        const float amp = 0.1f * _amplitude * _amplitudeRate;
        // cos(pi/2 + ...) is 0 at time 0, so the picture starts untouched and the angle swings
        // back and forth `twirls` times over the action.
        const float a = r * std::cos(kPi / 2.0f + time * kPi * float(_twirls) * 2) * amp;
        // Turns the vertex's offset from c by -a and adds c back.
        const Vec2 d(std::sin(a) * (v.y - c.y) + std::cos(a) * (v.x - c.x),
                     std::cos(a) * (v.y - c.y) - std::sin(a) * (v.x - c.x));
        v.x = c.x + d.x;
        v.y = c.y + d.y;
        setVertex(Vec2(float(i), float(j)), v);
    });
}

// ---- PageTurn3D

PageTurn3D* PageTurn3D::create(float duration, const Size& gridSize)
{
    return startedGridAction(new PageTurn3D(), duration, gridSize);
}

PageTurn3D* PageTurn3D::clone() const { return create(_duration, _gridSize); }

GridBase* PageTurn3D::getGrid()
{
    Grid3D* grid = Grid3D::create(_gridSize);
    // The blit uses depth testing because the rolled page overlaps itself in z.
    if (grid) grid->setNeedDepthTestForBlit(true);
    return grid;
}

void PageTurn3D::update(float time)
{
    // The page rolls up a cone whose apex (0, ay) drops away while the cone's angle closes.
    const float tt = std::max(0.0f, time - 0.25f);
    const float deltaAy = tt * tt * 500;
    const float ay = -100 - deltaAy;
    // theta closes from pi/2 at time 0 towards 0 at time 1, following the square root of time; at
    // time 0, sinTheta is 1 and every vertex keeps its x and y.
    const float deltaTheta = -kPi / 2 * std::sqrt(time);
    const float theta = kPi / 2 + deltaTheta;
    const float sinTheta = std::sin(theta);
    const float cosTheta = std::cos(theta);

    eachVertex(_gridSize, [&](int i, int j) {
        Vec3 p = getOriginalVertex(Vec2(float(i), float(j)));
        // R and alpha place the point around the apex (0, ay); dividing by sinTheta spreads that
        // angle over a cone that wraps tighter as theta closes.
        const float R = std::sqrt(p.x * p.x + (p.y - ay) * (p.y - ay));
        const float r = R * sinTheta;
        const float alpha = std::asin(p.x / R);
        const float beta = alpha / sinTheta;
        const float cosBeta = std::cos(beta);
        // Past half a turn round the cone a point would cross others: it stays on the axis.
        p.x = beta <= kPi ? r * std::sin(beta) : 0;
        p.y = R + ay - r * (1 - cosBeta) * sinTheta;
        // Scaled down so that the perspective does not blow the page up past the screen, and
        // never below the page underneath.
        p.z = (r * (1 - cosBeta) * cosTheta) / 7;
        // At time 0 cosTheta is 0, so every vertex computes depth 0 and is raised to 0.5.
        if (p.z < 0.5f) p.z = 0.5f;
        setVertex(Vec2(float(i), float(j)), p);
    });
}

} // namespace cocos2d
