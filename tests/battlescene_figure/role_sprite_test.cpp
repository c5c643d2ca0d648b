// The unit sprite: looks assembled from the demo art, the action priorities, facing, points and
// the title-bar forwarding.
#include "figure_fixture.h"

#include <cmath>
#include <vector>

#include "armature_writer.h"
#include "battlefield/appearance.h"
#include "battlefield/random.h"
#include "battlefield/timing.h"
#include "battlescene/BattleShaders.h"
#include "battlescene/Number.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/TitleBar.h"
#include "cccp.h"

using namespace cocos2d;
using namespace cocostudio;

// Each look builds its frame armature under the base node and skins its parts. A part that finds
// nothing keeps the frame's placeholder, named after the armature plus _none.png: weapon 399 and
// banner 499 both show Bones_dao_none.png. The weapon type axe has no frame, so that sprite is
// made without an armature.
TEST_F(FigureTest, LooksAssembleTheirArmatures)
{
    struct Case {
        const char* what;
        Appearance look;
        const char* armature;  // "" for none
        // Expected absolute armature scale on both axes: 0.5 for every frame here except 105901 at
        // 1.0.
        float facing;
        const char* body;      // display of bone "body"
        const char* weapon1;
        const char* weapon2;
        const char* flag;
    } cases[] = {
        {"sword", look(101001, "dao", 301), "Bones_dao", 0.5f, "101001_body.png", "301.png", "301_0.png", "Bones_dao_none.png"},
        {"numbered sheet", look(101001, "dao", 302), "Bones_dao", 0.5f, "101001_body.png", "302.png", "302_0.png", ""},
        {"bow and banner", look(101002, "gong", 311, "", 0, 402), "Bones_gong", 0.5f, "101002_body.png", "311.png", "311_0.png", "402.png"},
        {"spear without second piece", look(101003, "qiang", 321), "Bones_qiang", 0.5f, "101003_body.png", "321.png", "Bones_qiang_none.png", ""},
        {"no weapon", look(101005), "Bones_kongshou", 0.5f, "101005_body.png", "Bones_kongshou_none.png", "", ""},
        {"unknown weapon id", look(101001, "dao", 399), "Bones_dao", 0.5f, "101001_body.png", "Bones_dao_none.png", "", ""},
        {"unknown banner", look(101001, "dao", 301, "", 0, 499), "Bones_dao", 0.5f, "101001_body.png", "301.png", "", "Bones_dao_none.png"},
        {"king", look(105901), "105901", 1.0f, "105901_body.png", "105901_none.png", "", "105901_cape.png"},
        {"named body at half size", look(106001), "106001", 0.5f, "106001_body.png", "106001_none.png", "", ""},
        {"missing armature", look(101001, "axe", 1), "", 0, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Appearance a = c.look;
        RoleSprite* sprite = RoleSprite::create(&a, 0);
        ASSERT_NE(sprite, nullptr);
        Armature* armature = sprite->getArmature();
        // A look whose frame cannot be found still yields a sprite; only its armature is missing.
        if (!*c.armature) {
            EXPECT_EQ(armature, nullptr);
            continue;
        }
        ASSERT_NE(armature, nullptr);
        EXPECT_EQ(armature->getName(), c.armature);
        EXPECT_EQ(armature->getParent(), sprite->getBaseNode());
        EXPECT_FLOAT_EQ(armature->getScaleX(), c.facing);
        EXPECT_FLOAT_EQ(armature->getScaleY(), c.facing);
        EXPECT_EQ(shownDisplay(armature, "body"), c.body);
        EXPECT_EQ(shownDisplay(armature, "weapon1"), c.weapon1);
        // An empty expected weapon2 or flag skips the check of that bone.
        if (*c.weapon2) {
            EXPECT_EQ(shownDisplay(armature, "weapon2"), c.weapon2);
        }
        if (*c.flag) {
            EXPECT_EQ(shownDisplay(armature, "flag"), c.flag);
        }
        // Every new sprite starts on its base action idle1 at priority -100.
        EXPECT_EQ(sprite->getBaseAction(), "idle1");
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "idle1");
        EXPECT_EQ(sprite->getCurrentPriority(), -100);
    }
}

TEST_F(FigureTest, MountIsASkinOverTheRider)
{
    // A mount type picks the mounted frame: qiang plus ma gives Bones_qiang_ma. The mount's skin
    // goes to the mount bones and the rider's skin to body.
    Appearance a = look(101004, "qiang", 322, "ma", 201001);
    RoleSprite* sprite = RoleSprite::create(&a, 1);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getArmature(), nullptr);
    EXPECT_EQ(sprite->getArmature()->getName(), "Bones_qiang_ma");
    EXPECT_EQ(shownDisplay(sprite->getArmature(), "mount_body"), "201001_body.png");
    EXPECT_EQ(shownDisplay(sprite->getArmature(), "mount_head"), "201001_head.png");
    EXPECT_EQ(shownDisplay(sprite->getArmature(), "body"), "101004_body.png");
    EXPECT_EQ(shownDisplay(sprite->getArmature(), "weapon1"), "322.png");
}

