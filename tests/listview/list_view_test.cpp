// The recycling list on a headless scroll view, with native cells whose view nodes give their
// sizes: building, the four gravities, drags, inertia, leaving and re-entering the scene, and an
// adapter destroyed while its scroll view lives on.
#include <memory>

#include "listview/ScrollViewAdapt.h"
#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Cells of one size, made on demand; records every index asked for.
class FakeSource : public DataSource {
public:
    FakeSource(int number, Size size) : _number(number), _size(size) {}
    Cell* getCellByIndex(int index, listview::ScriptRef*) override
    {
        asked.push_back(index);
        if (index < 1 || index > _number) return nullptr;
        auto& slot = cells[index];
        if (!slot) {
            slot.reset(new ViewCell(index, _size));
        }
        return slot.get();
    }
    int getCellNumber() override { return _number; }

    struct ViewCell : Cell {
        // A widget, so that touches of buttons inside it pass up to the scroll view.
        ViewCell(int id, Size size) : Cell(id), node(Widget::create())
        {
            node->setContentSize(size);
            keepViewNode(node);
        }
        Node* node;
    };
    std::map<int, std::unique_ptr<Cell>> cells;
    std::vector<int> asked;

private:
    int _number;
    Size _size;
};

class ListViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        sv = ScrollView::create();
        sv->setContentSize(Size(300, 200));
        sv->setInnerContainerSize(Size(300, 200));
        sv->setPosition(Vec2(100, 100));  // the view covers (100..400, 100..300)
        scene->addChild(sv);
    }
    void TearDown() override
    {
        adapter.reset();
        UiTest::TearDown();
    }

    void make(ScrollView::Direction dir = ScrollView::Direction::VERTICAL)
    {
        sv->setDirection(dir);
        adapter.reset(new ScrollViewAdapt(sv));
    }
    Vec2 posOf(FakeSource& s, int index) { return s.cells.at(index)->position(); }
    // The view nodes under the inner container.
    ssize_t nodes() const { return sv->getChildrenCount(); }
    // Drags from `from` in `steps` moves of `by`, one frame apart, then releases.
    void drag(Vec2 from, Vec2 by, int steps)
    {
        touchDown(from);
        for (int i = 0; i < steps; ++i) {
            step();
            from += by;
            touchMove(from);
        }
        touchUp(from);
    }

    ScrollView* sv = nullptr;
    std::unique_ptr<ScrollViewAdapt> adapter;
};

} // namespace

TEST_F(ListViewTest, BuildsTheLinesThatCoverTheViewFromTheTop)
{
    make();
    FakeSource s(100, Size(300, 50));
    adapter->scroll(&s);
    // Lines after the first cover the 200 points and a little more.
    EXPECT_EQ(6, adapter->lineCount());
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(Vec2(0, 200 - 50 * i), posOf(s, i)) << i;
    EXPECT_EQ(Vec2(0, 150), s.cells.at(1)->viewNode()->getPosition());
    EXPECT_EQ(6, nodes());
    EXPECT_EQ(1, adapter->getIndexPoint());
    EXPECT_EQ(Vec2(0, 150), adapter->getIndexOffset());
}

TEST_F(ListViewTest, EmptyDataBuildsNothing)
{
    make();
    FakeSource s(0, Size(300, 50));
    adapter->scroll(&s);
    EXPECT_EQ(0, adapter->lineCount());
    EXPECT_EQ(1, adapter->getIndexPoint());
    EXPECT_FALSE(adapter->updateScrollView(0, 20));
}

TEST_F(ListViewTest, LinesOfThreeEndWithAShortLine)
{
    make();
    adapter->setConfig(3, ScrollViewAdapt::Gravity_Top);
    FakeSource s(7, Size(100, 50));
    adapter->scroll(&s);
    ASSERT_EQ(3, adapter->lineCount());
    const auto* third = adapter->lastLine();
    EXPECT_EQ(3, third->index);
    EXPECT_EQ(s.cells.at(7).get(), third->first);
    EXPECT_EQ(nullptr, third->first->next());
    EXPECT_EQ(Vec2(200, 150), posOf(s, 3));
    EXPECT_EQ(Vec2(0, 50), posOf(s, 7));
}

