/*
 * Scrolls its children by moving an inner container layout, a protected child that receives every
 * child added, removed or looked up through the view. Drags move the container by each touch delta
 * through scrollChildren, which clamps it to the view's edges, or to edges inset by a third of the
 * view when bounce is enabled. On release, endRecordSlidAction either starts a bounce back to the
 * edges or an inertial auto-scroll whose speed comes from the drag distance over the press time.
 * update advances the auto-scroll, the bounce and the press timer each frame. Scroll events go to
 * _eventCallback, and a child's touch can be routed here through interceptTouchEvent so that
 * dragging a button still scrolls.
 */
#include "ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/CCTouch.h"

namespace cocos2d {
namespace ui {

namespace {
// Cap on the inertial speed after a flick, in points per second.
const float AUTO_SCROLL_MAX_SPEED = 1000.0f;
// Default deceleration of an inertial scroll: the speed drops by 1000 points per second, every
// second.
const float INERTIA_DECELERATION = -1000.0f;
// Seconds a bounce takes to bring an edge back, at a constant speed.
const float BOUNCE_TIME = 0.2f;
// Unit directions for the inertial scroll of a one-axis view.
const Vec2 SCROLLDIR_UP(0.0f, 1.0f);
const Vec2 SCROLLDIR_DOWN(0.0f, -1.0f);
const Vec2 SCROLLDIR_LEFT(-1.0f, 0.0f);
const Vec2 SCROLLDIR_RIGHT(1.0f, 0.0f);
} // namespace

// Left and bottom boundaries stay 0. Top and right, and the bounce boundaries, are set in
// onSizeChanged. _childFocusCancelOffset is the distance in points a child's touch must travel
// before it becomes a drag.
ScrollView::ScrollView()
    : _innerContainer(nullptr), _direction(Direction::VERTICAL), _topBoundary(0.0f), _bottomBoundary(0.0f),
      _leftBoundary(0.0f), _rightBoundary(0.0f), _bounceTopBoundary(0.0f), _bounceBottomBoundary(0.0f),
      _bounceLeftBoundary(0.0f), _bounceRightBoundary(0.0f), _autoScroll(false), _autoScrollAddUpTime(0.0f),
      _autoScrollOriginalSpeed(0.0f), _autoScrollAcceleration(INERTIA_DECELERATION),
      _isAutoScrollSpeedAttenuated(false), _needCheckAutoScrollDestination(false), _bePressed(false),
      _slidTime(0.0f), _childFocusCancelOffset(5.0f), _leftBounceNeeded(false), _topBounceNeeded(false),
      _rightBounceNeeded(false), _bottomBounceNeeded(false), _bounceEnabled(false), _bouncing(false),
      _bounceOriginalSpeed(0.0f), _inertiaScrollEnabled(true), _isInterceptTouch(false)
{
}

ScrollView::~ScrollView() {}

ScrollView* ScrollView::create()
{
    // The usual create pattern: the widget is autoreleased on success, or deleted with nullptr
    // returned when init fails.
    auto* widget = new ScrollView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool ScrollView::init()
{
    // Layout::init runs initRenderer, which creates _innerContainer, so the container exists from
    // the next line on.
    if (!Layout::init()) return false;
    // Clipping hides the parts of the container outside the view.
    setClippingEnabled(true);
    // The container does not take touches itself, so drags over empty content reach the scroll
    // view.
    _innerContainer->setTouchEnabled(false);
    setTouchEnabled(true);
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    // The container cascades colour and opacity, so tinting or fading that reaches it also reaches
    // the scrolled children.
    _innerContainer = Layout::create();
    _innerContainer->setColor(Color3B::WHITE);
    _innerContainer->setOpacity(255);
    _innerContainer->setCascadeColorEnabled(true);
    _innerContainer->setCascadeOpacityEnabled(true);
    addProtectedChild(_innerContainer, 1, 1);
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    // Needed for update, which drives auto-scroll, bounce and the press timer.
    scheduleUpdate();
}

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    // The hard boundaries are the view's own edges, in its local space.
    _topBoundary = _contentSize.height;
    _rightBoundary = _contentSize.width;
    // Bounce boundaries are inset by a third. For a 300-point-high view, bottom is 100 and top is
    // 200, so the container can be over-dragged by up to 100 points before being clamped.
    float bounceX = _contentSize.width / 3.0f;
    float bounceY = _contentSize.height / 3.0f;
    _bounceTopBoundary = _contentSize.height - bounceY;
    _bounceBottomBoundary = bounceY;
    _bounceLeftBoundary = bounceX;
    _bounceRightBoundary = _contentSize.width - bounceX;
    Size innerSize = _innerContainer->getContentSize();
    // The container is never smaller than the view on either axis.
    _innerContainer->setContentSize(
        Size(std::max(innerSize.width, _contentSize.width), std::max(innerSize.height, _contentSize.height)));
    // With the container's anchor at its bottom-left, this puts its top edge at the view's top.
    // For a 300 view and an 800 container, y is -500.
    _innerContainer->setPosition(Vec2(0, _contentSize.height - _innerContainer->getContentSize().height));
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    // A requested size below the view size is raised to it.
    float innerWidth = std::max(size.width, _contentSize.width);
    float innerHeight = std::max(size.height, _contentSize.height);
    Size originalInnerSize = _innerContainer->getContentSize();
    _innerContainer->setContentSize(Size(innerWidth, innerHeight));

    // Keep the top (and the left) edge where it was.
    switch (_direction) {
    case Direction::VERTICAL:
        // Moving by the height change keeps the top edge in place. Growing from 500 to 800 moves
        // the container down 300. scrollChildren clamps the move and sends a SCROLLING event.
        scrollChildren(0.0f, originalInnerSize.height - innerHeight);
        break;
    case Direction::HORIZONTAL:
        // Only when the resized container's right edge is at or inside the view does it move by
        // the width change.
        if (_innerContainer->getRightBoundary() <= _contentSize.width) {
            scrollChildren(originalInnerSize.width - innerWidth, 0.0f);
        }
        break;
    case Direction::BOTH: {
        float offsetX = 0.0f;
        if (_innerContainer->getRightBoundary() <= _contentSize.width) {
            offsetX = originalInnerSize.width - innerWidth;
        }
        scrollChildren(offsetX, originalInnerSize.height - innerHeight);
        break;
    }
    default:
        break;
    }

    // Never leave a gap between the container and the view's edges.
    const Size& inner = _innerContainer->getContentSize();
    const Vec2& anchor = _innerContainer->getAnchorPoint();
    // The fixes below override the shift above when it left a gap. Positions account for the
    // anchor, so anchor.x * width puts the left edge at 0.
    if (_innerContainer->getLeftBoundary() > 0.0f) _innerContainer->setPositionX(anchor.x * inner.width);
    if (_innerContainer->getRightBoundary() < _contentSize.width) {
        _innerContainer->setPositionX(_contentSize.width - (1.0f - anchor.x) * inner.width);
    }
    // With a zero anchor, this places the bottom edge at 0 whenever the container's position is
    // above the view's bottom.
    if (_innerContainer->getPosition().y > 0.0f) _innerContainer->setPositionY(anchor.y * inner.height);
    if (_innerContainer->getTopBoundary() < _contentSize.height) {
        _innerContainer->setPositionY(_contentSize.height - (1.0f - anchor.y) * inner.height);
    }
}

const Size& ScrollView::getInnerContainerSize() const { return _innerContainer->getContentSize(); }

// ---------------------------------------------------------------- children

void ScrollView::addChild(Node* child) { addChild(child, child->getLocalZOrder(), child->getTag()); }

// Every overload forwards to the container, so children scroll with it. getChildren and the
// lookups see the container's children, never the container.
void ScrollView::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child->getTag()); }

