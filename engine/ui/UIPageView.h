#pragma once
// A clipping layout of pages side by side, one page wide in view: the player drags the pages
// sideways and, on release, they turn to the next or previous page when the current one moved
// past the scroll threshold (half the page width unless set), or slide back; code turns them with
// scrollToPage. Each finished turn is reported.
#include "ui/UILayout.h"

namespace cocos2d {
namespace ui {

class PageView : public Layout {
public:
    enum class EventType { TURNING };
    enum class TouchDirection { LEFT, RIGHT };
    typedef std::function<void(Ref*, EventType)> ccPageViewCallback;

    PageView();
    ~PageView() override;
    static PageView* create();

    // Adds the widget to page `pageIdx`; past the last page a new page (of the view's size) is made
    // for it when forceCreate is set, otherwise nothing happens.
    void addWidgetToPage(Widget* widget, ssize_t pageIdx, bool forceCreate);
    void addPage(Layout* page);
    // An index past the last page appends.
    void insertPage(Layout* page, int idx);
    void removePage(Layout* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();

    // Slides to the page (0.2 s whatever the distance); an index out of range does nothing.
    void scrollToPage(ssize_t idx);
    ssize_t getCurPageIndex() const { return _curPageIdx; }
    Vector<Layout*>& getPages() { return _pages; }
    // Null for an index out of range.
    Layout* getPage(ssize_t index);
    ssize_t getPageCount() const { return _pages.size(); }

    // How far (in points) the current page must be dragged to turn; half the page width unless set.
    void setCustomScrollThreshold(float threshold);
    float getCustomScrollThreshold() const { return _customScrollThreshold; }
    void setUsingCustomScrollThreshold(bool flag) { _usingCustomScrollThreshold = flag; }
    bool isUsingCustomScrollThreshold() const { return _usingCustomScrollThreshold; }

    void addEventListener(const ccPageViewCallback& callback) { _eventCallback = callback; }

    bool onTouchBegan(Touch* touch, Event* unusedEvent) override;
    void onTouchMoved(Touch* touch, Event* unusedEvent) override;
    void onTouchEnded(Touch* touch, Event* unusedEvent) override;
    void onTouchCancelled(Touch* touch, Event* unusedEvent) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;

    // Pages are placed by the page view itself.
    void setLayoutType(Type type) override { (void)type; }
    Type getLayoutType() const override { return Type::ABSOLUTE; }

    std::string getDescription() const override { return "PageView"; }
    void onEnter() override;
    bool init() override;

protected:
    Layout* createPage();
    float getPositionXByIndex(ssize_t idx) const;
    void updateBoundaryPages();
    // Moves every page by the offset, stopping the outer pages at the view's edges; false when an
    // edge stopped the move.
    bool scrollPages(float touchOffset);
    void movePages(float offset);
    void pageTurningEvent();
    void updateAllPagesSize();
    void updateAllPagesPosition();
    void handlePressLogic(Touch* touch);
    void handleMoveLogic(Touch* touch);
    void handleReleaseLogic(Touch* touch);
    void onSizeChanged() override;
    void doLayout() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    bool _isAutoScrolling;
    float _autoScrollDistance;
    float _autoScrollSpeed;
    bool _autoScrollRight;
    ssize_t _curPageIdx;
    Vector<Layout*> _pages;
    TouchDirection _touchMoveDirection;
    Widget* _leftBoundaryChild;
    Widget* _rightBoundaryChild;
    float _leftBoundary;
    float _rightBoundary;
    float _customScrollThreshold;
    bool _usingCustomScrollThreshold;
    float _childFocusCancelOffset;
    bool _isInterceptTouch;
    ccPageViewCallback _eventCallback;
};

} // namespace ui
} // namespace cocos2d
