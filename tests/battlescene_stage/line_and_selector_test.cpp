// The lightning line between two unit sprites, and the target selection overlay: its heads,
// their relaxation, its life over a playground and the tap that picks a target.
#include <cmath>

#include "battlefield/battlefield.h"
#include "battlefield/role.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/HeadSelectorManager.h"
#include "battlescene/Line.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/TitleBar.h"
#include "demo_art.h"
#include "stage_fixture.h"

using namespace cocos2d;

namespace {

// Fixture that writes the demo armature art and three UI images, then adds an empty playground (no
// data) to the scene that units, lines and the selector attach to.
class UnitsOnPlayground : public StageSceneTest {
protected:
    void SetUp() override
    {
        StageSceneTest::SetUp();
        std::string error;
        ASSERT_TRUE(armature_gen::writeDemoArt(dir.path(), &error)) << error;
        fixture::solidPng(dir, "battlefield/ui/gui_ingame_bg_skill_08.png", 80, 90, {60, 60, 80, 255});
        fixture::solidPng(dir, "battlefield/ui/gui_ingame_bg_skill_09.png", 70, 70, {200, 180, 60, 255});
        fixture::solidPng(dir, "battlefield/ui/gui_ingame_bg_skill_10.png", 76, 76, {255, 255, 200, 255});
        playground = BattlefieldPlayground::createWithData(nullptr, 0);
        ASSERT_NE(playground, nullptr);
        scene->addChild(playground);
    }
    void TearDown() override
    {
        // The selector is a singleton. Stopping it here keeps its overlay and heads from reaching
        // the next test's playground. Destroying ArmatureDataManager drops armature data loaded
        // from this test's directory.
        HeadSelectorManager::getInstance()->stop();
        cocostudio::ArmatureDataManager::destroyInstance();
        StageSceneTest::TearDown();
    }

    // Builds a unit of the given force at z 100 on the playground. Force 1 turns left. HP
    // 600/1000, power 40 and quality 3 are the values the title-bar checks expect.
    RoleSprite* sprite(int force, const Vec2& at, int id = 0)
    {
        Appearance look{};
        look.body_id = 101001 + force;
        look.body_scale = 100;
        look.quality = 3;
        RoleSprite* s = RoleSprite::create(&look, force);
        s->setID(id);
        s->setHP(600, 1000);
        s->setPower(40);
        s->setName("Hero");
        if (force == 1) s->turnLeft();
        s->setPosition(at);
        playground->addChild(s, 100);
        return s;
    }

