#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/CCGLView.h"
#include "platform/CCSDLDisplay.h"

namespace cocos2d {

// What the window's focus and minimise mean to the application, in the device's terms.
enum class AppLifeCycleEvent {
    WillResignActive,    // focus lost
    DidBecomeActive,     // focus gained
    DidEnterBackground,  // minimised
    WillEnterForeground, // restored
};

// A GL view on SDL: a desktop window (mouse as a single touch, keyboard as key events, focus and
// minimise forwarded to the application) or SDL's offscreen driver (a real GL context, no display).
class GLViewSDL : public GLView {
public:
    // Null when the display or its GL context cannot be opened.
    static GLViewSDL* create(DisplayMode mode, const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);
    // Makes GLView::createWithRect build views of this mode (NONE: the null view), falling back
    // from window to offscreen to none when a display cannot be opened.
    static void installFactory(DisplayMode mode);
    // The application shell's forwards of the window's life-cycle events. Without one, focus
    // pauses and resumes the director and minimise and restore reach the application's
    // applicationDidEnterBackground and applicationWillEnterForeground. An empty one restores that.
    static void setLifeCycleHandler(std::function<void(AppLifeCycleEvent)> handler);
    // Hands one event to the handler (or the default); what pollEvents does for window events.
    static void dispatchLifeCycleEvent(AppLifeCycleEvent event);

    virtual bool isOpenGLReady() override { return _display != nullptr; }
    virtual void end() override;
    virtual void swapBuffers() override;
    virtual void pollEvents() override;
    virtual void setViewName(const std::string& viewname) override;
    virtual void setIMEKeyboardState(bool open) override;
    virtual void setIMEInputRect(const Rect& rectInPoints) override;
    // The window (or offscreen surface) takes the frame's size times the zoom factor, as a desktop
    // window does: what is drawn, read back and saved is the frame. A frame or zoom whose surface
    // would be no image the engine can hold (8192 x 8192 pixels, 16384 on a side), less than a
    // pixel, or one the display cannot make is refused with a log line and the frame stays.
    virtual void setFrameSize(float width, float height) override;
    virtual void setFrameZoomFactor(float zoomFactor) override;
    // The viewport and scissor box in points of the frame, on a surface of zoom pixels a point.
    virtual void setViewPortInPoints(float x, float y, float w, float h) override;
    virtual void setScissorInPoints(float x, float y, float w, float h) override;
    virtual Rect getScissorRect() const override;

    DisplayMode getDisplayMode() const { return _display ? _display->getMode() : DisplayMode::NONE; }
    // The back buffer as drawn so far this frame (rows from the top, RGBA).
    bool readPixels(std::vector<unsigned char>* rgba, int* width, int* height) const;
    // How many times the back buffer was read back so far (screenshots, captures, readPixels).
    int getReadBackCount() const { return _readBacks; }
    // Writes the next frame, just before it is shown, to a PNG file.
    void requestScreenshot(const std::string& path) { _pendingScreenshot = path; }
    // Whether a requested screenshot still waits for a drawn frame.
    bool isScreenshotPending() const { return !_pendingScreenshot.empty(); }
    // Keeps the next frame's pixels, read just before it is shown (rows from the top, RGBA).
    void captureNextFrame() { _captureNext = true; }
    const std::vector<unsigned char>& getCapturedPixels() const { return _captured; }
    int getCapturedWidth() const { return _capturedWidth; }
    int getCapturedHeight() const { return _capturedHeight; }
    // Whether the last requested screenshot was written.
    bool lastScreenshotWritten() const { return _screenshotWritten; }

    GLViewSDL();
    virtual ~GLViewSDL();

protected:
    // False when the display refused the frame's surface (it keeps its size).
    bool resizeDisplayToFrame();

    // A box in design points as the surface's pixels: the policy's scale and offset, then the
    // frame zoom; held at GL's integer ends.
    struct PixelBox {
        int x, y;
        int width, height;
    };
    PixelBox pixelBoxInPoints(float x, float y, float w, float h) const;

    SDLDisplay* _display;
    std::string _pendingScreenshot;
    bool _screenshotWritten;
    bool _captureNext;
    std::vector<unsigned char> _captured;
    int _capturedWidth;
    int _capturedHeight;
    mutable int _readBacks = 0;
};

// Writes RGBA pixels (rows from the top) as a PNG file; false on failure.
bool savePixelsAsPNG(const std::vector<unsigned char>& rgba, int width, int height, const std::string& path);
// Saves what the current GL view shows now (offscreen or window) to a PNG file.
bool saveScreenshot(const std::string& path);

} // namespace cocos2d
