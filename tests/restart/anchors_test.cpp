#include "engine_changes/cccp.h"
#include "restart_fixture.h"

using namespace cocos2d;

// The first cccp call of the process captures the visible area: every test here sets up the
// same one first (1136 x 640 frame, start-up resolution: origin (72, 64), size 1136 x 640).

TEST_F(DirectorTest, AnchorsOfTheVisibleArea)
{
    const struct {
        const char* anchor;
        float x, y;
        Vec2 expected;
    } cases[] = {
        {"lb", 0, 0, Vec2(72, 64)},
        {"cb", 0, 0, Vec2(72 + 568, 64)},
        {"rb", 0, 0, Vec2(72 + 1136, 64)},
        {"lc", 0, 0, Vec2(72, 64 + 320)},
        {"cc", 0, 0, Vec2(640, 384)},
        {"rc", 0, 0, Vec2(72 + 1136, 64 + 320)},
        {"lt", 0, 0, Vec2(72, 64 + 640)},
        {"ct", 0, 0, Vec2(72 + 568, 64 + 640)},
        {"rt", 0, 0, Vec2(72 + 1136, 64 + 640)},
        {"cc", 0, -250, Vec2(640, 384 - 250)},
        {"lt", 10, -10, Vec2(82, 694)},
        // Unknown letters count as left and bottom; a missing second letter as bottom.
        {"xy", 5, 6, Vec2(77, 70)},
        {"cx", 0, 0, Vec2(640, 64)},
        {"zt", 0, 0, Vec2(72, 704)},
        {"r", 0, 0, Vec2(72 + 1136, 64)},
        {"", 1, 2, Vec2(73, 66)},
        {"rtX", 0, 0, Vec2(72 + 1136, 704)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        Vec2 p = cccp(c.x, c.y, c.anchor);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
    // No anchor: the offset itself.
    EXPECT_EQ(cccp(12, -3, nullptr), Vec2(12, -3));
}

TEST_F(DirectorTest, AnchorsKeepTheAreaOfTheirFirstUse)
{
    EXPECT_EQ(cccp(0, 0, "cc"), Vec2(640, 384));
    // Another frame shape: visible 960 x 720 at (160, 24) now, but anchors stay.
    makeDirector(Size(2048, 1536));
    ASSERT_NEAR(director()->getVisibleOrigin().y, 24, 1e-3);
    EXPECT_EQ(cccp(0, 0, "cc"), Vec2(640, 384));
    EXPECT_EQ(cccp(0, 0, "rt"), Vec2(72 + 1136, 704));
}

TEST_F(DirectorTest, ScenePointsToViewPoints)
{
    const struct {
        Size frame;
        int x, y;
        int viewX, viewY;
    } cases[] = {
        // Bottom-left of the visible area is the view's bottom-left pixel; y turns over.
        {Size(1136, 640), 72, 64, 0, 640},
        {Size(1136, 640), 640, 384, 568, 320},
        {Size(1136, 640), 72 + 1136, 64 + 640, 1136, 0},
        // Scaled: 2048 / 960 pixels per point; cut toward zero, on both sides of zero.
        {Size(2048, 1536), 640, 384, 1024, 768},
        {Size(2048, 1536), 161, 744, 2, 0},
        {Size(2048, 1536), 159, 745, -2, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << " " << c.x << "," << c.y);
        makeDirector(c.frame);
        int vx = -99, vy = -99;
        convertCocos2dPointToView(c.x, c.y, &vx, &vy);
        EXPECT_EQ(vx, c.viewX);
        EXPECT_EQ(vy, c.viewY);
    }
    // Either result may be left out.
    int vx = -99;
    convertCocos2dPointToView(640, 384, &vx, nullptr);
    EXPECT_EQ(vx, 1024);
    int vy = -99;
    convertCocos2dPointToView(640, 384, nullptr, &vy);
    EXPECT_EQ(vy, 768);
    convertCocos2dPointToView(640, 384, nullptr, nullptr);
}
