/*
 * Tests BattlefieldPanel. initWithConfig gives it a stretched background of the given size and
 * anchor. getPoint turns an offset plus a code of up to two characters into a point placed by the
 * background's corners and edges. containsTouch checks a touch against the background's scaled
 * bounds, and show and hide work through the node's visibility.
 */
#include "panels_fixture.h"

#include "battlescene/BattlefieldPanel.h"

USING_NS_CC;

namespace {

BattlefieldPanel* makePanel(const Size& size, const Vec2& anchor)
{
    // Built with new, initialised, then autoreleased; the test expects init to succeed.
    auto* panel = new BattlefieldPanel();
    EXPECT_TRUE(panel->initWithConfig(size, anchor));
    panel->autorelease();
    return panel;
}

} // namespace

struct PointCase {
    int x, y;
    const char* anchor;
    Vec2 expected;
};

TEST_F(PanelsTest, GetPointPlacesByTheBackgroundsCornersAndEdges)
{
    image("battlefield/ui/gui_common_bg_tanchuang_02.png", 234, 82);
    auto* panel = makePanel(Size(550, 148), Vec2(0.5f, 0));
    // The panel is 550 x 148 with anchor (0.5, 0), so its edges lie at x -275 and 275 and y 0 and
    // 148. The first character picks x (l, c, r), the second picks y (b, c, t), and the offset is
    // added. For "rt" with (12, -12): 275 + 12 and 148 - 12 give (287, 136).
    const PointCase cases[] = {
        {0, 0, "lt", Vec2(-275, 148)},
        {12, -12, "rt", Vec2(287, 136)},
        {12, 12, "lb", Vec2(-263, 12)},
        {0, 0, "cc", Vec2(0, 74)},
        {75, -5, "lc", Vec2(-200, 69)},
        {7, 9, "xy", Vec2(7, 9)},      // two other characters: both axes as given
        {7, 9, "rz", Vec2(282, 9)},    // only the known character moves its axis
        {7, 9, "zt", Vec2(7, 157)},
        {7, 9, "r", Vec2(282, 9)},     // one character: y as given
        {7, 9, "", Vec2(7, 9)},
        {7, 9, nullptr, Vec2(7, 9)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(panel->getPoint(c.x, c.y, c.anchor), c.expected) << (c.anchor ? c.anchor : "(null)");
    }
}

TEST_F(PanelsTest, GetPointTruncatesTowardZero)
{
    auto* panel = makePanel(Size(101, 51), Vec2(0.5f, 0.5f));
    // Half of 101 is 50.5: left edge -50.5 -> -50, right edge 50.5 -> 50.
    EXPECT_EQ(panel->getPoint(0, 0, "lb"), Vec2(-50, -25));
    EXPECT_EQ(panel->getPoint(0, 0, "rt"), Vec2(50, 25));
    // -50.5 - 1 = -51.5, which truncates to -51, and -25.5 + 1 = -24.5, which truncates to -24:
    // the whole sum is truncated, not just the edge.
    EXPECT_EQ(panel->getPoint(-1, 1, "lb"), Vec2(-51, -24));
}

TEST_F(PanelsTest, BackgroundIsTheStretchedPanelImageBehindEverything)
{
    image("battlefield/ui/gui_common_bg_tanchuang_02.png", 234, 82);
    auto* panel = makePanel(Size(240, 120), Vec2(1, 1));
    auto* bg = panel->getBackground();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getParent(), panel);
    // z order -100 puts the background behind the panel's other children.
    EXPECT_EQ(bg->getLocalZOrder(), -100);
    EXPECT_EQ(bg->getContentSize(), Size(240, 120));
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(1, 1));
    // The original size is the 222 x 80 slice, not the whole 234 x 82 image.
    EXPECT_EQ(bg->getOriginalSize(), Size(222, 80));
}

TEST_F(PanelsTest, MissingPanelImageStillGivesAPlaceablePanel)
{
    // No image is written for this panel, yet the background still exists with the requested size.
    auto* panel = makePanel(Size(550, 148), Vec2(0.5f, 0));
    ASSERT_NE(panel->getBackground(), nullptr);
    EXPECT_EQ(panel->getBackground()->getContentSize(), Size(550, 148));
    EXPECT_EQ(panel->getPoint(0, 0, "lt"), Vec2(-275, 148));
    scene->addChild(panel);
    step(2);  // drawing an empty background is harmless
}

TEST_F(PanelsTest, ContainsTouchIncludesTheEdgesOnly)
{
    // Placed at (640, 300) with anchor (0.5, 0), the panel covers x 365 to 915 and y 300 to 448,
    // edges included.
    auto* panel = makePanel(Size(550, 148), Vec2(0.5f, 0));
    panel->setPosition(Vec2(640, 300));
    scene->addChild(panel);
    struct Case {
        Vec2 at;
        bool inside;
    };
    const Case cases[] = {
        {Vec2(640, 374), true},
        {Vec2(365, 300), true},    // left bottom corner
        {Vec2(915, 448), true},    // right top corner
        {Vec2(364, 300), false},   // one point left
        {Vec2(916, 448), false},   // one point right
        {Vec2(640, 299), false},   // one point below
        {Vec2(640, 449), false},   // one point above
    };
    for (const auto& c : cases) {
        EXPECT_EQ(panel->containsTouch(touchAt(c.at)), c.inside) << c.at.x << "," << c.at.y;
    }
    EXPECT_FALSE(panel->containsTouch(nullptr));
}

TEST_F(PanelsTest, ContainsTouchFollowsThePanelsScale)
{
    // At scale 2 the panel is 200 wide, reaching 100 points either side of x 640.
    auto* panel = makePanel(Size(100, 100), Vec2(0.5f, 0.5f));
    panel->setPosition(Vec2(640, 384));
    panel->setScale(2.0f);
    scene->addChild(panel);
    EXPECT_TRUE(panel->containsTouch(touchAt(Vec2(740, 384))));
    EXPECT_FALSE(panel->containsTouch(touchAt(Vec2(741, 384))));
}

TEST_F(PanelsTest, ShowAndHideGoThroughVisibility)
{
    auto* panel = makePanel(Size(10, 10), Vec2(0, 0));
    // A new panel counts as shown.
    EXPECT_TRUE(panel->isShow());
    panel->hide();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isShow());
    panel->show();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isShow());
}

TEST_F(PanelsTest, PanelImageSmallerThanItsSliceStillGivesAPlaceablePanel)
{
    // The panel takes the slice (6, 1, 222, 80) of its image: here the image is far smaller.
    image("battlefield/ui/gui_common_bg_tanchuang_02.png", 4, 4);
    auto* panel = makePanel(Size(300, 100), Vec2(0.5f, 0.5f));
    ASSERT_NE(panel->getBackground(), nullptr);
    EXPECT_EQ(panel->getBackground()->getContentSize(), Size(300, 100));
    EXPECT_EQ(panel->getPoint(0, 0, "rt"), Vec2(150, 50));
    scene->addChild(panel);
    step(2);
}
