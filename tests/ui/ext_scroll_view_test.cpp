// The extension scroll view: dragging with inertia and bounce, offsets, children, and its scroll
// bar (geometry, when it shows, fading).
#include <cmath>

#include "extensions/GUI/CCScale9Sprite.h"
#include "EngineAdditions.h"
#include "extensions/GUI/CCScrollView.h"
#include "ui_fixture.h"

using namespace cocos2d;
using cocos2d::extension::ScrollView;

namespace {

// Counts the delegate calls a view makes; only the scroll count is checked, in the drag test.
class CountingDelegate : public extension::ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
};

// Before each test, writes the two bar images under the names the view looks them up by. Every
// view built here then has a track and a thumb, unless a test moves the resource root.
class ExtScrollViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        fixture::solidPng(dir, "gui_common_scroll_bar_03.png", 18, 30, {90, 90, 90, 255});
        fixture::solidPng(dir, "gui_common_scroll_bar_04.png", 18, 30, {230, 230, 230, 255});
    }

    // A view of 300 x 400 at (100, 100) of the scene, its content `contentHeight` high.
    ScrollView* makeView(float contentHeight)
    {
        // Size(300, 400) is the visible area. setContentSize sets the content's size, so content
        // taller than 400 can scroll.
        ScrollView* v = ScrollView::create(Size(300, 400));
        v->setPosition(Vec2(100, 100));
        v->setDirection(ScrollView::Direction::VERTICAL);
        v->setContentSize(Size(300, contentHeight));
        scene->addChild(v);
        return v;
    }
};

} // namespace

// The thumb height is 400 x 400 / content: 160 for 1000, 16 for 10000. Its middle is half that
// height plus 400 x -offset / content, kept between the two ends. For example, -300 gives 80 + 120
// = 200.
TEST_F(ExtScrollViewTest, BarGeometryFollowsContentAndOffset)
{
    struct Case {
        float content, containerY, thumbHeight, thumbY;
    } cases[] = {
        {1000, -600, 160, 320},  // top of the content in view: thumb at the top
        {1000, 0, 160, 80},      // bottom in view: thumb at the bottom
        {1000, -300, 160, 200},
        {1000, 50, 160, 80},     // pulled past the bottom: stays at the bottom end
        {1000, -700, 160, 320},  // pulled past the top: stays at the top end
        {10000, -4800, 16, 200},  // no minimum length
    };
    for (const Case& c : cases) {
        ScrollView* v = makeView(c.content);
        v->setContentOffset(Vec2(0, c.containerY));
        auto* thumb = v->getBarThumb();
        ASSERT_NE(thumb, nullptr);
        EXPECT_TRUE(v->checkNeedShowBar());
        EXPECT_FLOAT_EQ(thumb->getContentSize().height, c.thumbHeight) << c.content << " " << c.containerY;
        EXPECT_FLOAT_EQ(thumb->getContentSize().width, 18);
        EXPECT_FLOAT_EQ(thumb->getPositionY(), c.thumbY) << c.content << " " << c.containerY;
        // The thumb's middle sits 9 (half its width) plus 5 in from the view's right edge.
        EXPECT_FLOAT_EQ(thumb->getPositionX(), 300 - 9 - 5);
        // Each case builds a fresh view and removes it, so the next one is alone in the scene.
        v->removeFromParent();
    }
}