    BattlefieldPlayground* playground = nullptr;
};

// ------------------------------------------------------------------ Line

using LineTest = UnitsOnPlayground;

// The content width is the body's natural length, which the line divides its stretch by.
Node* sized(float w)
{
    Node* n = Node::create();
    n->setContentSize(Size(w, 10));
    return n;
}

// The body and start part go into the holder, with the body added first so it lies beneath. The
// end part hangs directly under the line. The body stays squashed to scaleX 0 until an offset is
// set, and a null body makes creation fail.
TEST_F(LineTest, PartsAreStackedAndTheBodyStartsFlat)
{
    Node* body = sized(50);
    Node* start = Node::create();
    Node* end = Node::create();
    Line* line = Line::create(body, start, end);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(body->getParent(), line->getHolder());
    EXPECT_EQ(start->getParent(), line->getHolder());
    EXPECT_EQ(line->getHolder()->getChildren().at(0), body);  // the body under the start part
    EXPECT_EQ(end->getParent(), line);
    EXPECT_FLOAT_EQ(body->getScaleX(), 0.0f);
    EXPECT_EQ(Line::create(nullptr, start, end), nullptr);
}

// Rotation is the negated angle of the offset in degrees, and body scale is length over body
// width. For example, (30, -40) has length 50, and the body is 10 wide, so scale is 5; its angle
// is -53.13°, so rotation is +53.13. A zero offset gives rotation -90 and scale 0. A zero width
// gives scale 1, so the result stays finite.
TEST_F(LineTest, TailOffsetTurnsAndStretches)
{
    struct Case {
        Vec2 offset;
        float bodyWidth;
        float angle;
        float bodyScale;
    };
    const Case cases[] = {
        {Vec2(100, 0), 50, 0.0f, 2.0f},
        {Vec2(0, 100), 50, -90.0f, 2.0f},      // straight up: a quarter turn counter-clockwise
        {Vec2(-100, 0), 25, -180.0f, 4.0f},
        {Vec2(30, -40), 10, 53.130f, 5.0f},
        {Vec2(0, 0), 50, -90.0f, 0.0f},        // no length: no body
        {Vec2(80, 0), 0, 0.0f, 1.0f},          // a body without width is shown as it is
        {Vec2(0, 0), 0, -90.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << " width " << c.bodyWidth);
        Line* line = Line::create(sized(c.bodyWidth), Node::create(), Node::create());
        line->setTailOffset(c.offset);
        // The end part sits at the offset itself and turns with the holder.
        EXPECT_EQ(line->getEndPart()->getPosition(), c.offset);
        EXPECT_NEAR(line->getHolder()->getRotation(), c.angle, 1e-3);
        EXPECT_NEAR(line->getEndPart()->getRotation(), c.angle, 1e-3);
        EXPECT_FLOAT_EQ(line->getBody()->getScaleX(), c.bodyScale);
        EXPECT_TRUE(std::isfinite(line->getBody()->getScaleX()));
    }
}

// For an armature body, the width comes from its bounding box inside the armature, not its content
// size; an offset of 3 widths gives scale 3.
TEST_F(LineTest, AnArmatureBodyStretchesByWhatItShows)
{
    stage_fixture::writeEffectArmature(dir, "bolt_arm");
    cocostudio::ArmatureDataManager::getInstance()->addArmatureFileInfo("battlefield/effect/bolt_arm/bolt_arm.ExportJson");
    cocostudio::Armature* body = cocostudio::Armature::create("bolt_arm");
    ASSERT_NE(body, nullptr);
    const float width = body->getBoundingBoxInArmature().size.width;
    ASSERT_GT(width, 0.0f);
    Line* line = Line::create(body, Node::create(), Node::create());
    line->setTailOffset(Vec2(3 * width, 0));
    EXPECT_FLOAT_EQ(body->getScaleX(), 3.0f);
}

// The line keeps its offset from a, which is (20, 50). Its end keeps the offset from b, which is
// (620, 360) - (600, 300) = (20, 60).
TEST_F(LineTest, FollowsBothSpritesAndScalesTheirOffsets)
{
    RoleSprite* a = sprite(0, Vec2(200, 300));
    RoleSprite* b = sprite(1, Vec2(600, 300));
    Line* line = Line::create(sized(100), Node::create(), Node::create());
    playground->addChild(line);
    line->setPosition(220, 350);              // 20 right of and 50 above a
    line->setTailOffset(Vec2(400, 10));       // ends 20 right of and 60 above b
    line->setFollow(a, b);
    step(1);
    EXPECT_EQ(line->getPosition(), Vec2(220, 350));
    EXPECT_EQ(line->getEndPart()->getPosition(), Vec2(400, 10));

    a->setPosition(100, 200);
    b->setScaleX(2.0f);  // the offset to b doubles on both axes with b's growth on x
    step(1);
    // With a at (100, 200), the line is at (120, 250). b's scale of 2 turns (20, 60) into (40,
    // 120), so the end lands at (640, 420), which is (520, 170) relative to the line.
    EXPECT_EQ(line->getPosition(), Vec2(120, 250));
    EXPECT_EQ(line->getEndPart()->getPosition(), Vec2(640 - 120, 420 - 250));

    // Following nothing leaves the line where it is.
    line->setFollow(a, nullptr);
    a->setPosition(0, 0);
    step(1);
    EXPECT_EQ(line->getPosition(), Vec2(120, 250));
}

// The line holds its body and end part after RemoveSelf takes them out of the tree, and it keeps
// updating them without crashing.
TEST_F(LineTest, KeepsItsPartsWhenTheyRemoveThemselves)
{
    RoleSprite* a = sprite(0, Vec2(200, 300));
    RoleSprite* b = sprite(1, Vec2(600, 300));
    Node* body = sized(40);
    Node* end = Node::create();
    body->runAction(RemoveSelf::create());  // a frame animation that has played its frames
    end->runAction(RemoveSelf::create());
    Line* line = Line::create(body, Node::create(), end);
    playground->addChild(line);
    line->setFollow(a, b);
    step(3);
    EXPECT_EQ(body->getParent(), nullptr);
    b->setPosition(700, 300);
    step(2);  // still following, on parts that have left the tree
    EXPECT_EQ(line->getEndPart(), end);
    line->removeFromParent();
    step(1);
}

// setFollow retains both sprites. Replacing the pair releases the old one before retaining the new
// one, so a, which belongs to both pairs, stays one above its count.
TEST_F(LineTest, ReleasesTheSpritesItFollowed)
{
    RoleSprite* a = sprite(0, Vec2(200, 300));
    RoleSprite* b = sprite(1, Vec2(600, 300));
    step(1);  // the sprites' creation references are gone: their parent holds them
    const unsigned int countA = a->getReferenceCount();
    Line* line = Line::create(sized(10), Node::create(), Node::create());
    line->retain();
    line->setFollow(a, b);
    EXPECT_EQ(a->getReferenceCount(), countA + 1);
    line->setFollow(b, a);  // the earlier pair is let go first
    EXPECT_EQ(a->getReferenceCount(), countA + 1);
    line->release();
    // The step drains the autorelease pool that still holds the line's creation reference. The
    // line is then destroyed and lets go of a.
    step(1);
    EXPECT_EQ(a->getReferenceCount(), countA);
}

// ------------------------------------------------------------------ relaxation of heads

TEST(HeadRelaxation, PushesCloseHeadsApart)
{
    struct Case {
        const char* label;
        Vec2 a, b;
        Vec2 expectA, expectB;
    };
    // Pairs closer than or exactly 100 apart are pushed apart; farther pairs are left alone. A
    // moves 10·(110 − d)/110 away from B; at d = 60 that is 4.545. B then moves A's amount times
    // the new distance over the old: 4.545 · 64.545 / 60 ≈ 4.89. Heads in the same place are split
    // by 10 each along x.
    const float k60 = 50.0f / 110;
    const float movedA = 10 * k60;                          // 4.545: A away from B
    const float movedB = 10 * k60 * (60 + movedA) / 60;     // 4.89: B away from A's new place
    const float k100 = 10.0f / 110;
    const Case cases[] = {
        {"60 apart", Vec2(0, 0), Vec2(60, 0), Vec2(-movedA, 0), Vec2(60 + movedB, 0)},
        {"60 apart upright", Vec2(5, 100), Vec2(5, 40), Vec2(5, 100 + movedA), Vec2(5, 40 - movedB)},
        {"exactly 100", Vec2(0, 0), Vec2(100, 0), Vec2(-10 * k100, 0),
         Vec2(100 + 10 * k100 * (100 + 10 * k100) / 100, 0)},
        {"more than 100", Vec2(0, 0), Vec2(100.5f, 0), Vec2(0, 0), Vec2(100.5f, 0)},
        {"same place", Vec2(30, 30), Vec2(30, 30), Vec2(20, 30), Vec2(40, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Vec2 a = c.a, b = c.b;
        HeadSelectorManager::relaxPair(a, b);
        EXPECT_NEAR(a.x, c.expectA.x, 1e-3);
        EXPECT_NEAR(a.y, c.expectA.y, 1e-3);
        EXPECT_NEAR(b.x, c.expectB.x, 1e-3);
        EXPECT_NEAR(b.y, c.expectB.y, 1e-3);
        EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(b.x));
    }
}

// ------------------------------------------------------------------ the overlay

using SelectorTest = UnitsOnPlayground;

// Starting adds two children to the playground, the manager itself and a black overlay at z 1002
// and opacity 150, with the menu inside the overlay. Stopping removes both and clears every
// pointer, and a second stop changes nothing.
TEST_F(SelectorTest, StartDarkensThePlaygroundAndStopRemovesEverything)
{
    auto* manager = HeadSelectorManager::getInstance();
    const size_t before = playground->getChildrenCount();
    manager->startWithGround(playground);
    EXPECT_EQ(manager->getPlayground(), playground);
    LayerColor* overlay = manager->getOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), playground);
    EXPECT_EQ(overlay->getLocalZOrder(), 1002);
    EXPECT_EQ(overlay->getOpacity(), 150);
    EXPECT_EQ(overlay->getColor(), Color3B(0, 0, 0));
    EXPECT_EQ(overlay->getPosition(), Vec2::ZERO);
    ASSERT_NE(manager->getMenu(), nullptr);
    EXPECT_EQ(manager->getMenu()->getParent(), overlay);
    EXPECT_EQ(manager->getParent(), playground);
    EXPECT_EQ(playground->getChildrenCount(), before + 2);