TEST_F(FigureTest, TextsOfTheLookAreCopied)
{
    Appearance a = look(101001, "dao", 301, "ma", 201001);
    RoleSprite* sprite = RoleSprite::create(&a, 0);
    ASSERT_NE(sprite, nullptr);
    // Changing the caller's Appearance after create leaves the sprite's copy of the texts
    // unchanged.
    std::snprintf(a.weapon_type, sizeof a.weapon_type, "changed");
    std::snprintf(a.mounts_type, sizeof a.mounts_type, "changed");
    EXPECT_STREQ(sprite->getAppearance().weapon_type, "dao");
    EXPECT_STREQ(sprite->getAppearance().mounts_type, "ma");
}

TEST_F(FigureTest, WithoutTitleBarTheForwardersAnswerDefaults)
{
    Appearance a = look(105901);
    // With -1 the sprite has no title bar; with 0 or 1, as in the other tests, it has one. Here
    // the setters do nothing and the getters answer 0, a maximum HP of 1 and an empty name. A bar
    // that has no gauge yet answers a maximum of 0 instead.
    RoleSprite* sprite = RoleSprite::create(&a, -1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTitleBar(), nullptr);
    sprite->setHP(10, 100);
    sprite->setPower(50);
    sprite->setName("king");
    sprite->hideName(true);
    EXPECT_EQ(sprite->getHP(), 0);
    EXPECT_EQ(sprite->getHPMax(), 1);
    EXPECT_EQ(sprite->getPower(), 0);
    EXPECT_EQ(sprite->getName(), "");
    EXPECT_EQ(sprite->getQuality(), 0);
}

namespace {

// One step of an action script: an operation, then what must hold after it.
struct ActionStep {
    // Play calls play(name, value), Base calls setBaseAction(name) and Frames calls step(value).
    // After each step the priority and the movement are checked.
    enum Op { Play, Base, Frames } op;
    const char* name;
    int value;              // priority for Play, frame count for Frames
    int priority;           // expected current priority
    const char* movement;   // expected current movement of the armature
};

}  // namespace

