/*
 * Maps between the frame in pixels and the design resolution in points, and turns raw platform
 * touch reports into the engine's touch events. setFrameSize resets the design size to the frame.
 * setDesignResolutionSize then derives _scaleX, _scaleY and _viewPortRect from the policy and
 * writes the design size into the director as its window size. The viewport, scissor and touch
 * conversions all use that scale and viewport origin. Touches live in a fixed array of slots
 * tracked by a bit mask, and a map from platform id to slot is shared by the begin, move and end
 * handlers.
 */
#include "platform/CCGLViewProtocol.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/ccMacros.h"
#include "platform/CCGL.h"

namespace cocos2d {

GLViewProtocol::GLViewProtocol()
    : _scaleX(1.0f), _scaleY(1.0f), _resolutionPolicy(ResolutionPolicy::UNKNOWN), _indexBitsUsed(0)
{
    // Every slot starts empty; the destructor and the handlers test slots for null.
    for (auto& t : _touches) t = nullptr;
}

GLViewProtocol::~GLViewProtocol()
{
    for (auto& t : _touches) {
        // Releases touches still down when the view goes away; ended and cancelled ones were
        // already released and their slots nulled.
        CC_SAFE_RELEASE_NULL(t);
    }
}

void GLViewProtocol::updateDesignResolutionSize()
{
    // Keeps the scale and viewport in force; only the stored design size changes.
    if (_resolutionPolicy == ResolutionPolicy::FIXED_VIEWPORT) {
        return;
    }
    // Every side must be positive, since a zero side would divide by zero; otherwise the old scale
    // and viewport stay.
    if (_screenSize.width > 0 && _screenSize.height > 0 && _designResolutionSize.width > 0 &&
        _designResolutionSize.height > 0) {
        // EXACT_FIT and UNKNOWN keep these two independent ratios. Example: frame 1920x1080 and
        // design 960x640 give scaleX 2 and scaleY 1.6875.
        _scaleX = _screenSize.width / _designResolutionSize.width;
        _scaleY = _screenSize.height / _designResolutionSize.height;

        if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
            // NO_BORDER with that example makes both scales 2. The design area is then 1920x1280
            // pixels, and 100 pixels run off at the top and at the bottom.
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        } else if (_resolutionPolicy == ResolutionPolicy::SHOW_ALL) {
            // SHOW_ALL with that example makes both scales 1.6875, giving a 1620x1080 viewport
            // with 150-pixel bars on the left and right.
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        } else if (_resolutionPolicy == ResolutionPolicy::FIXED_HEIGHT) {
            _scaleX = _scaleY;
            // FIXED_HEIGHT with that example uses scale 1.6875, and the design width becomes
            // ceil(1920 / 1.6875) = ceil(1137.78) = 1138.
            _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
        } else if (_resolutionPolicy == ResolutionPolicy::FIXED_WIDTH) {
            _scaleY = _scaleX;
            // FIXED_WIDTH with that example uses scale 2, and the design height becomes ceil(1080
            // / 2) = 540.
            _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
        }

        float viewPortW = _designResolutionSize.width * _scaleX;
        float viewPortH = _designResolutionSize.height * _scaleY;
        // Centres the scaled design area; a negative origin means it runs past the frame, e.g. y =
        // -100 for NO_BORDER above.
        _viewPortRect.setRect((_screenSize.width - viewPortW) / 2, (_screenSize.height - viewPortH) / 2, viewPortW,
                              viewPortH);

        // The director's window size follows the design resolution.
        auto director = Director::getInstance();
        // The window size is assigned before setGLDefaultValues is called, so that call already
        // sees the new size.
        director->_winSizeInPoints = getDesignResolutionSize();
        director->setGLDefaultValues();
    }
}

void GLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    if (resolutionPolicy == ResolutionPolicy::UNKNOWN) {
        // This only logs: UNKNOWN is still stored, matches no branch in
        // updateDesignResolutionSize, and so keeps the independent per-axis scales.
        CCLOG("GLViewProtocol::setDesignResolutionSize: the policy should be set (UNKNOWN scales like EXACT_FIT)");
    }
    // A zero side is rejected before anything is stored, so the previous policy and design size
    // stay.
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    _designResolutionSize.setSize(width, height);
    _resolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

