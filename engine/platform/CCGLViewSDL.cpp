/*
 * Puts the GL view on an SDLDisplay, a window or offscreen surface with a GL context chosen by a
 * display mode. installFactory makes GLView::create* go through GLViewSDL::create, which falls
 * back from window to offscreen to the null display. The display outlives its view in a
 * process-wide slot and is reused by the next view of the same mode. Frame size, zoom and the
 * viewport conversions multiply by the zoom so that points land on window pixels. pollEvents turns
 * the display's callbacks into engine touch, mouse, key, text and life-cycle events, and
 * swapBuffers carries out pending captures and screenshots before presenting.
 */
#include "platform/CCGLViewSDL.h"
#include "platform/CCWindowMouse.h"

#include <SDL2/SDL.h>

#include "int_convert.h"

#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCIMEDispatcher.h"
#include "base/ccMacros.h"
#include "platform/CCApplication.h"
#include "platform/CCGLContext.h"
#include "platform/CCImage.h"
#include "platform/CCImageDecoders.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {

using KC = EventKeyboard::KeyCode;

KC mapKey(int sym)
{
    // Letters, digits and F1 to F12 map by offset from the first key of each range, e.g. SDLK_c
    // gives KEY_A plus 2; this relies on both key sets running in the same order.
    if (sym >= SDLK_a && sym <= SDLK_z) return KC(int(KC::KEY_A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return KC(int(KC::KEY_0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return KC(int(KC::KEY_F1) + (sym - SDLK_F1));
    switch (sym) {
    case SDLK_ESCAPE: return KC::KEY_ESCAPE;
    case SDLK_BACKSPACE: return KC::KEY_BACKSPACE;
    case SDLK_TAB: return KC::KEY_TAB;
    case SDLK_RETURN: return KC::KEY_ENTER;
    case SDLK_KP_ENTER: return KC::KEY_KP_ENTER;
    case SDLK_SPACE: return KC::KEY_SPACE;
    case SDLK_LSHIFT: return KC::KEY_LEFT_SHIFT;
    case SDLK_RSHIFT: return KC::KEY_RIGHT_SHIFT;
    case SDLK_LCTRL: return KC::KEY_LEFT_CTRL;
    case SDLK_RCTRL: return KC::KEY_RIGHT_CTRL;
    case SDLK_LALT: return KC::KEY_LEFT_ALT;
    case SDLK_RALT: return KC::KEY_RIGHT_ALT;
    case SDLK_LEFT: return KC::KEY_LEFT_ARROW;
    case SDLK_RIGHT: return KC::KEY_RIGHT_ARROW;
    case SDLK_UP: return KC::KEY_UP_ARROW;
    case SDLK_DOWN: return KC::KEY_DOWN_ARROW;
    case SDLK_INSERT: return KC::KEY_INSERT;
    case SDLK_DELETE: return KC::KEY_DELETE;
    case SDLK_HOME: return KC::KEY_HOME;
    case SDLK_END: return KC::KEY_END;
    case SDLK_PAGEUP: return KC::KEY_PG_UP;
    case SDLK_PAGEDOWN: return KC::KEY_PG_DOWN;
    case SDLK_PAUSE: return KC::KEY_PAUSE;
    case SDLK_MINUS: return KC::KEY_MINUS;
    case SDLK_EQUALS: return KC::KEY_EQUAL;
    case SDLK_PLUS: return KC::KEY_PLUS;
    case SDLK_KP_PLUS: return KC::KEY_KP_PLUS;
    case SDLK_KP_MINUS: return KC::KEY_KP_MINUS;
    case SDLK_COMMA: return KC::KEY_COMMA;
    case SDLK_PERIOD: return KC::KEY_PERIOD;
    case SDLK_SLASH: return KC::KEY_SLASH;
    case SDLK_SEMICOLON: return KC::KEY_SEMICOLON;
    case SDLK_QUOTE: return KC::KEY_APOSTROPHE;
    case SDLK_LEFTBRACKET: return KC::KEY_LEFT_BRACKET;
    case SDLK_RIGHTBRACKET: return KC::KEY_RIGHT_BRACKET;
    case SDLK_BACKSLASH: return KC::KEY_BACK_SLASH;
    case SDLK_BACKQUOTE: return KC::KEY_GRAVE;
    // Keys outside this list give KEY_NONE, which pollEvents does not dispatch.
    default: return KC::KEY_NONE;
    }
}

// The editing meaning of a key press for the text field that has the keyboard, if any.
bool editKeyOf(int sym, int mod, IMEEditKey* key)
{
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    switch (sym) {
    case SDLK_BACKSPACE: *key = IMEEditKey::BACKSPACE; return true;
    case SDLK_DELETE:
        *key = shift ? IMEEditKey::CUT : IMEEditKey::DELETE_FORWARD;
        return true;
    case SDLK_LEFT: *key = IMEEditKey::LEFT; return true;
    case SDLK_RIGHT: *key = IMEEditKey::RIGHT; return true;
    case SDLK_HOME: *key = IMEEditKey::HOME; return true;
    case SDLK_END: *key = IMEEditKey::END; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: *key = IMEEditKey::RETURN; return true;
    case SDLK_INSERT:
        // Ctrl takes precedence when both Ctrl and Shift are held; Insert with neither has no
        // editing meaning.
        if (ctrl) *key = IMEEditKey::COPY;
        else if (shift) *key = IMEEditKey::PASTE;
        else return false;
        return true;
    // The key is written even when false is returned; the caller reads it only on true.
    case SDLK_a: *key = IMEEditKey::SELECT_ALL; return ctrl;
    case SDLK_c: *key = IMEEditKey::COPY; return ctrl;
    case SDLK_x: *key = IMEEditKey::CUT; return ctrl;
    case SDLK_v: *key = IMEEditKey::PASTE; return ctrl;
    default: return false;
    }
}

} // namespace

GLViewSDL::GLViewSDL()
: _display(nullptr), _screenshotWritten(false), _captureNext(false), _capturedWidth(0), _capturedHeight(0)
{
}

namespace {
// One display per process: GL objects (programs, textures) belong to its context, so a later view
// of the same mode reuses it, resized, instead of making a context those objects do not live in.
SDLDisplay* s_keptDisplay = nullptr;
} // namespace

GLViewSDL::~GLViewSDL()
{
    if (_display) {
        // A view destroyed with a display hands it to the kept slot; a different display already
        // kept there is deleted first.
        if (s_keptDisplay && s_keptDisplay != _display) delete s_keptDisplay;
        s_keptDisplay = _display;
    }
}

GLViewSDL* GLViewSDL::create(DisplayMode mode, const std::string& viewName, const Rect& rect, float zoom)
{
    // A zoom that is not positive is treated as 1.
    if (zoom <= 0) zoom = 1.0f;
    // The window size in pixels is the frame in points times the zoom, e.g. 960 x 640 at zoom 1.5
    // gives 1440 x 960.
    const int w = held_from_double<int>(double(rect.size.width) * zoom),
              h = held_from_double<int>(double(rect.size.height) * zoom);
    SDLDisplay* display = nullptr;
    // The kept display is reused only if it has this mode and accepts the new size; otherwise it
    // is deleted and a new one is opened.
    if (s_keptDisplay && s_keptDisplay->getMode() == mode && s_keptDisplay->resize(w, h)) {
        display = s_keptDisplay;
        // Taking it out of the slot leaves this view as its only holder.
        s_keptDisplay = nullptr;
        display->setTitle(viewName);
    } else {
        if (s_keptDisplay) {
            delete s_keptDisplay;
            s_keptDisplay = nullptr;
            // The old context's programs are gone; they compile again in the new one.
            GLProgramCache::getInstance()->reloadDefaultGLPrograms();
        }
        // This may return null, and create then returns null so the factory can fall back.
        display = SDLDisplay::open(mode, viewName, w, h);
    }
    if (!display) return nullptr;
    auto* view = new GLViewSDL();
    view->_display = display;
    // The frame is the window in points of the zoom factor.
    view->initNull(viewName, Rect(0, 0, display->getWidth() / zoom, display->getHeight() / zoom), zoom);
    // Programs made before the context existed compile on first use; nothing else is bound yet.
    GL::invalidateStateCache();
    view->autorelease();
    return view;
}

void GLViewSDL::installFactory(DisplayMode mode)
{
    // NONE installs an empty factory, so create* builds the null display.
    if (mode == DisplayMode::NONE) {
        GLView::setFactory(nullptr);
        return;
    }
    GLView::setFactory([mode](const std::string& name, const Rect& rect, float zoom) -> GLView* {
        // A local copy, because the captured mode is const inside the lambda and the loop may
        // change it.
        DisplayMode m = mode;
        for (;;) {
            if (GLViewSDL* v = GLViewSDL::create(m, name, rect, zoom)) return v;
            // Window falls back to offscreen once; a failing offscreen display falls back to the
            // null display, so the factory always returns a view.
            if (m == DisplayMode::WINDOW) {
                log("display: no window; drawing offscreen instead");
                m = DisplayMode::OFFSCREEN;
                continue;
            }
            log("display: no GL context; running without display");
            // The null display is built at zoom 1, whatever zoom was asked for.
            return GLView::createNull(name, rect.size);
        }
    });
}

void GLViewSDL::setViewName(const std::string& viewname)
{
    GLView::setViewName(viewname);
    if (_display) _display->setTitle(viewname);
}

void GLViewSDL::setIMEKeyboardState(bool open)
{
    // Only a real change toggles SDL text input; the base then stores the state and notifies
    // delegates.
    if (_display && open != isIMEKeyboardOpen()) _display->setTextInput(open);
    GLView::setIMEKeyboardState(open);
}

void GLViewSDL::setIMEInputRect(const Rect& r)
{
    GLView::setIMEInputRect(r);
    if (!_display) return;
    // Scene points to window pixels (y down), the reverse of what touches go through.
    const double zoom = _frameZoomFactor;
    // Example: origin x 100, scale 2, viewport x 0 and zoom 1.5 give (200 + 0) * 1.5 = 300 window
    // pixels.
    const double x = (double(r.origin.x) * _scaleX + _viewPortRect.origin.x) * zoom;
    // GL's y runs upward and the window's downward, so the rect's top is measured from the
    // viewport's top edge. Example: viewport 0 to 1080, rect y 100 and height 50, scale 2 and zoom
    // 1 give 1080 - 150 * 2 = 780.
    const double top =
        (_viewPortRect.origin.y + _viewPortRect.size.height - (double(r.origin.y) + r.size.height) * _scaleY) * zoom;
    _display->setTextInputRect(held_from_double<int>(x), held_from_double<int>(top),
                               held_from_double<int>(double(r.size.width) * _scaleX * zoom + 0.5),
                               held_from_double<int>(double(r.size.height) * _scaleY * zoom + 0.5));
}

namespace {
// Whether a frame of width x height points at `zoom` makes a surface the engine can hold as an
// image (8192 x 8192 pixels at most, 16384 on a side: the limit of every picture it reads or
// writes, screenshots included); a refusal is logged with what stays.
bool surfaceAllowed(float width, float height, float zoom, const Size& kept, float keptZoom)
{
    // Computed in doubles from the float inputs, and the negated test below also rejects NaN.
    const double w = double(width) * zoom, h = double(height) * zoom;
    const char* reason = nullptr;
    if (!(w >= 1 && h >= 1))
        reason = "a side is less than a pixel";
    else if (!imagecodec::sizeAllowed(held_from_double<int64_t>(w), held_from_double<int64_t>(h)))
        reason = "larger than an image may be (8192 x 8192 pixels, 16384 on a side)";
    if (!reason) return true;
    log("display: a frame of %gx%g at zoom %g is refused: %s; it stays %gx%g at zoom %g", double(width), double(height),
        double(zoom), reason, double(kept.width), double(kept.height), double(keptZoom));
    return false;
}
} // namespace

void GLViewSDL::setFrameSize(float width, float height)
{
    // Checked before anything changes; on refusal the frame, the design size and the display stay
    // as they were.
    if (!surfaceAllowed(width, height, _frameZoomFactor, _screenSize, _frameZoomFactor)) return;
    // Saved because GLView::setFrameSize overwrites both the frame and the design size.
    const Size keptFrame = _screenSize, keptDesign = _designResolutionSize;
    GLView::setFrameSize(width, height);
    // A surface the display cannot make (it logs why) leaves the frame as it was.
    if (!resizeDisplayToFrame()) {
        _screenSize = keptFrame;
        _designResolutionSize = keptDesign;
    }
}

void GLViewSDL::setFrameZoomFactor(float zoomFactor)
{
    // Rejects zero, negatives and NaN before any check or log.
    if (!(zoomFactor > 0)) return;
    // The current frame must still make an allowed surface at the new zoom.
    if (!surfaceAllowed(_screenSize.width, _screenSize.height, zoomFactor, _screenSize, _frameZoomFactor)) return;
    const float keptZoom = _frameZoomFactor;
    GLView::setFrameZoomFactor(zoomFactor);
    // A refused resize restores the old zoom; either way the director's viewport is reapplied when
    // this is its view.
    if (!resizeDisplayToFrame()) _frameZoomFactor = keptZoom;
    // The scene fills the surface at the new zoom.
    if (Director::getInstance()->getOpenGLView() == this) Director::getInstance()->setViewport();
}

GLViewSDL::PixelBox GLViewSDL::pixelBoxInPoints(float x, float y, float w, float h) const
{
    const double zoom = _frameZoomFactor;
    // Converts points to window pixels: scale, add the viewport origin, then multiply by the zoom.
    // Example: x 10, scaleX 2, viewport x 150 and zoom 1.5 give (20 + 150) * 1.5 = 255.
    return {held_from_double<GLint>((double(x) * _scaleX + _viewPortRect.origin.x) * zoom),
            held_from_double<GLint>((double(y) * _scaleY + _viewPortRect.origin.y) * zoom),
            held_from_double<GLsizei>(double(w) * _scaleX * zoom),
            held_from_double<GLsizei>(double(h) * _scaleY * zoom)};
}

void GLViewSDL::setViewPortInPoints(float x, float y, float w, float h)
{
    if (!isOpenGLReady()) return;
    const PixelBox box = pixelBoxInPoints(x, y, w, h);
    glViewport(box.x, box.y, box.width, box.height);
}

void GLViewSDL::setScissorInPoints(float x, float y, float w, float h)
{
    if (!isOpenGLReady()) return;
    const PixelBox box = pixelBoxInPoints(x, y, w, h);
    glScissor(box.x, box.y, box.width, box.height);
}

Rect GLViewSDL::getScissorRect() const
{
    // Without a display the zero rect is returned.
    if (!_display) return Rect::ZERO;
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    const float zoom = _frameZoomFactor;
    // The inverse of pixelBoxInPoints: divide by the zoom, subtract the viewport origin, then
    // divide by the scale.
    return Rect((box[0] / zoom - _viewPortRect.origin.x) / _scaleX, (box[1] / zoom - _viewPortRect.origin.y) / _scaleY,
                box[2] / zoom / _scaleX, box[3] / zoom / _scaleY);
}

bool GLViewSDL::resizeDisplayToFrame()
{
    // Without a display there is no surface to size, so any frame counts as a success.
    if (!_display) return true;
    return _display->resize(held_from_double<int>(double(_screenSize.width) * _frameZoomFactor),
                            held_from_double<int>(double(_screenSize.height) * _frameZoomFactor));
}

void GLViewSDL::end()
{
    GLView::end();
}

bool GLViewSDL::readPixels(std::vector<unsigned char>* rgba, int* width, int* height) const
{
    if (!_display) return false;
    // _readBacks counts every read-back, captures and screenshots included.
    ++_readBacks;
    return _display->readPixels(rgba, width, height);
}

void GLViewSDL::swapBuffers()
{
    if (!_display) return;
    // A requested capture is read before the swap and the request cleared; a failed read leaves
    // _captured empty.
    if (_captureNext) {
        _captureNext = false;
        if (!readPixels(&_captured, &_capturedWidth, &_capturedHeight)) _captured.clear();
    }
    // A pending screenshot is attempted once and the request is cleared whether or not it
    // succeeded; _screenshotWritten records the outcome.
    if (!_pendingScreenshot.empty()) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        _screenshotWritten = readPixels(&rgba, &w, &h) && savePixelsAsPNG(rgba, w, h, _pendingScreenshot);
        if (!_screenshotWritten) log("screenshot: cannot write \"%s\"", _pendingScreenshot.c_str());
        _pendingScreenshot.clear();
    }
    // Presenting comes after both reads.
    _display->swapBuffers();
}

namespace {
std::function<void(AppLifeCycleEvent)>& lifeCycleHandler()
{
    // A function-local static; while the handler is empty, the default handling below is used.
    static std::function<void(AppLifeCycleEvent)> handler;
    return handler;
}
} // namespace

void GLViewSDL::setLifeCycleHandler(std::function<void(AppLifeCycleEvent)> handler)
{
    lifeCycleHandler() = std::move(handler);
}

void GLViewSDL::dispatchLifeCycleEvent(AppLifeCycleEvent event)
{
    // An installed handler replaces the default handling entirely.
    if (lifeCycleHandler()) {
        lifeCycleHandler()(event);
        return;
    }
    Application* app = Application::getInstance();
    switch (event) {
    // Focus changes pause and resume the director; minimising and restoring go to the application,
    // if there is one.
    case AppLifeCycleEvent::WillResignActive: Director::getInstance()->pause(); break;
    case AppLifeCycleEvent::DidBecomeActive: Director::getInstance()->resume(); break;
    case AppLifeCycleEvent::DidEnterBackground:
        if (app) app->applicationDidEnterBackground();
        break;
    case AppLifeCycleEvent::WillEnterForeground:
        if (app) app->applicationWillEnterForeground();
        break;
    }
}

void GLViewSDL::pollEvents()
{
    if (!_display) return;
    SDLDisplayEvents ev;
    // The window's pixels are the frame's points times the zoom factor.
    const float zoom = _frameZoomFactor;
    ev.touchBegan = [this, zoom](int id, float x, float y) {
        // Window pixels become frame points, e.g. 300 at zoom 1.5 becomes 200.
        x /= zoom;
        y /= zoom;
        // A press starts a touch only inside the viewport (any press while there is none yet), as
        // on the engine's desktop builds; the point is tested as the window gives it, y downwards.
        if (!_viewPortRect.equals(Rect::ZERO) && !_viewPortRect.containsPoint(Vec2(x, y))) return;
        intptr_t ids[1] = {id};
        float xs[1] = {x}, ys[1] = {y};
        handleTouchesBegin(1, ids, xs, ys);
    };
    // Moves and ends are not tested against the viewport, so a touch that began inside keeps being
    // followed outside it.
    ev.touchMoved = [this, zoom](int id, float x, float y) {
        intptr_t ids[1] = {id};
        float xs[1] = {x / zoom}, ys[1] = {y / zoom};
        handleTouchesMove(1, ids, xs, ys);
    };
    ev.touchEnded = [this, zoom](int id, float x, float y) {
        intptr_t ids[1] = {id};
        float xs[1] = {x / zoom}, ys[1] = {y / zoom};
        handleTouchesEnd(1, ids, xs, ys);
    };
    ev.mouse = [this, zoom](int action, float x, float y, int button, float wheelX, float wheelY) {
        // The display's action number indexes this table (0 down, 1 up, 2 move, 3 scroll); any
        // other number is dropped.
        static const WindowMouseAction actions[] = {WindowMouseAction::DOWN, WindowMouseAction::UP,
                                                    WindowMouseAction::MOVE, WindowMouseAction::SCROLL};
        if (action >= 0 && action < 4)
            dispatchWindowMouse(this, actions[action], x / zoom, y / zoom, button, wheelX, wheelY);
    };
    ev.key = [](int sym, bool pressed) {
        KC code = mapKey(sym);
        // Keys with no engine code send no keyboard event.
        if (code == KC::KEY_NONE) return;
        EventKeyboard event(code, pressed);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    };
    ev.keyDown = [](int sym, int mod) {
        IMEEditKey key;
        // Shift+Delete and Shift+Insert are the old cut and paste; shift does not extend them.
        if (editKeyOf(sym, mod, &key))
            IMEDispatcher::sharedDispatcher()->dispatchEditKey(key, (mod & KMOD_SHIFT) != 0 && key != IMEEditKey::CUT &&
                                                                        key != IMEEditKey::PASTE);
    };
    ev.textInput = [](const char* text) {
        // A null text becomes an empty insertion; its length is counted in bytes.
        std::string t = text ? text : "";
        IMEDispatcher::sharedDispatcher()->dispatchInsertText(t.c_str(), t.size());
    };
    ev.textEditing = [](const char* text, int cursor) {
        IMEDispatcher::sharedDispatcher()->dispatchCompositionText(text ? text : "", cursor);
    };
    ev.focusLost = [] { dispatchLifeCycleEvent(AppLifeCycleEvent::WillResignActive); };
    ev.focusGained = [] { dispatchLifeCycleEvent(AppLifeCycleEvent::DidBecomeActive); };
    ev.minimized = [] { dispatchLifeCycleEvent(AppLifeCycleEvent::DidEnterBackground); };
    ev.restored = [] { dispatchLifeCycleEvent(AppLifeCycleEvent::WillEnterForeground); };
    // A quit request only sets the flag that windowShouldClose reports.
    ev.quit = [this] { _shouldClose = true; };
    _display->pollEvents(ev);
}

bool savePixelsAsPNG(const std::vector<unsigned char>& rgba, int width, int height, const std::string& path)
{
    // Rejects non-positive sizes and buffers shorter than 4 bytes per pixel, e.g. 2 x 3 needs at
    // least 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) return false;
    auto* image = new Image();
    // The raw data is 8 bits per component; the Image is released on every path, whether the save
    // succeeded or not.
    bool ok = image->initWithRawData(rgba.data(), ssize_t(rgba.size()), width, height, 8, false) &&
              image->saveToFile(path, true);
    image->release();
    return ok;
}

bool saveScreenshot(const std::string& path)
{
    // Only an SDL view can read pixels; with any other view nothing is saved.
    auto* view = dynamic_cast<GLViewSDL*>(Director::getInstance()->getOpenGLView());
    if (!view) return false;
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    // Reads at once, unlike the pending screenshot in swapBuffers, which waits for the next swap.
    return view->readPixels(&rgba, &w, &h) && savePixelsAsPNG(rgba, w, h, path);
}

} // namespace cocos2d
