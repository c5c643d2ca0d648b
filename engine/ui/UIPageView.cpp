/*
 * Pages are kept in _pages and each one is also a child. doLayout places them one view width
 * apart, relative to _curPageIdx, whenever they are marked dirty. Dragging moves every page by the
 * touch's horizontal delta through scrollPages, which stops the outer pages at the view's edges.
 * On release, the current page's offset is compared with the threshold to pick a target.
 * scrollToPage then starts an auto-scroll that update advances each frame at a constant speed,
 * reporting TURNING when it lands. Touches that start on child widgets arrive through
 * interceptTouchEvent, and _isInterceptTouch keeps the view's own touch handlers from moving the
 * pages a second time.
 */
#include "ui/UIPageView.h"

#include <cmath>

#include "base/CCTouch.h"

namespace cocos2d {
namespace ui {

namespace {
// Every turn takes this long, whatever the distance.
const float PAGE_TURN_DURATION = 0.2f;
} // namespace

PageView::PageView()
    : _isAutoScrolling(false), _autoScrollDistance(0.0f), _autoScrollSpeed(0.0f), _autoScrollRight(false),
      _curPageIdx(0), _touchMoveDirection(TouchDirection::LEFT), _leftBoundaryChild(nullptr),
      _rightBoundaryChild(nullptr), _leftBoundary(0.0f), _rightBoundary(0.0f), _customScrollThreshold(0.0f),
      _usingCustomScrollThreshold(false), _childFocusCancelOffset(5.0f), _isInterceptTouch(false)
{
}

// Clearing releases the vector's references to the pages.
PageView::~PageView() { _pages.clear(); }

PageView* PageView::create()
{
    auto* widget = new PageView();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool PageView::init()
{
    if (!Layout::init()) return false;
    // Clipping hides the neighbouring pages that lie outside the view.
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::onEnter()
{
    Layout::onEnter();
    // Auto-scrolling advances only in update, so a view that never entered does not turn.
    scheduleUpdate();
}

// ---------------------------------------------------------------- pages

Layout* PageView::createPage()
{
    Layout* page = Layout::create();
    // Sized to the view; updateAllPagesSize resizes every page again at layout anyway.
    page->setContentSize(getContentSize());
    return page;
}

void PageView::addWidgetToPage(Widget* widget, ssize_t pageIdx, bool forceCreate)
{
    if (!widget || pageIdx < 0) return;
    // Any index past the end creates just one page, appended last, not one at pageIdx.
    if (pageIdx >= _pages.size()) {
        if (!forceCreate) return;
        Layout* page = createPage();
        page->addChild(widget);
        addPage(page);
    } else {
        _pages.at(pageIdx)->addChild(widget);
    }
}

void PageView::addPage(Layout* page)
{
    // A page already in the list is ignored.
    if (!page || _pages.contains(page)) return;
    addChild(page);
    _pages.pushBack(page);
    // The new page gets its position only at the next doLayout.
    _doLayoutDirty = true;
}

void PageView::insertPage(Layout* page, int idx)
{
    if (idx < 0 || !page || _pages.contains(page)) return;
    if (idx >= _pages.size()) {
        addPage(page);
        return;
    }
    _pages.insert(idx, page);
    addChild(page);
    _doLayoutDirty = true;
}

void PageView::removePage(Layout* page)
{
    if (!page || !_pages.contains(page)) return;
    // The retain keeps the page alive while it leaves both the children and _pages, either of
    // which may drop its last reference.
    page->retain();
    removeChild(page);
    _pages.eraseObject(page);
    page->release();
    _doLayoutDirty = true;
}

void PageView::removePageAtIndex(ssize_t index)
{
    if (index < 0 || index >= _pages.size()) return;
    removePage(_pages.at(index));
}

void PageView::removeAllPages()
{
    Vector<Layout*> pages = _pages;
    for (Layout* page : pages) removeChild(page);
    _pages.clear();
    _doLayoutDirty = true;
}

Layout* PageView::getPage(ssize_t index)
{
    if (index < 0 || index >= _pages.size()) return nullptr;
    return _pages.at(index);
}

void PageView::setCustomScrollThreshold(float threshold)
{
    // A threshold must be a positive distance.
    if (!(threshold > 0.0f)) return;
    // A zero, negative or NaN threshold returns early and leaves the flag unchanged.
    _usingCustomScrollThreshold = true;
    _customScrollThreshold = threshold;
}

// ---------------------------------------------------------------- layout

void PageView::updateBoundaryPages()
{
    if (_pages.empty()) {
        _leftBoundaryChild = nullptr;
        _rightBoundaryChild = nullptr;
        return;
    }
    _leftBoundaryChild = _pages.front();
    _rightBoundaryChild = _pages.back();
}

float PageView::getPositionXByIndex(ssize_t idx) const
{
    // For example, with width 320 and current page 2, page 0 sits at x -640 and page 3 at x 320.
    return getContentSize().width * static_cast<float>(idx - _curPageIdx);
}

void PageView::onSizeChanged()
{
    Layout::onSizeChanged();
    // The right edge of the view; _leftBoundary stays 0.
    _rightBoundary = getContentSize().width;
    _doLayoutDirty = true;
}

void PageView::updateAllPagesSize()
{
    for (Layout* page : _pages) page->setContentSize(getContentSize());
}

void PageView::updateAllPagesPosition()
{
    const ssize_t pageCount = _pages.size();
    if (pageCount <= 0) {
        _curPageIdx = 0;
        return;
    }
    // After removals, the current index is clamped to the last page.
    if (_curPageIdx >= pageCount) _curPageIdx = pageCount - 1;
    for (ssize_t i = 0; i < pageCount; ++i) _pages.at(i)->setPosition(Vec2(getPositionXByIndex(i), 0.0f));
}

void PageView::doLayout()
{
    if (!_doLayoutDirty) return;
    updateAllPagesPosition();
    updateAllPagesSize();
    updateBoundaryPages();
    _doLayoutDirty = false;
}

// ---------------------------------------------------------------- turning

void PageView::scrollToPage(ssize_t idx)
{
    if (idx < 0 || idx >= _pages.size()) return;
    _curPageIdx = idx;
    Layout* curPage = _pages.at(idx);
    // This is the distance that brings the page to x 0. For example, a page at -300 gives distance
    // 300, speed 1500 per second and a rightward scroll.
    _autoScrollDistance = -curPage->getPosition().x;
    // A page already at 0 gives speed 0; the next update then ends at once and still reports
    // TURNING.
    _autoScrollSpeed = std::fabs(_autoScrollDistance) / PAGE_TURN_DURATION;
    _autoScrollRight = _autoScrollDistance > 0.0f;
    _isAutoScrolling = true;
}

void PageView::update(float dt)
{
    if (!_isAutoScrolling) return;
    float step = _autoScrollSpeed * dt;
    float sign = 1.0f;
    if (_autoScrollRight) {
        // The last step is cut to what remains, so the page lands exactly on 0.
        if (_autoScrollDistance - step <= 0.0f) {
            step = _autoScrollDistance;
            _autoScrollDistance = 0.0f;
            _isAutoScrolling = false;
        } else {
            _autoScrollDistance -= step;
        }
    } else {
        if (_autoScrollDistance + step >= 0.0f) {
            step = -_autoScrollDistance;
            _autoScrollDistance = 0.0f;
            _isAutoScrolling = false;
        } else {
            _autoScrollDistance += step;
        }
        // A leftward scroll moves the pages by a negative step.
        sign = -1.0f;
    }
    // The edge clamp in scrollPages follows the last drag direction, not this scroll's direction.
    scrollPages(step * sign);
    if (!_isAutoScrolling) pageTurningEvent();
}

bool PageView::scrollPages(float touchOffset)
{
    // The boundary children are set only by doLayout.
    if (_pages.empty() || !_leftBoundaryChild || !_rightBoundaryChild) return false;
    float realOffset = touchOffset;
    switch (_touchMoveDirection) {
    case TouchDirection::LEFT: {
        const float rightBoundary = _rightBoundaryChild->getRightBoundary();
        // For example, if the last page's right edge is at 330 with _rightBoundary 320 and the
        // offset is -20, the pages move only -10, to sit flush.
        if (rightBoundary + touchOffset <= _rightBoundary) {
            movePages(_rightBoundary - rightBoundary);
            return false;
        }
        break;
    }
    case TouchDirection::RIGHT: {
        const float leftBoundary = _leftBoundaryChild->getLeftBoundary();
        if (leftBoundary + touchOffset >= _leftBoundary) {
            movePages(_leftBoundary - leftBoundary);
            return false;
        }
        break;
    }
    }
    // realOffset always equals touchOffset here.
    movePages(realOffset);
    return true;
}

void PageView::movePages(float offset)
{
    for (Layout* page : _pages) page->setPosition(Vec2(page->getPosition().x + offset, page->getPosition().y));
}

void PageView::pageTurningEvent()
{
    if (!_eventCallback) return;
    // The retain keeps the view alive if the callback removes it, and the copied callback survives
    // being replaced during the call.
    retain();
    auto callback = _eventCallback;
    callback(this, EventType::TURNING);
    release();
}

// ---------------------------------------------------------------- touches

bool PageView::onTouchBegan(Touch* touch, Event* unusedEvent)
{
    const bool pass = Layout::onTouchBegan(touch, unusedEvent);
    if (_hitted) handlePressLogic(touch);
    return pass;
}

void PageView::onTouchMoved(Touch* touch, Event* unusedEvent)
{
    Layout::onTouchMoved(touch, unusedEvent);
    // An intercepted touch is already moved in interceptTouchEvent, so it is skipped here to avoid
    // a double move.
    if (!_isInterceptTouch) handleMoveLogic(touch);
}

void PageView::onTouchEnded(Touch* touch, Event* unusedEvent)
{
    Layout::onTouchEnded(touch, unusedEvent);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    // Reset so the next touch on the view itself is handled.
    _isInterceptTouch = false;
}

void PageView::onTouchCancelled(Touch* touch, Event* unusedEvent)
{
    Layout::onTouchCancelled(touch, unusedEvent);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    _isInterceptTouch = false;
}

void PageView::handlePressLogic(Touch* /*touch*/) {}

void PageView::handleMoveLogic(Touch* touch)
{
    // A zero delta keeps the previous direction.
    const float offset = touch->getLocation().x - touch->getPreviousLocation().x;
    if (offset < 0.0f) {
        _touchMoveDirection = TouchDirection::LEFT;
    } else if (offset > 0.0f) {
        _touchMoveDirection = TouchDirection::RIGHT;
    }
    scrollPages(offset);
}

void PageView::handleReleaseLogic(Touch* /*touch*/)
{
    if (_pages.empty()) return;
    if (_curPageIdx < 0 || _curPageIdx >= _pages.size()) return;
    Layout* curPage = _pages.at(_curPageIdx);
    const float curPageLocation = curPage->getPosition().x;
    const ssize_t pageCount = _pages.size();
    // The default is recomputed on each release, so it follows size changes; for example, width
    // 320 gives 160.
    if (!_usingCustomScrollThreshold) _customScrollThreshold = getContentSize().width / 2.0f;
    const float boundary = _customScrollThreshold;
    // For example, a page at -170 with threshold 160 animates to the next page; on the last page,
    // it jumps straight back through scrollPages instead of animating.
    if (curPageLocation <= -boundary) {
        if (_curPageIdx >= pageCount - 1) scrollPages(-curPageLocation);
        else scrollToPage(_curPageIdx + 1);
    } else if (curPageLocation >= boundary) {
        if (_curPageIdx <= 0) scrollPages(-curPageLocation);
        else scrollToPage(_curPageIdx - 1);
    } else {
        // Within the threshold, the pages animate back to the current page.
        scrollToPage(_curPageIdx);
    }
}

// A drag that starts on a widget in a page turns the pages once it has moved a few points
// sideways; the widget is then no longer pressed.
void PageView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    const Vec2 touchPoint = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        _touchBeganPosition = touchPoint;
        // Marks the touch as coming from a child, so the view's own move and release handlers skip
        // it.
        _isInterceptTouch = true;
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED:
        _touchMovePosition = touchPoint;
        // The distance is measured from where the child's touch began, in total and not per move,
        // against a 5 point default.
        if (std::fabs(sender->getTouchBeganPosition().x - touchPoint.x) > _childFocusCancelOffset) {
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        _touchEndPosition = touchPoint;
        handleReleaseLogic(touch);
        // The flag is cleared here only for a swallowing child; otherwise the view's own end or
        // cancel handler clears it.
        if (sender->isSwallowTouches()) _isInterceptTouch = false;
        break;
    }
}

// ---------------------------------------------------------------- cloning

Widget* PageView::createCloneInstance() { return PageView::create(); }

void PageView::copyClonedWidgetChildren(Widget* model)
{
    auto* pageView = static_cast<PageView*>(model);
    for (Layout* page : pageView->getPages()) {
        // Each page is cloned and added through addPage, so duplicates are skipped and layout is
        // marked dirty.
        if (auto* copy = dynamic_cast<Layout*>(page->clone())) addPage(copy);
    }
}

void PageView::copySpecialProperties(Widget* widget)
{
    auto* pageView = dynamic_cast<PageView*>(widget);
    if (!pageView) return;
    Layout::copySpecialProperties(widget);
    // The copy shares the model's callback, threshold and threshold flag.
    _eventCallback = pageView->_eventCallback;
    _usingCustomScrollThreshold = pageView->_usingCustomScrollThreshold;
    _customScrollThreshold = pageView->_customScrollThreshold;
}

} // namespace ui
} // namespace cocos2d
