/*
 * Shows part of a larger container node inside a fixed view rectangle and moves or scales that
 * container with touches. One finger drags the container once it has moved past a small threshold.
 * Lifting it starts a per-frame glide (deaccelerateScrolling) that slows by a constant factor and
 * then animates back into range through relocateContainer. Two fingers zoom the container, with
 * the view's offset adjusted to keep a point in place. The container's position is the content
 * offset, and minContainerOffset and maxContainerOffset give its allowed range. During visit,
 * render commands set a scissor rectangle around the children and restore the enclosing state
 * afterwards, so content outside the view is not drawn.
 */
#include "extensions/GUI/CCScrollView.h"
#include "extensions/GUI/CCScale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "platform/CCGLView.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {
namespace extension {

namespace {
// Each frame the glide keeps 95% of its step: 20 points become 19, then 18.05, and fall to 1 point
// after about 59 frames.
const float kScrollDeaccelRate = 0.95f;
// The glide ends once its step is at most this many points on both axes.
const float kScrollDeaccelDist = 1.0f;
// Seconds used for animated offsets and zooms.
const float kBounceDuration = 0.15f;
// Share of the view size by which the glide may pass the content's range on each side before it
// stops and bounces back.
const float kInsetRatio = 0.2f;
// A drag shorter than this (inches) is not yet a scroll: taps stay taps.
const float kMoveInch = 7.0f / 160.0f;
// Desktop screens count as 160 dots per inch, as the engine reports for them.
const float kScreenDpi = 160.0f;

// Converts design points to inches with the average of the view's x and y scale: at scale 2, 20
// points are 20 * 2 / 160 = 0.25 inch. The drag threshold of 7/160 inch is 7 points at scale 1.
float pointsToInches(float points)
{
    float factor = 1.0f;
    if (GLView* glview = Director::getInstance()->getOpenGLView())
        factor = (glview->getScaleX() + glview->getScaleY()) / 2;
    return points * factor / kScreenDpi;
}
} // namespace

ScrollView::ScrollView()
    : _delegate(nullptr), _direction(Direction::BOTH), _dragging(false), _container(nullptr),
      _touchMoved(false), _touchLength(0.0f), _minScale(0.0f), _maxScale(0.0f), _bounceable(false),
      _clippingToBounds(false), _scissorRestored(false), _zoomFrom(1), _zoomTo(1), _zoomDuration(0),
      _zoomElapsed(0), _barTrack(nullptr), _barThumb(nullptr), _needShowBar(false)
{
}

ScrollView::~ScrollView() {}

ScrollView* ScrollView::create(Size size, Node* container)
{
    auto* ret = new ScrollView();
    if (ret->initWithViewSize(size, container)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

ScrollView* ScrollView::create()
{
    auto* ret = new ScrollView();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool ScrollView::initWithViewSize(Size size, Node* container)
{
    if (!Layer::init()) return false;
    _container = container;
    // Without a container a plain Layer is made; anchoring it at the bottom-left makes its
    // position the offset of its lower-left corner.
    if (!_container) {
        _container = Layer::create();
        _container->ignoreAnchorPointForPosition(false);
        _container->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    // The view size is also this layer's own content size.
    setViewSize(size);
    setTouchEnabled(true);
    _touches.reserve(EventTouch::MAX_TOUCHES);
    _delegate = nullptr;
    _bounceable = true;
    _clippingToBounds = true;
    _direction = Direction::BOTH;
    _container->setPosition(Vec2(0.0f, 0.0f));
    _touchLength = 0.0f;
    // Goes to Layer::addChild through the override below, since the child is the container itself.
    addChild(_container);
    _minScale = _maxScale = 1.0f;
    makeDefaultScrollerBar();
    return true;
}

bool ScrollView::isNodeVisible(Node* node)
{
    if (node == nullptr) {
        CCLOG("ScrollView::isNodeVisible: the node is null");
        return false;
    }
    const Vec2 offset = getContentOffset();
    const Size size = getViewSize();
    const float scale = getZoomScale();
    // The view rectangle in the container's coordinates: offset (-100, -50), scale 2 and a 200x100
    // view give (50, 25, 100, 50). The node's bounding box is in its parent's space, which matches
    // when the node is a direct child of the container.
    Rect viewRect(-offset.x / scale, -offset.y / scale, size.width / scale, size.height / scale);
    return viewRect.intersectsRect(node->getBoundingBox());
}

void ScrollView::pause(Ref*)
{
    // Pauses the container and its direct children; deeper descendants are left as they are.
    _container->pause();
    for (auto* child : _container->getChildren()) child->pause();
}

void ScrollView::resume(Ref*)
{
    for (auto* child : _container->getChildren()) child->resume();
    _container->resume();
}

void ScrollView::setTouchEnabled(bool enabled)
{
    // Any previous listener is removed first, so enabling twice does not register two; disabling
    // also drops the current drag and the tracked touches.
    _eventDispatcher->removeEventListener(_touchListener);
    _touchListener = nullptr;
    if (enabled) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = CC_CALLBACK_2(ScrollView::onTouchBegan, this);
        listener->onTouchMoved = CC_CALLBACK_2(ScrollView::onTouchMoved, this);
        listener->onTouchEnded = CC_CALLBACK_2(ScrollView::onTouchEnded, this);
        listener->onTouchCancelled = CC_CALLBACK_2(ScrollView::onTouchCancelled, this);
        _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
        _touchListener = listener;
    } else {
        _dragging = false;
        _touchMoved = false;
        _touches.clear();
    }
}

void ScrollView::setContentOffset(Vec2 offset, bool animated)
{
    if (animated) {
        // The animated path moves the container without clamping, even when bounce is off.
        setContentOffsetInDuration(offset, kBounceDuration);
    } else {
        // Without bounce the offset is clamped into the range from minContainerOffset to
        // maxContainerOffset on both axes before it is applied.
        if (!_bounceable) {
            const Vec2 minOffset = minContainerOffset();
            const Vec2 maxOffset = maxContainerOffset();
            offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
            offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
        }
        _container->setPosition(offset);
        if (_delegate) _delegate->scrollViewDidScroll(this);
    }
    updateBarPos();
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float dt)
{
    // MoveTo carries the container; performedAnimatedScroll reports each frame, and
    // stoppedAnimatedScroll ends those reports when the move finishes.
    auto* scroll = MoveTo::create(dt, offset);
    auto* expire = CallFuncN::create(CC_CALLBACK_1(ScrollView::stoppedAnimatedScroll, this));
    _container->runAction(Sequence::create(scroll, expire, nullptr));
    schedule(schedule_selector(ScrollView::performedAnimatedScroll));
}

Vec2 ScrollView::getContentOffset() { return _container->getPosition(); }

void ScrollView::setZoomScale(float s)
{
    // Compares the unclamped value, so a request outside the allowed scale range still runs and is
    // clamped below.
    if (_container->getScale() == s) return;
    Vec2 center;
    // The fixed point is the view's centre, unless a pinch is in progress; then it is the pinch's
    // midpoint.
    if (_touchLength == 0.0f) {
        center = Vec2(_viewSize.width * 0.5f, _viewSize.height * 0.5f);
        center = convertToWorldSpace(center);
    } else {
        center = _touchPoint;
    }
    // The fixed point is taken into container space before scaling and back out after it; shifting
    // the container by the difference keeps that content point in the same place.
    const Vec2 oldCenter = _container->convertToNodeSpace(center);
    _container->setScale(std::max(_minScale, std::min(_maxScale, s)));
    const Vec2 newCenter = _container->convertToWorldSpace(oldCenter);
    const Vec2 offset = center - newCenter;
    if (_delegate) _delegate->scrollViewDidZoom(this);
    setContentOffset(_container->getPosition() + offset);
}

float ScrollView::getZoomScale() { return _container->getScale(); }

void ScrollView::updateTweenAction(float value, const std::string& key)
{
    // Lets a tween action with the key zoomScale drive the zoom.
    if (key == "zoomScale") setZoomScale(value);
}

void ScrollView::setZoomScale(float s, bool animated)
{
    if (animated) setZoomScaleInDuration(s, kBounceDuration);
    else setZoomScale(s);
}

// The zoom runs from the current scale to `s`, a step each frame, linearly in time.
void ScrollView::setZoomScaleInDuration(float s, float dt)
{
    // A zero or negative duration zooms at once.
    if (dt <= 0) {
        setZoomScale(s);
        return;
    }
    if (_container->getScale() == s) return;
    _zoomFrom = _container->getScale();
    _zoomTo = s;
    _zoomDuration = dt;
    _zoomElapsed = 0;
    // Each frame adds the elapsed time, e.g. a zoom from 1 to 2 over 0.15 s is at 1.5 after 0.075
    // s. The last step reaches the target exactly and then unschedules itself by key.
    schedule([this](float step) {
        _zoomElapsed += step;
        const float t = std::min(1.0f, _zoomElapsed / _zoomDuration);
        setZoomScale(_zoomFrom + (_zoomTo - _zoomFrom) * t);
        if (t >= 1.0f) unschedule("scrollview_zoom");
    }, "scrollview_zoom");
}

void ScrollView::setViewSize(Size size)
{
    _viewSize = size;
    // The layer's own size is the view size; getContentSize reports the container's size instead.
    Layer::setContentSize(size);
}

Node* ScrollView::getContainer() { return _container; }

void ScrollView::setContainer(Node* container)
{
    // A null container would leave the view without content.
    if (!container) return;
    // Keep the bar across the swap: it belongs to the view, not to the old content.
    if (_barTrack) _barTrack->retain();
    if (_barThumb) _barThumb->retain();
    // removeAllChildrenWithCleanup releases each child, the container included; the extra retains
    // keep the bar nodes alive until they are added back.
    removeAllChildrenWithCleanup(true);
    _container = container;
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2(0.0f, 0.0f));
    addChild(_container);
    if (_barTrack) {
        // z-order 100 puts the bar above the container; the release balances the retain taken
        // above.
        Layer::addChild(_barTrack, 100);
        _barTrack->release();
    }
    if (_barThumb) {
        Layer::addChild(_barThumb, 100);
        _barThumb->release();
    }
    setViewSize(_viewSize);
}

void ScrollView::relocateContainer(bool animated)
{
    // Brings the container back into range on the axes the direction allows. When the content is
    // smaller than the view, min exceeds max and the order of the clamps decides the result: x
    // ends at max (0) and y at min. For example, a 100-tall container in a 200-tall view gets y
    // 100, its top flush with the view's top.
    const Vec2 oldPoint = _container->getPosition();
    const Vec2 minOffset = minContainerOffset();
    const Vec2 maxOffset = maxContainerOffset();
    float newX = oldPoint.x;
    float newY = oldPoint.y;
    if (_direction == Direction::BOTH || _direction == Direction::HORIZONTAL) {
        newX = std::max(newX, minOffset.x);
        newX = std::min(newX, maxOffset.x);
    }
    if (_direction == Direction::BOTH || _direction == Direction::VERTICAL) {
        newY = std::min(newY, maxOffset.y);
        newY = std::max(newY, minOffset.y);
    }
    // Nothing moves, and the delegate is not called, when the container is already in range.
    if (newY != oldPoint.y || newX != oldPoint.x) setContentOffset(Vec2(newX, newY), animated);
}

// The largest offset: the container's lower-left corner at the view's.
Vec2 ScrollView::maxContainerOffset() { return Vec2(0.0f, 0.0f); }

Vec2 ScrollView::minContainerOffset()
{
    // The smallest offset, from the scaled content size: a 500-tall container in a 200-tall view
    // gives y -300, which lines the content's top up with the view's top.
    return Vec2(_viewSize.width - _container->getContentSize().width * _container->getScaleX(),
                _viewSize.height - _container->getContentSize().height * _container->getScaleY());
}

void ScrollView::deaccelerateScrolling(float)
{
    // A new drag stops the glide.
    if (_dragging) {
        unschedule(schedule_selector(ScrollView::deaccelerateScrolling));
        return;
    }
    // Each frame moves by the remaining step, and the step then shrinks by kScrollDeaccelRate.
    _container->setPosition(_container->getPosition() + _scrollDistance);
    Vec2 maxInset, minInset;
    // With bounce the glide may go past the range by the margins from updateInset; without bounce
    // the bounds are the plain range, which setContentOffset also clamps to.
    if (_bounceable) {
        maxInset = _maxInset;
        minInset = _minInset;
    } else {
        maxInset = maxContainerOffset();
        minInset = minContainerOffset();
    }
    const float newX = _container->getPosition().x;
    const float newY = _container->getPosition().y;
    _scrollDistance = _scrollDistance * kScrollDeaccelRate;
    setContentOffset(Vec2(newX, newY));
    // Stops when the step is small on both axes or the container reaches a bound, then animates
    // back into range.
    if ((std::fabs(_scrollDistance.x) <= kScrollDeaccelDist && std::fabs(_scrollDistance.y) <= kScrollDeaccelDist) ||
        newY >= maxInset.y || newY <= minInset.y || newX >= maxInset.x || newX <= minInset.x) {
        unschedule(schedule_selector(ScrollView::deaccelerateScrolling));
        relocateContainer(true);
        updateBarPos();
    }
}

void ScrollView::stoppedAnimatedScroll(Node*)
{
    unschedule(schedule_selector(ScrollView::performedAnimatedScroll));
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::performedAnimatedScroll(float)
{
    // A drag that starts during the animation stops the per-frame reports.
    if (_dragging) {
        unschedule(schedule_selector(ScrollView::performedAnimatedScroll));
        return;
    }
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

// Before the container exists (during initialisation) the view's own size answers.
const Size& ScrollView::getContentSize() const { return _container ? _container->getContentSize() : _contentSize; }

void ScrollView::setContentSize(const Size& size)
{
    if (getContainer()) {
        // Resizes the container, not the view, then recomputes the glide bounds and the bar.
        getContainer()->setContentSize(size);
        updateInset();
        updateBarPos();
    }
}

void ScrollView::updateInset()
{
    if (getContainer()) {
        _maxInset = maxContainerOffset();
        // The glide may pass the range by a fifth of the view each way: a 200x100 view gives a max
        // inset of (40, 20), and a min inset 40 and 20 below the smallest offset.
        _maxInset = Vec2(_maxInset.x + _viewSize.width * kInsetRatio, _maxInset.y + _viewSize.height * kInsetRatio);
        _minInset = minContainerOffset();
        _minInset = Vec2(_minInset.x - _viewSize.width * kInsetRatio, _minInset.y - _viewSize.height * kInsetRatio);
    }
}

bool ScrollView::isBarNode(const Node* child) const
{
    return child && (child == _barTrack || child == _barThumb);
}

// The container and the bar belong to the view itself; everything else is content.
void ScrollView::addChild(Node* child, int zOrder, int tag)
{
    // Content added to the scroll view goes into the container; only the container and the bar
    // nodes become children of the view itself.
    if (_container != child && !isBarNode(child)) _container->addChild(child, zOrder, tag);
    else Layer::addChild(child, zOrder, tag);
}

void ScrollView::addChild(Node* child, int zOrder, const std::string& name)
{
    if (_container != child && !isBarNode(child)) _container->addChild(child, zOrder, name);
    else Layer::addChild(child, zOrder, name);
}

void ScrollView::beforeDraw()
{
    // The clip is set by a render command at this node's global z-order. It takes effect when the
    // renderer runs the queued commands in order, not while the tree is being visited.
    _beforeDrawCommand.init(_globalZOrder);
    _beforeDrawCommand.func = [this] { onBeforeDraw(); };
    Director::getInstance()->getRenderer()->addCommand(&_beforeDrawCommand);
}

// Clips to the view's rectangle, within any clipping rectangle already set around it.
void ScrollView::onBeforeDraw()
{
    if (!_clippingToBounds) return;
    // Reset each time the clip is set; it tells onAfterDraw whether to restore an enclosing
    // scissor or turn scissoring off.
    _scissorRestored = false;
    GLView* glview = Director::getInstance()->getOpenGLView();
    if (!glview || !glview->isOpenGLReady()) return;
    const Rect frame = getViewRect();
    if (glview->isScissorEnabled()) {
        _scissorRestored = true;
        _parentScissorRect = glview->getScissorRect();
        // Intersection of the two rectangles: view (10, 10, 100, 100) inside clip (50, 0, 200, 80)
        // gives (50, 10, 60, 70).
        if (frame.intersectsRect(_parentScissorRect)) {
            const float x = std::max(frame.origin.x, _parentScissorRect.origin.x);
            const float y = std::max(frame.origin.y, _parentScissorRect.origin.y);
            const float xx = std::min(frame.origin.x + frame.size.width, _parentScissorRect.origin.x + _parentScissorRect.size.width);
            const float yy = std::min(frame.origin.y + frame.size.height, _parentScissorRect.origin.y + _parentScissorRect.size.height);
            glview->setScissorInPoints(x, y, xx - x, yy - y);
        } else {
            // Nothing of the view lies inside the enclosing clip: draw nothing.
            glview->setScissorInPoints(0, 0, 0, 0);
        }
    } else {
        // No scissor was on, so it is enabled here and turned off again in onAfterDraw.
        glEnable(GL_SCISSOR_TEST);
        glview->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void ScrollView::afterDraw()
{
    _afterDrawCommand.init(_globalZOrder);
    _afterDrawCommand.func = [this] { onAfterDraw(); };
    Director::getInstance()->getRenderer()->addCommand(&_afterDrawCommand);
}

void ScrollView::onAfterDraw()
{
    if (!_clippingToBounds) return;
    GLView* glview = Director::getInstance()->getOpenGLView();
    if (!glview || !glview->isOpenGLReady()) return;
    if (_scissorRestored) {
        glview->setScissorInPoints(_parentScissorRect.origin.x, _parentScissorRect.origin.y,
                                   _parentScissorRect.size.width, _parentScissorRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!isVisible()) return;
    // processParentFlags brings _modelViewTransform up to date before it is loaded and handed to
    // the children.
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    // The before and after commands enclose everything queued for this node and its children, so
    // all of it is clipped.
    beforeDraw();
    if (!_children.empty()) {
        sortAllChildren();
        // Iterates over a copy, so children added or removed during the visit do not disturb the
        // loop.
        Vector<Node*> children = _children;
        ssize_t i = 0;
        for (; i < children.size(); i++) {
            Node* child = children.at(i);
            // Children with a negative z-order draw before the node's own draw, the rest after it.
            if (child->getLocalZOrder() >= 0) break;
            child->visit(renderer, _modelViewTransform, flags);
        }
        draw(renderer, _modelViewTransform, flags);
        for (; i < children.size(); i++) children.at(i)->visit(renderer, _modelViewTransform, flags);
    } else {
        draw(renderer, _modelViewTransform, flags);
    }
    afterDraw();
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*)
{
    // A touch is refused if this view or any ancestor is hidden.
    for (Node* c = this; c != nullptr; c = c->getParent())
        if (!c->isVisible()) return false;
    const Rect frame = getViewRect();
    // Two fingers at most, none once a drag has moved, and only within the view.
    if (_touches.size() > 2 || _touchMoved ||
        !frame.containsPoint(_container->convertToWorldSpace(_container->convertTouchToNodeSpace(touch)))) {
        return false;
    }
    // The same touch is tracked once, even if it arrives again.
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) _touches.push_back(touch);

    // The first finger starts a possible drag: the start point is kept, the glide step and pinch
    // length are reset, and the bar fades in.
    if (_touches.size() == 1) {
        _touchPoint = convertTouchToNodeSpace(touch);
        _touchMoved = false;
        _dragging = true;
        _scrollDistance = Vec2(0.0f, 0.0f);
        _touchLength = 0.0f;
        if (_needShowBar) {
            _barTrack->setVisible(true);
            _barThumb->setVisible(true);
            _barThumb->setOpacity(0);
            _barThumb->runAction(FadeIn::create(0.2f));
        }
    } else if (_touches.size() == 2) {
        // A second finger turns the gesture into a pinch: the midpoint is taken in the view's
        // space and the finger distance in the container's, and dragging stops.
        _touchPoint = convertTouchToNodeSpace(_touches[0]).getMidpoint(convertTouchToNodeSpace(_touches[1]));
        _touchLength = _container->convertTouchToNodeSpace(_touches[0])
                           .distance(_container->convertTouchToNodeSpace(_touches[1]));
        _dragging = false;
        if (_needShowBar) {
            _barTrack->setVisible(false);
            _barThumb->setVisible(false);
        }
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*)
{
    if (!isVisible()) return;
    if (std::find(_touches.begin(), _touches.end(), touch) == _touches.end()) return;
    if (_touches.size() == 1 && _dragging) {
        const Rect frame = getViewRect();
        const Vec2 newPoint = convertTouchToNodeSpace(_touches[0]);
        Vec2 moveDistance = newPoint - _touchPoint;
        float dis;
        // The distance tested against the threshold follows the direction: one axis for a
        // single-direction view, the straight-line length for BOTH.
        if (_direction == Direction::VERTICAL) dis = moveDistance.y;
        else if (_direction == Direction::HORIZONTAL) dis = moveDistance.x;
        else dis = std::sqrt(moveDistance.x * moveDistance.x + moveDistance.y * moveDistance.y);

        // Until the finger passes kMoveInch it may still be a tap, so nothing moves.
        if (!_touchMoved && std::fabs(pointsToInches(dis)) < kMoveInch) return;
        // The first move that counts only starts the drag, so the content does not jump.
        if (!_touchMoved) moveDistance = Vec2(0.0f, 0.0f);
        // The start point moves on each counted event, so later moves are measured from the
        // previous one.
        _touchPoint = newPoint;
        _touchMoved = true;
        // A finger outside the view rectangle updates the point but does not scroll.
        if (frame.containsPoint(convertToWorldSpace(newPoint))) {
            if (_direction == Direction::VERTICAL) moveDistance = Vec2(0.0f, moveDistance.y);
            else if (_direction == Direction::HORIZONTAL) moveDistance = Vec2(moveDistance.x, 0.0f);
            const float newX = _container->getPosition().x + moveDistance.x;
            const float newY = _container->getPosition().y + moveDistance.y;
            // The last move becomes the glide's starting step.
            _scrollDistance = moveDistance;
            setContentOffset(Vec2(newX, newY));
        }
    } else if (_touches.size() == 2 && !_dragging) {
        const float len = _container->convertTouchToNodeSpace(_touches[0])
                              .distance(_container->convertTouchToNodeSpace(_touches[1]));
        // The distance is measured in container space, which itself scales. Fingers spread from L
        // to 2L at scale 1 give scale 2; a further event with the fingers unchanged measures L in
        // the scaled container and keeps scale 2. _touchLength stays as it was when the pinch
        // began.
        setZoomScale(getZoomScale() * len / _touchLength);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event*)
{
    if (!isVisible()) return;
    auto it = std::find(_touches.begin(), _touches.end(), touch);
    if (it != _touches.end()) {
        // The glide starts only when the last finger lifts after a real drag; a tap or a pinch
        // does not glide.
        if (_touches.size() == 1 && _touchMoved) schedule(schedule_selector(ScrollView::deaccelerateScrolling));
        _touches.erase(it);
    }
    // Once no finger remains, the drag state is cleared and the bar fades out.
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
        if (_needShowBar) {
            _barTrack->setVisible(false);
            _barThumb->runAction(FadeOut::create(0.2f));
        }
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event*)
{
    if (!isVisible()) return;
    auto it = std::find(_touches.begin(), _touches.end(), touch);
    // A cancelled touch is dropped without starting a glide.
    if (it != _touches.end()) _touches.erase(it);
    if (_touches.empty()) {
        _dragging = false;
        _touchMoved = false;
        if (_needShowBar) {
            _barTrack->setVisible(false);
            _barThumb->runAction(FadeOut::create(0.2f));
        }
    }
}

Rect ScrollView::getViewRect()
{
    // The world position of the view's origin and its scale accumulated through all ancestors;
    // only scale is taken into account, not rotation or skew.
    Vec2 screenPos = convertToWorldSpace(Vec2(0.0f, 0.0f));
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (Node* p = _parent; p != nullptr; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    // A mirrored view still covers a positive rectangle.
    if (scaleX < 0.f) {
        // A mirrored axis moves the origin to the other edge: x 500, width 200 and scale -1 give x
        // 300 and width 200.
        screenPos.x += _viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.f) {
        screenPos.y += _viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(screenPos.x, screenPos.y, _viewSize.width * scaleX, _viewSize.height * scaleY);
}

} // namespace extension
} // namespace cocos2d
