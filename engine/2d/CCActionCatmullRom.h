#pragma once
// Moves along a cardinal spline through control points: CardinalSplineTo (points in the parent's
// space), CardinalSplineBy (points relative to where the node starts), and the Catmull-Rom ones
// (tension 0.5). Moves made by others meanwhile are kept, as with MoveBy.
#include <vector>

#include "2d/CCActionInterval.h"

namespace cocos2d {

// The control points of a spline. An index outside the list reads the nearest end.
class PointArray : public Ref {
public:
    static PointArray* create(ssize_t capacity = 0);

    void addControlPoint(const Vec2& point) { _points.push_back(point); }
    void insertControlPoint(const Vec2& point, ssize_t index);
    void replaceControlPoint(const Vec2& point, ssize_t index);
    void removeControlPointAtIndex(ssize_t index);
    Vec2 getControlPointAtIndex(ssize_t index) const;
    ssize_t count() const { return ssize_t(_points.size()); }
    // A new list in the opposite order.
    PointArray* reverse() const;
    void reverseInline();
    PointArray* clone() const;
    const std::vector<Vec2>& getControlPoints() const { return _points; }
    void setControlPoints(const std::vector<Vec2>& points) { _points = points; }

private:
    std::vector<Vec2> _points;
};

// The point at t (0..1) between p1 and p2 of the cardinal spline through p0..p3.
Vec2 ccCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t);

class CardinalSplineTo : public ActionInterval {
public:
    // Null without at least two points.
    static CardinalSplineTo* create(float duration, PointArray* points, float tension);

    PointArray* getPoints() const { return _points; }
    void setPoints(PointArray* points);

    virtual CardinalSplineTo* clone() const override;
    virtual CardinalSplineTo* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void update(float time) override;

    CardinalSplineTo() : _points(nullptr), _deltaT(0), _tension(0) {}
    virtual ~CardinalSplineTo();
    bool initWithDuration(float duration, PointArray* points, float tension);
    // Moves the target to a point of the spline (By adds its start and what others moved it).
    virtual void updatePosition(const Vec2& newPosition);

protected:

    PointArray* _points;
    float _deltaT;
    float _tension;
    Vec2 _previousPosition;
    Vec2 _accumulatedDiff;
};

class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, PointArray* points, float tension);

    virtual CardinalSplineBy* clone() const override;
    virtual CardinalSplineBy* reverse() const override;
    virtual void startWithTarget(Node* target) override;
    virtual void updatePosition(const Vec2& newPosition) override;

protected:

    Vec2 _startPosition;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, PointArray* points);
    virtual CatmullRomTo* clone() const override;
    virtual CatmullRomTo* reverse() const override;
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, PointArray* points);
    virtual CatmullRomBy* clone() const override;
    virtual CatmullRomBy* reverse() const override;
};

} // namespace cocos2d
