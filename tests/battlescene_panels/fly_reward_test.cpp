/*
 * Follows a reward from the moment a unit drops it to the moment the HUD counts it. Each reward
 * hops out of the unit's figure, lands, and is then either taken by a tap or swept up at the end
 * of the battle; it flies to the HUD's reward panel, where AddRewardAction adds its value. The
 * playground's reward set is the state the tests share: a drop adds to it, and a tap or
 * cleanReward removes from it. Every drop relies on SetUp having attached the HUD with setHUD
 * first.
 */
#include "panels_fixture.h"

#include <cstdlib>
#include <memory>

#include "battlefield/battlefield.h"
#include "battlescene/AddRewardAction.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/BattlefieldRewardPanel.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/BattlefileldFlyReward.h"
#include "battlescene/PresentationHooks.h"
#include "battlescene/RewardItem.h"
#include "battlescene/RoleSprite.h"
#include "cccp.h"

USING_NS_CC;

namespace {

// A playground without a battle of its own: it keeps the rewards on the ground and reaches a HUD.
class GroundPlayground : public BattlefieldPlayground {
public:
    // Built by hand, with only the Layer part initialised. The playground's own battle is pointed
    // back at the playground as its presentation, so presentation calls made by that battle reach
    // this node.
    static GroundPlayground* create()
    {
        auto* p = new GroundPlayground();
        p->Layer::init();
        // The autorelease is balanced by the scene's addChild in SetUp, which keeps the playground
        // alive for the test.
        p->autorelease();
        p->getBattle()->presentation = p;
        return p;
    }
};

// The texture cache keys each loaded image by its resolved full path, so comparing the result with
// a sprite's texture tells which file the sprite was built from.
Texture2D* textureOf(const std::string& image)
{
    return TextureCache::getInstance()->getTextureForKey(FileUtils::getInstance()->fullPathForFilename(image));
}

} // namespace

class FlyRewardTest : public PanelsTest {
protected:
    // Order matters here. The icons must be on disk before any reward loads them, and the HUD must
    // be joined with setHUD before a drop, so that a taken reward has a panel to reach. The unit
    // belongs to the playground's own battle, and its figure stands on the playground at z order
    // 7.
    void SetUp() override
    {
        PanelsTest::SetUp();
        writeUnitArmature();
        // The 40 x 40 icons cover every image named in the ground-image table below.
        for (const char* icon : {"icon/101.png", "icon/102.png", "icon/105.png", "icon/106.png", "icon/107.png",
                                 "icon/108.png", "icon/111.png"})
            image(icon, 40, 40);
        playground = GroundPlayground::create();
        scene->addChild(playground);
        hud = BattlefieldUI::create();
        ASSERT_NE(hud, nullptr);
        scene->addChild(hud);
        playground->setHUD(hud);
        unit.reset(new role());
        unit->id = 3;
        unit->battlefield = playground->getBattle();
        Appearance look{};
        look.body_id = 105901;
        sprite = RoleSprite::create(&look, 1);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(Vec2(600, 300));
        playground->addChild(sprite, 7);
        unit->sprite = sprite;
    }

    // A drop must add exactly one child to the playground. The reward is taken as the last child,
    // so the dynamic_cast yields null if that child is not a reward.
    BattlefileldFlyReward* drop(int type, int id, int value)
    {
        const auto before = playground->getChildrenCount();
        battlescene::roleDropReward(unit.get(), type, id, value);
        EXPECT_EQ(playground->getChildrenCount(), before + 1);
        return dynamic_cast<BattlefileldFlyReward*>(playground->getChildren().back());
    }

    GroundPlayground* playground = nullptr;
    BattlefieldUI* hud = nullptr;
    RoleSprite* sprite = nullptr;
    std::unique_ptr<role> unit;
};

