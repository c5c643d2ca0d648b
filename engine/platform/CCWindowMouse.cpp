/*
 * Turns one window mouse report into an engine EventMouse. The point moves from window pixels (y
 * down) into design units relative to the view's viewport (y up), and the action picks the event
 * type. The event then goes straight to the director's dispatcher.
 */
#include "platform/CCWindowMouse.h"

#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventMouse.h"
#include "platform/CCGLViewProtocol.h"

namespace cocos2d {

void dispatchWindowMouse(const GLViewProtocol* view, WindowMouseAction action, float windowX, float windowY,
                         int button, float scrollX, float scrollY)
{
    if (!view) return;
    const Rect& viewport = view->getViewPortRect();
    // A scale of zero would divide by zero below, so it counts as 1.
    const float scaleX = view->getScaleX() != 0 ? view->getScaleX() : 1.0f;
    const float scaleY = view->getScaleY() != 0 ? view->getScaleY() : 1.0f;
    const float cursorX = (windowX - viewport.origin.x) / scaleX;
    // Flips y against the viewport's top edge: viewport origin y 0, height 600, scale 2 and window
    // y 100 give (0 + 600 - 100) / 2 = 250.
    const float cursorY = (viewport.origin.y + viewport.size.height - windowY) / scaleY;

    EventMouse::MouseEventType type = EventMouse::MouseEventType::MOUSE_MOVE;
    switch (action) {
    case WindowMouseAction::DOWN: type = EventMouse::MouseEventType::MOUSE_DOWN; break;
    case WindowMouseAction::UP: type = EventMouse::MouseEventType::MOUSE_UP; break;
    case WindowMouseAction::MOVE: type = EventMouse::MouseEventType::MOUSE_MOVE; break;
    case WindowMouseAction::SCROLL: type = EventMouse::MouseEventType::MOUSE_SCROLL; break;
    }
    EventMouse event(type);
    event.setCursorPosition(cursorX, cursorY);
    event.setMouseButton(button);
    // The wheel's y is negated, so a report of +1 becomes -1.
    if (action == WindowMouseAction::SCROLL) event.setScrollData(scrollX, -scrollY);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

} // namespace cocos2d