void GLViewProtocol::setDesignResolutionSize(Size designSize, Rect visibleRect)
{
    if (designSize.width == 0.0f || designSize.height == 0.0f) {
        return;
    }
    // An empty visible rectangle or frame has no scale; keep what is in force.
    if (!(visibleRect.size.width > 0 && visibleRect.size.height > 0 && _screenSize.width > 0 &&
          _screenSize.height > 0)) {
        CCLOG("GLViewProtocol::setDesignResolutionSize: empty visible rectangle or frame; ignored");
        return;
    }
    _designResolutionSize = designSize;
    // One scale serves both axes: the smaller ratio, so that visibleRect fits the frame. Example:
    // frame 1920x1080 and visible 800x600 at (80, 20) give min(2.4, 1.8) = 1.8.
    float scale = std::min(_screenSize.width / visibleRect.size.width, _screenSize.height / visibleRect.size.height);
    _scaleX = _scaleY = scale;
    // Centres visibleRect, then shifts by its scaled origin. With the example: x = (1920 - 1440) /
    // 2 - 144 = 96 and y = 0 - 36 = -36; the size is the whole design size times 1.8.
    _viewPortRect.setRect((_screenSize.width - visibleRect.size.width * scale) * 0.5f - scale * visibleRect.origin.x,
                          (_screenSize.height - visibleRect.size.height * scale) * 0.5f - scale * visibleRect.origin.y,
                          designSize.width * scale, designSize.height * scale);
    // Visible size and origin then follow the no-border formulas.
    _resolutionPolicy = ResolutionPolicy::NO_BORDER;

    auto director = Director::getInstance();
    director->_winSizeInPoints = getDesignResolutionSize();
    director->setGLDefaultValues();
}

void GLViewProtocol::setFrameSize(float width, float height)
{
    // Only the two sizes change; scale, viewport and policy keep the values they had.
    _designResolutionSize = _screenSize = Size(width, height);
}

Size GLViewProtocol::getVisibleSize() const
{
    if (_resolutionPolicy == ResolutionPolicy::FIXED_VIEWPORT) {
        // The viewport measured in points at the scale that stays in force.
        return Size(_viewPortRect.size.width / _scaleX, _viewPortRect.size.height / _scaleY);
    }
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        // With NO_BORDER this is the part of the design area on screen. Example: 1920x1080 at
        // scale 2 gives 960x540.
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    }
    return _designResolutionSize;
}

Vec2 GLViewProtocol::getVisibleOrigin() const
{
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        // The visible part is centred, so its origin is half of what is cut off: with the example,
        // ((960 - 960) / 2, (640 - 540) / 2) = (0, 50).
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
    }
    return Vec2::ZERO;
}

void GLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // The null GLView reports false here, so it never reaches GL.
    if (!isOpenGLReady()) return;
    // Converts points to pixels by scaling, then adding the viewport origin; the casts truncate
    // toward zero.
    glViewport(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
               static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
               static_cast<GLsizei>(h * _scaleY));
}

void GLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    if (!isOpenGLReady()) return;
    glScissor(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
              static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
              static_cast<GLsizei>(h * _scaleY));
}

bool GLViewProtocol::isScissorEnabled()
{
    if (!isOpenGLReady()) return false;
    return GL_FALSE != glIsEnabled(GL_SCISSOR_TEST);
}

Rect GLViewProtocol::getScissorRect() const
{
    // isOpenGLReady is not const, hence the cast in this const method.
    if (!const_cast<GLViewProtocol*>(this)->isOpenGLReady()) return Rect::ZERO;
    GLfloat params[4];
    glGetFloatv(GL_SCISSOR_BOX, params);
    // The inverse of setScissorInPoints: subtract the viewport origin, then divide by the scale.
    float x = (params[0] - _viewPortRect.origin.x) / _scaleX;
    float y = (params[1] - _viewPortRect.origin.y) / _scaleY;
    float w = params[2] / _scaleX;
    float h = params[3] / _scaleY;
    return Rect(x, y, w, h);
}

int GLViewProtocol::getUnusedTouchIndex()
{
    // Scans a copy of the mask from bit 0 upward, claims the first clear bit in _indexBitsUsed and
    // returns its number. Example: mask 0b1011 gives slot 2 and leaves 0b1111.
    unsigned int temp = _indexBitsUsed;
    for (int i = 0; i < EventTouch::MAX_TOUCHES; i++) {
        if (!(temp & 0x00000001)) {
            _indexBitsUsed |= (1u << i);
            return i;
        }
        temp >>= 1;
    }
    // Returns -1 when all MAX_TOUCHES slots are taken.
    return -1;
}