TEST_F(ExtScrollViewTest, BarNodesAreChildrenOfTheViewAboveTheContent)
{
    ScrollView* v = makeView(1000);
    auto* track = v->getBarTrack();
    auto* thumb = v->getBarThumb();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(track->getParent(), v);
    EXPECT_EQ(thumb->getParent(), v);
    // Z order 100 keeps both bar nodes above the container and its children.
    EXPECT_EQ(track->getLocalZOrder(), 100);
    EXPECT_EQ(thumb->getLocalZOrder(), 100);
    EXPECT_EQ(track->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(track->getContentSize(), Size(18, 386));
    // x is 300 - 9 - 5, as for the thumb; y = 200 is the middle of the 400-high view.
    EXPECT_EQ(track->getPosition(), Vec2(286, 200));
    EXPECT_FALSE(track->isVisible());
    EXPECT_FALSE(thumb->isVisible());
    // Moving the content leaves the track where it is.
    v->setContentOffset(Vec2(0, -300));
    EXPECT_EQ(track->getPosition(), Vec2(286, 200));
}

TEST_F(ExtScrollViewTest, NodesAddedByTagOrNameGoIntoTheContainer)
{
    ScrollView* v = makeView(1000);
    auto* byTag = Node::create();
    auto* byName = Node::create();
    auto* plain = Node::create();
    v->addChild(byTag, 1, 7);
    v->addChild(byName, 2, std::string("row"));
    v->addChild(plain);
    EXPECT_EQ(byTag->getParent(), v->getContainer());
    EXPECT_EQ(byName->getParent(), v->getContainer());
    EXPECT_EQ(plain->getParent(), v->getContainer());
    EXPECT_EQ(v->getContainer()->getParent(), v);
}

TEST_F(ExtScrollViewTest, BarShowsWhileTouchingAndFadesOutAfter)
{
    ScrollView* v = makeView(1000);
    auto* track = v->getBarTrack();
    auto* thumb = v->getBarThumb();
    // A touch on a scrollable view shows both nodes at once, with the thumb starting fully
    // transparent.
    touchDown(Vec2(250, 300));
    EXPECT_TRUE(track->isVisible());
    EXPECT_TRUE(thumb->isVisible());
    EXPECT_EQ(thumb->getOpacity(), 0);
    step(15);  // 0.25 s: the fade-in is done
    EXPECT_EQ(thumb->getOpacity(), 255);
    touchUp(Vec2(250, 300));
    // Lifting the finger hides the track at once, while the thumb fades out over the next 15
    // frames.
    EXPECT_FALSE(track->isVisible());
    step(15);
    EXPECT_EQ(thumb->getOpacity(), 0);
}

TEST_F(ExtScrollViewTest, BarNeverShowsWhenContentFitsTheView)
{
    for (float content : {400.0f, 250.0f}) {
        ScrollView* v = makeView(content);
        // Content no taller than the view, 400 or 250, leaves nothing to scroll, so no touch shows
        // the bar.
        EXPECT_FALSE(v->checkNeedShowBar());
        touchDown(Vec2(250, 300));
        EXPECT_FALSE(v->getBarTrack()->isVisible()) << content;
        EXPECT_FALSE(v->getBarThumb()->isVisible()) << content;
        touchUp(Vec2(250, 300));
        v->removeFromParent();
    }
}

TEST_F(ExtScrollViewTest, SecondFingerHidesTheBarUntilTheNextSingleTouch)
{
    ScrollView* v = makeView(1000);
    auto* track = v->getBarTrack();
    auto* thumb = v->getBarThumb();
    touchDown(Vec2(250, 300), 1);
    touchDown(Vec2(300, 350), 2);
    // A second finger hides the bar. It stays hidden after both lift and 20 frames pass, until a
    // new single touch.
    EXPECT_FALSE(track->isVisible());
    EXPECT_FALSE(thumb->isVisible());
    touchUp(Vec2(250, 300), 1);
    touchUp(Vec2(300, 350), 2);
    step(20);
    EXPECT_FALSE(track->isVisible());
    EXPECT_FALSE(thumb->isVisible());
    touchDown(Vec2(250, 300));
    EXPECT_TRUE(thumb->isVisible());
    touchUp(Vec2(250, 300));
}

TEST_F(ExtScrollViewTest, MissingBarImagesLeaveNoBar)
{
    // A resource root with no bar images means neither image is found. Dragging and 60 frames must
    // still run without a bar.
    FileUtils::setResourceRoot(dir.path() + "nothing/");
    ScrollView* v = makeView(1000);
    EXPECT_EQ(v->getBarTrack(), nullptr);
    EXPECT_EQ(v->getBarThumb(), nullptr);
    EXPECT_FALSE(v->checkNeedShowBar());
    touchDown(Vec2(250, 300));
    touchMove(Vec2(250, 200));
    touchUp(Vec2(250, 200));
    step(60);
    // Empty names are ignored.
    v->setScrollerBar("", "gui_common_scroll_bar_04.png");
    EXPECT_EQ(v->getBarThumb(), nullptr);
}

TEST_F(ExtScrollViewTest, AnimatedOffsetPlacesTheThumbFromTheStartPosition)
{
    ScrollView* v = makeView(1000);
    v->setContentOffset(Vec2(0, -600));
    // The animation starts from -600, so the thumb is placed at the top end, 320, straight away.
    // Twenty frames later the content has reached 0.
    v->setContentOffset(Vec2(0, 0), true);
    EXPECT_FLOAT_EQ(v->getBarThumb()->getPositionY(), 320);
    step(20);
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
}

TEST_F(ExtScrollViewTest, DragMovesTheContentAndReleaseBouncesBack)
{
    ScrollView* v = makeView(1000);
    CountingDelegate delegate;
    v->setDelegate(&delegate);
    v->setContentOffset(Vec2(0, -600));
    touchDown(Vec2(250, 300));
    touchMove(Vec2(250, 280));  // past the slop: starts the drag without moving
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -600));
    touchMove(Vec2(250, 200));
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -680));  // pulled past the top
    EXPECT_TRUE(v->isTouchMoved());
    touchUp(Vec2(250, 200));
    // 120 frames give the bounce time to bring the content back to the minimum offset, -600.
    step(120);
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -600));  // back at the top
    EXPECT_GT(delegate.scrolls, 2);
    // The delegate lives on the stack while the view stays in the scene, so it is cleared before
    // it goes out of scope.
    v->setDelegate(nullptr);
}

