/*
 * Drives a cocos2d ui::ScrollView as a recycling list. Cells come from a DataSource by 1-based
 * index and are grouped _count at a time into lines, kept in a doubly linked CellNode list, and
 * only lines overlapping the view are kept. The adapter takes over touch handling: a drag runs
 * updateScrollView, then checkCanScroll, updateListPosition and refreshIndex, and a release starts
 * a scheduled deceleration. Fetched cells stay in _cache with their script references until reset.
 * Busy guards count nested callbacks, and destroy defers deletion until the last guard leaves.
 */
#include "listview/ScrollViewAdapt.h"

#include <cfloat>
#include <cmath>

#include "base/CCConsole.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCScheduler.h"
#include "base/CCTouch.h"

using cocos2d::EventListenerTouchOneByOne;
using cocos2d::Node;
using cocos2d::Size;
using cocos2d::Touch;
using cocos2d::Vec2;
using cocos2d::ui::ScrollView;
using cocos2d::ui::Widget;

namespace {

const char* const kScheduleKey = "ScrollViewAdapt";
const float kMaxStep = 30.0f;
// A data source that answers cells for indexes it should not (zero-sized, without end) would
// otherwise keep one building loop adding lines for ever.
const int kMaxLinesPerBuild = 10000;

float capStep(float v)
{
    // The test uses the truncated integer, so 30.9 passes unchanged while 31 and -45 become 30 and
    // -30.
    return std::abs(int(v)) >= 31 ? std::copysign(kMaxStep, v) : v;
}

bool isAncestorOrSelf(const Node* candidate, const Node* node)
{
    for (; node; node = node->getParent()) {
        if (node == candidate) return true;
    }
    return false;
}

} // namespace

ScrollViewAdapt::Busy::~Busy()
{
    // Deletes the adapter when the last guard leaves after destroy marked it doomed; nothing may
    // touch _a after this line, since the adapter may be gone.
    if (--_a->_busy == 0 && _a->_doomed) delete _a;
}

// _indexOffset starts at FLT_MAX in both coordinates, the mark that scroll reads as "no offset
// recorded". The view is retained here and released in the destructor, and _scrollView shares the
// pointer until the view leaves the scene.
ScrollViewAdapt::ScrollViewAdapt(ScrollView* scrollView)
    : _indexOffset(FLT_MAX, FLT_MAX), _scrollView(scrollView), _keptScrollView(scrollView)
{
    if (!_keptScrollView) return;
    _keptScrollView->retain();
    if (scrollView->getDirection() == ScrollView::Direction::VERTICAL) _gravity = Gravity_Top;
    else if (scrollView->getDirection() == ScrollView::Direction::HORIZONTAL) _gravity = Gravity_Left;
    _adaptScrollView();
}

ScrollViewAdapt::~ScrollViewAdapt()
{
    // Order matters here. detach removes the listener and callbacks that capture this before the
    // lines are freed, and the view is released last because detach still uses it.
    detach();
    reset();
    if (_keptScrollView) _keptScrollView->release();
    _keptScrollView = nullptr;
}

void ScrollViewAdapt::destroy(ScrollViewAdapt* adapter)
{
    if (!adapter) return;
    // While any Busy guard is alive, the adapter is only marked doomed and detached so no new
    // touches or ticks reach it; the last ~Busy then deletes it.
    if (adapter->_busy > 0) {
        adapter->_doomed = true;
        adapter->detach();
        return;
    }
    delete adapter;
}

