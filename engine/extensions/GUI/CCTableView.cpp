/*
 * Shows a list of cells from a data source along one axis, keeping only the cells whose span
 * overlaps the visible part of the container and recycling the rest into a freed list that the
 * data source draws from through dequeueCell. _updateCellPositions stores where each cell starts
 * along the axis, _updateContentSize sizes the container from the last entry, and
 * scrollViewDidScroll, called because the table is its own scroll view delegate, binary-searches
 * those positions for the first and last visible index. Cells leaving either end are recycled and
 * missing indices are fetched. A single touch highlights a cell, and a release without dragging
 * reports it as touched.
 */
#include "extensions/GUI/CCTableView.h"

#include <algorithm>

namespace cocos2d {
namespace extension {

namespace {
// The value that _indexFromOffset returns for an offset past the last cell.
const ssize_t kInvalidIndex = -1;
}

TableView* TableView::create() { return create(nullptr, Size::ZERO); }

TableView* TableView::create(TableViewDataSource* dataSource, Size size)
{
    return create(dataSource, size, nullptr);
}

TableView* TableView::create(TableViewDataSource* dataSource, Size size, Node* container)
{
    auto* table = new TableView();
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    // The data source is set before positions and content size are computed, because both ask it
    // for the count and the cell sizes; with no data source the table has one position of 0 and a
    // zero content size.
    table->setDataSource(dataSource);
    table->_updateCellPositions();
    table->_updateContentSize();
    return table;
}

TableView::TableView()
    : _touchedCell(nullptr), _vordering(VerticalFillOrder::BOTTOM_UP), _dataSource(nullptr),
      _tableViewDelegate(nullptr), _oldDirection(Direction::NONE), _isUsedCellsDirty(false)
{
}

TableView::~TableView() {}

bool TableView::initWithViewSize(Size size, Node* container)
{
    if (!ScrollView::initWithViewSize(size, container)) return false;
    _indices.clear();
    _vordering = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    // Registering itself as the scroll view's delegate is what makes scrollViewDidScroll refill
    // the cells on every scroll.
    ScrollView::setDelegate(this);
    return true;
}

// A table without a data source has no cells.
ssize_t TableView::cellCount() { return _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0; }

void TableView::setVerticalFillOrder(VerticalFillOrder fillOrder)
{
    if (_vordering == fillOrder) return;
    _vordering = fillOrder;
    // Existing cells sit at positions from the old order, so they are rebuilt; with no cells in
    // use the new order is applied as cells are placed.
    if (!_cellsUsed.empty()) reloadData();
}

void TableView::reloadData()
{
    // The first content size after a reload puts the view at the start of the content again.
    _oldDirection = Direction::NONE;
    // Each cell enters the freed list before it leaves the container, so that list keeps a
    // reference to it.
    for (auto* cell : _cellsUsed) {
        if (_tableViewDelegate) _tableViewDelegate->tableCellWillRecycle(this, cell);
        _cellsFreed.pushBack(cell);
        cell->reset();
        if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
    }
    _indices.clear();
    _cellsUsed.clear();
    _touchedCell = nullptr;
    _updateCellPositions();
    _updateContentSize();
    // This fills the visible range again.
    if (cellCount() > 0) scrollViewDidScroll(this);
}

TableViewCell* TableView::cellAtIndex(ssize_t idx)
{
    // The index set answers misses quickly; the scan runs only for an index known to be in use.
    if (_indices.find(idx) == _indices.end()) return nullptr;
    for (auto* cell : _cellsUsed)
        if (cell->getIdx() == idx) return cell;
    return nullptr;
}

void TableView::updateCellAtIndex(ssize_t idx)
{
    if (idx == kInvalidIndex) return;
    const ssize_t count = cellCount();
    if (count == 0 || idx < 0 || idx > count - 1) return;
    // The old cell is recycled first, so the data source can get it back from dequeueCell for the
    // same index.
    if (TableViewCell* old = cellAtIndex(idx)) _moveCellOutOfSight(old);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell) return;
    _setIndexForCell(idx, cell);
    _addCellIfNecessary(cell);
}

void TableView::insertCellAtIndex(ssize_t idx)
{
    if (idx == kInvalidIndex) return;
    const ssize_t count = cellCount();
    if (count == 0 || idx < 0 || idx > count - 1) return;
    // The data source already counts the new cell: the cells from idx on move one place along,
    // and every cell is placed again for the new content size.
    _updateCellPositions();
    _updateContentSize();
    // Example: cells 3, 4 and 5 in use, insert at 4: they become 3, 5 and 6, moved to their new
    // positions, and a cell for 4 is fetched.
    _replaceCells(idx, +1);
    if (TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx)) {
        _setIndexForCell(idx, cell);
        _addCellIfNecessary(cell);
    }
}

