#pragma once
#include <functional>
#include <string>

#include "platform/CCGLViewProtocol.h"

namespace cocos2d {

// The GL view. This base class is the null display: it has a frame size but no window and no GL
// context, so nothing is drawn while everything else (scenes, input injection, hit tests) works.
// Window and offscreen displays derive from it; GLView::create* builds whatever the installed
// factory makes (the null display when none is installed).
class GLView : public GLViewProtocol {
public:
    typedef std::function<GLView*(const std::string& viewName, const Rect& rect, float frameZoomFactor)> Factory;

    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor = 1.0f);
    static GLView* createWithFullScreen(const std::string& viewName);
    // Always the null display, whatever factory is installed.
    static GLView* createNull(const std::string& viewName, const Size& frameSize);
    // Installs the maker of displays for create*; an empty function restores the null display.
    static void setFactory(const Factory& factory);

    virtual bool isOpenGLReady() override { return false; }
    virtual void end() override;
    virtual void swapBuffers() override {}
    // Opens or closes the keyboard for text input. There is no on-screen keyboard here: opening and
    // closing tell the input method's delegates that a keyboard of no size showed or hid.
    virtual void setIMEKeyboardState(bool open) override;
    // Where the text being typed is, in scene points: the desktop's input method puts its
    // candidate window next to it.
    virtual void setIMEInputRect(const Rect& rectInPoints) { _imeInputRect = rectInPoints; }
    const Rect& getIMEInputRect() const { return _imeInputRect; }
    virtual bool windowShouldClose() override { return _shouldClose; }
    virtual void pollEvents() override {}
    virtual void setFrameSize(float width, float height) override;

    float getFrameZoomFactor() const { return _frameZoomFactor; }
    // The desktop magnification of the frame; kept for scripts that read it back. A factor that
    // is not positive is ignored.
    virtual void setFrameZoomFactor(float zoomFactor);
    bool isIMEKeyboardOpen() const { return _imeOpen; }

    GLView();
    virtual ~GLView();
    bool initNull(const std::string& viewName, const Rect& rect, float frameZoomFactor);

protected:
    bool _shouldClose;
    bool _imeOpen;
    Rect _imeInputRect;
    float _frameZoomFactor;
};

} // namespace cocos2d