    for (int i = 0; i < 2; ++i) {  // a second stop finds nothing to do
        manager->stop();
        EXPECT_EQ(manager->getPlayground(), nullptr);
        EXPECT_EQ(manager->getOverlay(), nullptr);
        EXPECT_EQ(manager->getMenu(), nullptr);
        EXPECT_TRUE(manager->getHeads().empty());
        EXPECT_EQ(manager->getParent(), nullptr);
        EXPECT_EQ(playground->getChildrenCount(), before);
    }
}

// addHead is ignored while no selection is open. Heads map an id to its unit and a menu item
// tagged with that id. The item is placed 130 above the unit and 50 toward its own side: left for
// force 0, right for force 1.
TEST_F(SelectorTest, HeadsFloatAboveTheirUnitsFacingTheirSide)
{
    auto* manager = HeadSelectorManager::getInstance();
    RoleSprite* left = sprite(0, Vec2(300, 300), 3);
    RoleSprite* right = sprite(1, Vec2(800, 300), 70);
    manager->addHead(3, left);  // no selection open: no head
    EXPECT_TRUE(manager->getHeads().empty());

    manager->startWithGround(playground);
    manager->addHead(3, left);
    manager->addHead(70, right);
    ASSERT_EQ(manager->getHeads().size(), 2u);
    struct Case {
        int id;
        RoleSprite* sprite;
        Vec2 offset;
        float ringScaleX;
    };
    for (const Case& c : {Case{3, left, Vec2(-50, 130), -1.0f}, Case{70, right, Vec2(50, 130), 1.0f}}) {
        SCOPED_TRACE(c.id);
        const auto& head = manager->getHeads().at(c.id);
        EXPECT_EQ(head.first, c.sprite);
        Node* item = head.second;
        EXPECT_EQ(item->getTag(), c.id);
        EXPECT_EQ(item->getParent(), manager->getMenu());
        EXPECT_EQ(item->getPosition(), c.sprite->getPosition() + c.offset);
        // The frame holds the portrait (mirrored for force 1), the ring (mirrored for force 0),
        // the glow and the title bar with the unit's values.
        Node* frame = item->getChildren().at(0);
        ASSERT_EQ(frame->getChildrenCount(), 4);
        auto* portrait = dynamic_cast<Sprite*>(frame->getChildren().at(0));
        auto* ring = dynamic_cast<Sprite*>(frame->getChildren().at(1));
        ASSERT_TRUE(portrait && ring);
        ASSERT_NE(c.sprite->getHead(), nullptr);
        EXPECT_EQ(portrait->getTexture(), c.sprite->getHead()->getTexture());
        EXPECT_EQ(portrait->getPosition(), Vec2(40, 50));
        // The ring is mirrored for force 0 (-1). The portrait's x scale is -0.6 times the ring's,
        // so force 0 gets +0.6 and force 1 gets -0.6.
        EXPECT_FLOAT_EQ(portrait->getScaleX(), -0.6f * c.ringScaleX);
        EXPECT_FLOAT_EQ(portrait->getScaleY(), 0.6f);
        EXPECT_FLOAT_EQ(ring->getScaleX(), c.ringScaleX);
        EXPECT_EQ(ring->getPosition(), Vec2(40, 45));
        TitleBar* bar = nullptr;
        for (Node* n : frame->getChildren())
            if (auto* t = dynamic_cast<TitleBar*>(n)) bar = t;
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPosition(), Vec2(40, 70));
        EXPECT_EQ(bar->getPower(), 40);
        EXPECT_EQ(bar->getQuality(), 3);
    }
}

