/*
 * A growable list of control points, and spline actions that move their target along it.
 * PointArray clamps indices: inserts and reads snap to the nearest valid place, while a replace or
 * remove out of range does nothing. The spline actions split progress into equal segments, one per
 * pair of neighbouring points, and evaluate a cardinal spline from the four points around the
 * current segment. The clamped reads stand in for the missing neighbours at both ends. The To form
 * sets absolute positions, the By form adds them to where the target started, and the Catmull-Rom
 * actions are the cardinal ones with tension fixed at 0.5.
 */
#include "2d/CCActionCatmullRom.h"

#include <algorithm>

#include "2d/CCNode.h"

namespace cocos2d {

// ---------------------------------------------------------------- PointArray

PointArray* PointArray::create(ssize_t capacity)
{
    auto* points = new PointArray();
    // A zero or negative capacity only skips the reserve; the array starts empty either way.
    if (capacity > 0) points->_points.reserve(size_t(capacity));
    points->autorelease();
    return points;
}

void PointArray::insertControlPoint(const Vec2& point, ssize_t index)
{
    // The index is clamped, so -3 inserts at the front and any index past the end appends.
    index = std::max<ssize_t>(0, std::min(index, count()));
    _points.insert(_points.begin() + index, point);
}

void PointArray::replaceControlPoint(const Vec2& point, ssize_t index)
{
    if (index >= 0 && index < count()) _points[size_t(index)] = point;
}

void PointArray::removeControlPointAtIndex(ssize_t index)
{
    if (index >= 0 && index < count()) _points.erase(_points.begin() + index);
}

Vec2 PointArray::getControlPointAtIndex(ssize_t index) const
{
    // An empty array gives ZERO. Otherwise an out-of-range index returns the nearest end point, so
    // -1 gives the first.
    if (_points.empty()) return Vec2::ZERO;
    index = std::max<ssize_t>(0, std::min(index, count() - 1));
    return _points[size_t(index)];
}

PointArray* PointArray::reverse() const
{
    auto* reversed = PointArray::create(count());
    reversed->_points.assign(_points.rbegin(), _points.rend());
    return reversed;
}

void PointArray::reverseInline()
{
    std::reverse(_points.begin(), _points.end());
}

PointArray* PointArray::clone() const
{
    auto* copy = PointArray::create(count());
    copy->_points = _points;
    return copy;
}

// At t 0 the weights are (0, 1, 0, 0) and at t 1 they are (0, 0, 1, 0), so each segment starts at
// p1 and ends at p2. Tension changes only the pull of p0 and p3, and tension 1 makes s 0, which
// gives them no weight.
Vec2 ccCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The weights of the four points.
    const float s = (1 - tension) / 2;
    const float b1 = s * ((-t3 + (2 * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);
    return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

// ---------------------------------------------------------------- CardinalSplineTo

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension)
{
    auto* action = new CardinalSplineTo();
    if (!action->initWithDuration(duration, points, tension)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

CardinalSplineTo::~CardinalSplineTo()
{
    CC_SAFE_RELEASE(_points);
}

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension)
{
    // At least two points are needed, because startWithTarget divides by count minus 1.
    if (!points || points->count() < 2 || !ActionInterval::initWithDuration(duration)) return false;
    setPoints(points);
    _tension = tension;
    return true;
}

void CardinalSplineTo::setPoints(PointArray* points)
{
    // Setting the same array again returns early, so it is never released while still in use.
    if (points == _points) return;
    CC_SAFE_RETAIN(points);
    CC_SAFE_RELEASE(_points);
    _points = points;
}

CardinalSplineTo* CardinalSplineTo::clone() const
{
    return CardinalSplineTo::create(_duration, _points->clone(), _tension);
}

CardinalSplineTo* CardinalSplineTo::reverse() const
{
    return CardinalSplineTo::create(_duration, _points->reverse(), _tension);
}

void CardinalSplineTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Each segment between two points takes an equal share of the time.
    _deltaT = 1.0f / float(_points->count() - 1);
    _previousPosition = target->getPosition();
    _accumulatedDiff = Vec2::ZERO;
}

void CardinalSplineTo::update(float time)
{
    if (!_target) return;
    ssize_t p;
    float lt;
    // At progress 1 the last index and lt 1 are used directly, so the end point is reached without
    // going through time / _deltaT.
    if (time == 1) {
        p = _points->count() - 1;
        lt = 1;
    } else {
        // With four points (_deltaT 1/3) and time 0.5, p is 1 and lt is 0.5. That is halfway
        // between points 1 and 2, with points 0 and 3 as the outer neighbours.
        p = ssize_t(time / _deltaT);
        lt = (time - _deltaT * float(p)) / _deltaT;
    }
    // On the first and last segments, p - 1 or p + 2 falls outside the array, and the clamped
    // reads repeat the first or last point.
    Vec2 newPosition = ccCardinalSplineAt(_points->getControlPointAtIndex(p - 1), _points->getControlPointAtIndex(p),
                                          _points->getControlPointAtIndex(p + 1),
                                          _points->getControlPointAtIndex(p + 2), _tension, lt);
    // Moves others made since the last step stay.
    const Vec2 diff = _target->getPosition() - _previousPosition;
    if (diff.x != 0 || diff.y != 0) {
        _accumulatedDiff = _accumulatedDiff + diff;
        newPosition = newPosition + _accumulatedDiff;
    }
    updatePosition(newPosition);
}

void CardinalSplineTo::updatePosition(const Vec2& newPosition)
{
    _target->setPosition(newPosition);
    // Remembered so the next update can detect moves made to the target by others.
    _previousPosition = newPosition;
}

// ---------------------------------------------------------------- CardinalSplineBy

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension)
{
    auto* action = new CardinalSplineBy();
    if (!action->initWithDuration(duration, points, tension)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

void CardinalSplineBy::startWithTarget(Node* target)
{
    CardinalSplineTo::startWithTarget(target);
    _startPosition = target->getPosition();
}

void CardinalSplineBy::updatePosition(const Vec2& newPosition)
{
    // The spline gives offsets from the start position. _previousPosition holds the absolute
    // result, so the check for outside moves still compares real positions.
    const Vec2 p = newPosition + _startPosition;
    _target->setPosition(p);
    _previousPosition = p;
}

CardinalSplineBy* CardinalSplineBy::clone() const
{
    return CardinalSplineBy::create(_duration, _points->clone(), _tension);
}

namespace {
// The points of a relative spline run backwards: from the last point back to the first, still
// relative to where the reversed move starts.
PointArray* reversedRelativePoints(const PointArray* points)
{
    PointArray* copy = points->clone();
    // Absolute points to the steps between them.
    Vec2 p = copy->getControlPointAtIndex(0);
    // Each point after the first becomes its step from the one before. For example,
    // (0,0),(10,0),(10,10) becomes (0,0),(10,0),(0,10).
    for (ssize_t i = 1; i < copy->count(); ++i) {
        const Vec2 current = copy->getControlPointAtIndex(i);
        copy->replaceControlPoint(current - p, i);
        p = current;
    }
    // The steps in reverse, back to points relative to the new start.
    PointArray* reversed = copy->reverse();
    // The old first entry is now last, and its negation becomes the new start. Walking the negated
    // steps then rebuilds the points, so the example ends as (0,0),(0,-10),(-10,-10), running from
    // the old end back to the old start.
    p = -reversed->getControlPointAtIndex(reversed->count() - 1);
    reversed->removeControlPointAtIndex(reversed->count() - 1);
    reversed->insertControlPoint(p, 0);
    for (ssize_t i = 1; i < reversed->count(); ++i) {
        const Vec2 absolute = -reversed->getControlPointAtIndex(i) + p;
        reversed->replaceControlPoint(absolute, i);
        p = absolute;
    }
    return reversed;
}
} // namespace

CardinalSplineBy* CardinalSplineBy::reverse() const
{
    return CardinalSplineBy::create(_duration, reversedRelativePoints(_points), _tension);
}

// ---------------------------------------------------------------- Catmull-Rom

CatmullRomTo* CatmullRomTo::create(float duration, PointArray* points)
{
    auto* action = new CatmullRomTo();
    // Tension 0.5 makes the outer points' factor s equal to 0.25 in ccCardinalSplineAt.
    if (!action->initWithDuration(duration, points, 0.5f)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

CatmullRomTo* CatmullRomTo::clone() const
{
    return CatmullRomTo::create(_duration, _points->clone());
}

CatmullRomTo* CatmullRomTo::reverse() const
{
    return CatmullRomTo::create(_duration, _points->reverse());
}

CatmullRomBy* CatmullRomBy::create(float duration, PointArray* points)
{
    auto* action = new CatmullRomBy();
    if (!action->initWithDuration(duration, points, 0.5f)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

CatmullRomBy* CatmullRomBy::clone() const
{
    return CatmullRomBy::create(_duration, _points->clone());
}

CatmullRomBy* CatmullRomBy::reverse() const
{
    return CatmullRomBy::create(_duration, reversedRelativePoints(_points));
}

} // namespace cocos2d
