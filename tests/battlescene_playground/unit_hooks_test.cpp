// How the core's reports about units change their sprites, and how units enter and leave the
// playground.
#include "playground_fixture.h"

#include <cstring>

#include "battlefield/buffer.h"
#include "battlefield/event.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/HeadSelectorManager.h"
#include "battlescene/PresentationHooks.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/TitleBar.h"
#include "battlescene/UnitPlacement.h"

using namespace cocos2d;

// Each test gets a running scene and an empty playground on it, with the demo art written into the
// package; hooks reach the playground only through a role whose battlefield is that playground's
// battle.
class UnitHooksTest : public PlaygroundTest {
protected:
    void SetUp() override
    {
        // The base setup must come first: writeArt and the scene rely on the director, file
        // utilities and Lua state it builds.
        PlaygroundTest::SetUp();
        writeArt();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // The first frame counts no time and switches no scene.
        runFrames(2);
        ASSERT_EQ(Director::getInstance()->getRunningScene(), scene);
        // No setup bytes are given and none are decoded, so the only units in these tests are the
        // ones makeUnit builds by hand.
        playground = BattlefieldPlayground::createWithData(nullptr, 0);
        ASSERT_NE(playground, nullptr);
        scene->addChild(playground);
    }

    // A unit of the playground's battle, not yet entered.
    role makeUnit(int id, int force, int64_t hp = 100)
    {
        // Value-initialised, so every field not set below starts zeroed, including flags and the
        // sprite pointer that roleEnter fills in.
        role r{};
        // This pointer is what lets the hooks find the playground; a unit pointed at another
        // battle finds none.
        r.battlefield = playground->getBattle();
        r.id = id;
        r.force = force;
        r.hp = hp;
        r.hpMax = 100;
        r.power = 40;
        r.appearance.body_id = 101001;
        // The scale is in hundredths: 120 comes out as a sprite scale of 1.2.
        r.appearance.body_scale = 120;
        r.appearance.weapon_id = 301;
        // snprintf keeps the type terminated; an empty weapon type means a cast plays no sound.
        std::snprintf(r.appearance.weapon_type, sizeof r.appearance.weapon_type, "%s", "dao");
        std::snprintf(r.name, sizeof r.name, "u%d", id);
        return r;
    }

    // The hooks keep the sprite in the role's untyped sprite field; the cast assumes roleEnter put
    // a RoleSprite there.
    static RoleSprite* spriteOf(role& r) { return static_cast<RoleSprite*>(r.sprite); }

    Scene* scene = nullptr;
    BattlefieldPlayground* playground = nullptr;
};

TEST_F(UnitHooksTest, EnteringMakesTheSpriteFromTheUnit)
{
    role a = makeUnit(1, 0);
    battlescene::roleEnter(&a);
    RoleSprite* sprite = spriteOf(a);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), playground);
    // Soldiers are looked up by unit id, so the id passed to makeUnit is the key.
    EXPECT_EQ(playground->getSoldier(1), sprite);
    EXPECT_EQ(sprite->getID(), 1);
    EXPECT_EQ(sprite->getHP(), 100);
    EXPECT_EQ(sprite->getPower(), 40);
    EXPECT_EQ(sprite->getName(), "u1");
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.2f);
    EXPECT_EQ(sprite->getDirection(), 0);

    role b = makeUnit(2, 1);
    battlescene::roleEnter(&b);
    ASSERT_NE(spriteOf(b), nullptr);
    EXPECT_EQ(spriteOf(b)->getDirection(), 1) << "force 1 faces left";

    // A copy is drawn faded and has no place among the soldiers.
    role copy = makeUnit(3, 0);
    copy.flags = ROLE_FLAG_COPY;
    battlescene::roleEnter(&copy);
    ASSERT_NE(spriteOf(copy), nullptr);
    ASSERT_NE(spriteOf(copy)->getArmature(), nullptr);
    EXPECT_EQ(spriteOf(copy)->getArmature()->getOpacity(), 150);
    EXPECT_EQ(playground->getSoldier(3), nullptr);
    // Only units 1 and 2 count as soldiers; the copy with id 3 is left out.
    EXPECT_EQ(playground->getSoldiers().size(), 2u);

    // A name filling the whole field still comes out bounded.
    role named = makeUnit(4, 0);
    // The memset leaves no terminator, so a bounded read must stop at the field's size; the
    // expected name is exactly that many characters.
    std::memset(named.name, 'n', sizeof named.name);
    battlescene::roleEnter(&named);
    ASSERT_NE(spriteOf(named), nullptr);
    EXPECT_EQ(spriteOf(named)->getName(), std::string(sizeof named.name, 'n'));
}