void TableView::removeCellAtIndex(ssize_t idx)
{
    if (idx == kInvalidIndex) return;
    const ssize_t count = cellCount();
    if (count == 0 || idx < 0 || idx > count - 1) return;
    // Only an index that has a cell in use is removed here.
    TableViewCell* cell = cellAtIndex(idx);
    if (!cell) return;
    _moveCellOutOfSight(cell);
    _updateCellPositions();
    _updateContentSize();
    // Every cell after the removed one moves up one place.
    _replaceCells(idx + 1, -1);
}

TableViewCell* TableView::dequeueCell()
{
    if (_cellsFreed.empty()) return nullptr;
    TableViewCell* cell = _cellsFreed.at(0);
    // Retain plus autorelease keeps the cell alive after erase drops the list's reference, until
    // the caller holds it; an empty list gives null, and the data source then makes a new cell.
    cell->retain();
    cell->autorelease();
    _cellsFreed.erase(0);
    return cell;
}

void TableView::_addCellIfNecessary(TableViewCell* cell)
{
    if (cell->getParent() != getContainer()) getContainer()->addChild(cell);
    _cellsUsed.pushBack(cell);
    _indices.insert(cell->getIdx());
    // Marks _cellsUsed for sorting by index in scrollViewDidScroll, whose end trimming relies on
    // that order.
    _isUsedCellsDirty = true;
}

// Gives the cells from index `from` on the index `delta` further and places every cell again.
void TableView::_replaceCells(ssize_t from, ssize_t delta)
{
    for (auto* cell : _cellsUsed) {
        const ssize_t idx = cell->getIdx();
        // Every cell is placed again, also those before `from`, because the positions may have
        // changed.
        _setIndexForCell(idx >= from ? idx + delta : idx, cell);
    }
    _indices.clear();
    for (auto* cell : _cellsUsed) _indices.insert(cell->getIdx());
    _isUsedCellsDirty = true;
}

void TableView::_updateContentSize()
{
    Size size = Size::ZERO;
    const ssize_t count = cellCount();
    // Example: heights 40, 60 and 50 give positions {0, 40, 100, 150}, so a vertical table is 150
    // tall and as wide as the view.
    if (count > 0 && ssize_t(_vCellsPositions.size()) > count) {
        const float maxPosition = _vCellsPositions[count];
        if (getDirection() == Direction::HORIZONTAL) size = Size(maxPosition, _viewSize.height);
        else size = Size(_viewSize.width, maxPosition);
    }
    setContentSize(size);
    // On a direction change, or the first call after reloadData, a horizontal table goes to offset
    // 0 and a vertical one to its minimum offset, which shows the top of the content.
    if (_oldDirection != _direction) {
        if (_direction == Direction::HORIZONTAL) setContentOffset(Vec2(0, 0));
        else setContentOffset(Vec2(0, minContainerOffset().y));
        _oldDirection = _direction;
    }
}

Vec2 TableView::_offsetFromIndex(ssize_t index)
{
    Vec2 offset = __offsetFromIndex(index);
    const Size cellSize = _dataSource->tableCellSizeForIndex(this, index);
    // Top-down order measures from the container's top: with content 150 and cell 1 at 40 with
    // height 60, its y is 150 - 40 - 60 = 50.
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y = getContainer()->getContentSize().height - offset.y - cellSize.height;
    return offset;
}

Vec2 TableView::__offsetFromIndex(ssize_t index)
{
    // An index outside the positions is placed at 0.
    const float pos = (index >= 0 && index < ssize_t(_vCellsPositions.size())) ? _vCellsPositions[index] : 0.0f;
    if (getDirection() == Direction::HORIZONTAL) return Vec2(pos, 0.0f);
    return Vec2(0.0f, pos);
}

