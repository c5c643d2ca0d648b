#include "platform/CCGLViewSDL.h"
#include "platform/CCWindowMouse.h"

#include <SDL2/SDL.h>

#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCIMEDispatcher.h"
#include "base/ccMacros.h"
#include "platform/CCApplication.h"
#include "platform/CCGLContext.h"
#include "platform/CCImage.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {

using KC = EventKeyboard::KeyCode;

KC mapKey(int sym)
{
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
        if (ctrl) *key = IMEEditKey::COPY;
        else if (shift) *key = IMEEditKey::PASTE;
        else return false;
        return true;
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
        if (s_keptDisplay && s_keptDisplay != _display) delete s_keptDisplay;
        s_keptDisplay = _display;
    }
}

GLViewSDL* GLViewSDL::create(DisplayMode mode, const std::string& viewName, const Rect& rect, float zoom)
{
    if (zoom <= 0) zoom = 1.0f;
    const int w = int(rect.size.width * zoom), h = int(rect.size.height * zoom);
    SDLDisplay* display = nullptr;
    if (s_keptDisplay && s_keptDisplay->getMode() == mode && s_keptDisplay->resize(w, h)) {
        display = s_keptDisplay;
        s_keptDisplay = nullptr;
        display->setTitle(viewName);
    } else {
        if (s_keptDisplay) {
            delete s_keptDisplay;
            s_keptDisplay = nullptr;
            // The old context's programs are gone; they compile again in the new one.
            GLProgramCache::getInstance()->reloadDefaultGLPrograms();
        }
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
    if (mode == DisplayMode::NONE) {
        GLView::setFactory(nullptr);
        return;
    }
    GLView::setFactory([mode](const std::string& name, const Rect& rect, float zoom) -> GLView* {
        DisplayMode m = mode;
        for (;;) {
            if (GLViewSDL* v = GLViewSDL::create(m, name, rect, zoom)) return v;
            if (m == DisplayMode::WINDOW) {
                log("display: no window; drawing offscreen instead");
                m = DisplayMode::OFFSCREEN;
                continue;
            }
            log("display: no GL context; running without display");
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
    if (_display && open != isIMEKeyboardOpen()) _display->setTextInput(open);
    GLView::setIMEKeyboardState(open);
}

void GLViewSDL::setIMEInputRect(const Rect& r)
{
    GLView::setIMEInputRect(r);
    if (!_display) return;
    // Scene points to window pixels (y down), the reverse of what touches go through.
    const float x = r.origin.x * _scaleX + _viewPortRect.origin.x;
    const float top = _viewPortRect.origin.y + _viewPortRect.size.height - (r.origin.y + r.size.height) * _scaleY;
    _display->setTextInputRect(int(x), int(top), int(r.size.width * _scaleX + 0.5f), int(r.size.height * _scaleY + 0.5f));
}

void GLViewSDL::setFrameSize(float width, float height)
{
    GLView::setFrameSize(width, height);
    resizeDisplayToFrame();
}

void GLViewSDL::setFrameZoomFactor(float zoomFactor)
{
    GLView::setFrameZoomFactor(zoomFactor);
    resizeDisplayToFrame();
}

void GLViewSDL::resizeDisplayToFrame()
{
    if (_display) _display->resize(int(_screenSize.width * _frameZoomFactor), int(_screenSize.height * _frameZoomFactor));
}

void GLViewSDL::end()
{
    GLView::end();
}

bool GLViewSDL::readPixels(std::vector<unsigned char>* rgba, int* width, int* height) const
{
    return _display && _display->readPixels(rgba, width, height);
}

void GLViewSDL::swapBuffers()
{
    if (!_display) return;
    if (_captureNext) {
        _captureNext = false;
        if (!readPixels(&_captured, &_capturedWidth, &_capturedHeight)) _captured.clear();
    }
    if (!_pendingScreenshot.empty()) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        _screenshotWritten = readPixels(&rgba, &w, &h) && savePixelsAsPNG(rgba, w, h, _pendingScreenshot);
        if (!_screenshotWritten) log("screenshot: cannot write \"%s\"", _pendingScreenshot.c_str());
        _pendingScreenshot.clear();
    }
    _display->swapBuffers();
}

namespace {
std::function<void(AppLifeCycleEvent)>& lifeCycleHandler()
{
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
    if (lifeCycleHandler()) {
        lifeCycleHandler()(event);
        return;
    }
    Application* app = Application::getInstance();
    switch (event) {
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
    ev.touchBegan = [this](int id, float x, float y) {
        // A press starts a touch only inside the viewport (any press while there is none yet), as
        // on the engine's desktop builds; the point is tested as the window gives it, y downwards.
        if (!_viewPortRect.equals(Rect::ZERO) && !_viewPortRect.containsPoint(Vec2(x, y))) return;
        intptr_t ids[1] = {id};
        float xs[1] = {x}, ys[1] = {y};
        handleTouchesBegin(1, ids, xs, ys);
    };
    ev.touchMoved = [this](int id, float x, float y) {
        intptr_t ids[1] = {id};
        float xs[1] = {x}, ys[1] = {y};
        handleTouchesMove(1, ids, xs, ys);
    };
    ev.touchEnded = [this](int id, float x, float y) {
        intptr_t ids[1] = {id};
        float xs[1] = {x}, ys[1] = {y};
        handleTouchesEnd(1, ids, xs, ys);
    };
    ev.mouse = [this](int action, float x, float y, int button, float wheelX, float wheelY) {
        static const WindowMouseAction actions[] = {WindowMouseAction::DOWN, WindowMouseAction::UP,
                                                    WindowMouseAction::MOVE, WindowMouseAction::SCROLL};
        if (action >= 0 && action < 4) dispatchWindowMouse(this, actions[action], x, y, button, wheelX, wheelY);
    };
    ev.key = [](int sym, bool pressed) {
        KC code = mapKey(sym);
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
    ev.quit = [this] { _shouldClose = true; };
    _display->pollEvents(ev);
}

bool savePixelsAsPNG(const std::vector<unsigned char>& rgba, int width, int height, const std::string& path)
{
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) return false;
    auto* image = new Image();
    bool ok = image->initWithRawData(rgba.data(), ssize_t(rgba.size()), width, height, 8, false) &&
              image->saveToFile(path, true);
    image->release();
    return ok;
}

bool saveScreenshot(const std::string& path)
{
    auto* view = dynamic_cast<GLViewSDL*>(Director::getInstance()->getOpenGLView());
    if (!view) return false;
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    return view->readPixels(&rgba, &w, &h) && savePixelsAsPNG(rgba, w, h, path);
}

} // namespace cocos2d