// Each case pairs a type and id with the ground image expected for it. ownIcon marks the rewards
// that also build a separate icon; that icon stays hidden until showIcon, which then hides the
// ground image instead.
TEST_F(FlyRewardTest, GroundImagesByKind)
{
    struct Case {
        int type, id;
        const char* image;
        bool ownIcon;
    };
    const Case cases[] = {
        {90, 2, "icon/101.png", false},       {90, 3, "icon/102.png", false},
        {41, 410001, "icon/105.png", false},  {41, 410002, "icon/106.png", false},
        {41, 410003, "icon/107.png", false},  {41, 410004, "icon/108.png", false},
        {90, 4, "icon/111.png", true},        {41, 410005, "icon/111.png", true},
        {2, 410002, "icon/111.png", true},    {7, 33, "icon/111.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.id));
        EXPECT_STREQ(BattlefileldFlyReward::groundImage(c.type, c.id), c.image);
        auto* reward = BattlefileldFlyReward::create(c.type, c.id, 5);
        ASSERT_NE(reward, nullptr);
        ASSERT_NE(reward->getImage(), nullptr);
        EXPECT_EQ(reward->getImage()->getTexture(), textureOf(c.image));
        // Only the ownIcon cases are expected to have an icon node at all.
        EXPECT_EQ(reward->getIcon() != nullptr, c.ownIcon);
        if (c.ownIcon) {
            EXPECT_FALSE(reward->getIcon()->isVisible());
            // Drawn above the icon.
            EXPECT_GT(reward->getChildren().getIndex(reward->getImage()), reward->getChildren().getIndex(reward->getIcon()));
        }
        reward->showIcon();
        // After showIcon, the ground image stays visible only on rewards that have no icon of
        // their own.
        EXPECT_EQ(reward->getImage()->isVisible(), !c.ownIcon);
        if (c.ownIcon) {
            EXPECT_TRUE(reward->getIcon()->isVisible());
        }
    }
}

// Deleting the file and purging the cached path lookups makes the image load fail. The reward is
// still built, without an image, showIcon runs on it, and the value survives.
TEST_F(FlyRewardTest, AMissingGroundImageStillGivesACollectableReward)
{
    ::remove((dir.path() + "icon/106.png").c_str());
    FileUtils::getInstance()->purgeCachedEntries();
    auto* reward = BattlefileldFlyReward::create(41, 410002, 1);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getImage(), nullptr);
    reward->showIcon();
    EXPECT_EQ(reward->getValue(), 1);
}

