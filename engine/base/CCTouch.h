#pragma once
#include "base/CCRef.h"
#include "math/CCGeometry.h"

namespace cocos2d {

// One finger on the screen. Points are in GL coordinates (origin bottom left) through getLocation,
// in screen coordinates (origin top left) through getLocationInView.
class Touch : public Ref {
public:
    Touch() : _id(0), _startPointCaptured(false) {}

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const;
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }

    void setTouchInfo(int id, float x, float y)
    {
        _id = id;
        _prevPoint = _point;
        _point.x = x;
        _point.y = y;
        if (!_startPointCaptured) {
            _startPoint = _point;
            _startPointCaptured = true;
            _prevPoint = _point;
        }
    }
    int getID() const { return _id; }

private:
    int _id;
    bool _startPointCaptured;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

} // namespace cocos2d