TEST_F(UnitHooksTest, PositionAndDrawOrderFollowTheBattleLane)
{
    role a = makeUnit(1, 0);
    battlescene::roleEnter(&a);
    role front = makeUnit(2, 0);
    front.appearance.body_id = kFrontmostBody;
    battlescene::roleEnter(&front);
    // Each case sets the lane position and the test-data mode, then checks the draw order and the
    // lift. An ordinary body draws at y + 100, so y 30 gives 130 and y 90 gives 190;
    // kFrontmostBody stays at 800 whatever its y; test data raises the sprite by 100.
    const struct {
        role* unit;
        bool testData;
        int x, y;
        int z;
        float lift;
    } cases[] = {
        {&a, false, 300, 30, 130, 0},
        {&a, false, 300, 90, 190, 0},
        {&front, false, 300, 10, 800, 0},
        {&a, true, 300, 30, 130, 100},
        {&front, true, 500, 90, 800, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit->id << " " << c.testData << " " << c.y);
        playground->setTestData(c.testData);
        battlescene::roleSetPosition(c.unit, c.x, c.y);
        RoleSprite* sprite = spriteOf(*c.unit);
        // The expected position comes from the same translation, so only the lift is checked, not
        // the lane mapping itself.
        Vec2 plain = BattlefieldPlayground::translatePostion(playground->getBattle(), c.x, c.y);
        EXPECT_EQ(sprite->getLocalZOrder(), c.z);
        EXPECT_FLOAT_EQ(sprite->getPositionX(), plain.x);
        EXPECT_FLOAT_EQ(sprite->getPositionY(), plain.y + c.lift);
    }
}

TEST_F(UnitHooksTest, ActionsOfMovingFreezingHurtingAndCasting)
{
    role a = makeUnit(1, 0);
    battlescene::roleEnter(&a);
    RoleSprite* sprite = spriteOf(a);
    ASSERT_NE(sprite, nullptr);

    battlescene::roleStartMove(&a);
    EXPECT_EQ(sprite->getBaseAction(), "run1");
    battlescene::roleStopMove(&a);
    EXPECT_EQ(sprite->getBaseAction(), "idle1");
    battlescene::roleStartFreeze(&a);
    EXPECT_EQ(sprite->getBaseAction(), "vertigo1");
    battlescene::roleStopFreeze(&a);
    EXPECT_EQ(sprite->getBaseAction(), "idle1");

    // Both the current and the maximum hit points pass straight to the sprite: 30 of 200.
    battlescene::roleSetHP(&a, 30, 200);
    EXPECT_EQ(sprite->getHP(), 30);
    EXPECT_EQ(sprite->getHPMax(), 200);
    a.power = 77;
    battlescene::roleChangePower(&a);
    EXPECT_EQ(sprite->getPower(), 77);

    // Hurt to exactly 1 hit point: still standing; to 0: the dead pose.
    a.hp = 1;
    battlescene::roleShowHurt(&a, 29, 0);
    EXPECT_EQ(sprite->getBaseAction(), "idle1");
    a.hp = 0;
    battlescene::roleShowHurt(&a, 1, 1);
    EXPECT_EQ(sprite->getBaseAction(), "dead1");
    battlescene::roleShowHealth(&a, 5, 129);

    // Casting plays the action and the weapon's sound; without a weapon type, no sound.
    battlescene::roleCastSpell(&a, "attack1", 1.0f);
    // A cast runs at priority 100, which sits above the base action.
    EXPECT_EQ(sprite->getCurrentPriority(), 100);
    a.appearance.weapon_type[0] = '\0';
    battlescene::roleCastSpell(&a, "attack1", 1.0f);
    // A null action name and a null hit target must not fail.
    battlescene::roleCastSpell(&a, nullptr, 1.0f);
    battlescene::roleHit(&a, nullptr);
}

TEST_F(UnitHooksTest, BuffersMarkTheTitleBarByTheirFirstFlag)
{
    role a = makeUnit(1, 0);
    battlescene::roleEnter(&a);
    TitleBar* bar = spriteOf(a)->getTitleBar();
    ASSERT_NE(bar, nullptr);
    buffer first{};
    first.flags = 0;
    buffer second{};
    // Flags 3 has bit 0 set, like a flags value of 1; only the total of the two counters is
    // asserted, three after the adds and two after one removal.
    second.flags = 3;   // only bit 0 counts
    battlescene::roleAddBuffer(&a, &first);
    battlescene::roleAddBuffer(&a, &second);
    battlescene::roleAddBuffer(&a, &second);
    int zero = bar->getFirstBufferCount();
    int one = bar->getSecondBufferCount();
    EXPECT_EQ(zero + one, 3);
    battlescene::roleRemoveBuffer(&a, &second);
    EXPECT_EQ(bar->getFirstBufferCount() + bar->getSecondBufferCount(), 2);
    // A null buffer must leave the counters alone.
    battlescene::roleAddBuffer(&a, nullptr);
}

TEST_F(UnitHooksTest, ScalingActionsEndWhereTheyShould)
{
    role a = makeUnit(1, 0);
    battlescene::roleEnter(&a);
    RoleSprite* sprite = spriteOf(a);
    // 10 frames are about 0.17 s, past the 0.1 s the scaling takes, so the scale has settled at
    // 0.5.
    battlescene::roleScale(&a, 0.5f, 0.1f);
    runFrames(10);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f);
    // A temporary growth returns to the scale it started from.
    battlescene::roleTmpScale(&a, 1.5f, 1.0f);
    runFrames(20);
    EXPECT_NEAR(sprite->getScaleX(), 0.75f, 1e-3);
    runFrames(60);
    EXPECT_NEAR(sprite->getScaleX(), 0.5f, 1e-3);
    // A factor of 0 could not be undone: it is ignored.
    battlescene::roleTmpScale(&a, 0.0f, 1.0f);
    runFrames(70);
    EXPECT_NEAR(sprite->getScaleX(), 0.5f, 1e-3);
}

