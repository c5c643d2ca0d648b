// The hooks that draw bullets, waves, effects on units and on the stage, and shake the stage:
// what each puts where, and that everything it makes goes away by itself.
#include <cmath>

#include "battlefield/battlefield.h"
#include "battlefield/bullet.h"
#include "battlefield/wave.h"
#include "battlefield/role.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/EffectLoader.h"
#include "battlescene/Line.h"
#include "battlescene/SkillRecord.h"
#include "cccp.h"
#include "battlescene/NodeFollow.h"
#include "battlescene/NodeRecoder.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/StageHooks.h"
#include "demo_art.h"
#include "stage_fixture.h"

using namespace cocos2d;

namespace {

// Fixture for the stage hook tests. It writes the demo art and the effect files the hooks load by
// name, then adds a playground with an empty battle to the scene. Tests pass its battle, bf, to
// the hooks as their handle.
class StageHooksTest : public StageSceneTest {
protected:
    void SetUp() override
    {
        StageSceneTest::SetUp();
        std::string error;
        // A fatal failure here ends SetUp, and the test body does not run, so no test starts
        // without its art.
        ASSERT_TRUE(armature_gen::writeDemoArt(dir.path(), &error)) << error;
        // The names written below are the ones the tests ask for. Tests that expect nothing to be
        // drawn use names that are never written here, such as "missing_fx" or "no_such_arrow".
        stage_fixture::writeEffectArmature(dir, "hit_fx01");
        stage_fixture::writeEffectFrames(dir, "glow", {0, 1, 2});
        stage_fixture::writeEffectFrames(dir, "effect_0036b_00", {0, 1}, {120, 180, 255, 255}, 40);
        stage_fixture::writeEffectFrames(dir, "effect_0035c_00", {0, 1}, {200, 220, 255, 255});
        stage_fixture::writeEffectArmature(dir, "wave_fx", 2);
        fixture::solidPng(dir, "battlefield/effect/2.png", 50, 6, {230, 220, 200, 255});
        fixture::solidPng(dir, "battlefield/effect/effect_0023_00.png", 30, 30, {255, 120, 20, 255});
        fixture::solidPng(dir, "battlefield/white.png", 4, 4, {255, 255, 255, 255});
        stage_fixture::writeParticle(dir, "sparks");

        // No battle data is passed, so the battle starts with no units; each test adds its own
        // through unit().
        playground = BattlefieldPlayground::createWithData(nullptr, 0);
        ASSERT_NE(playground, nullptr);
        scene->addChild(playground);
        bf = playground->getBattle();
    }

    void TearDown() override
    {
        // Clears the armature data read from this test's folder before the base class destroys the
        // director, so the next test, with a new resource root, reads its armatures again.
        cocostudio::ArmatureDataManager::destroyInstance();
        StageSceneTest::TearDown();
    }

    // A unit of the force with its sprite on the playground at the screen position.
    role* unit(int force, const Vec2& at, int z = 100)
    {
        // Zeroed appearance; the body id differs per force, and body_scale 100 is passed as given.
        Appearance look{};
        look.body_id = 101001 + force;
        look.body_scale = 100;
        role* r = role_new(&look, 1, force, 0);
        // The role is put into the battle so hooks that look a unit up by id (a wave's owner, a
        // record's caster) can find it.
        battlefield_add_role(bf, r);
        RoleSprite* sprite = RoleSprite::create(&r->appearance, force);
        sprite->setID(r->id);
        // Force 1 faces left, so bullets from it fly toward smaller x and are mirrored.
        if (force == 1) sprite->turnLeft();
        sprite->setPosition(at);
        // The sprite's z is the reference for the z of effects: a unit at 150 gets effects at 149
        // and 151, and an arrow's target at 120 puts the arrow at 119.
        playground->addChild(sprite, z);
        // The hooks reach the sprite through this pointer; tests set it to null to check the path
        // with no sprite.
        r->sprite = sprite;
        return r;
    }
    // The role keeps its sprite as an untyped pointer (see the void* copy in the tests below), so
    // it is cast back here.
    static RoleSprite* spriteOf(role* r) { return static_cast<RoleSprite*>(r->sprite); }

    // The playground's children made since `before` (its children then, in order).
    std::vector<Node*> madeSince(size_t before) const
    {
        // Each test calls this straight after a hook, before stepping a frame, while the new
        // children are still at the end of the list in the order the hook added them.
        std::vector<Node*> out;
        const auto& children = playground->getChildren();
        for (size_t i = before; i < size_t(children.size()); ++i) out.push_back(children.at(i));
        return out;
    }
    template <typename T>
    static T* first(const std::vector<Node*>& nodes)
    {
        // Returns the first node of type T, or null when none of the nodes is one.
        for (Node* n : nodes)
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }

