/*
 * Tests the in-battle reward panel and its RewardItem cells. The fixture feeds the battlefield's
 * reward list and the panel together through collect, and layout follows the battle's newest-first
 * list. Slots run leftward from the top-right corner, five to a row, and a repeated kind adds to
 * one item's count.
 */
#include "panels_fixture.h"

#include <memory>

#include "battlefield/battlefield.h"
#include "battlescene/BattlefieldRewardPanel.h"
#include "battlescene/RewardItem.h"

USING_NS_CC;

class RewardPanelTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        battle.reset(new battlefield());
        panel = BattlefieldRewardPanel::create();
        ASSERT_NE(panel, nullptr);
        scene->addChild(panel);
    }

    void TearDown() override
    {
        battle_reward_list_free(battle->rewards);
        PanelsTest::TearDown();
    }

    // The battle collects a reward (newest first in its list) and the panel counts it.
    void collect(int type, int id, int value)
    {
        battle_reward_list_add(&battle->rewards, type, id, value, 0);
        // The battle's list is updated first, so addReward can already place the new kind by its
        // position in that list.
        panel->addReward(battle.get(), type, id, value);
    }

    std::unique_ptr<battlefield> battle;
    BattlefieldRewardPanel* panel = nullptr;
};

TEST_F(RewardPanelTest, BackgroundFitsRowsOfFive)
{
    struct Case {
        int kinds;
        Size background;
    };
    // The background is 20 + 120 per column wide and 20 + 120 per row high, with rows of five and
    // at least one column and one row. So 3 kinds give 380 x 140, 6 give 620 x 260, 11 give 620 x
    // 380, and 0 still gives 140 x 140.
    const Case cases[] = {
        {0, Size(140, 140)}, {1, Size(140, 140)}, {3, Size(380, 140)}, {5, Size(620, 140)},
        {6, Size(620, 260)}, {7, Size(620, 260)}, {11, Size(620, 380)},
    };
    for (const auto& c : cases) {
        // Each case rebuilds the panel and empties the list. The list is set to null after
        // freeing, so later adds and TearDown start from an empty list.
        panel->removeFromParent();
        battle_reward_list_free(battle->rewards);
        battle->rewards = nullptr;
        panel = BattlefieldRewardPanel::create();
        scene->addChild(panel);
        for (int k = 0; k < c.kinds; ++k) collect(2, 100 + k, 1);
        panel->updateReward(battle.get(), nullptr);
        EXPECT_EQ(panel->getBackground()->getContentSize(), c.background) << c.kinds << " kinds";
        EXPECT_EQ(panel->getBackground()->getAnchorPoint(), Vec2(1, 1));
    }
}

TEST_F(RewardPanelTest, NewestKindFirstFromTheRightAndTopDown)
{
    panel->hide();  // closed: every item jumps straight to its place
    for (int k = 0; k < 7; ++k) collect(3, k + 1, 1);
    // The battle's list is newest first: kind 7 takes the first slot (top right).
    const Vec2 expected[] = {
        Vec2(-70, -70), Vec2(-190, -70), Vec2(-310, -70), Vec2(-430, -70), Vec2(-550, -70),
        Vec2(-70, -190), Vec2(-190, -190),
    };
    // slotPosition(t) is (-70 - 120 * column, -70 - 120 * row) with five columns. For example, t =
    // 6 is column 1, row 1, which gives (-190, -190).
    for (int t = 0; t < 7; ++t) {
        RewardItem* item = panel->findItem(3, 7 - t);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getPosition(), expected[t]) << "slot " << t;
        EXPECT_EQ(BattlefieldRewardPanel::slotPosition(t), expected[t]);
    }
    EXPECT_EQ(panel->getBackground()->getContentSize(), Size(620, 260));
}