double monotonicMilliseconds()
{
    using namespace std::chrono;
    // steady_clock never goes backwards, unlike a wall clock that can be set back.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Both are globals, so tests can swap the clock and reset lastTouchTime between cases.
TouchBeganClock touchBeganClock = monotonicMilliseconds;
double lastTouchTime = 0;

namespace {
const double kTouchBeganDebounceMs = 300.0;
} // namespace

void GLViewProtocol::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[])
{
    // Null arrays or a non-positive count do nothing, and lastTouchTime stays as it was.
    if (num <= 0 || !ids || !xs || !ys) return;
    // One tap often arrives as several begin reports (a second finger, a bouncing contact): only
    // the first batch within 300 ms counts. A clock that went backwards starts a new batch.
    const double now = touchBeganClock ? touchBeganClock() : monotonicMilliseconds();
    const double sinceLast = now - lastTouchTime;
    // Example: with the last batch at 1000 ms, a batch at 1300 ms is dropped and one at 1301 ms is
    // accepted.
    if (sinceLast >= 0.0 && sinceLast <= kTouchBeganDebounceMs) return;
    // This is updated before the loop, so a batch whose ids are all already down still counts as
    // the last accepted one.
    lastTouchTime = now;
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        intptr_t id = ids[i];
        auto iter = _touchIdReorderMap.find(id);
        if (iter != _touchIdReorderMap.end()) {
            continue;  // Already down: a repeated begin is ignored.
        }
        int unusedIndex = getUnusedTouchIndex();
        if (unusedIndex == -1) {
            CCLOG("GLViewProtocol: more than %d touches at once; this one is ignored", EventTouch::MAX_TOUCHES);
            continue;
        }
        // The view holds this new Touch until end or cancel releases it; the slot number becomes
        // the touch id the engine reports.
        Touch* touch = _touches[unusedIndex] = new Touch();
        // Frame pixels become design points: subtract the viewport origin, then divide by the
        // scale. With origin (150, 0) and scale 1.6875, pixel (960, 540) becomes (480, 320).
        touch->setTouchInfo(unusedIndex, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        _touchIdReorderMap.insert(std::make_pair(id, unusedIndex));
        touchEvent._touches.push_back(touch);
    }
    // No new touch went down, so no event is sent.
    if (touchEvent._touches.empty()) {
        return;
    }
    touchEvent._eventCode = EventTouch::EventCode::BEGAN;
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&touchEvent);
}

void GLViewProtocol::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[])
{
    if (num <= 0 || !ids || !xs || !ys) return;
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        auto iter = _touchIdReorderMap.find(ids[i]);
        if (iter == _touchIdReorderMap.end()) {
            continue;  // A move of a touch that never began.
        }
        // The Touch from began is updated in place, so the same object carries each new position.
        Touch* touch = _touches[iter->second];
        if (touch) {
            touch->setTouchInfo(iter->second, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                                (ys[i] - _viewPortRect.origin.y) / _scaleY);
            touchEvent._touches.push_back(touch);
        }
    }
    if (touchEvent._touches.empty()) {
        return;
    }
    touchEvent._eventCode = EventTouch::EventCode::MOVED;
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&touchEvent);
}

void GLViewProtocol::handleTouchesOfEndOrCancel(EventTouch::EventCode eventCode, int num, intptr_t ids[],
                                                float xs[], float ys[])
{
    if (num <= 0 || !ids || !xs || !ys) return;
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        auto iter = _touchIdReorderMap.find(ids[i]);
        if (iter == _touchIdReorderMap.end()) {
            continue;
        }
        int index = iter->second;
        Touch* touch = _touches[index];
        if (touch) {
            touch->setTouchInfo(index, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                                (ys[i] - _viewPortRect.origin.y) / _scaleY);
            touchEvent._touches.push_back(touch);
            // The slot and its bit are freed before dispatch; the event still holds the pointer.
            _touches[index] = nullptr;
            _indexBitsUsed &= ~(1u << index);
        }
        // The id is forgotten even when its slot is empty, so a later begin with it starts fresh.
        _touchIdReorderMap.erase(iter);
    }
    if (touchEvent._touches.empty()) {
        return;
    }
    touchEvent._eventCode = eventCode;
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&touchEvent);
    // Released only after dispatch, so listeners get live touches; this balances the new in
    // handleTouchesBegin.
    for (auto& touch : touchEvent._touches) {
        touch->release();
    }
}

void GLViewProtocol::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesOfEndOrCancel(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLViewProtocol::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesOfEndOrCancel(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

} // namespace cocos2d