TEST_F(ListViewTest, EachGravityLaysOutFromItsEdge)
{
    struct Case {
        ScrollView::Direction dir;
        int gravity;
        Vec2 first, second, nextLine;
    } cases[] = {
        {ScrollView::Direction::VERTICAL, ScrollViewAdapt::Gravity_Top, {0, 160}, {40, 160}, {0, 120}},
        {ScrollView::Direction::VERTICAL, ScrollViewAdapt::Gravity_Down, {0, 0}, {40, 0}, {0, 40}},
        {ScrollView::Direction::HORIZONTAL, ScrollViewAdapt::Gravity_Left, {0, 0}, {0, 40}, {40, 0}},
        {ScrollView::Direction::HORIZONTAL, ScrollViewAdapt::Gravity_Right, {260, 0}, {260, 40}, {220, 0}},
    };
    for (const auto& c : cases) {
        make(c.dir);
        adapter->setConfig(2, c.gravity);
        FakeSource s(40, Size(40, 40));
        adapter->scroll(&s);
        EXPECT_EQ(c.first, posOf(s, 1)) << c.gravity;
        EXPECT_EQ(c.second, posOf(s, 2)) << c.gravity;
        EXPECT_EQ(c.nextLine, posOf(s, 3)) << c.gravity;
        adapter.reset();
        sv->removeAllChildren();
    }
}

TEST_F(ListViewTest, ADragStepIsCappedAndRecyclesLines)
{
    make();
    FakeSource s(100, Size(300, 50));
    adapter->scroll(&s);
    ASSERT_TRUE(adapter->updateScrollView(0, 45));
    EXPECT_EQ(Vec2(0, 180), posOf(s, 1));
    EXPECT_EQ(Vec2(0, 30), adapter->getVelocity());
    // 30.9 stays, 31 becomes 30.
    ASSERT_TRUE(adapter->updateScrollView(0, 30.9f));
    EXPECT_FLOAT_EQ(210.9f, posOf(s, 1).y);
    // Line 1 is now above the view and was dropped; the index point follows.
    EXPECT_EQ(2, adapter->getIndexPoint());
    // Scrolling down to the end keeps the number of lines small and steady.
    int most = 0;
    while (adapter->updateScrollView(0, 30)) most = std::max(most, adapter->lineCount());
    EXPECT_LE(most, 7);
    EXPECT_EQ(100, adapter->lastLine()->index);
    // The last cell ends at the bottom edge or just beyond.
    EXPECT_GE(posOf(s, 100).y, -30);
    EXPECT_LE(posOf(s, 100).y, 0.5f);
    // And back to the top, without asking the scripts again for cells fetched before.
    size_t asked = s.asked.size();
    while (adapter->updateScrollView(0, -30)) {
    }
    EXPECT_EQ(1, adapter->firstLine()->index);
    EXPECT_LE(posOf(s, 1).y, 180);
    for (size_t i = asked; i < s.asked.size(); ++i) {
        EXPECT_TRUE(s.asked[i] < 1 || s.asked[i] > 100) << s.asked[i];  // only the indexes beyond the ends
    }
}

TEST_F(ListViewTest, DragsReachBothEndsWhateverTheStep)
{
    // 100 lines of 50 points in a view of 200 (vertical) or 300 (horizontal), dragged in steps of
    // 30 to the end and back: each end line comes fully into view, flush with the view's edge.
    struct Case {
        ScrollView::Direction dir;
        int gravity;
        Size cell;
        Vec2 towardsEnd;
        Vec2 lastAtEnd, firstAtStart;
    } cases[] = {
        {ScrollView::Direction::VERTICAL, ScrollViewAdapt::Gravity_Top, {300, 50}, {0, 30}, {0, 0}, {0, 150}},
        {ScrollView::Direction::VERTICAL, ScrollViewAdapt::Gravity_Down, {300, 50}, {0, -30}, {0, 150}, {0, 0}},
        {ScrollView::Direction::HORIZONTAL, ScrollViewAdapt::Gravity_Left, {50, 200}, {-30, 0}, {250, 0}, {0, 0}},
        {ScrollView::Direction::HORIZONTAL, ScrollViewAdapt::Gravity_Right, {50, 200}, {30, 0}, {0, 0}, {250, 0}},
    };
    for (const auto& c : cases) {
        make(c.dir);
        adapter->setConfig(1, c.gravity);
        FakeSource s(100, c.cell);
        adapter->scroll(&s);
        int steps = 0;
        while (adapter->updateScrollView(c.towardsEnd.x, c.towardsEnd.y) && steps < 1000) ++steps;
        ASSERT_EQ(100, adapter->lastLine()->index) << c.gravity;
        EXPECT_EQ(c.lastAtEnd, posOf(s, 100)) << c.gravity;
        // Further drags are refused and move nothing.
        EXPECT_FALSE(adapter->updateScrollView(c.towardsEnd.x, c.towardsEnd.y)) << c.gravity;
        EXPECT_EQ(c.lastAtEnd, posOf(s, 100)) << c.gravity;

        while (adapter->updateScrollView(-c.towardsEnd.x, -c.towardsEnd.y) && steps < 2000) ++steps;
        ASSERT_EQ(1, adapter->firstLine()->index) << c.gravity;
        EXPECT_EQ(c.firstAtStart, posOf(s, 1)) << c.gravity;
        EXPECT_FALSE(adapter->updateScrollView(-c.towardsEnd.x, -c.towardsEnd.y)) << c.gravity;
        adapter.reset();
        sv->removeAllChildren();
    }
}