TEST_F(RewardPanelTest, OpenPanelSlidesOlderItemsWhileTheNewOneAppearsInPlace)
{
    collect(5, 1, 2);
    RewardItem* first = panel->findItem(5, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), Vec2(-70, -70));
    collect(5, 2, 4);
    RewardItem* second = panel->findItem(5, 2);
    EXPECT_EQ(second->getPosition(), Vec2(-70, -70)) << "the new kind is put in place at once";
    EXPECT_EQ(first->getPosition(), Vec2(-70, -70)) << "the older one has not moved yet";
    // The tag-1 action is the 0.3 s slide, 18 frames long. After 10 frames the item is between the
    // slots, and after 30 it has arrived.
    EXPECT_NE(first->getActionByTag(1), nullptr);
    step(10);  // 1/6 s of the 0.3 s slide
    EXPECT_GT(first->getPositionX(), -190);
    EXPECT_LT(first->getPositionX(), -70);
    step(20);
    EXPECT_EQ(first->getPosition(), Vec2(-190, -70));
}

TEST_F(RewardPanelTest, ARepeatedKindAddsToItsCount)
{
    collect(2, 5, 3);
    RewardItem* item = panel->findItem(2, 5);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getCountLabel()->getString(), "x3");
    // 3 + 4 gives 7, and from now on the label shows the bare number.
    collect(2, 5, 4);
    EXPECT_EQ(panel->findItem(2, 5), item);
    EXPECT_EQ(item->getValue(), 7);
    EXPECT_EQ(item->getCountLabel()->getString(), "7") << "after the first addition the x is gone";
    collect(2, 5, 1);
    EXPECT_EQ(item->getCountLabel()->getString(), "8");
    int items = 0;
    for (Node* child : panel->getChildren())
        if (dynamic_cast<RewardItem*>(child)) ++items;
    EXPECT_EQ(items, 1);
}

TEST_F(RewardPanelTest, RewardsOfTheBattleWithoutAnItemTakeNoSlot)
{
    panel->hide();
    collect(2, 1, 1);
    // Rewards the battle holds but the panel was never given (experience, setup rewards).
    battle_reward_list_add(&battle->rewards, 1, 1000, 50, 0);
    collect(2, 2, 1);
    battle_reward_list_add(&battle->rewards, 4, 4, 1, 0);
    // The battle's list reads (4,4), (2,2), (1,1000), (2,1), newest first. Only the two kinds with
    // items take slots, so (2,2) gets slot 0 and (2,1) slot 1, and the background is 20 + 2 * 120
    // = 260 wide.
    panel->updateReward(battle.get(), nullptr);
    EXPECT_EQ(panel->findItem(2, 2)->getPosition(), Vec2(-70, -70));
    EXPECT_EQ(panel->findItem(2, 1)->getPosition(), Vec2(-190, -70));
    EXPECT_EQ(panel->getBackground()->getContentSize(), Size(260, 140));
}

TEST_F(RewardPanelTest, NoBattleLaysNothingOut)
{
    // With no battle, the item is still created, but no layout happens and the background keeps
    // its 140 x 140 minimum.
    panel->addReward(nullptr, 2, 1, 1);
    ASSERT_NE(panel->findItem(2, 1), nullptr);
    EXPECT_EQ(panel->getBackground()->getContentSize(), Size(140, 140));
}

TEST_F(RewardPanelTest, ItemShowsItsCountBelowRightAndPopsUp)
{
    auto* item = RewardItem::create(7, 42, 12, false, false);
    ASSERT_NE(item, nullptr);
    scene->addChild(item);
    Label* count = item->getCountLabel();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "x12");
    EXPECT_EQ(count->getPosition(), Vec2(40, -35));
    EXPECT_EQ(count->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(count->getLocalZOrder(), 1);
    ASSERT_NE(item->getIcon(), nullptr);
    // The icon starts at scale 0.1 and reaches 1 within 15 frames, which is 0.25 s.
    EXPECT_FLOAT_EQ(item->getIcon()->getScale(), 0.1f);
    step(15);
    EXPECT_FLOAT_EQ(item->getIcon()->getScale(), 1.0f);
    EXPECT_EQ(item->getType(), 7);
    EXPECT_EQ(item->getId(), 42);
}

TEST_F(RewardPanelTest, CountsWrapInsteadOfOverflowing)
{
    // INT_MAX plus 1 is expected to wrap to INT_MIN. The expected value is written as -2147483647
    // - 1 because the literal 2147483648 does not fit in an int.
    auto* item = RewardItem::create(1, 1, 2147483647, false, false);
    scene->addChild(item);
    item->addValue(1);
    EXPECT_EQ(item->getValue(), int32_t(-2147483647 - 1));
}
