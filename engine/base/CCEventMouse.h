#pragma once
#include "base/CCEvent.h"
#include "math/CCGeometry.h"

namespace cocos2d {

// A mouse button, a move or a wheel turn. The window delivers the cursor in design coordinates
// with y pointing up (as touches' getLocation); buttons count from 0 (left, right, middle).
class EventMouse : public Event {
public:
    enum class MouseEventType { MOUSE_NONE, MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };

    explicit EventMouse(MouseEventType mouseEventCode);

    MouseEventType getMouseEventType() const { return _mouseEventType; }
    void setScrollData(float scrollX, float scrollY)
    {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

    // The first position set is also the start; each later one moves the previous along.
    void setCursorPosition(float x, float y);
    float getCursorX() const { return _point.x; }
    float getCursorY() const { return _point.y; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }

    void setMouseButton(int button) { _mouseButton = button; }
    int getMouseButton() const { return _mouseButton; }

private:
    MouseEventType _mouseEventType;
    int _mouseButton = 0;
    float _scrollX = 0;
    float _scrollY = 0;
    bool _startPointCaptured = false;
    Vec2 _point;
    Vec2 _prevPoint;
    Vec2 _startPoint;
};

} // namespace cocos2d
