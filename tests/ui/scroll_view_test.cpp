// The widget scroll view: drags (from its own area and from child buttons), limits, inertia,
// bounce, scrolling and jumping by code, and its children living in the inner container.
#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
class ScrollViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        sv = ScrollView::create();
        sv->setContentSize(Size(300, 200));
        sv->setPosition(Vec2(100, 100));  // the view covers (100..400, 100..300)
        sv->setInnerContainerSize(Size(300, 600));
        scene->addChild(sv);
        sv->addEventListener([this](Ref*, ScrollView::EventType e) { events.push_back(e); });
    }

    float innerY() const { return sv->getInnerContainer()->getPositionY(); }
    bool saw(ScrollView::EventType e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

    // A drag in `steps` moves of `by` each, one frame apart, then the release.
    void drag(const Vec2& from, const Vec2& by, int steps)
    {
        touchDown(from);
        Vec2 p = from;
        for (int i = 0; i < steps; ++i) {
            step();
            p += by;
            touchMove(p);
        }
        step();
        touchUp(p);
    }

    ScrollView* sv = nullptr;
    std::vector<ScrollView::EventType> events;
};
} // namespace

TEST_F(ScrollViewTest, StartsAtTheTopAndKeepsItsChildrenInTheInnerContainer)
{
    EXPECT_FLOAT_EQ(-400, innerY());
    auto* child = Widget::create();
    child->setName("child");
    sv->addChild(child, 3, 11);
    EXPECT_EQ(sv->getInnerContainer(), child->getParent());
    EXPECT_EQ(1, sv->getChildrenCount());
    EXPECT_EQ(child, sv->getChildByTag(11));
    EXPECT_EQ(child, sv->getChildByName("child"));
    EXPECT_EQ(child, sv->getChildren().at(0));
    sv->removeChild(child);
    EXPECT_EQ(0, sv->getChildrenCount());
    EXPECT_TRUE(sv->isClippingEnabled());
    EXPECT_TRUE(sv->isTouchEnabled());
    EXPECT_EQ(ScrollView::Direction::VERTICAL, sv->getDirection());
}

TEST_F(ScrollViewTest, ATapOnAButtonClicksADragFromItScrollsWithoutClicking)
{
    Button* b = button(sv, Vec2(150, 550), "b");  // on screen at (250, 250)
    record(b, "b");
    tap(Vec2(250, 250));
    EXPECT_EQ("b.began,b.ended,b.click", j.joined());
    EXPECT_FLOAT_EQ(-400, innerY());

    // A small wobble under the cancel distance still clicks.
    j.entries.clear();
    touchDown(Vec2(250, 250));
    touchMove(Vec2(252, 252));
    touchUp(Vec2(252, 252));
    EXPECT_EQ("b.began,b.moved,b.ended,b.click", j.joined());

    j.entries.clear();
    sv->setInertiaScrollEnabled(false);
    drag(Vec2(250, 250), Vec2(0, 10), 5);
    EXPECT_EQ(std::string::npos, j.joined().find("click")) << j.joined();
    EXPECT_NE(std::string::npos, j.joined().find("b.canceled")) << j.joined();
    // The first move (10) is past the cancel distance: every move scrolls.
    EXPECT_FLOAT_EQ(-350, innerY());
    EXPECT_TRUE(saw(ScrollView::EventType::SCROLLING));
}

TEST_F(ScrollViewTest, ADragOnTheViewItselfScrollsWithinTheLimits)
{
    sv->setInertiaScrollEnabled(false);
    drag(Vec2(200, 150), Vec2(0, 40), 5);
    EXPECT_FLOAT_EQ(-200, innerY());
    drag(Vec2(200, 150), Vec2(0, 100), 5);  // past the bottom of the content
    EXPECT_FLOAT_EQ(0, innerY());
    EXPECT_TRUE(saw(ScrollView::EventType::SCROLL_TO_BOTTOM));
    drag(Vec2(200, 290), Vec2(0, -100), 8);  // past the top
    EXPECT_FLOAT_EQ(-400, innerY());
    EXPECT_TRUE(saw(ScrollView::EventType::SCROLL_TO_TOP));
    drag(Vec2(200, 150), Vec2(30, 0), 3);  // a vertical view does not move sideways
    EXPECT_FLOAT_EQ(0, sv->getInnerContainer()->getPositionX());
    drag(Vec2(50, 50), Vec2(0, 40), 3);  // outside the view: nothing
    EXPECT_FLOAT_EQ(-400, innerY());
}

TEST_F(ScrollViewTest, AFlickGoesOnWithInertiaAndSlowsToAStop)
{
    drag(Vec2(200, 150), Vec2(0, 20), 3);
    float released = innerY();
    EXPECT_FLOAT_EQ(-340, released);
    step();
    float first = innerY() - released;
    EXPECT_GT(first, 0);
    step(5);
    float later = innerY();
    step();
    EXPECT_LT(innerY() - later, first);  // slowing down
    step(120);
    float stopped = innerY();
    step(10);
    EXPECT_FLOAT_EQ(stopped, innerY());
    EXPECT_LE(stopped, 0);
}