// A play at a priority at least equal to the current one interrupts; a lower one is dropped. When
// a one-shot completes, the base action resumes at -100. A missing movement still takes its
// priority: after fly1 at 30 the figure stays on idle1, hit1 at 20 is refused and hit1 at 30
// plays. A new base action plays at once when the base action is what runs, and otherwise after
// the one-shot ends.
TEST_F(FigureTest, ActionsPlayByPriority)
{
    struct Case {
        const char* what;
        std::vector<ActionStep> steps;
    } cases[] = {
        {"a lower priority does nothing",
         {{ActionStep::Play, "hit1", 20, 20, "hit1"}, {ActionStep::Play, "attack1", 10, 20, "hit1"}}},
        {"an equal priority interrupts",
         {{ActionStep::Play, "hit1", 20, 20, "hit1"}, {ActionStep::Play, "attack1", 20, 20, "attack1"}}},
        {"a higher priority interrupts",
         {{ActionStep::Play, "hit1", 20, 20, "hit1"}, {ActionStep::Play, "skill1", 50, 50, "skill1"}}},
        {"a completed action returns to the base action",
         {{ActionStep::Play, "attack1", 10, 10, "attack1"}, {ActionStep::Frames, "", 40, -100, "idle1"},
          {ActionStep::Play, "hit1", -50, -50, "hit1"}}},
        {"a name the armature lacks raises the priority only",
         {{ActionStep::Play, "fly1", 30, 30, "idle1"}, {ActionStep::Play, "hit1", 20, 30, "idle1"},
          {ActionStep::Play, "hit1", 30, 30, "hit1"}}},
        {"a new base action plays at once and comes back after one-shots",
         {{ActionStep::Base, "run1", 0, -100, "run1"}, {ActionStep::Play, "attack1", 5, 5, "attack1"},
          {ActionStep::Frames, "", 40, -100, "run1"}}},
        {"a new base action waits for the one-shot action",
         {{ActionStep::Play, "skill1", 90, 90, "skill1"}, {ActionStep::Base, "run1", 0, 90, "skill1"},
          {ActionStep::Frames, "", 40, -100, "run1"}}},
        {"dying plays once and stays on its last frame",
         {{ActionStep::Base, "dead1", 0, -100, "dead1"}, {ActionStep::Frames, "", 60, -100, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Appearance a = look(101001, "dao", 301);
        RoleSprite* sprite = RoleSprite::create(&a, 0);
        ASSERT_NE(sprite, nullptr);
        scene->addChild(sprite);
        int i = 0;
        for (const ActionStep& s : c.steps) {
            SCOPED_TRACE(i++);
            if (s.op == ActionStep::Play) sprite->play(s.name, s.value);
            else if (s.op == ActionStep::Base) sprite->setBaseAction(s.name);
            else step(s.value);
            EXPECT_EQ(sprite->getCurrentPriority(), s.priority);
            EXPECT_EQ(sprite->getArmature()->getAnimation()->getCurrentMovementID(), s.movement);
        }
        // Only the dying case checks completion. Its movement id reads empty and the animation
        // stays complete instead of looping back to the base action.
        if (std::string(c.what) == "dying plays once and stays on its last frame") {
            EXPECT_TRUE(sprite->getArmature()->getAnimation()->isComplete());
        }
        // Each case's sprite leaves the scene before the next sprite is made.
        sprite->removeFromParent();
    }
}

// Asking for the movement already running as the base, through setBaseAction or through play at
// priority 100, keeps the frame index and leaves the priority at -100.
TEST_F(FigureTest, TheBaseActionIsNeverRestarted)
{
    Appearance a = look(101002, "gong", 311);
    RoleSprite* sprite = RoleSprite::create(&a, 0);
    scene->addChild(sprite);
    step(10);
    ArmatureAnimation* animation = sprite->getArmature()->getAnimation();
    const int frame = animation->getCurrentFrameIndex();
    ASSERT_GT(frame, 0);
    sprite->setBaseAction("idle1");
    EXPECT_EQ(animation->getCurrentFrameIndex(), frame);
    sprite->play("idle1", 100);
    EXPECT_EQ(animation->getCurrentFrameIndex(), frame);
    EXPECT_EQ(sprite->getCurrentPriority(), -100);
}

// The weapon type nothing has no frame, yet every call still answers. The priority and the shader
// kind are stored. turnLeft moves the base node to (40, 0) while the direction stays 0. Hit points
// fall back to the base node and the attack point to (0, 50); there is no head and no hit.
// changeBody to 105901 then creates the first armature.
TEST_F(FigureTest, WithoutArmatureEverythingFallsBack)
{
    Appearance a = look(101001, "nothing", 1, "", 0, 401);
    RoleSprite* sprite = RoleSprite::create(&a, 1);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getArmature(), nullptr);
    scene->addChild(sprite);
    sprite->play("attack1", 10);
    EXPECT_EQ(sprite->getCurrentPriority(), 10);
    sprite->setShader(2);
    EXPECT_EQ(sprite->getShaderKind(), 2);
    sprite->turnLeft();
    EXPECT_EQ(sprite->getDirection(), 0);
    EXPECT_EQ(sprite->getBaseNode()->getPosition(), Vec2(40, 0));
    EXPECT_EQ(sprite->getHitPoint(EFFECT_POSITION_HEAD), Vec2(40, 0));
    EXPECT_EQ(sprite->getAttackPoint(), Vec2(0, 50));
    EXPECT_EQ(sprite->getHead(), nullptr);
    EXPECT_FALSE(sprite->containPoint(0, 0));
    sprite->setOpacity(10);
    sprite->changeBody(105901, -20);
    ASSERT_NE(sprite->getArmature(), nullptr);
    EXPECT_EQ(sprite->getArmature()->getName(), "105901");
    sprite->showNumber(12, false, 0);
    step(60);
}

TEST_F(FigureTest, FacingMovesTheBaseNodeAndMirrorsTheArmature)
{
    // Body 105950 has no armature, so only its base node is checked. s is the absolute armature
    // scale.
    struct Case {
        int body;
        float s;
    } cases[] = {{101001, 0.5f}, {105950, 0.5f /* no such armature: only the base node */}, {105901, 1.0f}, {106001, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Appearance a = look(c.body, "dao", 301);
        RoleSprite* sprite = RoleSprite::create(&a, 0);
        ASSERT_NE(sprite, nullptr);
        // Facing left puts the base node at (40, 0), negates the armature's x scale and sets
        // direction 1. Facing right puts the base node at (-40, 0) and sets direction 0.
        sprite->turnLeft();
        EXPECT_EQ(sprite->getBaseNode()->getPosition(), Vec2(40, 0));
        if (sprite->getArmature()) {
            EXPECT_FLOAT_EQ(sprite->getArmature()->getScaleX(), -c.s);
            EXPECT_FLOAT_EQ(sprite->getArmature()->getScaleY(), c.s);
            EXPECT_EQ(sprite->getDirection(), 1);
        }
        sprite->turnRight();
        EXPECT_EQ(sprite->getBaseNode()->getPosition(), Vec2(-40, 0));
        EXPECT_EQ(sprite->getDirection(), 0);
        if (sprite->getArmature()) {
            EXPECT_FLOAT_EQ(sprite->getArmature()->getScaleX(), c.s);
        }
    }
}

TEST_F(FigureTest, PointsFollowTheBonesInTheSpritesSpace)
{
    Appearance a = look(101001, "dao", 301);
    RoleSprite* sprite = RoleSprite::create(&a, 0);
    scene->addChild(sprite);
    sprite->setPosition(300, 200);
    Armature* armature = sprite->getArmature();
    // A bone's world info is in armature space. Converting it to world space and then into the
    // sprite gives the point the sprite should report.
    auto boneInSprite = [&](const char* name) {
        BaseData* info = armature->getBone(name)->getWorldInfo();
        return sprite->convertToNodeSpace(armature->convertToWorldSpace(Vec2(info->x, info->y)));
    };
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "facing left" : "facing right");
        if (left) sprite->turnLeft();
        else sprite->turnRight();
        const Vec2 head = sprite->getHitPoint(EFFECT_POSITION_HEAD);
        const Vec2 top = sprite->getHitPoint(EFFECT_POSITION_HEADPOINT);
        EXPECT_EQ(head, boneInSprite("head"));
        EXPECT_EQ(top, boneInSprite("headpoint"));
        EXPECT_EQ(sprite->getAttackPoint(), boneInSprite("effectpoint"));
        // EFFECT_POSITION_BASE and an unlisted value such as 7 both answer the base node's
        // position.
        EXPECT_EQ(sprite->getHitPoint(EFFECT_POSITION_BASE), sprite->getBaseNode()->getPosition());
        EXPECT_EQ(sprite->getHitPoint(effect_position(7)), sprite->getBaseNode()->getPosition());
        // The head point is above the head, the head above the feet; the attack point lies ahead.
        EXPECT_GT(top.y, head.y);
        EXPECT_GT(head.y, 40);
        if (left) EXPECT_LT(sprite->getAttackPoint().x, sprite->getBaseNode()->getPositionX());
        else EXPECT_GT(sprite->getAttackPoint().x, sprite->getBaseNode()->getPositionX());
    }
    // The portrait is the head's frame; a hit on the body finds the figure.
    SpriteFrame* head = sprite->getHead();
    // The portrait must share its texture and rect with the head skin's cached frame; it is not
    // required to be the same object.
    SpriteFrame* cached = SpriteFrameCache::getInstance()->getSpriteFrameByName("101001_head.png");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(head->getTexture(), cached->getTexture());
    EXPECT_EQ(head->getRect(), cached->getRect());
    Appearance bare = look(101001, "nothing", 1);
    // A look without an armature has no head frame.
    EXPECT_EQ(RoleSprite::create(&bare, 0)->getHead(), nullptr);
    const Vec2 inHead = sprite->convertToWorldSpace(sprite->getHitPoint(EFFECT_POSITION_HEAD));
    EXPECT_TRUE(sprite->containPoint(inHead.x, inHead.y));
    // A point 400 to the right of the head lies outside the figure.
    EXPECT_FALSE(sprite->containPoint(inHead.x + 400, inHead.y));
}

TEST_F(FigureTest, ScalingGoesToTheBaseNodeAndMovesTheTitleBar)
{
    // setScale goes to the base node: getScaleX and getScaleY report the base node's scale while
    // the sprite node itself stays at 1. The title bar tracks the head point, which moves up by
    // more than 20 when the scale doubles.
    Appearance a = look(101003, "qiang", 321);
    RoleSprite* sprite = RoleSprite::create(&a, 0);
    scene->addChild(sprite);
    sprite->setPosition(200, 100);
    const Vec2 before = sprite->getTitleBar()->getPosition();
    EXPECT_EQ(before, sprite->getHitPoint(EFFECT_POSITION_HEADPOINT));
    sprite->setScale(2);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 2);
    EXPECT_FLOAT_EQ(sprite->getBaseNode()->getScaleX(), 2);
    EXPECT_FLOAT_EQ(sprite->Node::getScale(), 1);  // the sprite node itself keeps scale 1
    EXPECT_EQ(sprite->getTitleBar()->getPosition(), sprite->getHitPoint(EFFECT_POSITION_HEADPOINT));
    EXPECT_GT(sprite->getTitleBar()->getPositionY(), before.y + 20);
    sprite->setScale(1.5f, 0.5f);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 0.5f);
    sprite->setScaleX(3);
    sprite->setScaleY(4);
    sprite->setScaleZ(5);
    EXPECT_FLOAT_EQ(sprite->getBaseNode()->getScaleX(), 3);
    EXPECT_FLOAT_EQ(sprite->getBaseNode()->getScaleY(), 4);
    EXPECT_FLOAT_EQ(sprite->getScaleZ(), 5);
}