TEST_F(ExtScrollViewTest, FlingDeceleratesWithinTheContent)
{
    // Content 2000 high, starting at -1600 with its top in view. The finger rises 80 points over
    // three moves and lifts while still moving.
    ScrollView* v = makeView(2000);
    v->setContentOffset(Vec2(0, -1600));
    touchDown(Vec2(250, 150));
    touchMove(Vec2(250, 170));
    touchMove(Vec2(250, 200));
    touchMove(Vec2(250, 230));
    touchUp(Vec2(250, 230));
    const float released = v->getContentOffset().y;
    step(300);
    const float rest = v->getContentOffset().y;
    EXPECT_GT(rest, released + 100);  // kept moving after the finger left
    EXPECT_LE(rest, 0.0f);
    EXPECT_GE(rest, -1600.0f);
    // The thumb is placed for where the content came to rest.
    EXPECT_FLOAT_EQ(v->getBarThumb()->getPositionY(),
                    std::min(std::max(40.0f - 400 * rest / 2000, 40.0f), 360.0f));
}

TEST_F(ExtScrollViewTest, UnbounceableOffsetStaysWithinTheContent)
{
    ScrollView* v = makeView(1000);
    v->setBounceable(false);
    // With bounce off, offsets are clamped to [400 - 1000, 0] = [-600, 0]: 100 becomes 0 and -900
    // becomes -600.
    v->setContentOffset(Vec2(0, 100));
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
    v->setContentOffset(Vec2(0, -900));
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -600));
    EXPECT_EQ(v->minContainerOffset(), Vec2(0, -600));
    EXPECT_EQ(v->maxContainerOffset(), Vec2(0, 0));
}

TEST_F(ExtScrollViewTest, TouchOutsideTheViewIsNotTaken)
{
    ScrollView* v = makeView(1000);
    v->setContentOffset(Vec2(0, -300));
    // The view spans x from 100 to 400, so a touch at x = 50 never reaches it; the offset and the
    // bar stay unchanged.
    touchDown(Vec2(50, 300));  // left of the view
    touchMove(Vec2(50, 100));
    touchUp(Vec2(50, 100));
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -300));
    EXPECT_FALSE(v->getBarTrack()->isVisible());
}

TEST_F(ExtScrollViewTest, NodeVisibilityAndZoom)
{
    ScrollView* v = makeView(1000);
    v->setContentOffset(Vec2(0, -600));
    auto* top = Node::create();
    top->setContentSize(Size(10, 10));
    top->setPosition(Vec2(0, 900));
    auto* bottom = Node::create();
    bottom->setContentSize(Size(10, 10));
    bottom->setPosition(Vec2(0, 100));
    v->addChild(top);
    v->addChild(bottom);
    // At offset -600 the view shows content y from 600 to 1000. The node at 900 is inside that
    // range; the one at 100 is not.
    EXPECT_TRUE(v->isNodeVisible(top));
    EXPECT_FALSE(v->isNodeVisible(bottom));
    // Zoom stays within the minimum and maximum scale (both 1 by default).
    v->setZoomScale(2.0f);
    EXPECT_FLOAT_EQ(v->getZoomScale(), 1.0f);
}

// The engine gives a view the bar of the images the program installed at start; with none
// installed a view has no bar, whatever images the resources hold.
TEST_F(ExtScrollViewTest, ANewViewTakesTheInstalledBarImages)
{
    // Clearing the defaults first leaves "bare" without a bar. install_engine_additions sets the
    // defaults again before "barred" is made.
    ScrollView::setDefaultScrollerBar("", "");
    ScrollView* bare = makeView(1000);
    install_engine_additions();
    ScrollView* barred = makeView(1000);
    EXPECT_EQ(bare->getBarTrack(), nullptr);
    EXPECT_EQ(bare->getBarThumb(), nullptr);
    EXPECT_FALSE(bare->checkNeedShowBar());
    ASSERT_NE(barred->getBarTrack(), nullptr);
    ASSERT_NE(barred->getBarThumb(), nullptr);
    EXPECT_TRUE(barred->checkNeedShowBar());
}