TEST_F(UnitHooksTest, LeavingFadesTheSpriteOutOnceAndDeathFadesSlower)
{
    role dead = makeUnit(1, 0);
    role gone = makeUnit(2, 1);
    battlescene::roleEnter(&dead);
    battlescene::roleEnter(&gone);
    RoleSprite* deadSprite = spriteOf(dead);
    RoleSprite* goneSprite = spriteOf(gone);
    // Retained so the sprites outlive their removal and their parent can still be checked.
    deadSprite->retain();
    goneSprite->retain();

    // The second argument tells death (1) from leaving (0); a unit that leaves alive takes the
    // vertigo pose.
    battlescene::roleLeave(&dead, 1);
    battlescene::roleLeave(&gone, 0);
    EXPECT_EQ(playground->getSoldiers().size(), 0u);
    EXPECT_EQ(goneSprite->getBaseAction(), "vertigo1");
    // A second removal of the same unit changes nothing.
    battlescene::roleLeave(&dead, 1);
    EXPECT_EQ(playground->getSoldiers().size(), 0u);

    runFrames(100);   // 1.67 s: the unit that left is gone, the dead one still fades
    EXPECT_EQ(goneSprite->getParent(), nullptr);
    EXPECT_EQ(deadSprite->getParent(), playground);
    // 160 frames in all, about 2.67 s, are enough for the slower death fade to finish.
    runFrames(60);
    EXPECT_EQ(deadSprite->getParent(), nullptr);
    deadSprite->release();
    goneSprite->release();
}

TEST_F(UnitHooksTest, WithoutSpriteOrPlaygroundTheHooksDoNothing)
{
    // This unit never entered, so it has no sprite and every hook below has nothing to act on.
    role a = makeUnit(1, 0);
    buffer b{};
    battlescene::roleSetPosition(&a, 1, 2);
    battlescene::roleStartMove(&a);
    battlescene::roleStopMove(&a);
    battlescene::roleStartFreeze(&a);
    battlescene::roleStopFreeze(&a);
    battlescene::roleSetHP(&a, 1, 2);
    battlescene::roleChangePower(&a);
    battlescene::roleAddBuffer(&a, &b);
    battlescene::roleRemoveBuffer(&a, &b);
    battlescene::roleHit(&a, nullptr);
    battlescene::roleShowHurt(&a, 1, 0);
    battlescene::roleShowHealth(&a, 1, 128);
    battlescene::roleCastSpell(&a, "attack1", 1.0f);
    battlescene::roleScale(&a, 1.0f, 0.1f);
    battlescene::roleTmpScale(&a, 1.5f, 1.0f);
    battlescene::roleChangeDisplay(&a, 0, 0);
    EXPECT_EQ(playground->getChildrenCount(), 0);

    // A battle without a playground: entering and leaving make nothing.
    battlefield other{};
    role lone = makeUnit(2, 0);
    lone.battlefield = &other;
    battlescene::roleEnter(&lone);
    EXPECT_EQ(lone.sprite, nullptr);
    battlescene::roleLeave(&lone, 1);
    battlescene::roleEnter(nullptr);
    battlescene::roleLeave(nullptr, 0);
    EXPECT_EQ(playground->getChildrenCount(), 0);
}

TEST_F(UnitHooksTest, TargetSelectionPausesTheBattleAndClosesWithThePlayground)
{
    role a = makeUnit(1, 0);
    role b = makeUnit(2, 1);
    role c = makeUnit(3, 1);
    battlescene::roleEnter(&a);
    battlescene::roleEnter(&b);
    battlescene::roleEnter(&c);
    // The selector is process-wide; it records which playground owns the open selection.
    HeadSelectorManager* selector = HeadSelectorManager::getInstance();

    // A king skill wants a target of force 1: the playground pauses and offers those heads.
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 0, 1, playground->getBattle());
    EXPECT_EQ(selector->getPlayground(), playground);
    EXPECT_EQ(selector->getHeads().size(), 2u);
    EXPECT_EQ(selector->getHeads().count(2), 1u);
    EXPECT_EQ(selector->getHeads().count(3), 1u);
    // The target chosen: the selection closes.
    event_dispatch(BATTLE_EVENT_KING_TARGET, 0, 2, playground->getBattle());
    EXPECT_EQ(selector->getPlayground(), nullptr);

    // A selection still open when the playground leaves the stage goes with it.
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 0, 0, playground->getBattle());
    ASSERT_EQ(selector->getPlayground(), playground);
    EXPECT_EQ(selector->getHeads().size(), 1u);
    // Retained so removal from the scene does not free the playground before the selector check
    // and the release.
    playground->retain();
    playground->removeFromParent();
    EXPECT_EQ(selector->getPlayground(), nullptr);
    playground->release();
}
