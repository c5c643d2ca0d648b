/*
 * Implements the null display and the switch to other displays. A function-local static holds the
 * installed factory. createWithRect calls that factory when it is set, and otherwise builds a
 * plain GLView itself; the null path only records the view name, zoom and frame size. Closing is a
 * flag that windowShouldClose reports, and the keyboard state dispatches show or hide
 * notifications only when it changes.
 */
#include "platform/CCGLView.h"

#include "base/CCIMEDispatcher.h"

namespace cocos2d {

namespace {
// A function-local static exists before the first create call, whatever the order in which statics
// of other files are initialised.
GLView::Factory& factory()
{
    static GLView::Factory f;
    return f;
}
} // namespace

GLView::GLView() : _shouldClose(false), _imeOpen(false), _frameZoomFactor(1.0f) {}

GLView::~GLView() {}

void GLView::setFactory(const Factory& f) { factory() = f; }

void GLView::setFrameZoomFactor(float zoomFactor)
{
    if (zoomFactor > 0) {
        _frameZoomFactor = zoomFactor;
    }
}

bool GLView::initNull(const std::string& viewName, const Rect& rect, float frameZoomFactor)
{
    setViewName(viewName);
    _frameZoomFactor = frameZoomFactor;
    // This also sets the design resolution to the frame size (see GLViewProtocol::setFrameSize).
    setFrameSize(rect.size.width, rect.size.height);
    return true;
}

GLView* GLView::createNull(const std::string& viewName, const Size& frameSize)
{
    auto* ret = new GLView();
    ret->initNull(viewName, Rect(0, 0, frameSize.width, frameSize.height), 1.0f);
    ret->autorelease();
    return ret;
}

GLView* GLView::createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor)
{
    // An empty std::function tests false, so after setFactory(nullptr) creation falls through to
    // the null display below.
    if (factory()) {
        return factory()(viewName, rect, frameZoomFactor);
    }
    auto* ret = new GLView();
    ret->initNull(viewName, rect, frameZoomFactor);
    ret->autorelease();
    return ret;
}

// The default frame is 960 x 640 points at zoom 1.
GLView* GLView::create(const std::string& viewName) { return createWithRect(viewName, Rect(0, 0, 960, 640)); }

GLView* GLView::createWithFullScreen(const std::string& viewName) { return create(viewName); }

void GLView::end()
{
    _shouldClose = true;
}

void GLView::setIMEKeyboardState(bool open)
{
    // Repeating the same state dispatches nothing, so delegates see each show and each hide once.
    if (open == _imeOpen) return;
    _imeOpen = open;
    IMEKeyboardNotificationInfo info;
    auto* ime = IMEDispatcher::sharedDispatcher();
    if (open) {
        ime->dispatchKeyboardWillShow(info);
        ime->dispatchKeyboardDidShow(info);
    } else {
        ime->dispatchKeyboardWillHide(info);
        ime->dispatchKeyboardDidHide(info);
    }
}

void GLView::setFrameSize(float width, float height) { GLViewProtocol::setFrameSize(width, height); }

} // namespace cocos2d
