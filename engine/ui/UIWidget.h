#pragma once
// The base of the ui widgets: a protected node with its own touch listener (hit test against its
// content size, clipping parents, propagation to the parent widget), touch and click callbacks,
// bright / highlighted / disabled looks, size and position in points or percent of the parent,
// and cloning.
#include <functional>
#include <string>

#include "2d/CCProtectedNode.h"
#include "base/CCMap.h"
#include "ui/UILayoutParameter.h"

namespace cocos2d {

class EventListenerTouchOneByOne;
class Touch;
class Event;

namespace ui {

class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class PositionType { ABSOLUTE, PERCENT };
    enum class SizeType { ABSOLUTE, PERCENT };
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle { NONE = -1, NORMAL, HIGHLIGHT };
    enum class FocusDirection { LEFT, RIGHT, UP, DOWN };

    typedef std::function<void(Ref*, Widget::TouchEventType)> ccWidgetTouchCallback;
    typedef std::function<void(Ref*)> ccWidgetClickCallback;

    Widget();
    virtual ~Widget();
    static Widget* create();

    // Whether this widget plays its class's click sound (buttons, check boxes); clone keeps the
    // clone's own default.
    virtual void setSoundEnabled(bool enabled) { _soundEnabled = enabled; }
    bool isSoundEnabled() const { return _soundEnabled; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setBrightStyle(BrightStyle style);
    bool isHighlighted() const { return _highlight; }
    void setHighlighted(bool highlight);

    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventListener = callback; }

    void setPosition(const Vec2& pos) override;
    using Node::setPosition;
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return _positionPercent; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }

    virtual void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }

    // Whether the point (world space) lies inside every clipping layout above this widget.
    virtual bool isClippingParentContainsPoint(const Vec2& pt);

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    virtual void setSize(const Size& size) { setContentSize(size); }
    void setContentSize(const Size& contentSize) override;
    virtual void setSizePercent(const Vec2& percent);
    void setSizeType(SizeType type) { _sizeType = type; }
    SizeType getSizeType() const { return _sizeType; }
    const Size& getSize() const { return _contentSize; }
    const Size& getCustomSize() const { return _customSize; }
    virtual const Size& getLayoutSize() { return _contentSize; }
    const Vec2& getSizePercent() const { return _sizePercent; }

    // Whether the point (world space) lies in this widget's content rectangle.
    virtual bool hitTest(const Vec2& pt);

    virtual bool onTouchBegan(Touch* touch, Event* unusedEvent);
    virtual void onTouchMoved(Touch* touch, Event* unusedEvent);
    virtual void onTouchEnded(Touch* touch, Event* unusedEvent);
    virtual void onTouchCancelled(Touch* touch, Event* unusedEvent);

    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const override;
    LayoutParameter* getLayoutParameter(LayoutParameter::Type type);

    // When ignoring, the widget takes the size of what it shows; otherwise its custom size.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }

    Vec2 getWorldPosition() const;
    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    std::string getDescription() const override { return "Widget"; }

    Widget* clone();

    void onEnter() override;
    void onExit() override;

    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);

    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }

    void setPropagateTouchEvents(bool isPropagate) { _propagateTouchEvents = isPropagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;

    bool init() override;

    // Keyboard focus: at most one widget holds it. A layout around the focused widget decides
    // where a direction leads (see Layout::findNextFocusedWidget); with d-pad navigation on, the
    // d-pad keys move the focus that way.
    bool isFocused() const { return _focused; }
    void setFocused(bool focus);
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enable) { _focusEnabled = enable; }
    // The widget the focus goes to from `current` in the direction (the focus moves there);
    // `current` itself when there is nowhere to go.
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    void requestFocus();
    // The widget that holds the focus (null when none).
    Widget* getCurrentFocusedWidget() const;
    static void enableDpadNavigation(bool enable);
    // Called on both widgets when the focus moves (lost, got); by default it moves the flags.
    std::function<void(Widget*, Widget*)> onFocusChanged;
    // When set and answering a widget, that widget is where the focus goes next.
    std::function<Widget*(FocusDirection)> onNextFocusedWidget;

    // Called by a child widget (through propagateTouchEvent) for the touches it handles itself, so a
    // container such as a scroll view can follow them.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    // Removes the widget's touch listener (touch stays "enabled" as a flag).
    void cleanupWidget();

protected:
    virtual void onSizeChanged();
    virtual void initRenderer() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    void pushDownEvent();
    void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    virtual void adaptRenderers() {}
    void updateChildrenDisplayedRGBA();

    void copyProperties(Widget* model);
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model) { (void)model; }
    virtual void copyClonedWidgetChildren(Widget* model);

    Widget* getWidgetParent();
    void dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus);
    void onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus);
    void updateContentSizeWithTextureSize(const Size& size);
    bool isAncestorsEnabled();
    Widget* getAncensterWidget(Node* node);
    bool isAncestorsVisible(Node* node);

    bool _enabled;
    bool _bright;
    bool _touchEnabled;
    bool _highlight;
    bool _affectByClipping;
    bool _ignoreSize;
    bool _propagateTouchEvents;
    bool _swallowTouches;
    bool _soundEnabled = true;
    bool _focused = false;
    bool _focusEnabled = true;
    static Widget* _focusedWidget;

    BrightStyle _brightStyle;
    SizeType _sizeType;
    PositionType _positionType;
    int _actionTag;

    Size _customSize;
    Vec2 _sizePercent;
    Vec2 _positionPercent;

    bool _hitted;
    EventListenerTouchOneByOne* _touchListener;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;

    bool _flippedX;
    bool _flippedY;

    Map<int, LayoutParameter*> _layoutParameterDictionary;
    LayoutParameter::Type _layoutParameterType;

    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventListener;
};

} // namespace ui
} // namespace cocos2d
