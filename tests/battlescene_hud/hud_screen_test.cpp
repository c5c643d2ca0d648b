// The HUD on the start-up's screen: the design area 1280 x 768 seen through the visible area
// 960 x 640 at (160, 64). Everything the player presses lies on the screen, taps land where the
// buttons are drawn, and an open panel takes the taps that land on it.
#include <algorithm>
#include <cmath>
#include <string>

#include "battlefield/battlefield.h"
#include "battlescene/BattlefieldInfoPanel.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/BattlefieldRewardPanel.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/SkillButton.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "hud_fixture.h"

using namespace cocos2d;

namespace {

const Rect kVisible(160, 64, 960, 640);

class HudScreenTest : public HudTest {
protected:
    void SetUp() override
    {
        ownBattle = false;
        startUpScreen = true;
        HudTest::SetUp();
        BattlefieldUI::autoSkillMode = 0;
        BattlefieldUI::isNameHide = false;
        BattlefieldUI::lastCastTime = 0;
        playground = BattlefieldPlayground::createWithData(nullptr, 0);
        ASSERT_NE(playground, nullptr);
        playground->retain();
        battle = playground->getBattle();
        startBattle(battle, {1, 2, 3, 4});
        hud = BattlefieldUI::create();
        scene->addChild(hud, 3);
        hud->setPlaygroundAndBattle(playground, nullptr);
        step(2);
    }

    void TearDown() override
    {
        BattlefieldUI::autoSkillMode = 0;
        BattlefieldUI::lastCastTime = 0;
        if (playground) playground->release();
        HudTest::TearDown();
    }

    // The index of the king skill waiting for its target, -1 when none.
    int pending() const { return battle->pending_head ? battle->pending_head->n : -1; }

    // Takes back a cast: the battle (not running here) first takes it up, as its next tick would.
    void takeBack()
    {
        if (battle->pending_head && battle->casting == -1) battle->casting = battle->pending_head->n;
        battlefield_king_cancel_skill(battle);
        BattlefieldUI::lastCastTime = 0;
        ASSERT_EQ(pending(), -1);
    }

    // The rectangle a node covers in the scene.
    static Rect onScreen(Node* node)
    {
        const Size size = node->getContentSize();
        const Vec2 a = node->convertToWorldSpace(Vec2::ZERO);
        const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }

    BattlefieldPlayground* playground = nullptr;
    battlefield* battle = nullptr;
    BattlefieldUI* hud = nullptr;
};

TEST_F(HudScreenTest, EverythingThePlayerPressesIsOnTheScreen)
{
    ASSERT_EQ(Director::getInstance()->getVisibleOrigin(), kVisible.origin);
    ASSERT_EQ(Director::getInstance()->getVisibleSize(), kVisible.size);
    struct Placed {
        const char* what;
        Node* node;
        Vec2 position;
    };
    const Placed placed[] = {
        {"automatic button", hud->getAutoButton(), Vec2(250, 664)},
        {"name button", hud->getHideButton(), Vec2(420, 664)},
        {"statistics button", hud->getInfoButton(), Vec2(860, 664)},
        {"loot button", hud->getRewardButton(), Vec2(1030, 664)},
        {"cancel node", hud->getCancelNode(), Vec2(1050, 134)},
        {"skill bar", hud->getSkillBar(), Vec2(640, 44)},
        {"clock", hud->getClockLabel(), Vec2(640, 634)},
    };
    for (const Placed& p : placed) {
        ASSERT_NE(p.node, nullptr) << p.what;
        EXPECT_EQ(p.node->getPosition(), p.position) << p.what;
    }
    std::vector<std::pair<std::string, Node*>> pressed = {
        {"automatic button", hud->getAutoButton()},
        {"name button", hud->getHideButton()},
        {"statistics button", hud->getInfoButton()},
        {"loot button", hud->getRewardButton()},
    };
    for (size_t i = 0; i < hud->getSkillButtons().size(); ++i)
        pressed.emplace_back("skill button " + std::to_string(i), hud->getSkillButtons()[i]);
    for (const auto& p : pressed) {
        const Rect r = onScreen(p.second);
        EXPECT_GT(r.size.width, 0) << p.first;
        EXPECT_TRUE(kVisible.containsPoint(r.origin) && kVisible.containsPoint(Vec2(r.getMaxX(), r.getMaxY())))
            << p.first << " at " << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height;
    }
}

TEST_F(HudScreenTest, TapsLandOnTheButtonsWhereTheyAreDrawn)
{
    for (int i = 0; i < 4; ++i) {
        SkillButton* button = hud->getSkillButtons()[i];
        tap(button->convertToWorldSpace(Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2)));
        EXPECT_EQ(pending(), i) << "skill button " << i;
        takeBack();
    }
    tap(hud->getInfoButton()->convertToWorldSpace(Vec2(20, 20)));
    ASSERT_NE(hud->getInfoPanel(), nullptr);
    EXPECT_TRUE(hud->getInfoPanel()->isShow());
    EXPECT_EQ(hud->getInfoPanel()->getPosition(), Vec2(640, 384));
    tap(hud->getRewardButton()->convertToWorldSpace(Vec2(20, 20)));
    ASSERT_NE(hud->getRewardPanel(), nullptr);
    EXPECT_TRUE(hud->getRewardPanel()->isShow());
    EXPECT_FALSE(hud->getInfoPanel()->isShow());
    EXPECT_EQ(hud->getRewardPanel()->getPosition(), Vec2(1100, 634));
}