TEST_F(ListViewTest, ALongListDraggedByTouchShowsItsLastRowWhole)
{
    // 10,000 rows of 50 points; the player drags upwards in moves of 30 points.
    make();
    FakeSource s(10000, Size(300, 50));
    adapter->scroll(&s);
    int moves = 0;
    while (adapter->lastLine()->index < 10000 && moves < 20000) {
        drag(Vec2(250, 110), Vec2(0, 30), 6);
        moves += 6;
    }
    // The release's inertia runs out against the end.
    for (int i = 0; i < 120; ++i) step();
    touchDown(Vec2(250, 110));
    step();
    touchMove(Vec2(250, 140));
    touchUp(Vec2(250, 140));
    for (int i = 0; i < 10; ++i) step();
    ASSERT_EQ(10000, adapter->lastLine()->index);
    const Vec2 last = posOf(s, 10000);
    EXPECT_EQ(0, last.y);
    EXPECT_LE(adapter->lineCount(), 7);
}

TEST_F(ListViewTest, ListsThatFitOrHaveOneLineNeverMove)
{
    make();
    FakeSource three(3, Size(300, 50));
    adapter->scroll(&three);
    EXPECT_FALSE(adapter->updateScrollView(0, 20));
    EXPECT_FALSE(adapter->updateScrollView(0, -20));
    EXPECT_EQ(Vec2(0, 150), posOf(three, 1));

    adapter->setConfig(5, ScrollViewAdapt::Gravity_Top);
    FakeSource one(4, Size(50, 50));
    adapter->scroll(&one);
    EXPECT_EQ(1, adapter->lineCount());
    EXPECT_FALSE(adapter->updateScrollView(0, 25));
}

TEST_F(ListViewTest, NodeByIdentity)
{
    make();
    adapter->setConfig(3, ScrollViewAdapt::Gravity_Top);
    EXPECT_EQ(nullptr, adapter->getNodeByIdentity(2));  // no data source yet
    FakeSource s(30, Size(100, 50));
    adapter->scroll(&s);
    s.asked.clear();
    EXPECT_EQ(nullptr, adapter->getNodeByIdentity(0));
    EXPECT_TRUE(s.asked.empty());
    // 5 / 3 + 5 % 3 = 3.
    EXPECT_EQ(s.cells.at(3)->viewNode(), adapter->getNodeByIdentity(5));
}

TEST_F(ListViewTest, RescrollWithTheKeptIndexPointAndOffsetStaysWhereItWas)
{
    make();
    FakeSource s(100, Size(300, 50));
    adapter->scroll(&s);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(adapter->updateScrollView(0, 17));
    int point = adapter->getIndexPoint();
    Vec2 offset = adapter->getIndexOffset();
    adapter->setIndexPoint(point);
    adapter->scroll(&s);
    EXPECT_EQ(point, adapter->getIndexPoint());
    EXPECT_FLOAT_EQ(offset.y, adapter->firstLine()->first->position().y);
}

TEST_F(ListViewTest, ShrunkDataMovesTheStartBack)
{
    make();
    FakeSource big(100, Size(300, 50));
    adapter->scroll(&big);
    adapter->setIndexPoint(98);
    adapter->scroll(&big);
    FakeSource small(99, Size(300, 50));
    adapter->setIndexPoint(98);
    adapter->scroll(&small);
    EXPECT_LT(adapter->getIndexPoint(), 98);
    EXPECT_EQ(99, adapter->lastLine()->index);
}

TEST_F(ListViewTest, DragsMoveTheCellsAndReleaseRunsOnUntilItStops)
{
    make();
    FakeSource s(100, Size(300, 50));
    adapter->scroll(&s);
    drag(Vec2(200, 150), Vec2(0, 20), 3);
    EXPECT_FLOAT_EQ(160, posOf(s, 2).y);  // three steps of 20
    float after = posOf(s, 5).y;
    step();
    step();
    EXPECT_GT(posOf(s, 5).y, after);  // inertia keeps moving
    EXPECT_LT(adapter->getVelocity().y, 20);
    for (int i = 0; i < 120; ++i) step();
    float settled = posOf(s, 5).y;
    step(5);
    EXPECT_EQ(settled, posOf(s, 5).y);
    EXPECT_FALSE(director()->getScheduler()->isScheduled("ScrollViewAdapt", adapter.get()));
}

