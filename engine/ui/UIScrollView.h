/*
 * Declares the scroll view widget, a Layout subclass that holds an inner container Layout and
 * overrides Node's calls for adding, removing, listing, counting and finding children. Alongside
 * it the class keeps one limit and one bounce limit per edge, auto-scroll state (elapsed time,
 * starting speed, acceleration, direction, destination, attenuation flag), bounce state and press
 * timing. The scroll-to family takes edge, corner or percent targets plus a duration and an
 * attenuation flag, and the jump-to family takes the same targets with neither. The Direction
 * value alone decides which axes scrollsVertically and scrollsHorizontally report as movable.
 */
#pragma once
// A clipping layout whose children live in an inner container that the player drags (with
// inertia and optional bounce) or that code scrolls and jumps to its edges or to percentages.
// Child widgets pass their touches up through interceptTouchEvent, so a drag that starts on a
// button scrolls and does not click.
#include "ui/UILayout.h"

namespace cocos2d {
namespace ui {

class ScrollView : public Layout {
public:
    // BOTH passes both axis tests below and NONE passes neither.
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT
    };
    typedef std::function<void(Ref*, EventType)> ccScrollViewCallback;
    // Sees every touch a child passes up, before the scroll view's own handling.
    typedef std::function<void(TouchEventType, Widget*, Touch*)> ccScrollViewInterceptCallback;

    ScrollView();
    virtual ~ScrollView();
    static ScrollView* create();

    // Only stores the value. It is virtual, so a subclass can react to a direction change.
    virtual void setDirection(Direction dir) { _direction = dir; }
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _innerContainer; }

    void scrollToBottom(float time, bool attenuated);
    void scrollToTop(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToTopLeft(float time, bool attenuated);
    void scrollToTopRight(float time, bool attenuated);
    void scrollToBottomLeft(float time, bool attenuated);
    void scrollToBottomRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);

    void jumpToBottom();
    void jumpToTop();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // Never smaller than the scroll view itself.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;

    // Holds a single callback: a second call replaces the first rather than adding to it.
    void addEventListener(const ccScrollViewCallback& callback) { _eventCallback = callback; }
    // One slot; an empty function clears it.
    void setInterceptTouchCallback(const ccScrollViewInterceptCallback& callback) { _interceptCallback = callback; }

    // The children are the inner container's.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;

    bool onTouchBegan(Touch* touch, Event* unusedEvent) override;
    void onTouchMoved(Touch* touch, Event* unusedEvent) override;
    void onTouchEnded(Touch* touch, Event* unusedEvent) override;
    void onTouchCancelled(Touch* touch, Event* unusedEvent) override;
    // Every touch a child passes up arrives here first; this is where the scroll view takes over
    // a child's drag.
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    void update(float dt) override;

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }

    void setLayoutType(Type type) override;
    Type getLayoutType() const override;

    std::string getDescription() const override { return "ScrollView"; }
    void onEnter() override;
    bool init() override;

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    void doLayout() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void moveChildren(float offsetX, float offsetY);
    void autoScrollChildren(float dt);
    void bounceChildren(float dt);
    void checkBounceBoundary();
    bool checkNeedBounce();
    void startAutoScrollChildrenWithOriginalSpeed(const Vec2& dir, float v, bool attenuated, float acceleration);
    void startAutoScrollChildrenWithDestination(const Vec2& des, float time, bool attenuated);
    void jumpToDestination(const Vec2& des);
    void stopAutoScrollChildren();
    void startBounceChildren(float v);
    void stopBounceChildren();
    bool checkCustomScrollDestination(float* touchOffsetX, float* touchOffsetY);
    // Moves the container by the offset within the limits; false when a limit stopped it.
    bool scrollChildren(float touchOffsetX, float touchOffsetY);
    bool bounceScrollChildren(float touchOffsetX, float touchOffsetY);
    void startRecordSlidAction();
    void endRecordSlidAction();
    void handlePressLogic(Touch* touch);
    void handleMoveLogic(Touch* touch);
    void handleReleaseLogic(Touch* touch);
    void recordSlidTime(float dt);
    void dispatchScrollEvent(EventType type);

    // Because BOTH satisfies both tests, code that branches on these needs no separate two-axis
    // case.
    bool scrollsVertically() const { return _direction == Direction::VERTICAL || _direction == Direction::BOTH; }
    bool scrollsHorizontally() const { return _direction == Direction::HORIZONTAL || _direction == Direction::BOTH; }

    Layout* _innerContainer;
    Direction _direction;

    // The first four are the plain per-edge limits and the next four the matching bounce limits,
    // one field per edge in each group.
    float _topBoundary;
    float _bottomBoundary;
    float _leftBoundary;
    float _rightBoundary;
    float _bounceTopBoundary;
    float _bounceBottomBoundary;
    float _bounceLeftBoundary;
    float _bounceRightBoundary;

    // State of the current automatic scroll: whether one runs, its elapsed time, starting speed,
    // acceleration, attenuation, whether the destination must be checked, plus its unit direction
    // and target point.
    bool _autoScroll;
    float _autoScrollAddUpTime;
    float _autoScrollOriginalSpeed;
    float _autoScrollAcceleration;
    bool _isAutoScrollSpeedAttenuated;
    bool _needCheckAutoScrollDestination;
    Vec2 _autoScrollDir;
    Vec2 _autoScrollDestination;

    // Press tracking: whether a touch is down, the time measured during a slide, and the offset
    // value used when a child's focus is cancelled.
    bool _bePressed;
    float _slidTime;
    float _childFocusCancelOffset;

    // One needs-bounce flag per edge, then the bounce switch, whether a bounce runs, and its
    // direction and starting speed.
    bool _leftBounceNeeded;
    bool _topBounceNeeded;
    bool _rightBounceNeeded;
    bool _bottomBounceNeeded;
    bool _bounceEnabled;
    bool _bouncing;
    Vec2 _bounceDir;
    float _bounceOriginalSpeed;
    bool _inertiaScrollEnabled;
    // Set while the view is handling a touch that a child passed up, as opposed to one it received
    // directly.
    bool _isInterceptTouch;

    ccScrollViewCallback _eventCallback;
    ccScrollViewInterceptCallback _interceptCallback;
};

} // namespace ui
} // namespace cocos2d