TEST_F(ScrollViewTest, BouncePassesTheEdgeThenReturns)
{
    sv->setBounceEnabled(true);
    sv->setInertiaScrollEnabled(false);
    // From the top, drag the content down by 50: beyond the top edge.
    touchDown(Vec2(200, 250));
    step();
    touchMove(Vec2(200, 200));
    EXPECT_FLOAT_EQ(-450, innerY());
    step();
    touchUp(Vec2(200, 200));
    step(30);
    EXPECT_FLOAT_EQ(-400, innerY());
    EXPECT_TRUE(saw(ScrollView::EventType::BOUNCE_TOP));
    // The bounce zone ends a third of the view's height beyond the edge.
    touchDown(Vec2(200, 290));
    touchMove(Vec2(200, 100));
    EXPECT_NEAR(-400 - 200.0f / 3, innerY(), 1e-3);
    touchUp(Vec2(200, 100));
}

TEST_F(ScrollViewTest, JumpsGoStraightToTheirPlace)
{
    sv->setInnerContainerSize(Size(900, 600));
    struct Case {
        const char* name;
        ScrollView::Direction dir;
        std::function<void()> jump;
        Vec2 expected;
    } cases[] = {
        {"bottom", ScrollView::Direction::VERTICAL, [this] { sv->jumpToBottom(); }, {0, 0}},
        {"top", ScrollView::Direction::VERTICAL, [this] { sv->jumpToTop(); }, {0, -400}},
        {"vertical 25%", ScrollView::Direction::VERTICAL, [this] { sv->jumpToPercentVertical(25); }, {0, -300}},
        {"right keeps the height", ScrollView::Direction::HORIZONTAL, [this] { sv->jumpToRight(); }, {-600, -300}},
        {"horizontal 50%", ScrollView::Direction::HORIZONTAL, [this] { sv->jumpToPercentHorizontal(50); },
         {-300, -300}},
        {"left", ScrollView::Direction::HORIZONTAL, [this] { sv->jumpToLeft(); }, {0, -300}},
        {"bottom right", ScrollView::Direction::BOTH, [this] { sv->jumpToBottomRight(); }, {-600, 0}},
        {"top left", ScrollView::Direction::BOTH, [this] { sv->jumpToTopLeft(); }, {0, -400}},
        {"both 100%", ScrollView::Direction::BOTH,
         [this] { sv->jumpToPercentBothDirection(Vec2(100, 100)); }, {-600, 0}},
        {"corner jumps need both directions", ScrollView::Direction::VERTICAL,
         [this] { sv->jumpToBottomRight(); }, {-600, 0}},
    };
    for (const auto& c : cases) {
        sv->setDirection(c.dir);
        c.jump();
        EXPECT_EQ(c.expected, sv->getInnerContainer()->getPosition()) << c.name;
    }
}

TEST_F(ScrollViewTest, ScrollsByCodeArriveInTheirTime)
{
    for (bool attenuated : {true, false}) {
        sv->jumpToTop();
        sv->scrollToBottom(0.5f, attenuated);
        step(15);
        EXPECT_GT(innerY(), -400) << attenuated;
        EXPECT_LT(innerY(), 0) << attenuated;
        step(20);
        EXPECT_NEAR(0, innerY(), 0.5f) << attenuated;
        sv->scrollToPercentVertical(50, 0.25f, attenuated);
        step(30);
        // A decelerating scroll stops in the frame its speed reaches zero, up to a frame's way short.
        EXPECT_NEAR(-200, innerY(), 1.0f) << attenuated;
    }
}

TEST_F(ScrollViewTest, InnerContainerNeverSmallerThanTheViewAndKeepsItsTop)
{
    sv->setInnerContainerSize(Size(100, 100));
    EXPECT_EQ(Size(300, 200), sv->getInnerContainerSize());
    EXPECT_FLOAT_EQ(0, innerY());
    sv->setInnerContainerSize(Size(300, 500));
    EXPECT_FLOAT_EQ(-300, innerY());  // the top stays at the view's top
    sv->setContentSize(Size(300, 250));
    EXPECT_FLOAT_EQ(-250, innerY());
}

TEST_F(ScrollViewTest, ButtonsOutsideTheViewAreNotHitAndTouchOrderVisitsEachChildOnce)
{
    Button* hidden = button(sv, Vec2(150, 50), "hidden");  // on screen at y = -250: below the view
    Button* shown = button(sv, Vec2(150, 580), "shown");   // at (250, 280)
    record(hidden, "hidden");
    record(shown, "shown");
    sv->jumpToBottom();  // "hidden" comes into view at (250, 150), "shown" leaves it
    tap(Vec2(250, 150));
    tap(Vec2(250, 680));
    EXPECT_EQ("hidden.began,hidden.ended,hidden.click", j.joined());
}

TEST_F(ScrollViewTest, ACloneHasTheSameContainerDirectionAndChildren)
{
    sv->setDirection(ScrollView::Direction::BOTH);
    sv->setInnerContainerSize(Size(700, 600));
    sv->setBounceEnabled(true);
    button(sv, Vec2(50, 50), "child");
    auto* copy = static_cast<ScrollView*>(sv->clone());
    EXPECT_EQ(ScrollView::Direction::BOTH, copy->getDirection());
    EXPECT_EQ(Size(700, 600), copy->getInnerContainerSize());
    EXPECT_TRUE(copy->isBounceEnabled());
    ASSERT_EQ(1, copy->getChildrenCount());
    EXPECT_EQ("child", copy->getChildren().at(0)->getName());
    EXPECT_EQ(copy->getInnerContainer(), copy->getChildren().at(0)->getParent());
}
