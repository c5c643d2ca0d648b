// Where the playground puts units, kings and banners.
#include "playground_fixture.h"

#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/UnitPlacement.h"

using namespace cocos2d;

namespace {

// The left-centre and right-centre anchors of the visible area 960 x 640 at (160, 64).
const Vec2 kLeftCentre(160, 384);
const Vec2 kRightCentre(1120, 384);

}  // namespace

// The screen x is the spread battle x scaled to the visible width less 200, plus 100.
TEST(BattleScreenPosition, SpreadsUnitsByTheirDepth)
{
    const struct {
        int width, x, y;
        float visible;
        float screen;
    } cases[] = {
        {1000, 1, 1, 1200, 219},      // (1 - 500) * 381 / 500 + 500 = 119.762, truncated to 119
        {1000, 0, 0, 1200, 220},      // the back row is drawn narrower: factor 0.76
        {1000, 0, 120, 1200, 100},    // the front row is not narrowed
        {1000, 1000, 0, 1200, 980},
        {1000, 500, 37, 1200, 600},   // the centre stays where it is at every depth
        {1000, 999, 1, 1200, 980},    // 499 * 381 / 500 + 500 = 880.238
        {999, 0, 0, 1199, 219},       // odd width: the half is 499; -379.24 + 499 = 119.76
        {400, -100, 60, 600, 36},     // left of the battle: -300 * 440 / 500 + 200 = -64
        {1000, 1, 1, 960, 119 * 0.76f + 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.x << " " << c.y);
        EXPECT_FLOAT_EQ(battleScreenX(c.width, c.x, c.y, c.visible), c.screen);
    }
}

TEST(BattleScreenPosition, DepthGivesTheHeightAndAZeroWidthIsSafe)
{
    EXPECT_FLOAT_EQ(battleScreenY(30), -60.0f);
    EXPECT_FLOAT_EQ(battleScreenY(120), -150.0f);
    EXPECT_FLOAT_EQ(battleScreenY(0), -30.0f);
    // A battle of width 0 would divide by zero: everything stands at the left margin instead.
    EXPECT_FLOAT_EQ(battleScreenX(0, 500, 60, 960.0f), 100.0f);
}

TEST_F(PlaygroundTest, PositionsAreRelativeToTheLeftCentreOfTheVisibleArea)
{
    battlefield bf{};
    bf.width = 1000;
    // Visible width 960: screen x = X * 760 / 1000 + 100.
    Vec2 p = BattlefieldPlayground::translatePostion(&bf, 1, 1);
    EXPECT_FLOAT_EQ(p.x, kLeftCentre.x + 119.0f * 760.0f / 1000.0f + 100.0f);
    EXPECT_FLOAT_EQ(p.y, kLeftCentre.y + 119.0f - 150.0f);
    p = BattlefieldPlayground::translatePostion(&bf, 0, 30);
    EXPECT_FLOAT_EQ(p.y, kLeftCentre.y - 60.0f);
    EXPECT_FLOAT_EQ(BattlefieldPlayground::translatePostion(nullptr, 10, 30).x, kLeftCentre.x + 100.0f);
}

TEST_F(PlaygroundTest, UnitDrawOrderFollowsDepthExceptTheFrontmostBody)
{
    battlefield bf{};
    bf.width = 1000;
    const struct {
        int y, body;
        bool raised;
        int z;
        float lift;
    } cases[] = {
        {30, 101001, false, 130, 0.0f},
        {0, 101001, false, 100, 0.0f},
        {120, 101001, false, 220, 0.0f},
        {30, kFrontmostBody, false, 800, 0.0f},
        {120, kFrontmostBody, false, 800, 0.0f},
        // Test data is drawn 100 higher; its draw order does not change.
        {30, 101001, true, 130, 100.0f},
        {60, kFrontmostBody, true, 800, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.body << " " << c.raised);
        UnitPlacement place = unitPlacement(&bf, 400, c.y, c.body, c.raised);
        EXPECT_EQ(place.z, c.z);
        Vec2 plain = BattlefieldPlayground::translatePostion(&bf, 400, c.y);
        EXPECT_FLOAT_EQ(place.position.x, plain.x);
        EXPECT_FLOAT_EQ(place.position.y, plain.y + c.lift);
    }
}

TEST_F(PlaygroundTest, KingsBannersAndDefaultFlagsMirrorEachOther)
{
    // The first three banners of a side stand at 200, 335 and 65 from its anchor; a fourth
    // would take the first place again.
    const float left[] = {200, 335, 65, 200};
    for (int shown = 0; shown < 4; ++shown) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(kingFlagPosition(shown, 0), kLeftCentre + Vec2(left[shown], 50));
        EXPECT_EQ(kingFlagPosition(shown, 1), kRightCentre + Vec2(-left[shown], 50));
    }
    EXPECT_EQ(kingPosition(0), kLeftCentre + Vec2(150, 50));
    EXPECT_EQ(kingPosition(1), kRightCentre + Vec2(-150, 50));
    EXPECT_EQ(defaultFlagPosition(0), kLeftCentre + Vec2(200, 50));
    EXPECT_EQ(defaultFlagPosition(1), kRightCentre + Vec2(-200, 50));
}