void ScrollViewAdapt::_adaptScrollView()
{
    ScrollView* sv = _keptScrollView;
    sv->cleanupWidget();
    sv->setBounceEnabled(false);

    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    // The listener swallows touches exactly when the view would, and each phase runs the view's
    // own handler before the adapter's work.
    _touchListener->setSwallowTouches(sv->isSwallowTouches());
    _touchListener->onTouchBegan = [this](Touch* touch, cocos2d::Event* event) {
        Busy busy(this);
        bool claimed = _keptScrollView->onTouchBegan(touch, event);
        _lastTouch = touch->getLocation();
        return claimed;
    };
    _touchListener->onTouchMoved = [this](Touch* touch, cocos2d::Event* event) {
        Busy busy(this);
        _keptScrollView->onTouchMoved(touch, event);
        Vec2 location = touch->getLocation();
        Vec2 delta = location - _lastTouch;
        _lastTouch = location;
        updateScrollView(delta.x, delta.y);
    };
    _touchListener->onTouchEnded = [this](Touch* touch, cocos2d::Event* event) {
        Busy busy(this);
        _keptScrollView->onTouchEnded(touch, event);
        autoMove();
    };
    sv->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, sv);

    // Touches that buttons inside the cells claim reach the list through here.
    sv->setInterceptTouchCallback([this](Widget::TouchEventType type, Widget*, Touch* touch) {
        Busy busy(this);
        switch (type) {
        case Widget::TouchEventType::BEGAN:
            _lastTouch = touch->getLocation();
            break;
        case Widget::TouchEventType::MOVED: {
            Vec2 location = touch->getLocation();
            Vec2 delta = location - _lastTouch;
            _lastTouch = location;
            updateScrollView(delta.x, delta.y);
            break;
        }
        case Widget::TouchEventType::ENDED:
            autoMove();
            break;
        case Widget::TouchEventType::CANCELED:
            break;
        }
    });

    // _scrollView is non-null only while the view is in the scene. scroll, updateScrollView and
    // autoMoveUpdate test it, so the list neither rebuilds nor moves off stage.
    sv->setOnEnterCallback([this]() { _scrollView = _keptScrollView; });
    sv->setOnExitCallback([this]() {
        _scrollView = nullptr;
        unAutoMove();
    });
}

