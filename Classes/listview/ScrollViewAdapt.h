#pragma once
// Turns a widget scroll view into a recycling list: only the lines of cells near the visible area
// exist; the adapter moves them itself while the player drags, adds lines coming into view, drops
// lines leaving it, and lets the list run on after release with a decaying speed. Cells come from a
// DataSource and are cached by index until the next scroll().
#include <map>
#include <unordered_set>

#include "listview/ScrollViewAdaptCell.h"
#include "listview/ScrollViewAdaptDataSource.h"
#include "ui/UIScrollView.h"

namespace cocos2d {
class EventListenerTouchOneByOne;
}

class ScrollViewAdapt {
public:
    enum Gravity { Gravity_Top = 0, Gravity_Down = 1, Gravity_Left = 2, Gravity_Right = 3 };

    // One line of cells.
    struct CellNode {
        CellNode* prev = nullptr;
        CellNode* next = nullptr;
        Cell* first = nullptr;
        int column = 0;
        int index = 0;  // 1-based
    };

    // Takes over the scroll view's touches (its own listener is replaced) and its enter and exit
    // callbacks. The adapter holds a reference to the scroll view until it is destroyed.
    explicit ScrollViewAdapt(cocos2d::ui::ScrollView* scrollView);
    // Detaches the touch listener, the intercept, enter and exit callbacks and the inertia schedule
    // from the scroll view, so nothing calls into a freed adapter.
    ~ScrollViewAdapt();
    ScrollViewAdapt(const ScrollViewAdapt&) = delete;
    ScrollViewAdapt& operator=(const ScrollViewAdapt&) = delete;

    // Destroys the adapter now, or, when a touch or inertia step of it is running, as soon as that
    // step returns (script callbacks may drop the last reference to it).
    static void destroy(ScrollViewAdapt* adapter);

    // A count below 1 is taken as 1: every line holds at least one cell.
    void setConfig(int count, int gravity);
    // Rebuilds the list from the data source, starting at the index point. Ignored when called
    // from a script callback of the same adapter while it is building or moving.
    void scroll(DataSource* dataSource, listview::ScriptRef keepDataSource = listview::ScriptRef());
    void setIndexPoint(int indexPoint) { _indexPoint = indexPoint; }
    int getIndexPoint() const;
    void setIndexOffset(float x, float y) { _indexOffset = cocos2d::Vec2(x, y); }
    const cocos2d::Vec2& getIndexOffset() const { return _indexOffset; }
    void setAutoMoveEnable(bool enabled) { _autoMoveEnabled = enabled; }
    cocos2d::Node* getNodeByIdentity(int identity);

    // Moves the list by a drag step (capped at 30 points per component); false when refused.
    bool updateScrollView(float dx, float dy);
    void autoMove();
    void unAutoMove();
    void autoMoveUpdate(float dt);

    // Inspection (tests, tools).
    int getCount() const { return _count; }
    int getGravity() const { return _gravity; }
    const cocos2d::Vec2& getVelocity() const { return _velocity; }
    const CellNode* firstLine() const { return _firstLine; }
    const CellNode* lastLine() const { return _lastLine; }
    int lineCount() const;
    bool isAttached() const { return _scrollView != nullptr; }

private:
    struct CachedCell {
        Cell* cell = nullptr;
        listview::ScriptRef keep;
    };

    // Marks a running step so destroy() waits for it.
    class Busy {
    public:
        explicit Busy(ScrollViewAdapt* a) : _a(a) { ++_a->_busy; }
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        ScrollViewAdapt* _a;
    };

    void _adaptScrollView();
    void detach();
    void reset();
    void _create_scroll_list(int indexPoint);
    Cell* _getCellByCache(int index, bool detach);
    bool push_back(int lineIndex);
    bool push_front(int lineIndex);
    bool push(int lineIndex, bool back);
    void pop_front();
    void pop_back();
    void unlinkLine(CellNode* line);
    void placeCell(Cell* cell, Cell* reference, Cell* prev, bool back);
    void addViewNode(Cell* cell);
    cocos2d::Size getCellNodeSize(const CellNode* line);
    cocos2d::Size getNodeListSize();
    // Refuses a step that would move the list past its end, or shortens it to end there.
    bool checkCanScroll(float& dx, float& dy);
    bool checkContain(const CellNode* line);
    bool checkCompleteContain(const CellNode* line);
    void updateListPosition(float dx, float dy);
    void refreshIndex();

    bool isVertical() const;
    bool isHorizontal() const;
    cocos2d::Size innerSize() const;

    int _count = 1;
    int _indexPoint = 1;
    cocos2d::Vec2 _indexOffset;
    cocos2d::Vec2 _lastTouch;
    int _gravity = Gravity_Top;
    DataSource* _dataSource = nullptr;
    listview::ScriptRef _dataSourceKeep;
    cocos2d::ui::ScrollView* _scrollView = nullptr;      // null while off the running scene
    cocos2d::ui::ScrollView* _keptScrollView = nullptr;  // retained
    cocos2d::EventListenerTouchOneByOne* _touchListener = nullptr;
    std::map<int, CachedCell> _cache;
    std::unordered_set<Cell*> _inLines;
    cocos2d::Vec2 _velocity;
    float _deceleration = 30.0f;
    bool _autoMoveEnabled = true;
    CellNode* _firstLine = nullptr;
    CellNode* _lastLine = nullptr;
    int _busy = 0;
    bool _doomed = false;
};
