#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "base/CCEventTouch.h"
#include "base/CCRef.h"
#include "math/CCGeometry.h"

namespace cocos2d {

enum class ResolutionPolicy {
    // The whole design area fills the screen; the two axes may scale differently.
    EXACT_FIT,
    // The screen is filled without distortion; parts of the design area may be cut off.
    NO_BORDER,
    // The whole design area is visible without distortion; borders may remain.
    SHOW_ALL,
    // The design height fills the screen; the design width follows the screen's shape.
    FIXED_HEIGHT,
    // The design width fills the screen; the design height follows the screen's shape.
    FIXED_WIDTH,
    UNKNOWN,
    // Scale and viewport stay as they are while the design size changes (the client's addition).
    FIXED_VIEWPORT,
};

// The touch-began debounce: a batch of touch-began reports arriving 300 ms or less after the last
// accepted batch is dropped whole. `touchBeganClock` gives the time in milliseconds (by default a
// monotonic clock, so a wall clock set back cannot lock touch input out); tests replace it.
// `lastTouchTime` is the time of the last accepted batch.
typedef double (*TouchBeganClock)();
extern TouchBeganClock touchBeganClock;
extern double lastTouchTime;
double monotonicMilliseconds();

// The screen as the engine sees it: the frame size in pixels, the design resolution in points,
// the scale and viewport between them, and the entry points of touch input.
class GLViewProtocol : public Ref {
public:
    GLViewProtocol();
    virtual ~GLViewProtocol();

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    virtual bool windowShouldClose() { return false; }
    // Reads pending window and input events and dispatches them.
    virtual void pollEvents() {}

    virtual const Size& getFrameSize() const { return _screenSize; }
    virtual void setFrameSize(float width, float height);
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    // The design size and the part of it that must always be on screen: one scale fits visibleRect
    // to the frame, centred; the rest of the design area may run past the frame's edges.
    virtual void setDesignResolutionSize(Size designSize, Rect visibleRect);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect() const;
    virtual void setViewName(const std::string& viewname) { _viewName = viewname; }
    const std::string& getViewName() const { return _viewName; }

    // Touches in frame pixels, origin top left; ids are the platform's pointer ids. Begins are
    // debounced (see touchBeganClock); moves and ends of dropped ids are ignored as unknown.
    virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);

    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

protected:
    void updateDesignResolutionSize();
    void handleTouchesOfEndOrCancel(EventTouch::EventCode eventCode, int num, intptr_t ids[], float xs[],
                                    float ys[]);
    int getUnusedTouchIndex();

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX;
    float _scaleY;
    ResolutionPolicy _resolutionPolicy;

    // Touches in progress, by slot; the slot is the touch id the engine reports.
    Touch* _touches[EventTouch::MAX_TOUCHES];
    unsigned int _indexBitsUsed;
    std::map<intptr_t, int> _touchIdReorderMap;
};

} // namespace cocos2d
