#pragma once

namespace cocos2d {

class GLViewProtocol;

// The window's mouse as the engine's desktop builds deliver it to mouse listeners: window
// coordinates (origin top left, frame pixels) become design coordinates with y pointing up;
// buttons count from 0 (left, right, middle); a wheel turn away from the player scrolls by a
// negative y. Touch emulation of the left button is separate (the view's touch handlers).
enum class WindowMouseAction { DOWN, UP, MOVE, SCROLL };

// Dispatches one EventMouse on the running director's event dispatcher. `button` is the pressed
// button for DOWN and UP (and MOVE while one is held); `scrollX`/`scrollY` the wheel's turn.
void dispatchWindowMouse(const GLViewProtocol* view, WindowMouseAction action, float windowX, float windowY,
                         int button, float scrollX = 0, float scrollY = 0);

} // namespace cocos2d
