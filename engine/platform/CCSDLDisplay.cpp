/*
 * Wraps an SDL2 window and its OpenGL 2.1 context for the engine. `open` starts SDL video only if
 * it is not yet running, creates a shown or hidden window, makes the context current and marks GL
 * as available; the destructor clears that mark and then destroys the context and window.
 * `resize`, `swapBuffers` and `readPixels` all work on the window held in `_window` and the
 * drawable size held in `_width` and `_height`. `pollEvents` drains SDL's queue into whichever
 * `SDLDisplayEvents` callbacks are set, and turns the left mouse button into touch 0.
 */
#include "platform/CCSDLDisplay.h"

#include <cstdlib>
#include <cstring>

#include <SDL2/SDL.h>

#include "base/CCConsole.h"
#include "platform/CCGL.h"
#include "platform/CCGLContext.h"

namespace cocos2d {

bool parseDisplayMode(const std::string& text, DisplayMode* out)
{
    // Matching is exact and case-sensitive; on unknown text `*out` is left untouched and false is
    // returned.
    if (text == "window") *out = DisplayMode::WINDOW;
    else if (text == "offscreen") *out = DisplayMode::OFFSCREEN;
    else if (text == "none") *out = DisplayMode::NONE;
    else return false;
    return true;
}

const char* displayModeName(DisplayMode mode)
{
    switch (mode) {
    case DisplayMode::WINDOW: return "window";
    case DisplayMode::OFFSCREEN: return "offscreen";
    // The default case covers NONE and any other value.
    default: return "none";
    }
}

bool hasDesktopDisplay()
{
    const char* x = getenv("DISPLAY");
    const char* w = getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset: DISPLAY="" with no WAYLAND_DISPLAY gives false.
    return (x && *x) || (w && *w);
}

SDLDisplay* SDLDisplay::open(DisplayMode mode, const std::string& title, int width, int height)
{
    // NONE or a non-positive size returns null without logging anything.
    if (mode == DisplayMode::NONE || width <= 0 || height <= 0) return nullptr;
    // Video is started only by the first open, so the "offscreen" driver request takes effect only
    // then; later opens use whichever driver is already running, whatever `mode` is.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // The offscreen driver is chosen explicitly, whatever SDL_VIDEODRIVER says.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0 ||
            SDL_VideoInit(mode == DisplayMode::OFFSCREEN ? "offscreen" : nullptr) != 0) {
            log("display: cannot start the %s video driver: %s", displayModeName(mode), SDL_GetError());
            return nullptr;
        }
        // With no window system to reach, SDL falls back on its own to a driver whose windows
        // nobody sees: that is no window.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (mode == DisplayMode::WINDOW && driver &&
            (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            log("display: no window system reachable (SDL chose its %s video driver)", driver);
            // Shutdown runs in the reverse order of startup, so the next open finds video not
            // running and starts again.
            SDL_VideoQuit();
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
            return nullptr;
        }
    }
    // These attributes must be set before the window and context are created; they ask for GL 2.1
    // with 8-bit RGBA, 24-bit depth, 8-bit stencil and double buffering.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | (mode == DisplayMode::WINDOW ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    // SDL video stays running after this failure, so a later open skips startup.
    if (!window) {
        log("display: cannot create the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx) {
        log("display: cannot create a GL context: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, ctx);
    // Frames are paced by the application loop, not by the display's refresh.
    SDL_GL_SetSwapInterval(0);
    auto* d = new SDLDisplay();
    d->_mode = mode;
    d->_window = window;
    d->_context = ctx;
    // The drawable size in pixels can differ from the requested width and height on high-DPI
    // screens; `readPixels` uses these stored values.
    SDL_GL_GetDrawableSize(window, &d->_width, &d->_height);
    // Text input (and the desktop's input method) runs only while a text field has the keyboard.
    SDL_StopTextInput();
    setGLContextAvailable(true);
    log("display: %s %dx%d, GL %s (%s)", displayModeName(mode), d->_width, d->_height,
        reinterpret_cast<const char*>(glGetString(GL_VERSION)), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return d;
}

SDLDisplay::~SDLDisplay()
{
    // The availability flag is cleared before the context is deleted.
    setGLContextAvailable(false);
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
}

void SDLDisplay::setTitle(const std::string& title)
{
    SDL_SetWindowTitle(static_cast<SDL_Window*>(_window), title.c_str());
}

bool SDLDisplay::resize(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    // An unchanged size returns true without touching the window.
    if (width == _width && height == _height) return true;
    // A surface the GL cannot draw whole (and whose pixels a screenshot could not hold) is refused.
    GLint maxDims[2] = {0, 0};
    // This query needs the context to be current. For example, a limit of 16384x16384 refuses a
    // request of 20000x100.
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxDims);
    if (width > maxDims[0] || height > maxDims[1]) {
        log("display: a surface of %dx%d is larger than the GL draws (%dx%d); the size is kept", width, height,
            int(maxDims[0]), int(maxDims[1]));
        return false;
    }
    auto* window = static_cast<SDL_Window*>(_window);
    if (_mode == DisplayMode::OFFSCREEN) {
        // SDL's offscreen driver gives a window its GL surface once, at the size it was made with:
        // a new window of the new size takes over the same context (same GL configuration).
        SDL_Window* bigger = SDL_CreateWindow(SDL_GetWindowTitle(window), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, width, height, SDL_GetWindowFlags(window));
        // On failure the context is made current on the old window again, and the old size stays.
        if (!bigger || SDL_GL_MakeCurrent(bigger, static_cast<SDL_GLContext>(_context)) != 0) {
            log("display: cannot resize the offscreen surface to %dx%d: %s", width, height, SDL_GetError());
            if (bigger) SDL_DestroyWindow(bigger);
            SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(_context));
            return false;
        }
        // The old window is destroyed only after the context is current on its replacement.
        SDL_DestroyWindow(window);
        _window = window = bigger;
    } else {
        SDL_SetWindowSize(window, width, height);
    }
    SDL_GL_GetDrawableSize(window, &_width, &_height);
    return true;
}

void SDLDisplay::setTextInput(bool on)
{
    // Turning text input on starts SDL text and editing events, and the desktop input method.
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void SDLDisplay::setTextInputRect(int x, int y, int w, int h)
{
    SDL_Rect r{x, y, w, h};
    // The rectangle tells the input method where to place its candidate window.
    SDL_SetTextInputRect(&r);
}

void SDLDisplay::swapBuffers()
{
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
}

bool SDLDisplay::readPixels(std::vector<unsigned char>* rgba, int* width, int* height) const
{
    const int w = _width, h = _height;
    if (w <= 0 || h <= 0) return false;
    // GL returns rows bottom-up, so they are read into this buffer first and copied out in reverse
    // order.
    std::vector<unsigned char> flipped(size_t(w) * h * 4);
    // A pack alignment of 1 keeps rows of w*4 bytes unpadded, matching the buffer's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    rgba->resize(flipped.size());
    const size_t row = size_t(w) * 4;
    // Output row y comes from GL row h-1-y; for h=3, row 0 takes row 2 and row 2 takes row 0.
    for (int y = 0; y < h; ++y) memcpy(rgba->data() + size_t(y) * row, flipped.data() + size_t(h - 1 - y) * row, row);
    *width = w;
    *height = h;
    return true;
}

namespace {
// SDL counts buttons from 1 as left, middle, right; the engine's mouse events from 0 as left,
// right, middle.
int mouseButtonIndex(int sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // Other buttons shift down by one, so SDL's X1 (4) becomes 3 and X2 (5) becomes 4.
    default: return sdlButton - 1;
    }
}
} // namespace

// Each call handles every pending event. Every callback is optional. The first argument of `mouse`
// gives the kind: 0 press, 1 release, 2 move, 3 wheel.
void SDLDisplay::pollEvents(const SDLDisplayEvents& ev)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            if (ev.quit) ev.quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.mouse) ev.mouse(0, float(e.button.x), float(e.button.y), mouseButtonIndex(e.button.button), 0, 0);
            // Only the left button begins touch 0; `_mouseDown` stops a second press from
            // beginning it again.
            if (e.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
                _mouseDown = true;
                if (ev.touchBegan) ev.touchBegan(0, float(e.button.x), float(e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (_mouseDown && ev.touchMoved) ev.touchMoved(0, float(e.motion.x), float(e.motion.y));
            if (ev.mouse) {
                // Right takes precedence over middle; left alone or no button both give 0.
                const int held = (e.motion.state & SDL_BUTTON_RMASK) ? 1 : (e.motion.state & SDL_BUTTON_MMASK) ? 2 : 0;
                ev.mouse(2, float(e.motion.x), float(e.motion.y), held, 0, 0);
            }
            break;
        case SDL_MOUSEWHEEL:
            if (ev.mouse) {
                int x = 0, y = 0;
                // The pointer's current position from SDL_GetMouseState is used as the wheel
                // event's position.
                SDL_GetMouseState(&x, &y);
                float dx = float(e.wheel.x), dy = float(e.wheel.y);
                // With the flipped direction both deltas are negated, so callbacks always get the
                // unflipped sign.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    dx = -dx;
                    dy = -dy;
                }
                ev.mouse(3, float(x), float(y), 0, dx, dy);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // On release, touchEnded fires before the mouse callback; on press the order is
            // reversed.
            if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                _mouseDown = false;
                if (ev.touchEnded) ev.touchEnded(0, float(e.button.x), float(e.button.y));
            }
            if (ev.mouse) ev.mouse(1, float(e.button.x), float(e.button.y), mouseButtonIndex(e.button.button), 0, 0);
            break;
        case SDL_KEYDOWN:
            // `key` gets only the first press, not auto-repeats; `keyDown` gets every press,
            // repeats included, with the modifier mask.
            if (!e.key.repeat && ev.key) ev.key(int(e.key.keysym.sym), true);
            if (ev.keyDown) ev.keyDown(int(e.key.keysym.sym), int(e.key.keysym.mod));
            break;
        case SDL_TEXTINPUT:
            if (ev.textInput) ev.textInput(e.text.text);
            break;
        case SDL_TEXTEDITING:
            // `start` is the cursor position inside the text being composed.
            if (ev.textEditing) ev.textEditing(e.edit.text, e.edit.start);
            break;
        case SDL_KEYUP:
            if (ev.key) ev.key(int(e.key.keysym.sym), false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: if (ev.focusLost) ev.focusLost(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: if (ev.focusGained) ev.focusGained(); break;
            case SDL_WINDOWEVENT_MINIMIZED: if (ev.minimized) ev.minimized(); break;
            case SDL_WINDOWEVENT_RESTORED: if (ev.restored) ev.restored(); break;
            default: break;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace cocos2d
