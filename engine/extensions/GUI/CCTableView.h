#pragma once
#include <set>
#include <vector>

#include "base/CCVector.h"
#include "extensions/GUI/CCScrollView.h"
#include "extensions/GUI/CCTableViewCell.h"

namespace cocos2d {
namespace extension {

class TableView;

// Told when the player touches or highlights a cell, and when a cell leaves the view.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
};

// Gives the table its cells: how many, how big, and the cell for an index (a recycled one from
// `dequeueCell` when there is one).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() {}
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { (void)idx; return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* table) { (void)table; return Size::ZERO; }
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

// A scroll view of cells in one column (vertical) or one row (horizontal) that holds only the
// cells in view: cells leaving the view are recycled for the ones coming in.
class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder {
        TOP_DOWN,
        BOTTOM_UP
    };

    static TableView* create();
    static TableView* create(TableViewDataSource* dataSource, Size size);
    static TableView* create(TableViewDataSource* dataSource, Size size, Node* container);

    TableView();
    virtual ~TableView();

    bool initWithViewSize(Size size, Node* container = nullptr);

    TableViewDataSource* getDataSource() { return _dataSource; }
    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDelegate* getDelegate() { return _tableViewDelegate; }
    void setDelegate(TableViewDelegate* pDelegate) { _tableViewDelegate = pDelegate; }

    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() { return _vordering; }

    // Asks the data source for the cell again / for a new cell at `idx` (the cells after it move
    // down one place) / drops the cell at `idx` (the cells after it move up one place).
    void updateCellAtIndex(ssize_t idx);
    void insertCellAtIndex(ssize_t idx);
    void removeCellAtIndex(ssize_t idx);
    // Rebuilds every cell from the data source and shows the start of the content again.
    void reloadData();
    // A recycled cell, or null.
    TableViewCell* dequeueCell();
    // The cell showing `idx`, or null when it is not in view.
    TableViewCell* cellAtIndex(ssize_t idx);

    // The cells in view, in no particular order (for tests and tools).
    const Vector<TableViewCell*>& getUsedCells() const { return _cellsUsed; }
    ssize_t getFreeCellCount() const { return _cellsFreed.size(); }

    // Sizes the container to the data source's cells again (and moves to the start of the content
    // when the direction changed).
    void _updateContentSize();

    virtual void scrollViewDidScroll(ScrollView* view) override;
    virtual void scrollViewDidZoom(ScrollView* view) override { (void)view; }

    virtual bool onTouchBegan(Touch* pTouch, Event* pEvent) override;
    virtual void onTouchMoved(Touch* pTouch, Event* pEvent) override;
    virtual void onTouchEnded(Touch* pTouch, Event* pEvent) override;
    virtual void onTouchCancelled(Touch* pTouch, Event* pEvent) override;

protected:
    ssize_t cellCount();
    long __indexFromOffset(Vec2 offset);
    long _indexFromOffset(Vec2 offset);
    Vec2 __offsetFromIndex(ssize_t index);
    Vec2 _offsetFromIndex(ssize_t index);
    void _moveCellOutOfSight(TableViewCell* cell);
    void _setIndexForCell(ssize_t index, TableViewCell* cell);
    void _addCellIfNecessary(TableViewCell* cell);
    void _updateCellPositions();
    void _replaceCells(ssize_t from, ssize_t delta);

    TableViewCell* _touchedCell;
    VerticalFillOrder _vordering;
    // The indices of the cells in view.
    std::set<ssize_t> _indices;
    // The start of each cell along the scroll axis, and the end of the last.
    std::vector<float> _vCellsPositions;
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    TableViewDataSource* _dataSource;
    TableViewDelegate* _tableViewDelegate;
    Direction _oldDirection;
    bool _isUsedCellsDirty;
};

} // namespace extension
} // namespace cocos2d