// Points that lie both on an open panel and on a button under it: with the panel closed the tap
// presses the button; with it open the panel takes the tap and the button stays as it was.
struct TapThroughCase {
    const char* name;
    bool statistics;  // else the loot panel
    Vec2 at;          // for the loot panel, worked out from its size
};

void PrintTo(const TapThroughCase& c, std::ostream* os) { *os << c.name; }

class HudTapThroughTest : public HudScreenTest, public ::testing::WithParamInterface<TapThroughCase> {};

TEST_P(HudTapThroughTest, AnOpenPanelTakesTheTapsOnIt)
{
    const TapThroughCase& c = GetParam();
    if (c.statistics) {
        // The second skill button lies under the statistics panel's lower edge.
        tap(c.at);
        ASSERT_EQ(pending(), 1) << "the point is on the second skill button";
        takeBack();
        hud->showInfo(false);
        ASSERT_TRUE(hud->getInfoPanel()->isShow());
        ASSERT_TRUE(hud->getInfoPanel()->containsTouch([&] {
            auto* t = new Touch();
            t->autorelease();
            const Vec2 ui = Director::getInstance()->convertToUI(c.at);
            t->setTouchInfo(0, ui.x, ui.y);
            return t;
        }()));
        tap(c.at);
        EXPECT_EQ(pending(), -1) << "no king skill cast through the panel";
        EXPECT_TRUE(hud->getInfoPanel()->isShow()) << "a tap inside keeps it open";
    } else {
        // The loot button's lower edge lies under the loot panel's top: the middle of where they
        // meet.
        hud->showReward(false);
        BattlefieldRewardPanel* loot = hud->getRewardPanel();
        ASSERT_TRUE(loot->isShow());
        const Rect panel = onScreen(loot->getBackground());
        const Rect button = onScreen(hud->getRewardButton());
        const float x0 = std::max(panel.getMinX(), button.getMinX()), x1 = std::min(panel.getMaxX(), button.getMaxX());
        const float y0 = std::max(panel.getMinY(), button.getMinY()), y1 = std::min(panel.getMaxY(), button.getMaxY());
        ASSERT_LT(x0, x1) << "the panel and the button meet";
        ASSERT_LT(y0, y1) << "the panel and the button meet";
        const Vec2 at((x0 + x1) / 2, (y0 + y1) / 2);
        tap(at);
        EXPECT_TRUE(loot->isShow()) << "the loot button under the open panel was not pressed";
        loot->hide();
        tap(at);
        EXPECT_TRUE(loot->isShow()) << "the point is on the loot button";
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, HudTapThroughTest,
                         ::testing::Values(TapThroughCase{"Statistics", true, Vec2(561.5f, 156)},
                                           TapThroughCase{"Loot", false, Vec2::ZERO}),
                         [](const ::testing::TestParamInfo<TapThroughCase>& info) { return info.param.name; });

TEST_F(HudScreenTest, AHiddenPanelTakesNothing)
{
    hud->showInfo(false);
    hud->getInfoPanel()->hide();
    tap(Vec2(561.5f, 156));
    EXPECT_EQ(pending(), 1);
}

} // namespace