void ScrollView::addChild(Node* child, int localZOrder, int tag) { _innerContainer->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _innerContainer->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::removeChild(Node* child, bool cleanup) { _innerContainer->removeChild(child, cleanup); }

Vector<Node*>& ScrollView::getChildren() { return _innerContainer->getChildren(); }

const Vector<Node*>& ScrollView::getChildren() const
{
    // The cast picks the const overload of getChildren.
    return static_cast<const Layout*>(_innerContainer)->getChildren();
}

ssize_t ScrollView::getChildrenCount() const { return _innerContainer->getChildrenCount(); }

Node* ScrollView::getChildByTag(int tag) const { return _innerContainer->getChildByTag(tag); }

Node* ScrollView::getChildByName(const std::string& name) const { return _innerContainer->getChildByName(name); }

// The layout type applies to the container, which arranges the scrolled children.
void ScrollView::setLayoutType(Type type) { _innerContainer->setLayoutType(type); }

Layout::Type ScrollView::getLayoutType() const { return _innerContainer->getLayoutType(); }

void ScrollView::doLayout()
{
    // The inner container lays out the children.
    _doLayoutDirty = false;
}

// ---------------------------------------------------------------- moving the container

void ScrollView::moveChildren(float offsetX, float offsetY)
{
    // No clamping here; callers limit the offset first.
    _innerContainer->setPosition(_innerContainer->getPosition() + Vec2(offsetX, offsetY));
}

// Moves the container by a drag offset, clamped to the boundaries. It returns false when any clamp
// applied, which callers use to end an auto-scroll.
bool ScrollView::scrollChildren(float touchOffsetX, float touchOffsetY)
{
    // SCROLLING is sent on every call, even when no movement results.
    dispatchScrollEvent(EventType::SCROLLING);
    bool scrollEnabled = true;
    float realX = 0.0f;
    float realY = 0.0f;
    if (scrollsVertically()) {
        realY = touchOffsetY;
        // With bounce on, the softer inset limits allow the over-drag that a later bounce undoes.
        float bottomLimit = _bounceEnabled ? _bounceBottomBoundary : _bottomBoundary;
        float topLimit = _bounceEnabled ? _bounceTopBoundary : _topBoundary;
        float icBottom = _innerContainer->getBottomBoundary();
        // Example without bounce: the bottom is at -20 and the offset is +50, so realY becomes 20.
        // The bottom stops at 0, SCROLL_TO_BOTTOM is sent and the result is false.
        if (icBottom + touchOffsetY >= bottomLimit) {
            realY = bottomLimit - icBottom;
            dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
            scrollEnabled = false;
        }
        float icTop = _innerContainer->getTopBoundary();
        // Checked after the bottom, so when both limits are hit the top's correction wins.
        if (icTop + touchOffsetY <= topLimit) {
            realY = topLimit - icTop;
            dispatchScrollEvent(EventType::SCROLL_TO_TOP);
            scrollEnabled = false;
        }
    }
    if (scrollsHorizontally()) {
        realX = touchOffsetX;
        float rightLimit = _bounceEnabled ? _bounceRightBoundary : _rightBoundary;
        float leftLimit = _bounceEnabled ? _bounceLeftBoundary : _leftBoundary;
        float icRight = _innerContainer->getRightBoundary();
        // The right edge is checked first and the left edge second, so the left correction wins
        // when both apply.
        if (icRight + touchOffsetX <= rightLimit) {
            realX = rightLimit - icRight;
            dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
            scrollEnabled = false;
        }
        float icLeft = _innerContainer->getLeftBoundary();
        if (icLeft + touchOffsetX >= leftLimit) {
            realX = leftLimit - icLeft;
            dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
            scrollEnabled = false;
        }
    }
    // With Direction::NONE, events may still have been sent, but nothing moves.
    if (_direction == Direction::NONE) return false;
    moveChildren(realX, realY);
    return scrollEnabled;
}

// Moves the container back during a bounce, checking only the edge it is moving toward. It stops
// that edge exactly on the view's hard boundary and returns false once reached.
bool ScrollView::bounceScrollChildren(float touchOffsetX, float touchOffsetY)
{
    bool scrollEnabled = true;
    float realX = touchOffsetX;
    float realY = touchOffsetY;
    if (touchOffsetX > 0.0f) {
        float icRight = _innerContainer->getRightBoundary();
        // Moving right closes a gap at the right. Example: a 40-point gap at 200 points per second
        // and 1/60 s frames closes in about 12 steps, with the last one trimmed here.
        if (icRight + touchOffsetX >= _rightBoundary) {
            realX = _rightBoundary - icRight;
            dispatchScrollEvent(EventType::BOUNCE_RIGHT);
            scrollEnabled = false;
        }
    } else if (touchOffsetX < 0.0f) {
        float icLeft = _innerContainer->getLeftBoundary();
        if (icLeft + touchOffsetX <= _leftBoundary) {
            realX = _leftBoundary - icLeft;
            dispatchScrollEvent(EventType::BOUNCE_LEFT);
            scrollEnabled = false;
        }
    }
    if (touchOffsetY > 0.0f) {
        float icTop = _innerContainer->getTopBoundary();
        if (icTop + touchOffsetY >= _topBoundary) {
            realY = _topBoundary - icTop;
            dispatchScrollEvent(EventType::BOUNCE_TOP);
            scrollEnabled = false;
        }
    } else if (touchOffsetY < 0.0f) {
        float icBottom = _innerContainer->getBottomBoundary();
        if (icBottom + touchOffsetY <= _bottomBoundary) {
            realY = _bottomBoundary - icBottom;
            dispatchScrollEvent(EventType::BOUNCE_BOTTOM);
            scrollEnabled = false;
        }
    }
    moveChildren(realX, realY);
    return scrollEnabled;
}

void ScrollView::checkBounceBoundary()
{
    // Each flag is set when that container edge sits inside the view and leaves a gap. A matching
    // SCROLL_TO event goes out for each flag.
    _bottomBounceNeeded = _innerContainer->getBottomBoundary() > _bottomBoundary;
    if (_bottomBounceNeeded) dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
    _topBounceNeeded = _innerContainer->getTopBoundary() < _topBoundary;
    if (_topBounceNeeded) dispatchScrollEvent(EventType::SCROLL_TO_TOP);
    _rightBounceNeeded = _innerContainer->getRightBoundary() < _rightBoundary;
    if (_rightBounceNeeded) dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
    _leftBounceNeeded = _innerContainer->getLeftBoundary() > _leftBoundary;
    if (_leftBounceNeeded) dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
}

bool ScrollView::checkNeedBounce()
{
    // Returns true only when a bounce was started, which lets callers skip inertia.
    if (!_bounceEnabled) return false;
    checkBounceBoundary();
    if (!(_topBounceNeeded || _bottomBounceNeeded || _leftBounceNeeded || _rightBounceNeeded)) return false;
    // Back to the nearest edges in BOUNCE_TIME at a constant speed.
    Vec2 scrollVector;
    // Left is preferred over right, and top over bottom. Each axis gets the vector that lays the
    // container edge back onto the view edge.
    if (_leftBounceNeeded) scrollVector.x = _leftBoundary - _innerContainer->getLeftBoundary();
    else if (_rightBounceNeeded) scrollVector.x = _rightBoundary - _innerContainer->getRightBoundary();
    if (_topBounceNeeded) scrollVector.y = _topBoundary - _innerContainer->getTopBoundary();
    else if (_bottomBounceNeeded) scrollVector.y = _bottomBoundary - _innerContainer->getBottomBoundary();
    _bounceDir = scrollVector.getNormalized();
    // The speed makes the distance take BOUNCE_TIME. A 60-point gap gives 300 points per second.
    startBounceChildren(scrollVector.getLength() / BOUNCE_TIME);
    return true;
}

void ScrollView::startBounceChildren(float v)
{
    _bounceOriginalSpeed = v;
    _bouncing = true;
}

void ScrollView::stopBounceChildren()
{
    _bouncing = false;
    _bounceOriginalSpeed = 0.0f;
    // Clearing the flags here means the next checkBounceBoundary starts from scratch.
    _leftBounceNeeded = _rightBounceNeeded = _topBounceNeeded = _bottomBounceNeeded = false;
}

void ScrollView::bounceChildren(float dt)
{
    // A zero speed, for example after stopBounceChildren, ends the bounce without moving.
    if (_bounceOriginalSpeed <= 0.0f) {
        stopBounceChildren();
        return;
    }
    // The bounce ends in the frame where bounceScrollChildren reaches a boundary.
    if (!bounceScrollChildren(_bounceDir.x * dt * _bounceOriginalSpeed, _bounceDir.y * dt * _bounceOriginalSpeed)) {
        stopBounceChildren();
    }
}

void ScrollView::startAutoScrollChildrenWithOriginalSpeed(const Vec2& dir, float v, bool attenuated,
                                                          float acceleration)
{
    // Stopping first resets the accumulated time, so the attenuated speed formula restarts from v.
    stopAutoScrollChildren();
    _autoScrollDir = dir;
    _isAutoScrollSpeedAttenuated = attenuated;
    _autoScrollOriginalSpeed = v;
    _autoScroll = true;
    _autoScrollAcceleration = acceleration;
}

// Sets up an auto-scroll that moves the container's position to des over about `time` seconds.
void ScrollView::startAutoScrollChildrenWithDestination(const Vec2& des, float time, bool attenuated)
{
    _needCheckAutoScrollDestination = false;
    _autoScrollDestination = des;
    // The distance is measured from the container's position, so it depends on where its anchor
    // sits.
    Vec2 dis = des - _innerContainer->getPosition();
    Vec2 dir = dis.getNormalized();
    float orSpeed = 0.0f;
    float acceleration = INERTIA_DECELERATION;
    // The floor keeps the divisions below from dividing by zero.
    time = std::max(time, 1e-4f);
    if (attenuated) {
        // Decelerates to a stop exactly at the destination after `time`.
        acceleration = -(2 * dis.getLength()) / (time * time);
        // With a = -2d/t² and v0 = 2d/t, the speed reaches 0 at t after covering v0·t + a·t²/2 =
        // d. For d = 300 and t = 1, v0 is 600 and a is -600.
        orSpeed = 2 * dis.getLength() / time;
    } else {
        // A constant-speed scroll would overshoot, so each step is trimmed by
        // checkCustomScrollDestination.
        _needCheckAutoScrollDestination = true;
        orSpeed = dis.getLength() / time;
    }
    startAutoScrollChildrenWithOriginalSpeed(dir, orSpeed, attenuated, acceleration);
}

void ScrollView::stopAutoScrollChildren()
{
    _autoScroll = false;
    _autoScrollOriginalSpeed = 0.0f;
    _autoScrollAddUpTime = 0.0f;
}

// Trims a constant-speed step so the container's bottom and left edges land on the destination. It
// returns false on arrival.
bool ScrollView::checkCustomScrollDestination(float* touchOffsetX, float* touchOffsetY)
{
    bool scrollEnabled = true;
    if (scrollsVertically()) {
        float icBottom = _innerContainer->getBottomBoundary();
        // The direction sign decides which side counts as reached. A zero component counts as down
        // or left.
        bool up = _autoScrollDir.y > 0;
        if ((up && icBottom + *touchOffsetY >= _autoScrollDestination.y) ||
            (!up && icBottom + *touchOffsetY <= _autoScrollDestination.y)) {
            *touchOffsetY = _autoScrollDestination.y - icBottom;
            scrollEnabled = false;
        }
    }
    if (scrollsHorizontally()) {
        float icLeft = _innerContainer->getLeftBoundary();
        bool right = _autoScrollDir.x > 0;
        if ((right && icLeft + *touchOffsetX >= _autoScrollDestination.x) ||
            (!right && icLeft + *touchOffsetX <= _autoScrollDestination.x)) {
            *touchOffsetX = _autoScrollDestination.x - icLeft;
            scrollEnabled = false;
        }
    }
    return scrollEnabled;
}

void ScrollView::autoScrollChildren(float dt)
{
    // lastTime is the elapsed time before this frame, used for the exact distance under constant
    // acceleration.
    float lastTime = _autoScrollAddUpTime;
    _autoScrollAddUpTime += dt;
    if (_isAutoScrollSpeedAttenuated) {
        float nowSpeed = _autoScrollOriginalSpeed + _autoScrollAcceleration * _autoScrollAddUpTime;
        // Once the decelerating speed reaches zero, the scroll ends, and an over-drag left by it
        // may start a bounce.
        if (nowSpeed <= 0.0f) {
            stopAutoScrollChildren();
            checkNeedBounce();
            return;
        }
        float timeParam = lastTime * 2 + dt;
        // This is the average speed over [lastTime, lastTime + dt] times dt. With v0 600, a -600,
        // lastTime 0.5 and dt 0.1, the step is (600 - 330) × 0.1 = 27 points.
        float offset = (_autoScrollOriginalSpeed + _autoScrollAcceleration * timeParam * 0.5f) * dt;
        if (!scrollChildren(offset * _autoScrollDir.x, offset * _autoScrollDir.y)) {
            stopAutoScrollChildren();
            checkNeedBounce();
        }
        return;
    }
    float xOffset = _autoScrollDir.x * dt * _autoScrollOriginalSpeed;
    float yOffset = _autoScrollDir.y * dt * _autoScrollOriginalSpeed;
    bool notDone = true;
    if (_needCheckAutoScrollDestination) notDone = checkCustomScrollDestination(&xOffset, &yOffset);
    // The trimmed step is still applied, so the last frame lands exactly on the destination before
    // stopping.
    bool scrolled = scrollChildren(xOffset, yOffset);
    if (!notDone || !scrolled) {
        stopAutoScrollChildren();
        checkNeedBounce();
    }
}

// Sets the container position directly, with no animation and no scroll events. A running
// auto-scroll is left as it is.
void ScrollView::jumpToDestination(const Vec2& des)
{
    float finalX = des.x;
    float finalY = des.y;
    // Only non-positive targets are limited, to no lower than the view size minus the container
    // size. For a 300 view and an 800 container, -700 becomes -500. Positive targets pass through
    // as given.
    if (scrollsVertically() && des.y <= 0) {
        finalY = std::max(des.y, _contentSize.height - _innerContainer->getContentSize().height);
    }
    if (scrollsHorizontally() && des.x <= 0) {
        finalX = std::max(des.x, _contentSize.width - _innerContainer->getContentSize().width);
    }
    _innerContainer->setPosition(Vec2(finalX, finalY));
}

// ---------------------------------------------------------------- scrolling and jumping by code

void ScrollView::scrollToBottom(float time, bool attenuated)
{
    // A container y of 0 aligns its bottom with the view's bottom and shows the end of the
    // content.
    startAutoScrollChildrenWithDestination(Vec2(_innerContainer->getPosition().x, 0.0f), time, attenuated);
}

void ScrollView::scrollToTop(float time, bool attenuated)
{
    // This y puts the container's top at the view's top and shows the start of the content.
    startAutoScrollChildrenWithDestination(
        Vec2(_innerContainer->getPosition().x, _contentSize.height - _innerContainer->getContentSize().height), time,
        attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated)
{
    startAutoScrollChildrenWithDestination(Vec2(0.0f, _innerContainer->getPosition().y), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated)
{
    startAutoScrollChildrenWithDestination(
        Vec2(_contentSize.width - _innerContainer->getContentSize().width, _innerContainer->getPosition().y), time,
        attenuated);
}

void ScrollView::scrollToTopLeft(float time, bool attenuated)
{
    // Corner scrolls do nothing unless the view scrolls both ways.
    if (_direction != Direction::BOTH) return;
    startAutoScrollChildrenWithDestination(
        Vec2(0.0f, _contentSize.height - _innerContainer->getContentSize().height), time, attenuated);
}

void ScrollView::scrollToTopRight(float time, bool attenuated)
{
    if (_direction != Direction::BOTH) return;
    startAutoScrollChildrenWithDestination(Vec2(_contentSize.width - _innerContainer->getContentSize().width,
                                                _contentSize.height - _innerContainer->getContentSize().height),
                                           time, attenuated);
}

void ScrollView::scrollToBottomLeft(float time, bool attenuated)
{
    if (_direction != Direction::BOTH) return;
    startAutoScrollChildrenWithDestination(Vec2::ZERO, time, attenuated);
}

void ScrollView::scrollToBottomRight(float time, bool attenuated)
{
    if (_direction != Direction::BOTH) return;
    startAutoScrollChildrenWithDestination(Vec2(_contentSize.width - _innerContainer->getContentSize().width, 0.0f),
                                           time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated)
{
    // 0 percent maps to the top position minY and 100 percent to 0. For a 300 view and an 800
    // container, 40 percent gives -500 + 200 = -300.
    float minY = _contentSize.height - _innerContainer->getContentSize().height;
    float h = -minY;
    startAutoScrollChildrenWithDestination(Vec2(_innerContainer->getPosition().x, minY + percent * h / 100.0f), time,
                                           attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated)
{
    // 0 percent is x = 0, showing the left edge, and 100 percent is -w, showing the right edge.
    // For a 400 view and a 1000 container, 50 percent gives -300.
    float w = _innerContainer->getContentSize().width - _contentSize.width;
    startAutoScrollChildrenWithDestination(Vec2(-(percent * w / 100.0f), _innerContainer->getPosition().y), time,
                                           attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated)
{
    // Uses the same mappings as the single-axis percent scrolls, on both axes at once.
    if (_direction != Direction::BOTH) return;
    float minY = _contentSize.height - _innerContainer->getContentSize().height;
    float h = -minY;
    float w = _innerContainer->getContentSize().width - _contentSize.width;
    startAutoScrollChildrenWithDestination(Vec2(-(percent.x * w / 100.0f), minY + percent.y * h / 100.0f), time,
                                           attenuated);
}

void ScrollView::jumpToBottom() { jumpToDestination(Vec2(_innerContainer->getPosition().x, 0.0f)); }

void ScrollView::jumpToTop()
{
    jumpToDestination(
        Vec2(_innerContainer->getPosition().x, _contentSize.height - _innerContainer->getContentSize().height));
}

void ScrollView::jumpToLeft() { jumpToDestination(Vec2(0.0f, _innerContainer->getPosition().y)); }

void ScrollView::jumpToRight()
{
    jumpToDestination(
        Vec2(_contentSize.width - _innerContainer->getContentSize().width, _innerContainer->getPosition().y));
}

void ScrollView::jumpToTopLeft()
{
    if (_direction != Direction::BOTH) return;
    jumpToDestination(Vec2(0.0f, _contentSize.height - _innerContainer->getContentSize().height));
}

void ScrollView::jumpToTopRight()
{
    if (_direction != Direction::BOTH) return;
    jumpToDestination(Vec2(_contentSize.width - _innerContainer->getContentSize().width,
                           _contentSize.height - _innerContainer->getContentSize().height));
}

void ScrollView::jumpToBottomLeft()
{
    if (_direction != Direction::BOTH) return;
    jumpToDestination(Vec2::ZERO);
}

void ScrollView::jumpToBottomRight()
{
    if (_direction != Direction::BOTH) return;
    jumpToDestination(Vec2(_contentSize.width - _innerContainer->getContentSize().width, 0.0f));
}

void ScrollView::jumpToPercentVertical(float percent)
{
    // Same mapping as scrollToPercentVertical, applied at once through jumpToDestination.
    float minY = _contentSize.height - _innerContainer->getContentSize().height;
    float h = -minY;
    jumpToDestination(Vec2(_innerContainer->getPosition().x, minY + percent * h / 100.0f));
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    float w = _innerContainer->getContentSize().width - _contentSize.width;
    jumpToDestination(Vec2(-(percent * w / 100.0f), _innerContainer->getPosition().y));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent)
{
    if (_direction != Direction::BOTH) return;
    float minY = _contentSize.height - _innerContainer->getContentSize().height;
    float h = -minY;
    float w = _innerContainer->getContentSize().width - _contentSize.width;
    jumpToDestination(Vec2(-(percent.x * w / 100.0f), minY + percent.y * h / 100.0f));
}

// ---------------------------------------------------------------- touches

void ScrollView::startRecordSlidAction()
{
    // A new press takes over from any running auto-scroll or bounce.
    if (_autoScroll) stopAutoScrollChildren();
    if (_bouncing) stopBounceChildren();
    _slidTime = 0.0f;
}

void ScrollView::endRecordSlidAction()
{
    // A needed bounce takes priority over inertia. With inertia off, nothing more happens.
    if (checkNeedBounce() || !_inertiaScrollEnabled) return;
    // A press of a frame or less at 60 frames per second starts no inertial scroll.
    if (_slidTime <= 0.016f) return;
    // The direction and distance come from the whole press, from the began position to the end
    // position, not from the last movement.
    Vec2 end = convertToNodeSpace(_touchEndPosition);
    Vec2 began = convertToNodeSpace(_touchBeganPosition);
    float totalDis = 0.0f;
    Vec2 dir;
    switch (_direction) {
    case Direction::VERTICAL:
        totalDis = end.y - began.y;
        dir = totalDis < 0.0f ? SCROLLDIR_DOWN : SCROLLDIR_UP;
        break;
    case Direction::HORIZONTAL:
        totalDis = end.x - began.x;
        dir = totalDis < 0.0f ? SCROLLDIR_LEFT : SCROLLDIR_RIGHT;
        break;
    case Direction::BOTH: {
        Vec2 sub = end - began;
        totalDis = sub.getLength();
        dir = sub.getNormalized();
        break;
    }
    default:
        break;
    }
    // Example: 300 points in 0.25 s gives 1200, capped to 1000. Decelerating at 1000 per second,
    // it stops after 1 s and 500 points. With Direction::NONE the speed is 0, and the scroll ends
    // on its first update.
    float orSpeed = std::min(std::fabs(totalDis) / _slidTime, AUTO_SCROLL_MAX_SPEED);
    startAutoScrollChildrenWithOriginalSpeed(dir, orSpeed, true, INERTIA_DECELERATION);
    _slidTime = 0.0f;
}

void ScrollView::handlePressLogic(Touch* /*touch*/)
{
    startRecordSlidAction();
    _bePressed = true;
}

void ScrollView::handleMoveLogic(Touch* touch)
{
    // Both points go to node space, so the delta is in the view's own units.
    Vec2 now = convertToNodeSpace(touch->getLocation());
    Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    Vec2 delta = now - previous;
    scrollChildren(delta.x, delta.y);
}

void ScrollView::handleReleaseLogic(Touch* /*touch*/)
{
    endRecordSlidAction();
    _bePressed = false;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* unusedEvent)
{
    bool pass = Layout::onTouchBegan(touch, unusedEvent);
    // Press handling runs only when the base layout registered a hit on this view, and not for a
    // touch already being routed from a child.
    if (!_isInterceptTouch && _hitted) handlePressLogic(touch);
    return pass;
}

void ScrollView::onTouchMoved(Touch* touch, Event* unusedEvent)
{
    Layout::onTouchMoved(touch, unusedEvent);
    // When the touch is routed from a child, interceptTouchEvent decides whether the view moves.
    if (!_isInterceptTouch) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* unusedEvent)
{
    Layout::onTouchEnded(touch, unusedEvent);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    // Each touch ends with the intercept flag cleared, so the next touch starts unrouted.
    _isInterceptTouch = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* unusedEvent)
{
    Layout::onTouchCancelled(touch, unusedEvent);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    _isInterceptTouch = false;
}

// Receives a child's touch events, with the child as sender, so the scroll view can scroll while
// the child keeps its touch.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (_interceptCallback) {
        // A copy: the callback may replace itself.
        auto callback = _interceptCallback;
        callback(event, sender, touch);
    }
    Vec2 touchPoint = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        // The flag makes this view's own touch handlers skip their logic while the child's events
        // drive it.
        _isInterceptTouch = true;
        _touchBeganPosition = touchPoint;
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED: {
        // Past a few points the child's touch becomes the scroll view's drag: the child is no
        // longer pressed, so its release will not count as a click.
        float offset = (sender->getTouchBeganPosition() - touchPoint).getLength();
        // Recorded for every move, including the small ones below the threshold.
        _touchMovePosition = touchPoint;
        if (offset > _childFocusCancelOffset) {
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    }
    case TouchEventType::CANCELED:
    case TouchEventType::ENDED:
        _touchEndPosition = touchPoint;
        handleReleaseLogic(touch);
        // When the sender does not swallow touches, the flag is left for this view's onTouchEnded
        // or onTouchCancelled to clear.
        if (sender->isSwallowTouches()) _isInterceptTouch = false;
        break;
    }
}

void ScrollView::update(float dt)
{
    // An auto-scroll that ends this frame may start a bounce, which then takes its first step in
    // the same frame.
    if (_autoScroll) autoScrollChildren(dt);
    if (_bouncing) bounceChildren(dt);
    recordSlidTime(dt);
}

void ScrollView::recordSlidTime(float dt)
{
    // Only time spent pressed counts toward the flick speed in endRecordSlidAction.
    if (_bePressed) _slidTime += dt;
}

void ScrollView::dispatchScrollEvent(EventType type)
{
    if (!_eventCallback) return;
    // The listener may remove this scroll view: it lives on to the end of the frame.
    retain();
    autorelease();
    // A copy, so a listener that replaces _eventCallback does not destroy the function while it
    // runs.
    auto callback = _eventCallback;
    callback(this, type);
}

// ---------------------------------------------------------------- cloning

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copyClonedWidgetChildren(Widget* model) { Layout::copyClonedWidgetChildren(model); }

void ScrollView::copySpecialProperties(Widget* widget)
{
    // If the model is not a ScrollView, nothing is copied, not even the Layout properties.
    auto* scrollView = dynamic_cast<ScrollView*>(widget);
    if (!scrollView) return;
    Layout::copySpecialProperties(widget);
    // The inner size is applied before the direction, so its edge-keeping shift uses this view's
    // current direction.
    setInnerContainerSize(scrollView->getInnerContainerSize());
    setDirection(scrollView->_direction);
    setBounceEnabled(scrollView->_bounceEnabled);
    setInertiaScrollEnabled(scrollView->_inertiaScrollEnabled);
    _eventCallback = scrollView->_eventCallback;
}

} // namespace ui
} // namespace cocos2d