// The heads are relaxed again on every step. Heads 1 and 3 start 10 apart, grow apart after one
// step, and after 120 steps every pair is more than 90 apart.
TEST_F(SelectorTest, OverlappingHeadsDriftApartEachFrame)
{
    auto* manager = HeadSelectorManager::getInstance();
    manager->startWithGround(playground);
    // Three units almost on top of one another.
    manager->addHead(1, sprite(1, Vec2(500, 300), 1));
    manager->addHead(2, sprite(1, Vec2(520, 300), 2));
    manager->addHead(3, sprite(1, Vec2(500, 310), 3));
    auto distance = [&](int a, int b) {
        return manager->getHeads().at(a).second->getPosition().distance(manager->getHeads().at(b).second->getPosition());
    };
    const float start = distance(1, 3);
    step(1);
    EXPECT_GT(distance(1, 3), start);
    step(120);
    for (auto pair : {std::make_pair(1, 2), std::make_pair(1, 3), std::make_pair(2, 3)})
        EXPECT_GT(distance(pair.first, pair.second), 90.0f);
}

// Starting on a new playground first stops the open selection: the old overlay is detached and the
// heads cleared. The overlay is retained only so it can be inspected after that.
TEST_F(SelectorTest, StartingAgainClosesTheSelectionLeftOpen)
{
    auto* manager = HeadSelectorManager::getInstance();
    manager->startWithGround(playground);
    manager->addHead(1, sprite(1, Vec2(500, 300), 1));
    LayerColor* oldOverlay = manager->getOverlay();
    oldOverlay->retain();

    BattlefieldPlayground* second = BattlefieldPlayground::createWithData(nullptr, 0);
    scene->addChild(second);
    manager->startWithGround(second);
    EXPECT_EQ(oldOverlay->getParent(), nullptr);
    EXPECT_TRUE(manager->getHeads().empty());
    EXPECT_EQ(manager->getPlayground(), second);
    EXPECT_EQ(manager->getParent(), second);
    EXPECT_EQ(manager->getOverlay()->getParent(), second);
    oldOverlay->release();

    // The first playground goes; nothing of it is touched again.
    playground->removeFromParent();
    playground = nullptr;
    step(3);
    manager->stop();
    // The second playground had no children of its own, so stop removed the overlay and the
    // manager from it. The earlier playground, already gone, was not touched.
    EXPECT_EQ(second->getChildrenCount(), 0);
}

} // namespace