    // UserDefault is destroyed and its writable root points at the temp folder in the base
    // fixture, so turning effects off holds for this test only.
    void effectsOff() { UserDefault::getInstance()->setBoolForKey("FightEffectSwitch", false); }

    BattlefieldPlayground* playground = nullptr;
    battlefield* bf = nullptr;
};

// Zero-initialised, so the display names, scales and tail flag are empty or zero, which the hooks
// treat as their defaults.
bullet makeBullet(int kind)
{
    bullet b{};
    b.kind = kind;
    return b;
}

// snprintf truncates to BATTLE_NAME_LEN - 1 characters and always terminates the field.
void setName(char (&field)[BATTLE_NAME_LEN], const char* text) { std::snprintf(field, sizeof field, "%s", text); }

// ------------------------------------------------------------------ bullets

TEST_F(StageHooksTest, ArrowsArcWithAStreakAndFaceTheirWay)
{
    struct Case {
        const char* label;
        Vec2 from, to;
        float rotation;
    };
    // Expected rotations: the arrow starts 45 degrees above its flight line, -45 flying right and
    // -135 flying left.
    const Case cases[] = {
        {"to the right", Vec2(300, 300), Vec2(700, 300), -45.0f},
        {"to the left", Vec2(700, 300), Vec2(300, 300), -135.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        role* from = unit(0, c.from);
        role* to = unit(1, c.to, 120);
        const size_t before = playground->getChildrenCount();
        bullet b = makeBullet(BULLET_ARROW);
        // A flight of 0.5 s; the steps below are counted against that time.
        battlescene::bulletFire(&b, from, to, 0.5f, 0);
        std::vector<Node*> made = madeSince(before);
        // The madeSince order is creation order: the arrow first, then its streak.
        ASSERT_EQ(made.size(), 2u);  // the arrow and its streak
        Node* arrow = made[0];
        auto* streak = dynamic_cast<MotionStreak*>(made[1]);
        ASSERT_NE(streak, nullptr);
        // Both sit one below the target's z of 120, so they are drawn behind the target.
        EXPECT_EQ(arrow->getLocalZOrder(), 119);
        EXPECT_EQ(streak->getLocalZOrder(), 119);
        EXPECT_FLOAT_EQ(arrow->getRotation(), c.rotation);
        // The arrow starts exactly at the caster's attack point in world space.
        const Vec2 start = spriteOf(from)->convertToWorldSpace(spriteOf(from)->getAttackPoint());
        EXPECT_NEAR(arrow->getPositionX(), start.x, 1e-3);
        EXPECT_NEAR(arrow->getPositionY(), start.y, 1e-3);

        // Half way the arrow is above the straight line; it lands where the target's head was
        // when it was shot.
        const Vec2 end = spriteOf(to)->convertToWorldSpace(spriteOf(to)->getHitPoint(EFFECT_POSITION_HEAD));
        // 16 frames is about half of the 0.5 s flight. Above the chord's midpoint by more than 10
        // shows the flight is an arc, not a straight line.
        step(16);
        EXPECT_GT(arrow->getPositionY(), (start.y + end.y) / 2 + 10);
        // 32 frames in total, past 0.5 s, so the arrow has landed at the target's head point taken
        // when it was fired.
        step(16);
        EXPECT_NEAR(arrow->getPositionX(), end.x, 1.0);
        EXPECT_NEAR(arrow->getPositionY(), end.y, 1.0);
        // It stays 0.3 s, then it and its streak go.
        step(30);
        EXPECT_EQ(playground->getChildrenCount(), before);
        // The sprites go so that the next case counts from the same number of children. The roles
        // stay in the battle.
        spriteOf(from)->removeFromParent();
        spriteOf(to)->removeFromParent();
    }
}

TEST_F(StageHooksTest, ArrowOptionsTailAndTrail)
{
    role* from = unit(0, Vec2(300, 300));
    role* to = unit(1, Vec2(700, 300));
    const size_t before = playground->getChildrenCount();

    bullet b = makeBullet(BULLET_ARROW);
    // tail_disabled drops the streak, and display_name2 with display_scale2 adds a particle trail
    // instead. display_scale scales the arrow itself.
    b.tail_disabled = 1;
    setName(b.display_name2, "sparks");
    b.display_scale2 = 0.5f;
    b.display_scale = 2.0f;
    battlescene::bulletFire(&b, from, to, 0.4f, 0);
    std::vector<Node*> made = madeSince(before);
    ASSERT_EQ(made.size(), 2u);  // the arrow and its particle trail, no streak
    EXPECT_EQ(first<MotionStreak>(made), nullptr);
    EXPECT_FLOAT_EQ(made[0]->getScaleX(), 2.0f);
    auto* trail = first<ParticleSystemQuad>(made);
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->getScale(), 0.5f);
    EXPECT_EQ(trail->getLocalZOrder(), 100);
    // 60 frames is 1 s, past the 0.4 s flight and its 0.3 s stay, so the arrow and the trail have
    // both gone.
    step(60);
    EXPECT_EQ(playground->getChildrenCount(), before);

    // An arrow whose image is missing draws nothing at all.
    setName(b.display_name, "no_such_arrow");
    battlescene::bulletFire(&b, from, to, 0.4f, 0);
    EXPECT_EQ(playground->getChildrenCount(), before);

    // Arrows fly even with effects off.
    effectsOff();
    // A default arrow makes its arrow and its streak even with FightEffectSwitch off; both are
    // left on stage at the end of the test.
    bullet plain = makeBullet(BULLET_ARROW);
    battlescene::bulletFire(&plain, from, to, 0.4f, 0);
    EXPECT_EQ(playground->getChildrenCount(), before + 2);
}

TEST_F(StageHooksTest, FireballsTurnAndMirrorByDirection)
{
    struct Case {
        const char* label;
        Vec2 from, to;
        float scaleX;
    };
    // Expected x scale: positive 0.75 flying right, mirrored to -0.75 flying left; the y scale is
    // 0.75 both ways.
    const Case cases[] = {
        {"to the right", Vec2(300, 250), Vec2(700, 350), 0.75f},
        {"to the left", Vec2(700, 250), Vec2(300, 350), -0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        role* from = unit(0, c.from);
        role* to = unit(1, c.to);
        const size_t before = playground->getChildrenCount();
        // Unlike arrows, fireballs go from the caster's base point to the target's base point,
        // which the last argument of bulletFire selects.
        const Vec2 start = spriteOf(from)->convertToWorldSpace(spriteOf(from)->getHitPoint(EFFECT_POSITION_BASE));
        const Vec2 end = spriteOf(to)->convertToWorldSpace(spriteOf(to)->getHitPoint(EFFECT_POSITION_BASE));
        bullet b = makeBullet(BULLET_FIREBALL);
        battlescene::bulletFire(&b, from, to, 0.5f, EFFECT_POSITION_BASE);
        std::vector<Node*> made = madeSince(before);
        ASSERT_EQ(made.size(), 1u);
        Node* ball = made[0];
        EXPECT_FLOAT_EQ(ball->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(ball->getScaleY(), 0.75f);
        EXPECT_EQ(ball->getLocalZOrder(), 100);
        // The ball's artwork points along +x: it is turned to climb with the flight, and a ball
        // flying left is mirrored and turned half a circle more.
        const Vec2 d = end - start;
        // The slope is measured against |dx|, so it does not depend on the direction. With the
        // units about 400 apart and 100 up, it is near 14 degrees, and the ball's rotation is -14
        // flying right and +14 flying left.
        const double slope = std::atan2(d.y, std::fabs(d.x)) * 180 / M_PI;
        EXPECT_NEAR(ball->getRotation(), d.x >= 0 ? -slope : slope, 0.01);
        // From the base of the caster to the base of the target; hidden for the first 0.1 s.
        EXPECT_NEAR(ball->getPositionX(), start.x, 1e-3);
        // 8 frames, about 0.13 s, is past the 0.1 s during which the ball is hidden.
        EXPECT_FALSE(ball->isVisible());
        step(8);
        EXPECT_TRUE(ball->isVisible());
        // Hitting the exact midpoint (to 1e-3) after 16 frames means the ball moves along a
        // straight line with no easing.
        step(8);  // half the flight: half the way, in a straight line
        EXPECT_NEAR(ball->getPositionX(), start.x + d.x / 2, 1e-3);
        EXPECT_NEAR(ball->getPositionY(), start.y + d.y / 2, 1e-3);
        // After 32 frames the ball has arrived and is removed at once; unlike the arrow it does
        // not stay.
        step(16);
        EXPECT_EQ(playground->getChildrenCount(), before);
        spriteOf(from)->removeFromParent();
        spriteOf(to)->removeFromParent();
    }
}

TEST_F(StageHooksTest, LightningStretchesBetweenTheUnitsAndFollowsThem)
{
    role* from = unit(0, Vec2(300, 300));
    role* to = unit(1, Vec2(700, 300));
    const size_t before = playground->getChildrenCount();
    bullet b = makeBullet(BULLET_LIGHTNING);
    battlescene::bulletFire(&b, from, to, 0.5f, 0);
    std::vector<Node*> made = madeSince(before);
    ASSERT_EQ(made.size(), 1u);
    auto* line = dynamic_cast<Line*>(made[0]);
    ASSERT_NE(line, nullptr);
    // One above the z of 100 that both units have.
    EXPECT_EQ(line->getLocalZOrder(), 101);
    // The default body and end are drawn (frame animations); the start part is a plain node.
    EXPECT_NE(dynamic_cast<Sprite*>(line->getBody()), nullptr);
    EXPECT_NE(dynamic_cast<Sprite*>(line->getEndPart()), nullptr);
    EXPECT_EQ(dynamic_cast<Sprite*>(line->getStartPart()), nullptr);
    const Vec2 start = spriteOf(from)->convertToWorldSpace(spriteOf(from)->getAttackPoint());
    const Vec2 end = spriteOf(to)->convertToWorldSpace(spriteOf(to)->getHitPoint(EFFECT_POSITION_HEAD));
    // The end part's position is local to the line, whose origin is the caster's attack point, so
    // its x is the distance from the attack point to the head point.
    EXPECT_NEAR(line->getEndPart()->getPositionX(), end.x - start.x, 1e-3);

    // The target walks away: the line follows.
    spriteOf(to)->setPositionX(800);
    step(1);
    EXPECT_NEAR(line->getEndPart()->getPositionX(), end.x - start.x + 100, 1e-3);
    // 31 more frames passes the 0.5 s lifetime, and the line is removed.
    step(30);
    EXPECT_EQ(playground->getChildrenCount(), before);
}

TEST_F(StageHooksTest, LightningWithEffectsOffDrawsPlainParts)
{
    role* from = unit(0, Vec2(300, 300));
    role* to = unit(1, Vec2(700, 300));
    // The switch is read when the bullet is fired, so it is turned off before the call.
    effectsOff();
    const size_t before = playground->getChildrenCount();
    bullet b = makeBullet(BULLET_LIGHTNING);
    battlescene::bulletFire(&b, from, to, 0.5f, 0);
    auto* line = dynamic_cast<Line*>(madeSince(before).at(0));
    ASSERT_NE(line, nullptr);
    // With effects off, all three parts are plain nodes, with no sprite among them.
    for (Node* part : {line->getBody(), line->getStartPart(), line->getEndPart()})
        EXPECT_EQ(dynamic_cast<Sprite*>(part), nullptr);
}

TEST_F(StageHooksTest, BulletsWithNothingToDrawDrawNothing)
{
    role* from = unit(0, Vec2(300, 300));
    role* to = unit(1, Vec2(700, 300));
    // This unit is in the battle but has no sprite, so a hook can find the role and still have
    // nothing to draw on.
    role* offStage = unit(1, Vec2(500, 300));
    spriteOf(offStage)->removeFromParent();
    offStage->sprite = nullptr;
    const size_t before = playground->getChildrenCount();
    struct Case {
        const char* label;
        int kind;
        role* from;
        role* to;
    };
    // Each case lacks one thing the hook needs: a kind that draws, a known kind (9), a shooter, or
    // a sprite on either end.
    const Case cases[] = {
        {"plain", BULLET_PLAIN, from, to},
        {"unknown kind", 9, from, to},
        {"no shooter", BULLET_ARROW, nullptr, to},
        {"target without sprite", BULLET_FIREBALL, from, offStage},
        {"shooter without sprite", BULLET_LIGHTNING, offStage, to},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bullet b = makeBullet(c.kind);
        battlescene::bulletFire(&b, c.from, c.to, 0.5f, 0);
        EXPECT_EQ(playground->getChildrenCount(), before);
    }
    // A null bullet is ignored in the same way.
    battlescene::bulletFire(nullptr, from, to, 0.5f, 0);
    EXPECT_EQ(playground->getChildrenCount(), before);
}

// ------------------------------------------------------------------ waves

TEST_F(StageHooksTest, WavesSweepAcrossAtTheirSpeed)
{
    role* owner = unit(0, Vec2(300, 300));
    struct Case {
        const char* label;
        int from, to, speed;
        // framesToArrive is |to - from| / speed in 60ths of a second: 600 / 600 gives 60 frames,
        // and 600 / 1200 gives 30. A zero distance, or a speed of 0 or less, arrives at once.
        int framesToArrive;  // 0: arrives at once
    };
    const Case cases[] = {
        {"normal", 100, 700, 600, 60},
        {"backwards", 900, 300, 1200, 30},
        {"no distance", 400, 400, 300, 0},
        {"speed 0", 100, 700, 0, 0},
        {"negative speed", 100, 700, -50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        wave w{};
        w.owner = owner->id;
        w.from = c.from;
        w.to = c.to;
        w.speed = c.speed;
        setName(w.effect, "wave_fx");
        const size_t before = playground->getChildrenCount();
        battlescene::waveCreate(bf, &w);
        std::vector<Node*> made = madeSince(before);
        ASSERT_EQ(made.size(), 1u);
        // Waves are drawn at z 1000, above the units.
        EXPECT_EQ(made[0]->getLocalZOrder(), 1000);
        // The wave starts at its from x, at height 60, through the playground's translation of
        // battle coordinates.
        EXPECT_EQ(made[0]->getPosition(), BattlefieldPlayground::translatePostion(bf, c.from, 60));
        if (c.framesToArrive > 0) {
            // For "normal", 31 frames should put it near the midpoint; the 20 px tolerance allows
            // for the frame step.
            step(c.framesToArrive / 2 + 1);
            const Vec2 mid = (BattlefieldPlayground::translatePostion(bf, c.from, 60) +
                              BattlefieldPlayground::translatePostion(bf, c.to, 60)) / 2;
            EXPECT_NEAR(made[0]->getPositionX(), mid.x, 20);
            // After framesToArrive - 1 frames in total (59 for "normal") it is still there; 4 more
            // frames carry it past arrival, and it has gone.
            step(c.framesToArrive / 2 - 2);
            EXPECT_EQ(playground->getChildrenCount(), before + 1);
        }
        step(4);
        EXPECT_EQ(playground->getChildrenCount(), before);
    }
}

TEST_F(StageHooksTest, WavesNeedAnEffectAndAPlayground)
{
    wave w{};
    // The owner is used only for the direction. A missing owner is no error, so the only reason
    // this wave draws nothing is its missing effect.
    w.owner = 99;  // no such unit: the wave faces right
    w.speed = 100;
    w.to = 1000;
    // No file is written under this name, so nothing is drawn.
    setName(w.effect, "missing_fx");
    const size_t before = playground->getChildrenCount();
    battlescene::waveCreate(bf, &w);
    EXPECT_EQ(playground->getChildrenCount(), before);
    setName(w.effect, "wave_fx");
    // A zeroed battle has no playground to draw on, so the call draws nothing.
    battlefield loose{};
    battlescene::waveCreate(&loose, &w);  // a battle without a playground
    battlescene::waveCreate(nullptr, &w);
    battlescene::waveCreate(bf, nullptr);
    EXPECT_EQ(playground->getChildrenCount(), before);
}

// ------------------------------------------------------------------ effects on units

TEST_F(StageHooksTest, UnitEffectsSitBehindAndInFrontAndCarryIds)
{
    // The unit is at z 150 so the effects' z of 149 and 151 can be told apart from the default z
    // of 100.
    role* r = unit(0, Vec2(400, 300), 150);
    RoleSprite* sprite = spriteOf(r);
    const size_t before = playground->getChildrenCount();
    // 77 is a sentinel: any other value afterwards shows the hook wrote the id.
    int32_t first = 77, second = 77;
    // Arguments after the names: 1 s, at the head, scale 2, not following, with pointers for both
    // ids.
    battlescene::roleAddEffect(r, "hit_fx01", "glow", 1.0f, EFFECT_POSITION_HEAD, 2.0f, 0, &first, &second);
    std::vector<Node*> made = madeSince(before);
    ASSERT_EQ(made.size(), 2u);
    Node* back = made[0];
    Node* front = made[1];
    EXPECT_EQ(back->getTag(), battlescene::kBackEffectTag);
    EXPECT_EQ(back->getLocalZOrder(), 149);
    EXPECT_EQ(front->getLocalZOrder(), 151);
    EXPECT_NE(front->getTag(), battlescene::kBackEffectTag);
    // The ids are positive and consecutive; the first one names the back effect and the second the
    // front.
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    // NodeRecoder maps each registered id to its node, which is how the core finds the effect
    // again later.
    EXPECT_EQ(NodeRecoder::find(first), back);
    EXPECT_EQ(NodeRecoder::find(second), front);
    const Vec2 head = sprite->convertToWorldSpace(sprite->getHitPoint(EFFECT_POSITION_HEAD));
    EXPECT_NEAR(front->getPositionX(), head.x, 1e-3);
    EXPECT_NEAR(front->getPositionY(), head.y, 1e-3);
    // The frame sprite's own 1.5 scale times 2 on x, 2 on y.
    EXPECT_FLOAT_EQ(back->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(back->getScaleY(), 2.0f);

    // The core ends them early by their ids; a second removal finds nothing.
    battlescene::roleRemoveEffect(r, first, second);
    EXPECT_EQ(playground->getChildrenCount(), before);
    EXPECT_EQ(NodeRecoder::find(first), nullptr);
    battlescene::roleRemoveEffect(r, first, second);
    battlescene::roleRemoveEffect(nullptr, 0, 0);
    EXPECT_EQ(playground->getChildrenCount(), before);
}

TEST_F(StageHooksTest, UnitEffectsWithoutNamesOrSpriteLeaveTheIdsAlone)
{
    role* r = unit(0, Vec2(400, 300));
    const size_t before = playground->getChildrenCount();
    struct Case {
        const char* label;
        const char* front;
        const char* back;
        bool withSprite;
        // 77 means the hook left the out-value untouched.
        int32_t first, second;  // expected out-values (77: untouched)
    };
    const Case cases[] = {
        {"both names empty", "", "", true, 77, 77},
        {"null names", nullptr, nullptr, true, 77, 77},
        {"missing effects", "missing_a", "missing_b", true, 77, 77},
        {"no sprite", "glow", "glow", false, 77, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The sprite pointer is put back after the call so that later cases and the final check
        // still have a sprite.
        void* sprite = r->sprite;
        if (!c.withSprite) r->sprite = nullptr;
        int32_t first = 77, second = 77;
        battlescene::roleAddEffect(r, c.front, c.back, 1.0f, 0, 1.0f, 0, &first, &second);
        r->sprite = sprite;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(playground->getChildrenCount(), before);
    }
    // Without out-pointers no ids are given.
    const size_t registered = NodeRecoder::nodeSet.size();
    battlescene::roleAddEffect(r, "glow", "", 1.0f, 0, 1.0f, 0, nullptr, nullptr);
    EXPECT_EQ(playground->getChildrenCount(), before + 1);
    EXPECT_EQ(NodeRecoder::nodeSet.size(), registered);
}

TEST_F(StageHooksTest, UnitEffectsLastTheirSecondsFiveByDefault)
{
    role* r = unit(0, Vec2(400, 300));
    const size_t before = playground->getChildrenCount();
    struct Case {
        float seconds;
        int framesAlive;
    };
    // A duration of 0 or less falls back to 5 s, which is 300 frames. Each effect is gone before
    // the next case, so at(0) is always the new one.
    for (const Case c : {Case{0.5f, 30}, Case{0.0f, 300}, Case{-2.0f, 300}}) {
        SCOPED_TRACE(c.seconds);
        battlescene::roleAddEffect(r, "hit_fx01", "", c.seconds, 0, 0.0f, 0, nullptr, nullptr);
        Node* effect = madeSince(before).at(0);
        EXPECT_FLOAT_EQ(effect->getScaleY(), 1.0f);  // scale 0 means 1
        // Still present two frames before the end of its time, and gone two frames after it.
        step(c.framesAlive - 2);
        EXPECT_EQ(playground->getChildrenCount(), before + 1);
        step(4);
        EXPECT_EQ(playground->getChildrenCount(), before);
    }
}

TEST_F(StageHooksTest, FollowingEffectsStayOnTheUnitAndGoWithIt)
{
    role* r = unit(0, Vec2(400, 300));
    RoleSprite* sprite = spriteOf(r);
    // A following effect takes on the sprite's scale: 1.5 times the effect's scale of 1.
    sprite->setScale(1.5f);
    const size_t before = playground->getChildrenCount();
    int32_t id = 0;
    // Only one name is given and follow is 1, so one node is made and only the first id is
    // written.
    battlescene::roleAddEffect(r, "", "hit_fx01", 10.0f, EFFECT_POSITION_BASE, 1.0f, 1, &id, nullptr);
    Node* effect = madeSince(before).at(0);
    EXPECT_FLOAT_EQ(effect->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(effect->getScaleY(), 1.5f);
    step(10);
    sprite->setPosition(600, 320);
    step(2);
    // The expected point scales the base hit point by the sprite's 1.5. Two frames after the move,
    // the effect has caught up with the sprite.
    const Vec2 expected = sprite->convertToWorldSpace(sprite->getHitPoint(EFFECT_POSITION_BASE) * 1.5f);
    EXPECT_NEAR(effect->getPositionX(), expected.x, 1e-3);
    EXPECT_NEAR(effect->getPositionY(), expected.y, 1e-3);

    // The unit leaves the stage: the effect goes with it, and its id no longer finds it.
    sprite->removeFromParent();
    step(1);
    EXPECT_EQ(playground->getChildrenCount(), before - 1);
    EXPECT_EQ(NodeRecoder::find(id), nullptr);
}

// ------------------------------------------------------------------ the stage

TEST_F(StageHooksTest, StageEffectsGoBehindAndInFrontOfEverything)
{
    const size_t before = playground->getChildrenCount();
    // A back and a front name, 0.5 s, scale 2, placed at battle position (500, 100).
    battlescene::addStageEffect(bf, "glow", "hit_fx01", 0.5f, 2.0f, 500, 100);
    std::vector<Node*> made = madeSince(before);
    ASSERT_EQ(made.size(), 2u);
    // The back effect is put at -99, behind the units, and the front one at 501.
    EXPECT_EQ(made[0]->getLocalZOrder(), -99);
    EXPECT_EQ(made[1]->getLocalZOrder(), 501);
    for (Node* n : made) {
        EXPECT_EQ(n->getPosition(), BattlefieldPlayground::translatePostion(bf, 500, 100));
        EXPECT_FLOAT_EQ(n->getScaleY(), 2.0f);
    }
    EXPECT_FLOAT_EQ(made[1]->getScaleX(), 3.0f);  // the frame sprite's 1.5, times 2
    // 32 frames is past the 0.5 s lifetime, so both are gone.
    step(32);
    EXPECT_EQ(playground->getChildrenCount(), before);

    // Missing names and no playground draw nothing.
    battlescene::addStageEffect(bf, "", "missing", 1.0f, 1.0f, 0, 0);
    battlefield loose{};
    battlescene::addStageEffect(&loose, "glow", "glow", 1.0f, 1.0f, 0, 0);
    EXPECT_EQ(playground->getChildrenCount(), before);
}

TEST_F(StageHooksTest, TheStageShakesAndSettlesWhereItWas)
{
    // A separate ground node, away from the origin, so its resting position can be told from zero.
    Node* ground = Node::create();
    ground->setPosition(40, 50);
    scene->addChild(ground);
    struct Case {
        const char* label;
        bool withGround;
    };
    for (const Case c : {Case{"the ground", true}, Case{"the playground's parent", false}}) {
        SCOPED_TRACE(c.label);
        // With no ground set, the shake moves the playground's parent, which in this fixture is
        // the scene.
        playground->setGround(c.withGround ? ground : nullptr);
        Node* shaken = c.withGround ? ground : scene;
        const Vec2 rest = shaken->getPosition();
        battlescene::shakeStage(bf);
        // The shake goes down 10 in 0.05 s and then up 20 in 0.1 s, so after 10 frames the node is
        // about 10 above rest. By 30 frames it is back exactly where it started.
        step(4);  // 0.05 s down by 10
        EXPECT_NEAR(shaken->getPositionY(), rest.y - 10, 0.5);
        step(6);  // then up by 20 over 0.1 s
        EXPECT_NEAR(shaken->getPositionY(), rest.y + 10, 1.0);
        step(20);
        EXPECT_EQ(shaken->getPosition(), rest);
    }
    // A null battle is ignored.
    battlescene::shakeStage(nullptr);
}

// ------------------------------------------------------------------ skill damage records

class RecordHooksTest : public StageHooksTest {
protected:
    void SetUp() override
    {
        StageHooksTest::SetUp();
        // Writes the background image the skill records draw behind their text.
        fixture::solidPng(dir, "battlefield/ui/gui_ingame_bg_tishi_02.png", 60, 38, {20, 20, 20, 200});
    }
    // The record nodes of the playground, oldest first.
    std::vector<SkillRecord*> records() const
    {
        // Records come in child order, which the tests below read as oldest first.
        std::vector<SkillRecord*> out;
        for (Node* n : playground->getChildren())
            if (auto* r = dynamic_cast<SkillRecord*>(n)) out.push_back(r);
        return out;
    }
};

TEST_F(RecordHooksTest, RecordsStackUpOnTheirCastersSide)
{
    struct Case {
        const char* label;
        int force;
        bool kingSkills;   // king skill buttons take the bottom of the screen
        int count;         // records shown one after another
    };
    const Case cases[] = {
        {"right, no king skills", 1, false, 3},
        {"left, no king skills", 0, false, 3},
        {"right, with king skills", 1, true, 2},
        {"left, with king skills", 0, true, 1},
    };
    // The slot number carries on across cases, so no record reuses a slot from an earlier case.
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A non-zero id in the third king skill slot lifts the records' base from y 100 to 250.
        bf->king_skills[2].id = c.kingSkills ? 3001 : 0;
        role* caster = unit(c.force, Vec2(500, 300));
        const float y0 = c.kingSkills ? 250.0f : 100.0f;
        const Vec2 base = cccp(0, y0, "cb");
        std::vector<int> slots;
        for (int i = 0; i < c.count; ++i) {
            slots.push_back(slot);
            battlescene::skillShowRecord(bf, slot++, caster->id, "Volley");
            // Ten frames give each record time to slide in before the next one is shown.
            step(10);  // the newest has slid in
        }
        std::vector<SkillRecord*> shown = records();
        ASSERT_EQ(shown.size(), size_t(c.count));
        // The newest sits at the base, slid in 425 from outside the screen's edge; each older one
        // stands 70 higher.
        const Vec2 edge = c.force == 1 ? cccp(450, y0, "rb") + Vec2(-425, 0) : cccp(-450, y0, "lb") + Vec2(425, 0);
        for (int i = 0; i < c.count; ++i) {
            SkillRecord* r = shown[i];
            EXPECT_EQ(r->isLeft(), c.force == 0);
            EXPECT_EQ(r->getLocalZOrder(), 1001);
            EXPECT_NEAR(r->getPositionX(), edge.x, 1e-3) << i;
            // i counts from the oldest. With three records they stand 140, 70 and 0 above the
            // base.
            EXPECT_NEAR(r->getPositionY(), base.y + 70 * (c.count - 1 - i), 1e-3) << i;
        }
        // Totals come in: damage in white, healing in green when there is no damage.
        battlescene::skillUpdateRecord(bf, slots.back(), 0, 120);
        EXPECT_EQ(shown.back()->getValueLabel()->getString(), "120");
        EXPECT_EQ(shown.back()->getValueLabel()->getTextColor(), Color4B(0, 255, 60, 255));
        battlescene::skillUpdateRecord(bf, slots.back(), 345, 120);
        EXPECT_EQ(shown.back()->getValueLabel()->getString(), "345");
        EXPECT_EQ(shown.back()->getValueLabel()->getTextColor(), Color4B(255, 255, 255, 255));

        // Finished records linger 1 s, fade for 0.5 s and go.
        for (int s : slots) battlescene::skillFinishRecord(bf, s);
        // 55 frames is under the 1.5 s of waiting plus fading, so the records are still shown; 95
        // frames in total is past it.
        step(55);
        EXPECT_EQ(records().size(), size_t(c.count));
        step(40);
        EXPECT_TRUE(records().empty());
        // Only the sprite is removed; the role stays in the battle, and the next case adds a new
        // caster.
        static_cast<RoleSprite*>(caster->sprite)->removeFromParent();
    }
}

TEST_F(RecordHooksTest, ARecordFinishingKeepsItsPlaceUntilItHasGone)
{
    role* caster = unit(1, Vec2(500, 300));
    const Vec2 base = cccp(0, 100, "cb");
    battlescene::skillShowRecord(bf, 1, caster->id, "First");
    battlescene::skillShowRecord(bf, 2, caster->id, "Second");
    battlescene::skillFinishRecord(bf, 1);
    // "First" is finishing but has not gone, so it still holds a place: three records stand at
    // 140, 70 and 0.
    battlescene::skillShowRecord(bf, 3, caster->id, "Third");  // "First" still counts
    std::vector<SkillRecord*> shown = records();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NEAR(shown[0]->getPositionY(), base.y + 140, 1e-3);
    EXPECT_NEAR(shown[1]->getPositionY(), base.y + 70, 1e-3);
    // 100 frames is past the 1.5 s, so "First" has gone. With "Fourth" at the base, "Second" and
    // "Third" move up to 140 and 70.
    step(100);  // "First" has gone
    battlescene::skillShowRecord(bf, 4, caster->id, "Fourth");
    shown = records();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NEAR(shown[0]->getPositionY(), base.y + 140, 1e-3);  // "Second"
    EXPECT_NEAR(shown[1]->getPositionY(), base.y + 70, 1e-3);   // "Third"
}

TEST_F(RecordHooksTest, RecordsWithoutCasterPlaygroundOrSlotShowNothing)
{
    role* caster = unit(0, Vec2(500, 300));
    // 63 is the id of no unit, so no record is shown.
    battlescene::skillShowRecord(bf, 5, 63, "Nobody");  // no such unit
    EXPECT_TRUE(records().empty());
    // Updating or finishing a slot that was never shown does nothing.
    battlescene::skillUpdateRecord(bf, 9, 100, 0);     // slots that show nothing
    battlescene::skillFinishRecord(bf, 9);
    battlefield loose{};
    battlescene::skillShowRecord(&loose, 1, caster->id, "Loose");
    battlescene::skillShowRecord(nullptr, 1, caster->id, "None");
    battlescene::skillUpdateRecord(nullptr, 1, 1, 1);
    battlescene::skillFinishRecord(nullptr, 1);
    EXPECT_TRUE(records().empty());
    // A null name still shows the record, with an empty name label.
    battlescene::skillShowRecord(bf, 6, caster->id, nullptr);  // a record without a name
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0]->getNameLabel()->getString(), "");
}

} // namespace
