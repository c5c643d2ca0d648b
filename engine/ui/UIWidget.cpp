/*
 * Gives every UI widget its shared behaviour: sizing and placing it in absolute terms or as a
 * share of its parent, switching its normal, pressed and disabled looks, turning touches into
 * touch and click callbacks, tracking focus, keeping layout parameters and cloning. Touches arrive
 * through a one-by-one listener created by setTouchEnabled, which runs onTouchBegan, then
 * onTouchMoved and onTouchEnded or onTouchCancelled; each passes the touch up the widget ancestors
 * before calling the user callbacks. Focus is recorded both in each widget's flag and in one
 * static pointer, and focus changes go out as EventFocus events, which the optional d-pad helper
 * listens to. Sizes and percentages are recomputed when the widget enters the scene and, for child
 * widgets, whenever the parent's size changes.
 */
#include "ui/UIWidget.h"

#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventFocus.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerFocus.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCTouch.h"
#include "ui/UILayout.h"

namespace cocos2d {
namespace ui {

// The widget that last took focus through setFocused(true), shared by all widgets; it is cleared
// only when another widget takes focus or this one is destroyed.
Widget* Widget::_focusedWidget = nullptr;

namespace {

// D-pad navigation: the d-pad keys move the focus from the widget that last got it.
class FocusNavigation {
public:
    // Puts a keyboard listener and a focus listener at fixed priority 1 on the director's
    // dispatcher, which is retained for as long as this object lives so the destructor can remove
    // both listeners from it.
    FocusNavigation()
    {
        _dispatcher = Director::getInstance()->getEventDispatcher();
        _dispatcher->retain();
        _keys = EventListenerKeyboard::create();
        _keys->onKeyPressed = [this](EventKeyboard::KeyCode code, Event*) { onKeyPressed(code); };
        _dispatcher->addEventListenerWithFixedPriority(_keys, 1);
        _focus = EventListenerFocus::create();
        // Any EventFocus, including those sent by dispatchFocusEvent, moves the starting point of
        // the next key press to the widget that got the focus.
        _focus->onFocusChanged = [this](Widget*, Widget* got) { focused = got; };
        _dispatcher->addEventListenerWithFixedPriority(_focus, 1);
    }
    ~FocusNavigation()
    {
        _dispatcher->removeEventListener(_keys);
        _dispatcher->removeEventListener(_focus);
        _dispatcher->release();
    }
    // Null until a focus event arrives or enableDpadNavigation seeds it; while null, key presses
    // are ignored.
    Widget* focused = nullptr;

private:
    void onKeyPressed(EventKeyboard::KeyCode code)
    {
        if (!focused) return;
        switch (code) {
        case EventKeyboard::KeyCode::KEY_DPAD_LEFT:
            // findNextFocusedWidget may itself dispatch a focus event, which also reaches the
            // focus listener above; the returned widget is stored either way.
            focused = focused->findNextFocusedWidget(Widget::FocusDirection::LEFT, focused);
            break;
        case EventKeyboard::KeyCode::KEY_DPAD_RIGHT:
            focused = focused->findNextFocusedWidget(Widget::FocusDirection::RIGHT, focused);
            break;
        case EventKeyboard::KeyCode::KEY_DPAD_UP:
            focused = focused->findNextFocusedWidget(Widget::FocusDirection::UP, focused);
            break;
        case EventKeyboard::KeyCode::KEY_DPAD_DOWN:
            focused = focused->findNextFocusedWidget(Widget::FocusDirection::DOWN, focused);
            break;
        default:
            break;
        }
    }
    EventDispatcher* _dispatcher;
    EventListenerKeyboard* _keys;
    EventListenerFocus* _focus;
};

// Null while d-pad navigation is off; only enableDpadNavigation creates or deletes it.
FocusNavigation* g_focusNavigation = nullptr;

} // namespace

Widget::Widget()
    : _enabled(true), _bright(true), _touchEnabled(false), _highlight(false), _affectByClipping(false),
      _ignoreSize(false), _propagateTouchEvents(true), _swallowTouches(true), _brightStyle(BrightStyle::NONE),
      _sizeType(SizeType::ABSOLUTE), _positionType(PositionType::ABSOLUTE), _actionTag(0),
      _customSize(Size::ZERO), _sizePercent(Vec2::ZERO), _positionPercent(Vec2::ZERO), _hitted(false),
      _touchListener(nullptr), _flippedX(false), _flippedY(false), _layoutParameterType(LayoutParameter::Type::NONE)
{
    // The default focus callback flips the _focused flags of both widgets; dispatchFocusEvent only
    // calls this callback, so replacing it also stops those flags from changing.
    onFocusChanged = [this](Widget* lost, Widget* got) { onFocusChange(lost, got); };
}

Widget::~Widget()
{
    // Drops the touch listener, whose lambdas capture this widget, before the widget is gone.
    cleanupWidget();
    // Nobody may hold on to a widget that is gone.
    if (_focusedWidget == this) _focusedWidget = nullptr;
    // The d-pad helper keeps its own pointer, which has to be cleared separately.
    if (g_focusNavigation && g_focusNavigation->focused == this) g_focusNavigation->focused = nullptr;
}

Widget* Widget::create()
{
    auto* widget = new Widget();
    // On failure the widget is deleted and null returned; on success the autorelease pool owns it
    // until someone retains it.
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool Widget::init()
{
    if (!ProtectedNode::init()) return false;
    // initRenderer runs first because ignoreContentAdaptWithSize reads getVirtualRendererSize,
    // which may depend on the renderers; with size ignored by default, the content size follows
    // the renderer.
    initRenderer();
    setBright(true);
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // A widget's colour and opacity reach its renderers and children.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Widget::onEnter()
{
    // Runs before the node is marked running, so sizes and percentages set while detached are
    // applied from the parent's size here.
    updateSizeAndPosition();
    ProtectedNode::onEnter();
}

void Widget::onExit()
{
    // A subclass that wants per-frame updates has to schedule them again when it re-enters.
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    // Renderers are adapted here, once per visit, rather than on every setter; invisible widgets
    // and their children skip both this and drawing.
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

// Null when the parent is a plain Node or there is no parent.
Widget* Widget::getWidgetParent() { return dynamic_cast<Widget*>(getParent()); }

// Only the flag is stored; onTouchBegan checks it together with the flags of the widget ancestors.
void Widget::setEnabled(bool enabled) { _enabled = enabled; }

// ---------------------------------------------------------------- size and position

void Widget::setContentSize(const Size& contentSize)
{
    // _customSize keeps the requested size even while the renderer size wins, e.g. requesting
    // 100x40 with a 60x20 renderer leaves the content at 60x20 and _customSize at 100x40.
    _customSize = contentSize;
    ProtectedNode::setContentSize(contentSize);
    // Adapting to the content: the renderer's size wins (a plain widget's renderer is itself).
    if (_ignoreSize) ProtectedNode::setContentSize(getVirtualRendererSize());
    if (_running) {
        Widget* widgetParent = getWidgetParent();
        // Measured against a widget parent, else any parent node; with no parent the size is zero
        // and both percentages become zero.
        Size pSize = widgetParent ? widgetParent->getContentSize()
                                  : (_parent ? _parent->getContentSize() : Size::ZERO);
        // E.g. a custom width of 50 in a parent 200 wide gives 0.25.
        float spx = pSize.width > 0.0f ? _customSize.width / pSize.width : 0.0f;
        float spy = pSize.height > 0.0f ? _customSize.height / pSize.height : 0.0f;
        _sizePercent = Vec2(spx, spy);
    }
    onSizeChanged();
}

void Widget::setSizePercent(const Vec2& percent)
{
    _sizePercent = percent;
    // While detached, the percent is only stored and the old custom size is kept; onEnter applies
    // the percent later.
    Size cSize = _customSize;
    if (_running) {
        Widget* widgetParent = getWidgetParent();
        Size pSize = widgetParent ? widgetParent->getContentSize()
                                  : (_parent ? _parent->getContentSize() : Size::ZERO);
        cSize = Size(pSize.width * percent.x, pSize.height * percent.y);
    }
    setContentSize(_ignoreSize ? getVirtualRendererSize() : cSize);
    // setContentSize stored its argument as _customSize; this puts back the size derived from the
    // percent.
    _customSize = cSize;
    onSizeChanged();
}

void Widget::updateSizeAndPosition()
{
    // A widget parent is measured by getLayoutSize, any other parent by its content size; a widget
    // with no parent is left untouched.
    Widget* widgetParent = getWidgetParent();
    if (widgetParent) {
        updateSizeAndPosition(widgetParent->getLayoutSize());
    } else if (_parent) {
        updateSizeAndPosition(_parent->getContentSize());
    }
}

void Widget::updateSizeAndPosition(const Size& parentSize)
{
    switch (_sizeType) {
    // ABSOLUTE keeps the size and refreshes the percent, PERCENT derives the size: a 300x200
    // parent with percent (0.5, 0.1) gives 150x20.
    case SizeType::ABSOLUTE: {
        setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
        float spx = parentSize.width > 0.0f ? _customSize.width / parentSize.width : 0.0f;
        float spy = parentSize.height > 0.0f ? _customSize.height / parentSize.height : 0.0f;
        _sizePercent = Vec2(spx, spy);
        break;
    }
    case SizeType::PERCENT: {
        Size cSize(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        setContentSize(_ignoreSize ? getVirtualRendererSize() : cSize);
        _customSize = cSize;
        break;
    }
    }

    Vec2 absPos = getPosition();
    switch (_positionType) {
    case PositionType::ABSOLUTE:
        // A parent with no area resets the percent instead of dividing by zero; otherwise a
        // position of (60, 50) in 300x200 gives (0.2, 0.25).
        if (parentSize.width <= 0.0f || parentSize.height <= 0.0f) {
            _positionPercent = Vec2::ZERO;
        } else {
            _positionPercent = Vec2(absPos.x / parentSize.width, absPos.y / parentSize.height);
        }
        break;
    case PositionType::PERCENT:
        absPos = Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y);
        break;
    }
    setPosition(absPos);
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    _ignoreSize = ignore;
    // Calls the node's setter directly so _customSize survives for when ignoring is turned off
    // again.
    ProtectedNode::setContentSize(_ignoreSize ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

void Widget::onSizeChanged()
{
    // Copy: a child may rearrange its siblings while it resizes.
    Vector<Node*> children = getChildren();
    // Only widget children are re-laid out; plain nodes keep their size and position.
    for (Node* child : children) {
        if (auto* widgetChild = dynamic_cast<Widget*>(child)) widgetChild->updateSizeAndPosition();
    }
}

void Widget::updateContentSizeWithTextureSize(const Size& size)
{
    // The new texture size counts only while size is ignored; otherwise the custom size stays.
    setContentSize(_ignoreSize ? size : _customSize);
    onSizeChanged();
}

void Widget::setPosition(const Vec2& pos)
{
    // The percent is tracked only while running under a widget parent; otherwise it keeps its last
    // value.
    if (_running) {
        if (Widget* widgetParent = getWidgetParent()) {
            Size pSize = widgetParent->getContentSize();
            if (pSize.width <= 0.0f || pSize.height <= 0.0f) {
                _positionPercent = Vec2::ZERO;
            } else {
                _positionPercent = Vec2(pos.x / pSize.width, pos.y / pSize.height);
            }
        }
    }
    ProtectedNode::setPosition(pos);
}

void Widget::setPositionPercent(const Vec2& percent)
{
    _positionPercent = percent;
    // While detached, only the percent is stored; onEnter places the widget by it when its
    // position type is PERCENT.
    if (_running) {
        if (Widget* widgetParent = getWidgetParent()) {
            Size parentSize = widgetParent->getContentSize();
            setPosition(Vec2(parentSize.width * percent.x, parentSize.height * percent.y));
        }
    }
}

// Unscaled edges in the parent's space: position (100, 50), anchor (0.5, 0.5) and size 40x20 give
// left 80, bottom 40, right 120, top 60.
float Widget::getLeftBoundary() const { return getPosition().x - getAnchorPoint().x * _contentSize.width; }
float Widget::getBottomBoundary() const { return getPosition().y - getAnchorPoint().y * _contentSize.height; }
float Widget::getRightBoundary() const { return getLeftBoundary() + _contentSize.width; }
float Widget::getTopBoundary() const { return getBottomBoundary() + _contentSize.height; }

Vec2 Widget::getWorldPosition() const
{
    // The anchor point, taken in node space, converted to world space.
    return convertToWorldSpace(Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height));
}

void Widget::setFlippedX(bool flippedX) { _flippedX = flippedX; }
void Widget::setFlippedY(bool flippedY) { _flippedY = flippedY; }

// ---------------------------------------------------------------- looks

void Widget::setBright(bool bright)
{
    _bright = bright;
    if (_bright) {
        // Resetting to NONE first keeps the equality guard in setBrightStyle from skipping the
        // NORMAL handler.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style)
{
    // Handlers run only on a real change; NONE runs none.
    if (_brightStyle == style) return;
    _brightStyle = style;
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        onPressStateChangedToNormal();
        break;
    case BrightStyle::HIGHLIGHT:
        onPressStateChangedToPressed();
        break;
    default:
        break;
    }
}

void Widget::setHighlighted(bool highlight)
{
    if (highlight == _highlight) return;
    _highlight = highlight;
    // A widget that is not bright keeps its disabled look whatever the highlight.
    if (_bright) {
        setBrightStyle(_highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::updateChildrenDisplayedRGBA()
{
    // Setting its own colour and opacity again pushes them through the cascade to the children.
    setColor(getColor());
    setOpacity(getOpacity());
}

// ---------------------------------------------------------------- touches

void Widget::setTouchEnabled(bool enabled)
{
    // Repeated calls do nothing, so the listener is never registered twice.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (_touchEnabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // Retained so the widget owns it until cleanupWidget releases it; it takes its swallowing
        // from _swallowTouches and is dispatched in this node's scene-graph order.
        _touchListener->retain();
        _touchListener->setSwallowTouches(_swallowTouches);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        // Disabling tears the listener down; enabling again builds a new one.
        cleanupWidget();
    }
}

void Widget::cleanupWidget()
{
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

void Widget::setSwallowTouches(bool swallow)
{
    _swallowTouches = swallow;
    // Stored for listeners built later and applied to the current one now.
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

// Without a listener this reports false, whatever _swallowTouches holds.
bool Widget::isSwallowTouches() const { return _touchListener ? _touchListener->isSwallowTouches() : false; }

bool Widget::hitTest(const Vec2& pt)
{
    // The point is in world space; convertToNodeSpace takes care of the widget's transform, so the
    // box is just the content rectangle.
    Vec2 nsp = convertToNodeSpace(pt);
    Rect bb(0, 0, _contentSize.width, _contentSize.height);
    return bb.containsPoint(nsp);
}

bool Widget::isClippingParentContainsPoint(const Vec2& pt)
{
    // Finds the nearest clipping Layout among the widget ancestors; the recursion then checks that
    // layout's own clipping ancestors, so the point must lie inside each of them.
    _affectByClipping = false;
    Widget* parent = getWidgetParent();
    Widget* clippingParent = nullptr;
    while (parent) {
        auto* layoutParent = dynamic_cast<Layout*>(parent);
        if (layoutParent && layoutParent->isClippingEnabled()) {
            _affectByClipping = true;
            clippingParent = layoutParent;
            break;
        }
        parent = parent->getWidgetParent();
    }
    if (!_affectByClipping) return true;
    if (clippingParent->hitTest(pt)) return clippingParent->isClippingParentContainsPoint(pt);
    return false;
}

Widget* Widget::getAncensterWidget(Node* node)
{
    // Skips plain nodes to reach the nearest Widget ancestor; a null node has none.
    for (Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    }
    return nullptr;
}

bool Widget::isAncestorsEnabled()
{
    // Only widget ancestors are checked here, while visibility below checks every ancestor node.
    for (Widget* w = getAncensterWidget(this); w; w = w->getAncensterWidget(w)) {
        if (!w->isEnabled()) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible(Node* node)
{
    for (Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event* /*unusedEvent*/)
{
    // Reset on every touch so an earlier hit cannot count again.
    _hitted = false;
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible(this)) {
        _touchBeganPosition = touch->getLocation();
        if (hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition)) {
            _hitted = true;
        }
    }
    // Returning false leaves the touch unclaimed, so this widget gets no moved or ended calls for
    // it and does not swallow it.
    if (!_hitted) return false;
    setHighlighted(true);
    // Widget ancestors see the touch before the user callback.
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*unusedEvent*/)
{
    _touchMovePosition = touch->getLocation();
    // The highlight follows the finger, and it decides at the end whether the touch counts as a
    // click; this test ignores clipping.
    setHighlighted(hitTest(_touchMovePosition));
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event* /*unusedEvent*/)
{
    _touchEndPosition = touch->getLocation();
    // A click may remove this widget from its parent: it stays alive until the frame's pool is
    // emptied, so neither it nor its touch listener goes while the dispatcher is still calling it.
    retain();
    autorelease();
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Read before it is cleared: ending inside clicks, ending outside cancels.
    bool highlight = _highlight;
    setHighlighted(false);
    if (highlight) releaseUpEvent();
    else cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* /*touch*/, Event* /*unusedEvent*/)
{
    // A cancelled touch never clicks.
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    // The base interceptTouchEvent only forwards, so the event climbs through every widget
    // ancestor.
    if (Widget* widgetParent = getWidgetParent()) widgetParent->interceptTouchEvent(event, sender, touch);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (Widget* widgetParent = getWidgetParent()) widgetParent->interceptTouchEvent(event, sender, touch);
}

void Widget::pushDownEvent()
{
    // The retain keeps the widget alive and the copy keeps the callback alive while the callback
    // runs, even if it removes the widget or replaces its callback.
    retain();
    if (_touchEventCallback) {
        auto callback = _touchEventCallback;
        callback(this, TouchEventType::BEGAN);
    }
    release();
}

void Widget::moveEvent()
{
    retain();
    if (_touchEventCallback) {
        auto callback = _touchEventCallback;
        callback(this, TouchEventType::MOVED);
    }
    release();
}

void Widget::releaseUpEvent()
{
    retain();
    // Copies: a callback may replace the listeners it runs from.
    if (_touchEventCallback) {
        auto callback = _touchEventCallback;
        callback(this, TouchEventType::ENDED);
    }
    if (_clickEventListener) {
        auto callback = _clickEventListener;
        callback(this);
    }
    release();
}

void Widget::cancelUpEvent()
{
    retain();
    if (_touchEventCallback) {
        auto callback = _touchEventCallback;
        callback(this, TouchEventType::CANCELED);
    }
    release();
}

// ---------------------------------------------------------------- focus

void Widget::setFocused(bool focus)
{
    // Clearing the flag leaves _focusedWidget unchanged.
    _focused = focus;
    if (focus) _focusedWidget = this;
}

Widget* Widget::getCurrentFocusedWidget() const { return _focusedWidget; }

void Widget::requestFocus()
{
    // Asking for a focus already held does nothing; otherwise the current holder loses it.
    if (this == _focusedWidget) return;
    dispatchFocusEvent(_focusedWidget, this);
}

void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus)
{
    if (widgetLostFocus) widgetLostFocus->setFocused(false);
    if (widgetGetFocus) widgetGetFocus->setFocused(true);
}

void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus)
{
    // A widget that does not hold the focus cannot lose it: the holder does.
    if (widgetLoseFocus && !widgetLoseFocus->isFocused()) widgetLoseFocus = _focusedWidget;
    // Nothing is sent when nothing changes, e.g. when both are null.
    if (widgetGetFocus == widgetLoseFocus) return;
    // The callbacks of both widgets run, the one getting the focus first; the default callbacks
    // set the same flags, so running both is harmless, and then an EventFocus goes to listeners
    // such as the d-pad helper.
    if (widgetGetFocus && widgetGetFocus->onFocusChanged) {
        auto f = widgetGetFocus->onFocusChanged;
        f(widgetLoseFocus, widgetGetFocus);
    }
    if (widgetLoseFocus && widgetLoseFocus->onFocusChanged) {
        auto f = widgetLoseFocus->onFocusChanged;
        f(widgetLoseFocus, widgetGetFocus);
    }
    EventFocus event(widgetLoseFocus, widgetGetFocus);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    // A user hook that names a widget wins, and that widget takes the focus at once.
    if (onNextFocusedWidget) {
        auto next = onNextFocusedWidget;
        if (Widget* chosen = next(direction)) {
            dispatchFocusEvent(this, chosen);
            return chosen;
        }
    }
    // A widget without the focus leaves the focus at the current widget, unless the current widget
    // is a Layout.
    if (!isFocused() && !dynamic_cast<Layout*>(current)) return current;
    // The layout around this widget decides where the direction leads.
    if (auto* layout = dynamic_cast<Layout*>(getParent())) return layout->findNextFocusedWidget(direction, current);
    if (auto* layout = dynamic_cast<Layout*>(current)) {
        if (layout != this) return layout->findNextFocusedWidget(direction, current);
    }
    // With no layout to ask, the focus stays where it is.
    return current;
}

void Widget::enableDpadNavigation(bool enable)
{
    if (enable) {
        // A second enable keeps the existing helper; a new one starts from the current focused
        // widget so the first key press has somewhere to begin.
        if (!g_focusNavigation) {
            g_focusNavigation = new FocusNavigation();
            g_focusNavigation->focused = _focusedWidget;
        }
    } else {
        // Deleting the helper removes its listeners; deleting a null helper does nothing.
        delete g_focusNavigation;
        g_focusNavigation = nullptr;
    }
}

// ---------------------------------------------------------------- layout parameters

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter) return;
    _layoutParameterDictionary.insert(static_cast<int>(parameter->getLayoutType()), parameter);
    // The most recently set parameter decides which type getLayoutParameter() returns.
    _layoutParameterType = parameter->getLayoutType();
}

LayoutParameter* Widget::getLayoutParameter() const
{
    return _layoutParameterDictionary.at(static_cast<int>(_layoutParameterType));
}

LayoutParameter* Widget::getLayoutParameter(LayoutParameter::Type type)
{
    return _layoutParameterDictionary.at(static_cast<int>(type));
}

// ---------------------------------------------------------------- cloning

Widget* Widget::createCloneInstance() { return Widget::create(); }

Widget* Widget::clone()
{
    // The virtual createCloneInstance creates the subclass's own type; its properties are copied
    // before the widget children are cloned.
    Widget* clonedWidget = createCloneInstance();
    clonedWidget->copyProperties(this);
    clonedWidget->copyClonedWidgetChildren(this);
    return clonedWidget;
}

void Widget::copyClonedWidgetChildren(Widget* model)
{
    Vector<Node*> modelChildren = model->getChildren();
    for (Node* subWidget : modelChildren) {
        // Only widget children are cloned, each recursively; plain nodes are not.
        if (auto* child = dynamic_cast<Widget*>(subWidget)) addChild(child->clone());
    }
}

void Widget::copyProperties(Widget* widget)
{
    setEnabled(widget->isEnabled());
    setVisible(widget->isVisible());
    setBright(widget->isBright());
    // The clone gets its own touch listener when the model has touch enabled.
    setTouchEnabled(widget->isTouchEnabled());
    setLocalZOrder(widget->getLocalZOrder());
    setTag(widget->getTag());
    setName(widget->getName());
    setActionTag(widget->getActionTag());
    // _ignoreSize is set before the size so the model's rule applies; _customSize is then restored
    // because setContentSize overwrote it with the model's content size.
    _ignoreSize = widget->_ignoreSize;
    setContentSize(widget->_contentSize);
    _customSize = widget->_customSize;
    _sizeType = widget->getSizeType();
    _sizePercent = widget->_sizePercent;
    _positionType = widget->_positionType;
    _positionPercent = widget->_positionPercent;
    setPosition(widget->getPosition());
    setAnchorPoint(widget->getAnchorPoint());
    setScaleX(widget->getScaleX());
    setScaleY(widget->getScaleY());
    setRotation(widget->getRotation());
    setRotationSkewX(widget->getRotationSkewX());
    setRotationSkewY(widget->getRotationSkewY());
    setFlippedX(widget->isFlippedX());
    setFlippedY(widget->isFlippedY());
    setColor(widget->getColor());
    setOpacity(widget->getOpacity());
    // The clone reports to the same handlers as the model.
    _touchEventCallback = widget->_touchEventCallback;
    _clickEventListener = widget->_clickEventListener;
    _propagateTouchEvents = widget->_propagateTouchEvents;
    setSwallowTouches(widget->_swallowTouches);
    // The focus itself stays where it is; whether a clone can take it is copied.
    setFocusEnabled(widget->isFocusEnabled());
    onNextFocusedWidget = widget->onNextFocusedWidget;

    // Subclass data is copied after the common properties.
    copySpecialProperties(widget);

    for (auto& entry : widget->_layoutParameterDictionary) {
        // Each parameter is cloned so the model and the clone do not share one.
        setLayoutParameter(entry.second->clone());
    }
    // setLayoutParameter left the type of the last parameter copied; the model's current type is
    // restored.
    _layoutParameterType = widget->_layoutParameterType;
    onSizeChanged();
}

} // namespace ui
} // namespace cocos2d