long TableView::_indexFromOffset(Vec2 offset)
{
    const long maxIdx = long(cellCount()) - 1;
    // Undoes the top-down flip so the search runs on distances from the start.
    if (_vordering == VerticalFillOrder::TOP_DOWN) offset.y = getContainer()->getContentSize().height - offset.y;
    long index = __indexFromOffset(offset);
    if (index != -1) {
        // A result of -1 stays invalid; an index past the last cell also becomes invalid.
        index = std::max(0L, index);
        if (index > maxIdx) index = kInvalidIndex;
    }
    return index;
}

// The cell whose span along the scroll axis holds the offset: 0 before the first, -1 past the last.
long TableView::__indexFromOffset(Vec2 offset)
{
    long low = 0;
    long high = long(cellCount()) - 1;
    // Caps the search so that index + 1 always reads a valid position.
    if (ssize_t(_vCellsPositions.size()) < high + 2) high = long(_vCellsPositions.size()) - 2;
    const float search = getDirection() == Direction::HORIZONTAL ? offset.x : offset.y;
    // Example: positions {0, 40, 100, 150} and search 70 gives cell 1; search 200 ends with low 3
    // and gives -1; search -10 ends with low 0 and gives 0.
    while (high >= low) {
        const long index = low + (high - low) / 2;
        const float cellStart = _vCellsPositions[index];
        const float cellEnd = _vCellsPositions[index + 1];
        if (search >= cellStart && search <= cellEnd) return index;
        if (search < cellStart) high = index - 1;
        else low = index + 1;
    }
    if (low <= 0) return 0;
    return -1;
}

void TableView::_moveCellOutOfSight(TableViewCell* cell)
{
    if (_tableViewDelegate) _tableViewDelegate->tableCellWillRecycle(this, cell);
    // Cleared so a later release cannot report a cell that now stands for another index.
    if (cell == _touchedCell) _touchedCell = nullptr;
    _cellsFreed.pushBack(cell);
    _indices.erase(cell->getIdx());
    _isUsedCellsDirty = true;
    cell->reset();
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
    _cellsUsed.eraseObject(cell);
}

void TableView::_setIndexForCell(ssize_t index, TableViewCell* cell)
{
    // With the anchor at the lower left, the position is the cell's start as the offsets compute
    // it.
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setPosition(_offsetFromIndex(index));
    cell->setIdx(index);
}

void TableView::_updateCellPositions()
{
    const ssize_t count = cellCount();
    // count + 1 entries; with no cells it is just {0}.
    _vCellsPositions.assign(count + 1, 0.0f);
    float currentPos = 0;
    for (ssize_t i = 0; i < count; i++) {
        _vCellsPositions[i] = currentPos;
        const Size cellSize = _dataSource->tableCellSizeForIndex(this, i);
        currentPos += getDirection() == Direction::HORIZONTAL ? cellSize.width : cellSize.height;
    }
    // One more entry: the end of the last cell.
    _vCellsPositions[count] = currentPos;
}

