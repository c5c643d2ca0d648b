#pragma once
#include <string>
#include <vector>

#include "2d/CCActionTween.h"
#include "2d/CCLayer.h"
#include "renderer/CCCustomCommand.h"

namespace cocos2d {
namespace extension {

class ScrollView;
class Scale9Sprite;

// Told when the content moves or zooms.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() {}
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

// A window of `viewSize` onto a larger container node that the player drags (with inertia and a
// bounce back at the ends) and, with two fingers, zooms. The container's position is the content
// offset: (0, 0) shows its lower left corner at the view's lower left. Children added to the view
// go into the container. A vertical scroll bar at the right edge shows while the player touches a
// view whose content is taller than the view.
class ScrollView : public Layer, public ActionTweenDelegate {
public:
    enum class Direction {
        NONE = -1,
        HORIZONTAL = 0,
        VERTICAL,
        BOTH
    };

    // A view of 200 x 200 with a fresh container.
    static ScrollView* create();
    // A null container makes a fresh one.
    static ScrollView* create(Size size, Node* container = nullptr);

    ScrollView();
    virtual ~ScrollView();

    virtual bool init() override;
    bool initWithViewSize(Size size, Node* container = nullptr);

    // Moves the container to `offset`; animated, over 0.15 s. Without bouncing, the offset is
    // first kept within the content.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset();
    void setContentOffsetInDuration(Vec2 offset, float dt);

    // Zooms about the view's centre (or the fingers' midpoint while zooming by touch), within
    // the minimum and maximum scales.
    void setZoomScale(float s);
    void setZoomScale(float s, bool animated);
    float getZoomScale();
    // A tween of "zoomScale" (cc.ActionTween) zooms the view.
    virtual void updateTweenAction(float value, const std::string& key) override;
    void setZoomScaleInDuration(float s, float dt);

    // The offsets at which the content's right/top and left/bottom edges meet the view's.
    Vec2 minContainerOffset();
    Vec2 maxContainerOffset();
    // Whether `node` (a child of the container) overlaps the visible part of the content.
    bool isNodeVisible(Node* node);
    void pause(Ref* sender);
    void resume(Ref* sender);

    void setTouchEnabled(bool enabled) override;
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isBounceable() const { return _bounceable; }
    void setBounceable(bool bBounceable) { _bounceable = bBounceable; }

    Size getViewSize() const { return _viewSize; }
    void setViewSize(Size size);
    Node* getContainer();
    void setContainer(Node* pContainer);

    Direction getDirection() const { return _direction; }
    virtual void setDirection(Direction eDirection) { _direction = eDirection; }
    ScrollViewDelegate* getDelegate() { return _delegate; }
    void setDelegate(ScrollViewDelegate* pDelegate) { _delegate = pDelegate; }

    void updateInset();
    bool isClippingToBounds() { return _clippingToBounds; }
    void setClippingToBounds(bool bClippingToBounds) { _clippingToBounds = bClippingToBounds; }

    virtual bool onTouchBegan(Touch* touch, Event* event) override;
    virtual void onTouchMoved(Touch* touch, Event* event) override;
    virtual void onTouchEnded(Touch* touch, Event* event) override;
    virtual void onTouchCancelled(Touch* touch, Event* event) override;

    // The content size is the container's.
    virtual void setContentSize(const Size& size) override;
    virtual const Size& getContentSize() const override;

    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    using Node::addChild;
    virtual void addChild(Node* child, int zOrder, int tag) override;
    virtual void addChild(Node* child, int zOrder, const std::string& name) override;

    // The scroll bar: a track and a thumb from two images (nothing when either name is empty).
    void setScrollerBar(std::string trackImage, std::string thumbImage);
    // The images every scroll view made afterwards gets its bar from (both empty, the default:
    // no bar). The program sets them once at start.
    static void setDefaultScrollerBar(const std::string& trackImage, const std::string& thumbImage);
    // Sizes the thumb for the content and places it for the current offset.
    void updateBarPos();
    // Whether the bar can show: both images loaded and the content taller than the view.
    bool checkNeedShowBar();
    Scale9Sprite* getBarTrack() const { return _barTrack; }
    Scale9Sprite* getBarThumb() const { return _barThumb; }

protected:
    // Gives this view the bar of the default images, if any.
    void makeDefaultScrollerBar();

    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(Node* node);
    void beforeDraw();
    void onBeforeDraw();
    void afterDraw();
    void onAfterDraw();
    void handleZoom();
    // The view's rectangle on the screen.
    Rect getViewRect();
    bool isBarNode(const Node* child) const;

    ScrollViewDelegate* _delegate;
    Direction _direction;
    bool _dragging;
    Vec2 _contentOffset;
    Node* _container;
    bool _touchMoved;
    Vec2 _scrollDistance;
    Vec2 _touchPoint;
    float _touchLength;
    std::vector<Touch*> _touches;
    Size _viewSize;
    float _minScale, _maxScale;
    bool _bounceable;
    bool _clippingToBounds;
    Vec2 _maxInset;
    Vec2 _minInset;
    Rect _parentScissorRect;
    bool _scissorRestored;
    CustomCommand _beforeDrawCommand;
    CustomCommand _afterDrawCommand;
    // An animated zoom in progress.
    float _zoomFrom, _zoomTo, _zoomDuration, _zoomElapsed;

    Scale9Sprite* _barTrack;
    Scale9Sprite* _barThumb;
    bool _needShowBar;
};

} // namespace extension
} // namespace cocos2d