void ScrollViewAdapt::detach()
{
    unAutoMove();
    _scrollView = nullptr;
    if (!_keptScrollView) return;
    if (_touchListener) {
        _keptScrollView->getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    _keptScrollView->setInterceptTouchCallback(nullptr);
    _keptScrollView->setOnEnterCallback(nullptr);
    _keptScrollView->setOnExitCallback(nullptr);
}

void ScrollViewAdapt::setConfig(int count, int gravity)
{
    _count = count < 1 ? 1 : count;
    _gravity = gravity;
}

int ScrollViewAdapt::getIndexPoint() const
{
    return _firstLine ? _firstLine->index : 1;
}

int ScrollViewAdapt::lineCount() const
{
    int n = 0;
    for (const CellNode* line = _firstLine; line; line = line->next) ++n;
    return n;
}

bool ScrollViewAdapt::isVertical() const
{
    return _keptScrollView && _keptScrollView->getDirection() == ScrollView::Direction::VERTICAL;
}

bool ScrollViewAdapt::isHorizontal() const
{
    return _keptScrollView && _keptScrollView->getDirection() == ScrollView::Direction::HORIZONTAL;
}

Size ScrollViewAdapt::innerSize() const
{
    return _keptScrollView ? _keptScrollView->getInnerContainerSize() : Size::ZERO;
}

void ScrollViewAdapt::scroll(DataSource* dataSource, listview::ScriptRef keepDataSource)
{
    if (!_scrollView) return;
    if (_busy > 0) {
        // The lines are being walked further up the stack; rebuilding them now would pull them
        // from under it.
        cocos2d::log("ScrollViewAdapt: scroll ignored inside one of the list's own callbacks");
        return;
    }
    // The guard keeps a destroy called from a data-source callback during the rebuild from
    // deleting the adapter mid-scroll.
    Busy busy(this);
    int visible = _firstLine && _lastLine ? (_lastLine->index - _firstLine->index) * _count : 0;
    // The old source's lines and cached cells are dropped first, so none of its cells is reused
    // for the same index.
    reset();
    _dataSource = dataSource;
    _dataSourceKeep = std::move(keepDataSource);
    int n = _dataSource ? _dataSource->getCellNumber() : 0;

    int p = _indexPoint;
    if (n - _count * p <= visible - _count && p > 1) {
        // The data has shrunk: start further back so that the view stays filled.
        int k = n - _count * (p - 1);
        do {
            p = p - 1;
            if (k > visible - _count) break;
            k = k + _count;
        } while (p > 1);
        _indexPoint = p;
    }

    _create_scroll_list(p);

    Vec2 shift;
    // FLT_MAX in both coordinates marks an offset never recorded. A zero offset counts the same,
    // so the lines then stay where placeCell put them.
    bool offsetSet = !(_indexOffset.x == FLT_MAX && _indexOffset.y == FLT_MAX) && _indexOffset != Vec2::ZERO;
    // The recorded offset is restored only when something was shown before and not all of the data
    // fitted, keeping the scroll position across a rebuild.
    if (visible >= 1 && visible < n && _firstLine && _firstLine->index == p && offsetSet) {
        shift = _indexOffset - _firstLine->first->position();
    }
    updateListPosition(shift.x, shift.y);
    if (_firstLine) _indexOffset = _firstLine->first->position();
}

void ScrollViewAdapt::reset()
{
    // The cells belong to the scripts (and may already be gone when the adapter is destroyed with
    // its Lua state): only the lines and the references are dropped here.
    _cache.clear();
    // _inLines must be cleared with the lines, or push would refuse those cells as already shown.
    _inLines.clear();
    CellNode* line = _firstLine;
    while (line) {
        CellNode* next = line->next;
        delete line;
        line = next;
    }
    _firstLine = _lastLine = nullptr;
}

void ScrollViewAdapt::_create_scroll_list(int indexPoint)
{
    int lineIndex = indexPoint;
    // Lines are appended until their total length, minus the first line's, exceeds the inner
    // container along the scroll direction; a view with neither direction builds nothing.
    for (int built = 0; built < kMaxLinesPerBuild; ++built) {
        Size total = getNodeListSize();
        if (_firstLine) {
            Size first = getCellNodeSize(_firstLine);
            total = Size(total.width - first.width, total.height - first.height);
        }
        if (isVertical()) {
            if (total.height > innerSize().height) return;
        } else if (isHorizontal()) {
            if (total.width > innerSize().width) return;
        } else {
            return;
        }
        if (!push_back(lineIndex)) return;
        ++lineIndex;
    }
}

// Returns the cell for a 1-based index, asking the data source only on a cache miss and caching
// the cell with its script reference. With detach, a cell in no line has its next link cut so it
// can start a new chain.
Cell* ScrollViewAdapt::_getCellByCache(int index, bool detach)
{
    auto it = _cache.find(index);
    if (it != _cache.end()) {
        Cell* cell = it->second.cell;
        // A cell that already sits in a line keeps its link; cutting it would split that line.
        if (detach && !_inLines.count(cell)) cell->setNext(nullptr);
        return cell;
    }
    if (!_dataSource) return nullptr;
    listview::ScriptRef keep;
    Cell* cell = _dataSource->getCellByIndex(index, &keep);
    if (!cell) return nullptr;
    // The node is built before the cell is cached; this may run script code that asks for the same
    // index, which the second lookup handles.
    cell->getViewNode();
    auto again = _cache.find(index);
    if (again != _cache.end()) {
        // A callback asked for the same index meanwhile; the first answer stays.
        cell = again->second.cell;
    } else {
        CachedCell& entry = _cache[index];
        entry.cell = cell;
        entry.keep = std::move(keep);
    }
    if (detach && !_inLines.count(cell)) cell->setNext(nullptr);
    return cell;
}

bool ScrollViewAdapt::push_back(int lineIndex)
{
    return push(lineIndex, true);
}

bool ScrollViewAdapt::push_front(int lineIndex)
{
    return push(lineIndex, false);
}

bool ScrollViewAdapt::push(int lineIndex, bool back)
{
    Busy busy(this);
    int base = _count * (lineIndex - 1);
    Cell* head = _getCellByCache(base + 1, true);
    // A cell already shown in another line (a script handing out one cell for two indexes) would
    // link a line into itself.
    if (!head || _inLines.count(head)) return false;

    auto* line = new CellNode();
    line->index = lineIndex;
    if (back) {
        line->prev = _lastLine;
        if (_lastLine) _lastLine->next = line;
        else _firstLine = line;
        _lastLine = line;
    } else {
        line->next = _firstLine;
        if (_firstLine) _firstLine->prev = line;
        else _lastLine = line;
        _firstLine = line;
    }
    // The first cell is placed against the first cell of the adjacent line on the side of the
    // insertion, or against the container edge when the list was empty.
    CellNode* neighbour = back ? line->prev : line->next;

    Cell* prev = nullptr;
    for (int k = 1; k <= _count; ++k) {
        line->column = k;
        Cell* cell = _getCellByCache(base + k, true);
        if (!cell || _inLines.count(cell)) return false;
        cell->setNext(nullptr);
        if (prev) prev->setNext(cell);
        else line->first = cell;
        _inLines.insert(cell);
        placeCell(cell, neighbour ? neighbour->first : nullptr, prev, back);
        addViewNode(cell);
        prev = cell;
    }
    return true;
}

void ScrollViewAdapt::addViewNode(Cell* cell)
{
    Node* view = cell->viewNode();
    if (!view || view->getParent() || !_keptScrollView) return;
    // The scene (or another ancestor) handed back as a cell's node would make the scene graph a loop.
    if (isAncestorOrSelf(view, _keptScrollView)) return;
    _keptScrollView->addChild(view);
}

// Computes a cell's position from its boundary margins and content size. The first cell of a line
// is set against the reference cell from the adjacent line, or against the container edge. Each
// later cell follows prev across the line.
void ScrollViewAdapt::placeCell(Cell* cell, Cell* reference, Cell* prev, bool back)
{
    Boundary m = cell->getBoundary();
    Size s = cell->getContentSize();
    Vec2 pe;
    if (prev) {
        Boundary pm = prev->getBoundary();
        Size ps = prev->getContentSize();
        // pe is where the previous cell ends: its position plus its right or top margin plus its
        // size.
        pe = Vec2(prev->position().x + pm.right + ps.width, prev->position().y + pm.top + ps.height);
    }
    Size inner = innerSize();
    Vec2 r = back ? Vec2::ZERO : Vec2(inner.width, inner.height);
    Size rs;
    Boundary rm;
    if (reference) {
        r = reference->position();
        rs = reference->getContentSize();
        rm = reference->getBoundary();
    }

    float x = 0, y = 0;
    switch (_gravity) {
    // Example: with Top gravity, appending the first line into an inner height of 600 with top
    // margin 5 and height 100 gives y = 600 - 5 - 100 = 495.
    case Gravity_Top:
        x = pe.x + m.left;
        if (prev) y = prev->position().y;
        else if (back) y = (reference ? r.y - rm.bottom : inner.height) - m.top - s.height;
        else y = r.y + rs.height + rm.top + m.bottom;
        break;
    case Gravity_Down:
        x = pe.x + m.left;
        if (prev) y = prev->position().y;
        else if (back) y = r.y + rs.height + rm.top + m.bottom;
        else y = r.y - rm.bottom - m.top - s.height;
        break;
    case Gravity_Left:
        if (back) x = r.x + rs.width + rm.right + m.left;
        else x = r.x - rm.left - m.right - s.width;
        y = pe.y + m.bottom;
        break;
    case Gravity_Right:
        if (back) x = (reference ? r.x - rm.left : inner.width) - m.right - s.width;
        else x = r.x + rs.width + rm.right + m.left;
        y = pe.y + m.bottom;
        break;
    default:
        break;
    }
    cell->storePosition(Vec2(x, y));
    cell->setPosition(x, y);
}

void ScrollViewAdapt::pop_front()
{
    if (CellNode* line = _firstLine) unlinkLine(line);
}

void ScrollViewAdapt::pop_back()
{
    if (CellNode* line = _lastLine) unlinkLine(line);
}

void ScrollViewAdapt::unlinkLine(CellNode* line)
{
    // Its cells stay cached and placed; their nodes stay in the scroll view.
    for (Cell* cell = line->first; cell; cell = cell->next()) _inLines.erase(cell);
    if (line->prev) line->prev->next = line->next;
    else _firstLine = line->next;
    if (line->next) line->next->prev = line->prev;
    else _lastLine = line->prev;
    delete line;
}

Size ScrollViewAdapt::getCellNodeSize(const CellNode* line)
{
    Size size;
    bool vertical = isVertical(), horizontal = isHorizontal();
    // For a vertical list, widths add across the line and the height is the tallest cell's; a
    // horizontal list is the other way round, and no direction gives zero.
    if (!vertical && !horizontal) return size;
    for (Cell* cell = line->first; cell; cell = cell->next()) {
        Size s = cell->getContentSize();
        if (vertical) {
            size.width += s.width;
            size.height = std::max(size.height, s.height);
        } else {
            size.height += s.height;
            size.width = std::max(size.width, s.width);
        }
    }
    return size;
}

Size ScrollViewAdapt::getNodeListSize()
{
    Size size;
    for (CellNode* line = _firstLine; line; line = line->next) {
        Size s = getCellNodeSize(line);
        size.width += s.width;
        size.height += s.height;
    }
    return size;
}

bool ScrollViewAdapt::updateScrollView(float dx, float dy)
{
    if (!_scrollView) return false;
    Busy busy(this);
    dx = capStep(dx);
    dy = capStep(dy);
    if (!checkCanScroll(dx, dy)) return false;
    updateListPosition(dx, dy);
    refreshIndex();
    // The velocity kept for deceleration is the step actually applied, after capping and any clamp
    // at the data's end.
    _velocity = Vec2(dx, dy);
    return true;
}

// Decides whether a step may move the list, and may shorten the step in place. The step is tried
// on the first cells of the first and last lines. The end clamp applies only if the tested edge
// line would then sit wholly inside the view with no data beyond it.
bool ScrollViewAdapt::checkCanScroll(float& dx, float& dy)
{
    if (!_firstLine || !_lastLine || _firstLine == _lastLine || !_scrollView) return false;
    if (isVertical() && int(dy) == 0) return false;
    if (isHorizontal() && int(dx) == 0) return false;

    bool testFirst;
    switch (_gravity) {
    case Gravity_Top: testFirst = dy < 0; break;
    case Gravity_Down: testFirst = dy > 0; break;
    case Gravity_Left: testFirst = dx > 0; break;
    case Gravity_Right: testFirst = dx < 0; break;
    default: return true;
    }

    CellNode* tested = testFirst ? _firstLine : _lastLine;
    Cell* a = _firstLine->first;
    Cell* b = _lastLine->first;
    Vec2 pa = a->position(), pb = b->position();
    Vec2 d(dx, dy);
    // Moving only these two cells is enough, because checkCompleteContain reads just the tested
    // line's first cell; both are restored at once.
    a->storePosition(pa + d);
    b->storePosition(pb + d);
    bool inside = checkCompleteContain(tested);
    a->storePosition(pa);
    b->storePosition(pb);
    if (!inside) return true;
    int beyond = testFirst ? _count * (_firstLine->index - 2) + 1 : _count * _lastLine->index + 1;
    if (_getCellByCache(beyond, true) != nullptr) return true;

    // The end of the data: the step goes only as far as brings the tested line fully into view,
    // so that a drag always reaches the end, whatever its step.
    const bool vertical = _gravity == Gravity_Top || _gravity == Gravity_Down;
    float& along = vertical ? dy : dx;
    const float lineLow = vertical ? tested->first->position().y : tested->first->position().x;
    const Size lineSize = getCellNodeSize(tested);
    const float extent = vertical ? innerSize().height : innerSize().width;
    const float length = vertical ? lineSize.height : lineSize.width;
    // Moving up (or right) the line's low edge stops at 0; moving down (or left) its high edge
    // stops at the view's far edge.
    const float limit = along > 0 ? -lineLow : extent - (lineLow + length);
    // A limit of zero, or one pointing against the step, means the end line is already in place,
    // so the step is refused.
    if (along > 0 ? !(limit > 0) : !(limit < 0)) return false;
    // Example: a step of 20 upward with the line's low edge at -8 gives limit 8, so the step
    // shrinks to 8 and the line lands exactly at 0.
    if (along > 0 ? limit < along : limit > along) along = limit;
    return true;
}

bool ScrollViewAdapt::checkContain(const CellNode* line)
{
    Vec2 p = line->first->position();
    Size s = getCellNodeSize(line);
    Size inner = innerSize();
    return p.x <= inner.width && p.x + s.width >= 0 && p.y <= inner.height && p.y + s.height >= 0;
}

bool ScrollViewAdapt::checkCompleteContain(const CellNode* line)
{
    Vec2 p = line->first->position();
    Size s = getCellNodeSize(line);
    Size inner = innerSize();
    if (_gravity == Gravity_Top || _gravity == Gravity_Down) return p.y >= 0 && p.y + s.height <= inner.height;
    return p.x >= 0 && p.x + s.width <= inner.width;
}

void ScrollViewAdapt::updateListPosition(float dx, float dy)
{
    Vec2 shift(dx, dy);
    if (isVertical()) shift.x = 0;
    else if (isHorizontal()) shift.y = 0;
    for (CellNode* line = _firstLine; line; line = line->next) {
        for (Cell* cell = line->first; cell; cell = cell->next()) cell->storePosition(cell->position() + shift);
    }
    for (CellNode* line = _firstLine; line; line = line->next) {
        for (Cell* cell = line->first; cell; cell = cell->next()) cell->setPosition(cell->position().x, cell->position().y);
    }
    // The first cell's new position is recorded so that scroll can restore it after a rebuild.
    if (_firstLine) _indexOffset = _firstLine->first->position();
}

void ScrollViewAdapt::refreshIndex()
{
    Busy busy(this);
    if (!_firstLine) return;
    // While the first line overlaps the view, lines are prepended as long as it is wholly inside;
    // once it has left entirely, lines are dropped from the front. The back end follows the same
    // rule, and each loop is bounded by kMaxLinesPerBuild.
    if (checkContain(_firstLine)) {
        for (int i = 0; i < kMaxLinesPerBuild && checkCompleteContain(_firstLine) && push_front(_firstLine->index - 1); ++i) {
        }
    } else {
        while (_firstLine && !checkContain(_firstLine)) pop_front();
    }
    if (!_lastLine) return;
    if (checkContain(_lastLine)) {
        for (int i = 0; i < kMaxLinesPerBuild && checkCompleteContain(_lastLine) && push_back(_lastLine->index + 1); ++i) {
        }
    } else {
        while (_lastLine && !checkContain(_lastLine)) pop_back();
    }
}

void ScrollViewAdapt::autoMove()
{
    if (!_autoMoveEnabled || _doomed || !_keptScrollView) return;
    unAutoMove();
    _keptScrollView->getScheduler()->schedule([this](float dt) { autoMoveUpdate(dt); }, this, 0, false,
                                              kScheduleKey);
}

void ScrollViewAdapt::unAutoMove()
{
    if (_keptScrollView) _keptScrollView->getScheduler()->unschedule(kScheduleKey, this);
}

void ScrollViewAdapt::autoMoveUpdate(float dt)
{
    Busy busy(this);
    if (!_scrollView) {
        unAutoMove();
        return;
    }
    // Each component moves _deceleration * dt toward zero per tick; with _deceleration 60 and dt
    // 1/60, a step of 10 becomes 9.
    float d = _deceleration * dt;
    _velocity.x = _velocity.x > 0 ? _velocity.x - d : _velocity.x + d;
    _velocity.y = _velocity.y > 0 ? _velocity.y - d : _velocity.y + d;
    if (!_autoMoveEnabled) {
        unAutoMove();
        return;
    }
    bool stop = false;
    // Deceleration stops once the scroll-axis velocity truncates to within 1 of zero, or when
    // updateScrollView refuses the step.
    if (isHorizontal()) stop = std::abs(int(_velocity.x)) <= 1;
    else if (isVertical()) stop = std::abs(int(_velocity.y)) <= 1;
    if (stop || !updateScrollView(_velocity.x, _velocity.y)) unAutoMove();
}

Node* ScrollViewAdapt::getNodeByIdentity(int identity)
{
    if (identity < 1) return nullptr;
    int key = identity / _count + identity % _count;
    Cell* cell = _getCellByCache(key, false);
    return cell ? cell->viewNode() : nullptr;
}
