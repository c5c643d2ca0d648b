// The extension table view: only the cells in view exist, cells are recycled, both fill orders,
// taps and highlights reach the right cell, and cells can be updated, inserted and removed.
#include <set>

#include "extensions/GUI/CCTableView.h"
#include "ui_fixture.h"

using namespace cocos2d;
using cocos2d::extension::TableView;
using cocos2d::extension::TableViewCell;

namespace {

// Rows of 40 points; counts the cells it had to make and records what the delegate heard.
class Rows : public extension::TableViewDataSource, public extension::TableViewDelegate {
public:
    explicit Rows(ssize_t n) : count(n) {}
    Size tableCellSizeForIndex(TableView*, ssize_t) override { return Size(300, 40); }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t) override
    {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { events.push_back("touched " + std::to_string(cell->getIdx())); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { events.push_back("high " + std::to_string(cell->getIdx())); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { events.push_back("unhigh " + std::to_string(cell->getIdx())); }

    ssize_t count;
    int made = 0;
    std::vector<std::string> events;
};

class ExtTableViewTest : public UiTest {
protected:
    // A 300 x 400 table at (100, 100), filled top-down.
    TableView* makeTable(Rows& rows, TableView::VerticalFillOrder order = TableView::VerticalFillOrder::TOP_DOWN)
    {
        TableView* t = TableView::create(&rows, Size(300, 400));
        t->setDelegate(&rows);
        t->setVerticalFillOrder(order);
        t->setPosition(Vec2(100, 100));
        scene->addChild(t);
        t->reloadData();
        return t;
    }
    static std::set<ssize_t> indices(TableView* t)
    {
        std::set<ssize_t> s;
        for (auto* c : t->getUsedCells()) s.insert(c->getIdx());
        return s;
    }
    void drag(float fromY, float toY)
    {
        touchDown(Vec2(250, fromY));
        for (int i = 1; i <= 10; ++i) touchMove(Vec2(250, fromY + (toY - fromY) * i / 10));
        touchUp(Vec2(250, toY));
    }
};

} // namespace

TEST_F(ExtTableViewTest, OnlyTheCellsInViewExist)
{
    Rows rows(1000);
    TableView* t = makeTable(rows);
    EXPECT_EQ(t->getContentSize(), Size(300, 40000));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -39600));  // the top of the content in view
    std::set<ssize_t> shown = indices(t);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(*shown.begin(), 0);
    EXPECT_GE(*shown.rbegin(), 9);
    EXPECT_LE(shown.size(), 11u);
    // Cell 0 lies at the top of the content, cell 1 below it.
    EXPECT_EQ(t->cellAtIndex(0)->getPosition(), Vec2(0, 39960));
    EXPECT_EQ(t->cellAtIndex(1)->getPosition(), Vec2(0, 39920));
    EXPECT_EQ(t->cellAtIndex(500), nullptr);
}

TEST_F(ExtTableViewTest, BottomUpFillShowsTheLastCellsAtTheTop)
{
    Rows rows(50);
    TableView* t = makeTable(rows, TableView::VerticalFillOrder::BOTTOM_UP);
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -1600));
    std::set<ssize_t> shown = indices(t);
    EXPECT_EQ(*shown.rbegin(), 49);
    EXPECT_GE(*shown.begin(), 39);
    EXPECT_EQ(t->cellAtIndex(49)->getPosition(), Vec2(0, 1960));
}

TEST_F(ExtTableViewTest, ScrollingRecyclesCells)
{
    Rows rows(1000);
    TableView* t = makeTable(rows);
    for (int i = 0; i < 20; ++i) {
        drag(150, 450);
        step(30);
    }
    EXPECT_LE(rows.made, 13);
    std::set<ssize_t> shown = indices(t);
    EXPECT_GT(*shown.begin(), 50);  // far down the list by now
    EXPECT_LE(shown.size(), 12u);
    // Shown cells are contiguous and each sits at its own place.
    EXPECT_EQ(ssize_t(shown.size()), *shown.rbegin() - *shown.begin() + 1);
    for (ssize_t i : shown) EXPECT_EQ(t->cellAtIndex(i)->getPositionY(), 40000 - 40 * (i + 1));
    EXPECT_EQ(t->getContainer()->getChildrenCount(), ssize_t(shown.size()));
}

TEST_F(ExtTableViewTest, TapReachesTheCellUnderTheFinger)
{
    Rows rows(100);
    makeTable(rows);
    // The view's top edge is at y = 500; the third row spans 420..380 in the scene.
    tap(Vec2(200, 410));
    ASSERT_EQ(rows.events.size(), 3u);
    EXPECT_EQ(rows.events[0], "high 2");
    EXPECT_EQ(rows.events[1], "unhigh 2");
    EXPECT_EQ(rows.events[2], "touched 2");
}

TEST_F(ExtTableViewTest, DragUnhighlightsWithoutTouching)
{
    Rows rows(100);
    makeTable(rows);
    drag(410, 300);
    ASSERT_EQ(rows.events.size(), 2u);
    EXPECT_EQ(rows.events[0], "high 2");
    EXPECT_EQ(rows.events[1], "unhigh 2");
}