TEST_F(FlyRewardTest, DropHopsOutOfTheUnitAndLands)
{
    // A fixed seed makes the random hop length repeat from run to run.
    srand(7);
    BattlefileldFlyReward* reward = drop(41, 410002, 2);
    ASSERT_NE(reward, nullptr);
    const Vec2 head = sprite->getHitPoint(EFFECT_POSITION_HEAD);
    // The hop starts at the figure's head hit point, converted from the figure's space to the
    // playground's space.
    const Vec2 start = playground->convertToNodeSpace(sprite->convertToWorldSpace(head));
    EXPECT_EQ(reward->getPosition(), start);
    EXPECT_FALSE(reward->isVisible());
    EXPECT_EQ(reward->getLocalZOrder(), 7);
    EXPECT_EQ(reward->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(playground->getRewards().count(reward), 1u);
    step(2);
    EXPECT_TRUE(reward->isVisible());
    step(120);  // the longest hop is 0.6 s, then 0.3 s of squash
    const Vec2 end = reward->getPosition();
    // The hop is a whole number of points from 20 to 119 inclusive, measured along x only.
    const float hop = end.x - start.x;
    EXPECT_GE(hop, 20);
    EXPECT_LE(hop, 119);
    EXPECT_EQ(hop, float(int(hop)));
    EXPECT_NEAR(end.y, start.y - 40 - head.y, 0.01f) << "40 points below the figure's origin";
    // By now the squash has finished, and both scales are back at 1.
    EXPECT_FLOAT_EQ(reward->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(reward->getScaleY(), 1.0f);
}

// Offsets are measured from the reward's origin in world space. Plus or minus 50 on both axes
// still takes the reward, while 51 on either axis does not, so the hit area is a square that
// includes its edges.
TEST_F(FlyRewardTest, ATapWithinFiftyPointsTakesIt)
{
    struct Case {
        Vec2 offset;
        bool takes;
    };
    const Case cases[] = {
        {Vec2(50, 50), true},   {Vec2(-50, -50), true}, {Vec2(0, 0), true},    {Vec2(50, -50), true},
        {Vec2(51, 0), false},   {Vec2(0, 51), false},   {Vec2(-51, 20), false}, {Vec2(10, -51), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
        BattlefileldFlyReward* reward = drop(90, 2, 1);
        step(120);  // on the ground
        const Vec2 at = reward->convertToWorldSpace(Vec2::ZERO) + c.offset;
        tap(at);
        EXPECT_EQ(playground->getRewards().count(reward), c.takes ? 0u : 1u);
        // A taken reward is running its flight actions; one left on the ground runs none.
        EXPECT_EQ(reward->getNumberOfRunningActions() > 0, c.takes);
        playground->cleanReward();  // clear the ground for the next case
        // These frames let any reward already sent off finish its flight before the next case
        // drops another.
        step(120);
    }
}

TEST_F(FlyRewardTest, EndOfBattleSendsTheRestOneTenthOfASecondApart)
{
    BattlefileldFlyReward* rewards[3];
    for (int i = 0; i < 3; ++i) rewards[i] = drop(90, 3, 1);
    step(120);
    Vec2 ground[3];
    for (int i = 0; i < 3; ++i) ground[i] = rewards[i]->getPosition();
    // The delays are 0, 0.1 and 0.2 s for the three rewards.
    for (int i = 0; i < 3; ++i) rewardOnTheGroundFlyToList(rewards[i], playground, 0.1f * i);
    // The first frame starts the actions' clocks; each reward leaves its place 0.3 s plus its delay
    // later.
    const float leaves[3] = {0.3f, 0.4f, 0.5f};
    // t is the time since the frame that started the actions' clocks.
    float t = 0;
    step(1);
    for (int frame = 0; frame < 40; ++frame) {
        step(1);
        t += 1.0f / 60;
        for (int i = 0; i < 3; ++i) {
            // The margins allow for frames 1/60 s apart. For reward 0, which leaves at 0.3 s, it
            // must be unmoved before 0.29 s and moved after 0.32 s.
            if (t < leaves[i] - 0.01f) {
                EXPECT_EQ(rewards[i]->getPosition(), ground[i]) << i << " at " << t;
            }
            if (t > leaves[i] + 0.02f) {
                EXPECT_NE(rewards[i]->getPosition(), ground[i]) << i << " at " << t;
            }
        }
    }
}

// roleDropReward is expected to add nothing for a role without a figure, for a null role, or for a
// figure that has no parent. rewardOnTheGroundFlyToList must leave a node that is not a reward
// untouched and accept null.
TEST_F(FlyRewardTest, NothingHappensWithoutAFigureOrForOtherNodes)
{
    role lonely{};
    battlescene::roleDropReward(&lonely, 90, 2, 1);
    battlescene::roleDropReward(nullptr, 90, 2, 1);
    Appearance look{};
    look.body_id = 105901;
    auto* orphan = RoleSprite::create(&look, -1);
    lonely.sprite = orphan;  // a figure that is not on stage
    battlescene::roleDropReward(&lonely, 90, 2, 1);
    EXPECT_TRUE(playground->getRewards().empty());

    auto* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(MoveBy::create(1, Vec2(10, 0)));
    rewardOnTheGroundFlyToList(plain, playground, 0);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 1) << "not a reward: left alone";
    rewardOnTheGroundFlyToList(nullptr, playground, 0);
}


TEST_F(FlyRewardTest, TheCoresDropHookReachesTheGround)
{
    // The hooks route the core's roleDropReward to the battlescene. They are uninstalled right
    // after the call so that later tests run without them.
    battlescene_install_hooks();
    const auto before = playground->getRewards().size();
    ::roleDropReward(unit.get(), 90, 2, 1);  // the core's forwarding function
    battle_hooks_install(nullptr);
    EXPECT_EQ(playground->getRewards().size(), before + 1);
}
TEST_F(FlyRewardTest, TakenRewardFliesToTheLootListAndIsCounted)
{
    BattlefileldFlyReward* reward = drop(7, 33, 4);
    // The retain keeps the reward alive after it removes itself from its parent; it is released at
    // the end.
    reward->retain();
    step(120);
    ASSERT_NE(reward->getIcon(), nullptr);
    EXPECT_FALSE(reward->getIcon()->isVisible());
    tap(reward->convertToWorldSpace(Vec2::ZERO));
    step(1);
    EXPECT_TRUE(reward->getIcon()->isVisible()) << "it shows its real icon in flight";
    EXPECT_FALSE(reward->getImage()->isVisible());
    // This is the point the flight is expected to end at.
    const Vec2 target = cccp(-50, -20, "rt");
    // 40 frames at 60 per second come to about 0.667 s, short of the 0.8 s total, so the reward is
    // still in flight. After 10 more frames, about 0.833 s in all, it has arrived.
    step(40);  // 0.3 s wait, then 0.5 s of flight
    EXPECT_NE(reward->getParent(), nullptr);
    EXPECT_NE(reward->getPosition(), target);
    step(10);
    EXPECT_EQ(reward->getPosition(), target);
    EXPECT_EQ(reward->getParent(), nullptr) << "it removes itself";
    ASSERT_NE(hud->getRewardPanel(), nullptr);
    RewardItem* item = hud->getRewardPanel()->findItem(7, 33);
    ASSERT_NE(item, nullptr);
    // The item holds the 4 given to the drop.
    EXPECT_EQ(item->getValue(), 4);
    // A second tap where it lay does nothing more.
    tap(target);
    EXPECT_EQ(item->getValue(), 4);
    reward->release();
}


// Tapping removes only the taken reward from the set. cleanReward then sends off the one that is
// left and empties the set. Each item ends at 1, so the tapped reward is not sent a second time.
TEST_F(FlyRewardTest, ATappedRewardIsNotSentAgainAtTheEnd)
{
    BattlefileldFlyReward* taken = drop(90, 2, 1);
    BattlefileldFlyReward* left = drop(90, 3, 1);
    step(120);
    // Rewards that lie on top of one another are all taken by one tap: keep these apart.
    left->setPosition(left->getPosition() + Vec2(300, 0));
    tap(taken->convertToWorldSpace(Vec2::ZERO));
    EXPECT_EQ(playground->getRewards().size(), 1u);
    EXPECT_EQ(playground->getRewards().count(left), 1u);
    playground->cleanReward();
    EXPECT_TRUE(playground->getRewards().empty());
    step(120);
    ASSERT_NE(hud->getRewardPanel(), nullptr);
    EXPECT_EQ(hud->getRewardPanel()->findItem(90, 2)->getValue(), 1) << "counted once";
    EXPECT_EQ(hud->getRewardPanel()->findItem(90, 3)->getValue(), 1);
}


TEST_F(FlyRewardTest, CountingActionNeedsAPlaygroundWithAHud)
{
    // The arguments are the playground, then type 5, id 6 and value 7. With a playground the
    // action is not done yet, and update adds the value to the item with that type and id.
    auto* counting = AddRewardAction::createWith(playground, 5, 6, 7);
    EXPECT_FALSE(counting->isDone());
    auto* copy = counting->clone();
    EXPECT_EQ(copy->getType(), 5);
    EXPECT_EQ(copy->getValue(), 7);
    EXPECT_EQ(copy->getPlayground(), playground);
    EXPECT_EQ(counting->reverse(), nullptr);
    counting->update(1);
    ASSERT_NE(hud->getRewardPanel(), nullptr);
    EXPECT_EQ(hud->getRewardPanel()->findItem(5, 6)->getValue(), 7);

    // With no playground the action is done at once, and update does nothing.
    auto* idle = AddRewardAction::createWith(nullptr, 5, 6, 7);
    EXPECT_TRUE(idle->isDone());
    idle->update(1);
    // Once the HUD is detached, updating again must leave the count at 7.
    playground->setHUD(nullptr);
    counting->update(1);
    EXPECT_EQ(hud->getRewardPanel()->findItem(5, 6)->getValue(), 7);
}