TEST_F(ListViewTest, WithoutAutoMoveTheReleaseStopsTheList)
{
    make();
    adapter->setAutoMoveEnable(false);
    FakeSource s(100, Size(300, 50));
    adapter->scroll(&s);
    drag(Vec2(200, 150), Vec2(0, 20), 3);
    float released = posOf(s, 3).y;
    step(3);
    EXPECT_EQ(released, posOf(s, 3).y);
}

TEST_F(ListViewTest, DragsThatStartOnAButtonInACellReachTheList)
{
    make();
    FakeSource s(100, Size(300, 50));
    adapter->scroll(&s);
    auto* b = button(s.cells.at(2)->viewNode(), Vec2(150, 25));
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    // The button of line 2 covers scene (200..300, 205..245).
    drag(Vec2(250, 225), Vec2(0, 20), 3);
    EXPECT_FLOAT_EQ(160, posOf(s, 2).y);
    EXPECT_EQ(0, clicks);
}

TEST_F(ListViewTest, OffTheSceneTheListStandsStillAndComesBackOnReentry)
{
    make();
    FakeSource s(100, Size(300, 50));
    adapter->scroll(&s);
    ASSERT_TRUE(adapter->updateScrollView(0, 20));
    adapter->autoMove();
    int lines = adapter->lineCount();
    sv->retain();
    sv->removeFromParent();
    EXPECT_FALSE(adapter->isAttached());
    EXPECT_FALSE(director()->getScheduler()->isScheduled("ScrollViewAdapt", adapter.get()));
    EXPECT_FALSE(adapter->updateScrollView(0, 20));
    adapter->scroll(&s);  // nothing without a scroll view
    EXPECT_EQ(lines, adapter->lineCount());
    scene->addChild(sv);
    sv->release();
    EXPECT_TRUE(adapter->isAttached());
    EXPECT_TRUE(adapter->updateScrollView(0, 20));
}

TEST_F(ListViewTest, ADestroyedAdapterLeavesTheScrollViewAlone)
{
    make();
    FakeSource s(100, Size(300, 50));
    adapter->scroll(&s);
    ASSERT_TRUE(adapter->updateScrollView(0, 20));
    adapter->autoMove();
    adapter.reset();
    // Touches, inertia frames, child intercepts and leaving the scene reach no freed adapter.
    drag(Vec2(200, 150), Vec2(0, 20), 3);
    step(3);
    sv->removeFromParent();
    step();
}

TEST(ScrollViewIntercept, TheCallbackSeesChildTouchesFirst)
{
    // Covered end to end above; here only that the slot can be set and cleared.
    auto* sv = new ScrollView();
    sv->init();
    int calls = 0;
    sv->setInterceptTouchCallback([&](Widget::TouchEventType, Widget*, Touch*) { ++calls; });
    Touch t;
    sv->interceptTouchEvent(Widget::TouchEventType::CANCELED, sv, &t);
    sv->setInterceptTouchCallback(nullptr);
    sv->interceptTouchEvent(Widget::TouchEventType::CANCELED, sv, &t);
    EXPECT_EQ(1, calls);
    sv->release();
}

namespace {
// Hands out one cell for every index, whose view node is the running scene.
class OneCellSource : public DataSource {
public:
    explicit OneCellSource(Node* view) : node(view) {}
    Cell* getCellByIndex(int index, listview::ScriptRef*) override { return index >= 1 && index <= 10 ? &shared() : nullptr; }
    int getCellNumber() override { return 10; }
    struct ViewCell : Cell {
        explicit ViewCell(Node* view) : Cell(1) { keepViewNode(view); }
    };
    Cell& shared()
    {
        if (!made) made.reset(new ViewCell(node));
        return *made;
    }
    Node* node;
    std::unique_ptr<Cell> made;
};
} // namespace

TEST_F(ListViewTest, OneCellForEveryIndexShowsItOnceAndTheSceneIsNeverACellsNode)
{
    make();
    adapter->setConfig(3, ScrollViewAdapt::Gravity_Top);
    OneCellSource s(scene);
    adapter->scroll(&s);
    // The cell cannot sit in two places: the first line ends after it and nothing follows.
    ASSERT_EQ(1, adapter->lineCount());
    EXPECT_EQ(nullptr, adapter->firstLine()->first->next());
    EXPECT_FALSE(adapter->updateScrollView(0, 20));
    EXPECT_EQ(nullptr, scene->getParent());
    EXPECT_EQ(0, nodes());
}