void TableView::scrollViewDidScroll(ScrollView*)
{
    const ssize_t countOfItems = cellCount();
    if (countOfItems == 0) return;
    if (_isUsedCellsDirty) {
        _isUsedCellsDirty = false;
        std::sort(_cellsUsed.begin(), _cellsUsed.end(),
                  [](TableViewCell* a, TableViewCell* b) { return a->getIdx() < b->getIdx(); });
    }
    if (_tableViewDelegate) _tableViewDelegate->scrollViewDidScroll(this);

    const ssize_t maxIdx = std::max<ssize_t>(countOfItems - 1, 0);
    // The negated offset is the content point at the view's lower left; view sizes are divided by
    // the container's scale to get content units.
    Vec2 offset = getContentOffset() * -1;
    // In top-down order the first visible cell is the one at the view's top edge.
    if (_vordering == VerticalFillOrder::TOP_DOWN) offset.y = offset.y + _viewSize.height / getContainer()->getScaleY();
    ssize_t startIdx = _indexFromOffset(offset);
    if (startIdx == kInvalidIndex) startIdx = countOfItems - 1;

    // Example, bottom-up: positions {0, 40, 100, 150}, view 60 tall, offset y -30: start 30 gives
    // cell 0, end 90 gives cell 1.
    if (_vordering == VerticalFillOrder::TOP_DOWN) offset.y -= _viewSize.height / getContainer()->getScaleY();
    else offset.y += _viewSize.height / getContainer()->getScaleY();
    offset.x += _viewSize.width / getContainer()->getScaleX();
    ssize_t endIdx = _indexFromOffset(offset);
    if (endIdx == kInvalidIndex) endIdx = countOfItems - 1;

    // Recycle the cells that left the view at either end.
    while (!_cellsUsed.empty() && _cellsUsed.at(0)->getIdx() < startIdx) _moveCellOutOfSight(_cellsUsed.at(0));
    // Trims from the highest index down, stopping at the first cell not past the end index.
    while (!_cellsUsed.empty()) {
        const ssize_t idx = _cellsUsed.back()->getIdx();
        if (idx <= maxIdx && idx > endIdx) _moveCellOutOfSight(_cellsUsed.back());
        else break;
    }
    for (ssize_t i = startIdx; i <= endIdx; i++) {
        // Indices already in use keep their cell.
        if (_indices.find(i) != _indices.end()) continue;
        updateCellAtIndex(i);
    }
}

bool TableView::onTouchBegan(Touch* pTouch, Event* pEvent)
{
    // A table under any hidden ancestor does not take the touch.
    for (Node* c = this; c != nullptr; c = c->getParent())
        if (!c->isVisible()) return false;
    const bool touchResult = ScrollView::onTouchBegan(pTouch, pEvent);
    // One touch may pick a cell; a second finger, as in zooming, drops the highlight.
    if (_touches.size() == 1) {
        // Container space is content space, so the touch point is searched like an offset.
        const Vec2 point = getContainer()->convertTouchToNodeSpace(pTouch);
        const long index = _indexFromOffset(point);
        _touchedCell = index == kInvalidIndex ? nullptr : cellAtIndex(index);
        if (_touchedCell && _tableViewDelegate) _tableViewDelegate->tableCellHighlight(this, _touchedCell);
    } else if (_touchedCell) {
        if (_tableViewDelegate) _tableViewDelegate->tableCellUnhighlight(this, _touchedCell);
        _touchedCell = nullptr;
    }
    return touchResult;
}

void TableView::onTouchMoved(Touch* pTouch, Event* pEvent)
{
    ScrollView::onTouchMoved(pTouch, pEvent);
    // Once the scroll view counts the touch as moved, the touch is a drag, not a tap.
    if (_touchedCell && isTouchMoved()) {
        if (_tableViewDelegate) _tableViewDelegate->tableCellUnhighlight(this, _touchedCell);
        _touchedCell = nullptr;
    }
}

void TableView::onTouchEnded(Touch* pTouch, Event* pEvent)
{
    if (!isVisible()) return;
    if (_touchedCell) {
        // The bounding box origin is moved into world space to compare with the touch location.
        Rect bb = getBoundingBox();
        if (_parent) bb.origin = _parent->convertToWorldSpace(bb.origin);
        TableViewCell* cell = _touchedCell;
        // Cleared before the delegate calls, so the table no longer holds the cell when it is
        // reported.
        _touchedCell = nullptr;
        if (bb.containsPoint(pTouch->getLocation()) && _tableViewDelegate) {
            _tableViewDelegate->tableCellUnhighlight(this, cell);
            _tableViewDelegate->tableCellTouched(this, cell);
        }
    }
    // The scroll view's end of touch runs after the tap is handled.
    ScrollView::onTouchEnded(pTouch, pEvent);
}

void TableView::onTouchCancelled(Touch* pTouch, Event* pEvent)
{
    // A cancelled touch never counts as a tap; it only removes the highlight.
    ScrollView::onTouchCancelled(pTouch, pEvent);
    if (_touchedCell) {
        if (_tableViewDelegate) _tableViewDelegate->tableCellUnhighlight(this, _touchedCell);
        _touchedCell = nullptr;
    }
}

} // namespace extension
} // namespace cocos2d