TEST_F(FigureTest, TheTitleBarStaysBelowTheTopOfTheScreen)
{
    const float line = cccp(0, 0, "ct").y - 100;
    Appearance a = look(101001, "dao", 301);
    RoleSprite* sprite = RoleSprite::create(&a, 0);
    scene->addChild(sprite);
    // The heights lie below, just under and above the line. Whenever the head point's world y
    // passes the line, the bar's world y is held at the line; otherwise the bar sits on the head
    // point. Its x always follows the head point.
    for (float y : {100.0f, line - 60, line - 20, line + 50}) {
        SCOPED_TRACE(y);
        sprite->setPosition(500, y);
        sprite->updateBarPosition();
        const Vec2 head = sprite->getHitPoint(EFFECT_POSITION_HEADPOINT);
        const Vec2 bar = sprite->getTitleBar()->getPosition();
        EXPECT_FLOAT_EQ(bar.x, head.x);
        const float worldHead = sprite->convertToWorldSpace(head).y;
        if (worldHead > line) {
            EXPECT_NEAR(sprite->convertToWorldSpace(bar).y, line, 0.01);
        } else {
            EXPECT_FLOAT_EQ(bar.y, head.y);
        }
    }
}

// Named bodies bring their own armature at full scale. Ordinary bodies keep the frame Bones_dao
// and change only its body skin. Body 0 returns to the look's own body, 101001. The delta shows in
// the sprite's scale only when switching to or from an existing named body: 20 gives 1.2 and -20
// returns to 1.0. A delta of 50 between ordinary bodies, or 30 toward the missing 105999, leaves
// 1.0.
TEST_F(FigureTest, ChangeBodySwitchesBetweenNamedAndOrdinaryBodies)
{
    struct Change {
        int body, delta;
        const char* armature;
        const char* bodyDisplay;
        float scaleX, scaleY;    // the sprite's (base node's) scale afterwards
        float armatureScale;     // absolute armature scale
        // The body id that getDisplayedBody should report.
        int displayed;
    };
    struct Case {
        const char* what;
        bool left;
        std::vector<Change> changes;
    } cases[] = {
        {"to a named body and back",
         false,
         {{106001, 20, "106001", "106001_body.png", 1.2f, 1.2f, 1.0f, 106001},
          {0, -20, "Bones_dao", "101001_body.png", 1.0f, 1.0f, 0.5f, 101001}}},
        {"facing left is kept",
         true,
         {{105901, 0, "105901", "105901_body.png", 1.0f, 1.0f, 1.0f, 105901},
          {0, 0, "Bones_dao", "101001_body.png", 1.0f, 1.0f, 0.5f, 101001}}},
        {"between ordinary bodies only the skin changes",
         false,
         {{101003, 50, "Bones_dao", "101003_body.png", 1.0f, 1.0f, 0.5f, 101003},
          {0, 50, "Bones_dao", "101001_body.png", 1.0f, 1.0f, 0.5f, 101001}}},
        {"a named body that does not exist keeps none",
         false,
         {{105999, 30, "", "", 1.0f, 1.0f, 0, 105999}, {0, 0, "Bones_dao", "101001_body.png", 1.0f, 1.0f, 0.5f, 101001}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Appearance a = look(101001, "dao", 301);
        RoleSprite* sprite = RoleSprite::create(&a, 0);
        scene->addChild(sprite);
        if (c.left) sprite->turnLeft();
        for (const Change& ch : c.changes) {
            SCOPED_TRACE(ch.body);
            sprite->changeBody(ch.body, ch.delta);
            EXPECT_EQ(sprite->getDisplayedBody(), ch.displayed);
            EXPECT_FLOAT_EQ(sprite->getScaleX(), ch.scaleX);
            EXPECT_FLOAT_EQ(sprite->getScaleY(), ch.scaleY);
            Armature* armature = sprite->getArmature();
            if (!*ch.armature) {
                EXPECT_EQ(armature, nullptr);
                continue;
            }
            ASSERT_NE(armature, nullptr);
            EXPECT_EQ(armature->getName(), ch.armature);
            EXPECT_EQ(armature->getParent(), sprite->getBaseNode());
            // The base node holds only the new armature, so the old one has been removed.
            EXPECT_EQ(sprite->getBaseNode()->getChildrenCount(), 1);
            EXPECT_EQ(shownDisplay(armature, "body"), ch.bodyDisplay);
            // The facing chosen before the change carries over to the new armature.
            EXPECT_FLOAT_EQ(armature->getScaleX(), (c.left ? -1 : 1) * ch.armatureScale);
            EXPECT_FLOAT_EQ(armature->getScaleY(), ch.armatureScale);
            // The title bar is moved to the new head point.
            EXPECT_EQ(sprite->getTitleBar()->getPosition(), sprite->getHitPoint(EFFECT_POSITION_HEADPOINT));
        }
        // The new armature reports its movements to the sprite.
        if (sprite->getArmature()) {
            sprite->play("hit1", 10);
            step(30);
            // hit1 has ended by then, and the priority is back at -100.
            EXPECT_EQ(sprite->getCurrentPriority(), -100);
        }
        sprite->removeFromParent();
    }
}

// The flags pick the kind: 0 is hurt, 1 crit, 2 block and 3 crit like 1. With heal, 128 is health
// and 129 a critical health. Healing text gets a plus sign, critical text has size 48 instead of
// 24, and each number joins the sprite's parent one z above the sprite, so 5 gives 6.
TEST_F(FigureTest, FloatingNumbers)
{
    struct Case {
        int64_t value;
        bool heal;
        int flags;
        const char* kind;
        bool critical;
        const char* text;
    } cases[] = {
        {35, false, 0, "hurt", false, "35"},     {120, false, 1, "crit", true, "120"},
        {7, false, 2, "block", false, "7"},      {9, false, 3, "crit", true, "9"},
        {35, true, 128, "health", false, "+35"}, {80, true, 129, "health", true, "+80"},
        {0, true, 128, "health", false, "+0"},
    };
    Appearance a = look(101001, "dao", 301);
    RoleSprite* sprite = RoleSprite::create(&a, 0);
    scene->addChild(sprite, 5);
    sprite->setPosition(400, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const ssize_t before = scene->getChildrenCount();
        sprite->showNumber(c.value, c.heal, c.flags);
        ASSERT_EQ(scene->getChildrenCount(), before + 1);
        // The new number is the scene's last child.
        auto* number = dynamic_cast<Number*>(scene->getChildren().back());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getLocalZOrder(), 6);
        EXPECT_EQ(number->getKind(), c.kind);
        EXPECT_EQ(number->getSign(), c.heal);
        auto* label = number->getChildrenCount() ? dynamic_cast<Label*>(number->getChildren().at(0)) : nullptr;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_FLOAT_EQ(label->getTTFConfig().fontSize, c.critical ? 48 : 24);
        // Placed at the head (or, critical, the head point) with a jitter of at most 25 by 10,
        // ordinary numbers 100 higher.
        const Vec2 anchor = sprite->convertToWorldSpace(
            sprite->getHitPoint(c.critical ? EFFECT_POSITION_HEADPOINT : EFFECT_POSITION_HEAD));
        const Vec2 p = number->getPosition();
        EXPECT_LE(std::abs(p.x - anchor.x), 25.5f);
        EXPECT_LE(std::abs(p.y - anchor.y - (c.critical ? 0 : 100)), 10.5f);
        // Ordinary numbers rise 100 in 0.75 s, critical ones shrink to half after 0.3 s; all go away.
        number->retain();
        // After 15 steps the number is still in the scene: an ordinary one is part way up and a
        // critical one is not yet scaled. After 50 steps in all it has reached its final place or
        // scale and left the scene.
        step(15);
        EXPECT_EQ(number->getParent(), scene);
        if (c.critical) {
            EXPECT_FLOAT_EQ(number->getScale(), 1.0f);  // still waiting
        } else {
            EXPECT_GT(number->getPositionY(), p.y + 10);
            EXPECT_LT(number->getPositionY(), p.y + 90);
        }
        step(35);
        if (c.critical) {
            EXPECT_FLOAT_EQ(number->getScale(), 0.5f);
        } else {
            EXPECT_FLOAT_EQ(number->getPositionY(), p.y + 100);
        }
        EXPECT_EQ(number->getParent(), nullptr);
        EXPECT_EQ(scene->getChildrenCount(), before);
        number->release();
    }
}

TEST_F(FigureTest, NumbersNeedAStageAndTheSwitch)
{
    Appearance a = look(101001, "dao", 301);
    RoleSprite* sprite = RoleSprite::create(&a, 0);
    // Without a parent there is no node to add the number to.
    sprite->showNumber(5, false, 0);  // no parent: nothing shown, nothing breaks
    scene->addChild(sprite);
    const ssize_t before = scene->getChildrenCount();
    // _isNumberShow is static, so it is set back to true before the check, which keeps later tests
    // showing numbers.
    RoleSprite::_isNumberShow = false;
    sprite->showNumber(5, false, 0);
    RoleSprite::_isNumberShow = true;
    EXPECT_EQ(scene->getChildrenCount(), before);
    sprite->showNumber(5, false, 0);
    EXPECT_EQ(scene->getChildrenCount(), before + 1);
}

TEST_F(FigureTest, ShaderKindsReachEveryBoneDisplay)
{
    Appearance a = look(101001, "dao", 301);
    RoleSprite* sprite = RoleSprite::create(&a, 0);
    scene->addChild(sprite);
    // Checks the program of every bone display. Requiring more than three checked displays keeps
    // an armature with no displays from passing.
    auto programs = [&](GLProgram* expected) {
        int checked = 0;
        for (const auto& entry : sprite->getArmature()->getBoneDic()) {
            Node* display = entry.second->getDisplayRenderNode();
            if (!display) continue;
            EXPECT_EQ(display->getGLProgram(), expected) << entry.first;
            ++checked;
        }
        EXPECT_GT(checked, 3);
    };
    // Kind 1 gives the white program, 2 the gray one, and 0 the standard position-texture-color
    // program without MVP.
    sprite->setShader(1);
    programs(get_white_program());
    // A new action keeps the look.
    sprite->play("attack1", 10);
    step(3);
    programs(get_white_program());
    sprite->setShader(2);
    programs(get_gray_program());
    sprite->setShader(0);
    EXPECT_EQ(sprite->getShaderKind(), 0);
    programs(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
}

TEST_F(FigureTest, OpacityGoesToTheFigureOnly)
{
    Appearance a = look(101001, "dao", 301);
    RoleSprite* sprite = RoleSprite::create(&a, 0);
    sprite->setHP(50, 100);
    sprite->setOpacity(100);
    EXPECT_EQ(sprite->getArmature()->getOpacity(), 100);
    EXPECT_EQ(sprite->getTitleBar()->getOpacity(), 255);
    EXPECT_EQ(sprite->getOpacity(), 255);
}

TEST_F(FigureTest, TitleBarForwarding)
{
    // The last look argument, 5, becomes the title bar's quality.
    Appearance a = look(101001, "dao", 301, "", 0, 0, 5);
    RoleSprite* sprite = RoleSprite::create(&a, 1);
    ASSERT_NE(sprite->getTitleBar(), nullptr);
    scene->addChild(sprite);
    EXPECT_EQ(sprite->getHPMax(), 0);  // no gauge yet
    sprite->setName("\xe5\xbc\xa0\xe9\xa3\x9e");
    sprite->setHP(40, 80);
    sprite->setPower(30);
    EXPECT_EQ(sprite->getName(), "\xe5\xbc\xa0\xe9\xa3\x9e");
    EXPECT_EQ(sprite->getQuality(), 5);
    EXPECT_EQ(sprite->getHP(), 40);
    EXPECT_EQ(sprite->getHPMax(), 80);
    EXPECT_EQ(sprite->getPower(), 30);
    Label* name = sprite->getTitleBar()->getNameLabel();
    sprite->hideName(true);
    EXPECT_FALSE(name->isVisible());
    sprite->hideName(false);
    EXPECT_TRUE(name->isVisible());
    // A fallen unit keeps its name hidden.
    sprite->setHP(0, 80);
    EXPECT_FALSE(name->isVisible());
    sprite->hideName(false);
    EXPECT_FALSE(name->isVisible());
    // A null name reads back as empty.
    sprite->setName(nullptr);
    EXPECT_EQ(sprite->getName(), "");
}

TEST_F(FigureTest, WeaponSheetsAreScannedOncePerType)
{
    // Sheets of the test's own weapon types (the index lives for the process).
    auto sheet = [&](const std::string& name, int id) {
        armature_gen::ArmatureDef def;
        def.name = name;
        armature_gen::Frame f;
        f.name = std::to_string(id) + ".png";
        f.w = f.h = 8;
        def.frames = {f};
        armature_gen::BoneDef bone;
        bone.name = "weapon1";
        bone.displays = {f.name};
        def.bones = {bone};
        const std::string folder = dir.path() + "battlefield/role/weapon/" + name;
        ASSERT_TRUE(armature_gen::makeFolders(folder));
        std::string error;
        ASSERT_TRUE(armature_gen::writeArmature(folder, def, &error)) << error;
    };
    sheet("weapon_scana", 1);
    sheet("weapon_scana001", 2);
    sheet("weapon_scana002", 3);
    sheet("weapon_scana004", 5);  // after the gap: never read
    sheet("weapon_scanb001", 7);  // without the unnumbered sheet
    // A type's sheets are weapon_<type>, then weapon_<type>001, 002 and so on, read until the
    // first missing number. A missing unnumbered sheet does not stop the numbered ones, as scanb
    // shows. An id found in no sheet that was read, or a null type, gives an empty name.
    struct Case {
        int id;
        const char* type;
        const char* sheet;
    } cases[] = {{1, "scana", "weapon_scana"},   {2, "scana", "weapon_scana001"}, {3, "scana", "weapon_scana002"},
                 {5, "scana", ""},                {7, "scanb", "weapon_scanb001"}, {8, "scanb", ""},
                 {1, "scanc", ""},                {1, nullptr, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(RoleSprite::findWeaponFile(c.id, c.type), c.sheet);
    }
    // A type found once is not scanned again; a type never found is.
    sheet("weapon_scana003", 4);
    sheet("weapon_scanc", 1);
    EXPECT_EQ(RoleSprite::findWeaponFile(4, "scana"), "");
    EXPECT_EQ(RoleSprite::findWeaponFile(1, "scanc"), "weapon_scanc");
}

TEST_F(FigureTest, BannerSheetsEndAtTheFirstGap)
{
    // The demo has sp_flag_001; a sheet 003 after the missing 002 is never read.
    armature_gen::ArmatureDef def;
    def.name = "sp_flag_003";
    armature_gen::Frame f;
    f.name = "499.png";
    f.w = f.h = 8;
    def.frames = {f};
    armature_gen::BoneDef bone;
    bone.name = "flag";
    bone.displays = {f.name};
    def.bones = {bone};
    const std::string folder = dir.path() + "battlefield/role/flag/sp_flag_003";
    ASSERT_TRUE(armature_gen::makeFolders(folder));
    std::string error;
    ASSERT_TRUE(armature_gen::writeArmature(folder, def, &error)) << error;
    // Banner 499 exists only in 003, so it falls back to the placeholder. 401, from the demo's
    // 001, resolves.
    Appearance a = look(101001, "dao", 301, "", 0, 499);
    RoleSprite* sprite = RoleSprite::create(&a, 0);
    EXPECT_EQ(shownDisplay(sprite->getArmature(), "flag"), "Bones_dao_none.png");
    Appearance b = look(101001, "dao", 301, "", 0, 401);
    RoleSprite* other = RoleSprite::create(&b, 0);
    EXPECT_EQ(shownDisplay(other->getArmature(), "flag"), "401.png");
}

// Every demo look gets its expected frame, all eight movements and a head frame, and its weapon
// and banner bones show <id>.png.
TEST_F(FigureTest, EveryDemoLookResolves)
{
    struct Case {
        Appearance look;
        const char* armature;
    } cases[] = {
        {look(101001, "dao", 301), "Bones_dao"},          {look(101001, "dao", 302, "ma", 201001), "Bones_dao_ma"},
        {look(101002, "gong", 311, "", 0, 402), "Bones_gong"}, {look(101002, "gong", 311, "ma", 201001), "Bones_gong_ma"},
        {look(101003, "qiang", 321, "", 0, 401), "Bones_qiang"}, {look(101004, "qiang", 322, "ma", 201001), "Bones_qiang_ma"},
        {look(101005), "Bones_kongshou"},                   {look(101005, "", 0, "ma", 201001), "Bones_kongshou_ma"},
        {look(105901), "105901"},                           {look(105902), "105902"},
        {look(106001), "106001"},                           {look(106002), "106002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armature);
        Appearance a = c.look;
        RoleSprite* sprite = RoleSprite::create(&a, 0);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->getArmature(), nullptr);
        Armature* armature = sprite->getArmature();
        EXPECT_EQ(armature->getName(), c.armature);
        // Skins, mounts, weapons and banners replaced the bare frame's placeholders.
        const std::string bare = std::string(c.armature) + "_";
        // Named bodies are skipped, because their own displays, such as 105901_body.png, carry
        // that same prefix.
        const bool named = RoleSprite::isNamedBody(a.body_id);
        for (const char* bone : {"body", "head", "mount_body", "mount_head"}) {
            const std::string shown = shownDisplay(armature, bone);
            if (!named && armature->getBone(bone)) {
                EXPECT_NE(shown.rfind(bare, 0), 0u) << bone << " shows " << shown;
            }
        }
        if (a.weapon_id) {
            EXPECT_EQ(shownDisplay(armature, "weapon1"), std::to_string(a.weapon_id) + ".png");
        }
        if (a.flag) {
            EXPECT_EQ(shownDisplay(armature, "flag"), std::to_string(a.flag) + ".png");
        }
        for (const char* action : {"idle1", "run1", "attack1", "skill1", "hit1", "dead1", "win1", "vertigo1"})
            EXPECT_NE(armature->getAnimation()->getAnimationData()->getMovement(action), nullptr) << action;
        EXPECT_NE(sprite->getHead(), nullptr);
    }
}

TEST_F(FigureTest, EveryRandomHeroLookResolvesToDemoArt)
{
    // The looks the scripts' random hero function hands out: body skin, frame, mount and weapon
    // all come from real files, so no figure is left as bare placeholders.
    wellrng512a_state generator{};
    // A fixed seed makes the 400 looks the same on every run.
    WELLRNG512a_seed(&generator, 20261212);
    for (int i = 0; i < 400; ++i) {
        Appearance a{};
        randomAppearance(&generator, &a, 1);
        SCOPED_TRACE(std::to_string(a.body_id) + " " + a.weapon_type + " " + std::to_string(a.weapon_id) + " " +
                     a.mounts_type + " " + std::to_string(a.mounts_id));
        // role_bone_from_appearance names the frame the sprite is expected to load.
        const std::string frame = role_bone_from_appearance(&a);
        RoleSprite* sprite = RoleSprite::create(&a, 0);
        ASSERT_NE(sprite, nullptr);
        Armature* armature = sprite->getArmature();
        ASSERT_NE(armature, nullptr);
        EXPECT_EQ(armature->getName(), frame);
        const std::string bare = frame + "_";
        for (const char* bone : {"body", "head", "mount_body", "mount_head"}) {
            if (!armature->getBone(bone)) continue;
            EXPECT_NE(shownDisplay(armature, bone).rfind(bare, 0), 0u) << bone;
        }
        // The mounted frame, with its mount_body bone, is expected exactly when the look has a
        // mount id above 0.
        EXPECT_EQ(armature->getBone("mount_body") != nullptr, a.mounts_id > 0);
        if (a.weapon_id) {
            EXPECT_EQ(shownDisplay(armature, "weapon1"), std::to_string(a.weapon_id) + ".png");
        }
    }
}

TEST_F(FigureTest, BrokenLookFilesGiveEmptyParts)
{
    // A weapon type whose sheet lists no frames map, one whose armature lacks the weapon bones,
    // a body skin that is not a document, a banner sheet whose frames are a list.
    dir.write("battlefield/role/weapon/weapon_broken/weapon_broken0.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><string>x</string></dict></plist>");
    dir.write("battlefield/role/weapon/weapon_bare/weapon_bare0.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict><key>9.png</key><dict/>"
              "</dict></dict></plist>");
    dir.write("battlefield/role/weapon/weapon_bare/weapon_bare.ExportJson",
              "{\"armature_data\": [{\"name\": \"weapon_bare\", \"bone_data\": []}]}");
    dir.write("battlefield/role/skin/101009/101009.ExportJson", "\x01\x02 not json");
    // Each mode armature's placeholders carry the mode name plus an underscore, so an unskinned
    // part shows a name such as Bones_broken_weapon1.png.
    for (const char* mode : {"Bones_broken", "Bones_bare"}) {
        armature_gen::Options options;
        options.name = mode;
        options.framePrefix = std::string(mode) + "_";
        const std::string folder = dir.path() + "battlefield/role/mode/" + mode;
        ASSERT_TRUE(armature_gen::makeFolders(folder));
        std::string error;
        ASSERT_TRUE(armature_gen::writeArmature(folder, options, &error)) << error;
    }
    // A frames entry that is a string and a sheet armature without bones both leave the weapon
    // placeholder. A skin that is not JSON leaves Bones_dao_body.png on body.
    struct Case {
        const char* what;
        Appearance look;
        const char* weapon1;
        const char* body;
    } cases[] = {
        {"sheet without a frames map", look(101001, "broken", 9), "Bones_broken_weapon1.png", "101001_body.png"},
        {"sheet armature without weapon bones", look(101001, "bare", 9), "Bones_bare_weapon1.png", "101001_body.png"},
        {"skin that is not a document", look(101009, "dao", 301), "301.png", "Bones_dao_body.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Appearance a = c.look;
        RoleSprite* sprite = RoleSprite::create(&a, 0);
        ASSERT_NE(sprite, nullptr);
        scene->addChild(sprite);
        if (*c.body) {
            ASSERT_NE(sprite->getArmature(), nullptr);
            EXPECT_EQ(shownDisplay(sprite->getArmature(), "body"), c.body);
            EXPECT_EQ(shownDisplay(sprite->getArmature(), "weapon1"), c.weapon1);
        }
        // Playing and stepping must also work on a figure built from broken parts.
        sprite->play("attack1", 5);
        step(3);
        sprite->removeFromParent();
    }
    // The sheet whose frames entry is a string is not indexed at all. weapon_bare is found for id
    // 9 even though its armature has no weapon bones.
    EXPECT_EQ(RoleSprite::findWeaponFile(9, "broken"), "");
    EXPECT_EQ(RoleSprite::findWeaponFile(9, "bare"), "weapon_bare");
}

TEST_F(FigureTest, LookNamesNeverLeaveTheirFolders)
{
    // With this folder in place, "dao/../weapon_gong" would reach the bow's sheet from the
    // sword's folder.
    ASSERT_TRUE(armature_gen::makeFolders(dir.path() + "battlefield/role/weapon/weapon_gong/weapon_dao"));
    ASSERT_TRUE(FileUtils::getInstance()->isFileExist(
        "battlefield/role/weapon/weapon_dao/../weapon_gong/weapon_dao/../weapon_gong0.plist"));
    // A type containing .. yields no sheet in either slash form, even though the path it would
    // build exists.
    EXPECT_EQ(RoleSprite::findWeaponFile(311, "dao/../weapon_gong"), "");
    EXPECT_EQ(RoleSprite::findWeaponFile(311, "dao\\..\\weapon_gong"), "");
}