TEST_F(ExtTableViewTest, ReloadShowsTheStartOfTheContentAgain)
{
    Rows rows(1000);
    TableView* t = makeTable(rows);
    t->setContentOffset(Vec2(0, -20000));
    EXPECT_NE(t->cellAtIndex(490), nullptr);
    rows.count = 800;
    t->reloadData();
    EXPECT_EQ(t->getContentSize(), Size(300, 32000));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -31600));
    EXPECT_NE(t->cellAtIndex(0), nullptr);
    EXPECT_EQ(t->cellAtIndex(490), nullptr);
}

TEST_F(ExtTableViewTest, InsertAndRemoveKeepIndicesInOrder)
{
    Rows rows(100);
    TableView* t = makeTable(rows);
    const std::set<ssize_t> before = indices(t);
    TableViewCell* second = t->cellAtIndex(2);
    rows.count = 101;
    t->insertCellAtIndex(2);
    EXPECT_EQ(t->cellAtIndex(3), second);
    ASSERT_NE(t->cellAtIndex(2), nullptr);
    EXPECT_NE(t->cellAtIndex(2), second);
    EXPECT_EQ(t->getContentSize().height, 4040);
    // Every cell sits at its index's place, with no two cells on one index.
    std::set<ssize_t> after;
    for (auto* c : t->getUsedCells()) {
        EXPECT_TRUE(after.insert(c->getIdx()).second) << c->getIdx();
        EXPECT_EQ(c->getPositionY(), 4040 - 40 * (c->getIdx() + 1)) << c->getIdx();
    }

    TableViewCell* fourth = t->cellAtIndex(4);
    rows.count = 100;
    t->removeCellAtIndex(3);
    EXPECT_EQ(t->cellAtIndex(3), fourth);  // the cell right after the removed one moved up too
    after.clear();
    for (auto* c : t->getUsedCells()) EXPECT_TRUE(after.insert(c->getIdx()).second) << c->getIdx();
    // Scrolling afterwards makes no second cell for any index.
    t->setContentOffset(Vec2(0, t->getContentOffset().y + 100));
    after.clear();
    for (auto* c : t->getUsedCells()) EXPECT_TRUE(after.insert(c->getIdx()).second) << c->getIdx();
    EXPECT_EQ(t->getContainer()->getChildrenCount(), ssize_t(t->getUsedCells().size()));
}

TEST_F(ExtTableViewTest, UpdateCellAsksTheDataSourceAgain)
{
    Rows rows(20);
    TableView* t = makeTable(rows);
    const ssize_t used = t->getUsedCells().size();
    const int made = rows.made;
    t->updateCellAtIndex(1);
    // The old cell went back to the free cells and a recycled one took its place.
    EXPECT_EQ(rows.made, made);
    EXPECT_EQ(ssize_t(t->getUsedCells().size()), used);
    ASSERT_NE(t->cellAtIndex(1), nullptr);
    EXPECT_EQ(t->cellAtIndex(1)->getPositionY(), 800 - 80);
    t->updateCellAtIndex(-1);
    t->updateCellAtIndex(20);
    EXPECT_EQ(indices(t).size(), t->getUsedCells().size());
}

TEST_F(ExtTableViewTest, TableWithoutDataSourceIsEmpty)
{
    TableView* t = TableView::create();
    ASSERT_NE(t, nullptr);
    scene->addChild(t);
    t->reloadData();
    t->insertCellAtIndex(0);
    t->removeCellAtIndex(0);
    EXPECT_EQ(t->dequeueCell(), nullptr);
    EXPECT_TRUE(t->getUsedCells().empty());
    EXPECT_EQ(t->getContentSize(), Size(0, 0));
}

TEST_F(ExtTableViewTest, EmptyTableTakesTapsWithoutCells)
{
    Rows rows(0);
    TableView* t = makeTable(rows);
    tap(Vec2(200, 410));
    EXPECT_TRUE(rows.events.empty());
    EXPECT_TRUE(t->getUsedCells().empty());
}

TEST_F(ExtTableViewTest, HorizontalTableRunsLeftToRight)
{
    Rows rows(30);  // cells 300 wide
    TableView* t = TableView::create(&rows, Size(600, 40));
    t->setDelegate(&rows);
    t->setDirection(extension::ScrollView::Direction::HORIZONTAL);
    t->setPosition(Vec2(100, 100));
    scene->addChild(t);
    t->reloadData();
    EXPECT_EQ(t->getContentSize(), Size(9000, 40));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    std::set<ssize_t> shown = indices(t);
    EXPECT_EQ(*shown.begin(), 0);
    EXPECT_LE(*shown.rbegin(), 2);
    EXPECT_EQ(t->cellAtIndex(1)->getPosition(), Vec2(300, 0));
    t->setContentOffset(Vec2(-3000, 0));
    shown = indices(t);
    EXPECT_EQ(*shown.begin(), 10);
    EXPECT_LE(*shown.rbegin(), 12);
    // A tap lands on the cell under it.
    tap(Vec2(100 + 450, 120));
    ASSERT_FALSE(rows.events.empty());
    EXPECT_EQ(rows.events.back(), "touched 11");
}
