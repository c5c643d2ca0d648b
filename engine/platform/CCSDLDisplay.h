#pragma once
#include <functional>
#include <string>
#include <vector>

namespace cocos2d {

// How the engine shows its frames.
enum class DisplayMode {
    WINDOW,     // a desktop window (SDL's default video driver)
    OFFSCREEN,  // SDL's offscreen driver: a real GL context (EGL, Mesa), no display
    NONE,       // no GL at all: nothing is drawn, everything else works
};

// Parses "window", "offscreen" or "none"; false for anything else.
bool parseDisplayMode(const std::string& text, DisplayMode* out);
const char* displayModeName(DisplayMode mode);
// Whether a desktop display can be reached (DISPLAY or WAYLAND_DISPLAY set).
bool hasDesktopDisplay();

// What the SDL event loop reports, in frame (window pixel) coordinates with y downwards.
struct SDLDisplayEvents {
    std::function<void(int id, float x, float y)> touchBegan;
    std::function<void(int id, float x, float y)> touchMoved;
    std::function<void(int id, float x, float y)> touchEnded;
    // Every mouse button, move and wheel turn: action 0 down, 1 up, 2 move, 3 wheel; the button
    // counts from 0 (left, right, middle; for a move the one held, else 0); wheel steps in x and y.
    std::function<void(int action, float x, float y, int button, float wheelX, float wheelY)> mouse;
    std::function<void(int sdlKeycode, bool pressed)> key;
    // Every key press, repeats included, with SDL's modifier bits: for text editing.
    std::function<void(int sdlKeycode, int sdlMod)> keyDown;
    // Committed text, and the input method's composition (empty when it ends), in UTF-8.
    std::function<void(const char* text)> textInput;
    std::function<void(const char* text, int cursor)> textEditing;
    std::function<void()> focusLost;
    std::function<void()> focusGained;
    std::function<void()> minimized;
    std::function<void()> restored;
    std::function<void()> quit;
};

// An SDL window (or offscreen surface) with a GL 2.1 context: 8-bit RGBA, 24-bit depth, 8-bit stencil.
class SDLDisplay {
public:
    // Opens the display; null (with a log line) when the video driver or the GL context fails.
    static SDLDisplay* open(DisplayMode mode, const std::string& title, int width, int height);
    ~SDLDisplay();

    DisplayMode getMode() const { return _mode; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    void setTitle(const std::string& title);
    // Gives the window (or the offscreen surface) a new size in pixels, keeping the GL context and
    // everything in it; false (size unchanged) when SDL refuses.
    bool resize(int width, int height);
    // Starts or stops SDL's text input (and with it the desktop's input method).
    void setTextInput(bool on);
    // Where the typed text is, in window pixels, for the input method's candidate window.
    void setTextInputRect(int x, int y, int w, int h);
    void swapBuffers();
    // Handles every pending event.
    void pollEvents(const SDLDisplayEvents& events);
    // Reads the current back buffer, rows from the top, 8-bit RGBA.
    bool readPixels(std::vector<unsigned char>* rgba, int* width, int* height) const;

private:
    SDLDisplay() = default;
    DisplayMode _mode = DisplayMode::NONE;
    void* _window = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
    bool _mouseDown = false;
};

} // namespace cocos2d
