#include "panels_fixture.h"

#include <memory>
#include <vector>

#include "battlescene/BattlefieldDock.h"
#include "battlescene/BattlefieldHead.h"
#include "battlescene/HPBar.h"
#include "battlescene/RoleSprite.h"

USING_NS_CC;

namespace {

// Units of the battle core, kept alive for the test; the dock only points at them.
struct Units {
    std::vector<std::unique_ptr<role>> all;
    role* add(int id, int force, int range, int quality = 3)
    {
        all.emplace_back(new role());
        role* r = all.back().get();
        r->id = id;
        r->force = force;
        r->range = range;
        r->appearance.quality = quality;
        return r;
    }
};

} // namespace

class DockTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        writeUnitArmature();
        dock = BattlefieldDock::create();
        ASSERT_NE(dock, nullptr);
        scene->addChild(dock);
    }

    // A figure with a head, for a unit of the battle core.
    RoleSprite* figure(role* r, int body = 105901)
    {
        Appearance look{};
        look.body_id = body;
        look.quality = r->appearance.quality;
        RoleSprite* sprite = RoleSprite::create(&look, r->force);
        EXPECT_NE(sprite, nullptr);
        sprite->setID(r->id);
        scene->addChild(sprite);
        r->sprite = sprite;
        return sprite;
    }

    RoleSprite* enter(role* r)
    {
        RoleSprite* sprite = figure(r);
        dock->addHead(sprite, r);
        return sprite;
    }

    BattlefieldHead* head(int id) { return dock->findHead(id); }

    Units units;
    BattlefieldDock* dock = nullptr;
};

TEST_F(DockTest, HeadsAreOrderedByRangeAcrossTheDock)
{
    struct Case {
        const char* name;
        int force;
        std::vector<int> ranges;   // of units 1, 2, 3, ...
        std::vector<int> orders;   // expected slot of each unit, 0 at the left
    };
    const Case cases[] = {
        // Own side: the longest range stands at the left, the shortest nearest the enemy.
        {"own side", 0, {500, 100, 300}, {0, 2, 1}},
        {"enemy", 1, {500, 100, 300}, {2, 0, 1}},
        // Equal ranges: the smaller id counts as the shorter range.
        {"equal ranges, own side", 0, {200, 200, 200}, {2, 1, 0}},
        {"equal ranges, enemy", 1, {200, 200, 200}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dock = BattlefieldDock::create();
        scene->addChild(dock);
        for (size_t i = 0; i < c.ranges.size(); ++i) enter(units.add(int(i) + 1, c.force, c.ranges[i]));
        for (size_t i = 0; i < c.orders.size(); ++i) {
            BattlefieldHead* h = head(int(i) + 1);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->getOrder(), c.orders[i]) << "unit " << i + 1;
        }
    }
}

TEST_F(DockTest, OwnHeadsStandInTheClipAtTheirSlots)
{
    enter(units.add(1, 0, 500));
    enter(units.add(2, 0, 100));
    enter(units.add(3, 1, 100));
    // Slot n stands at getPoint(n * 100 + 75, -5, "lc") of the 550 x 148 dock: x -200 + 100 n, y 69.
    EXPECT_EQ(head(1)->getPosition(), Vec2(-200, 69));
    EXPECT_EQ(head(2)->getPosition(), Vec2(-100, 69));
    EXPECT_EQ(head(1)->getParent(), dock->getClip());
    EXPECT_EQ(head(1)->getLocalZOrder(), 1);
    // Only the shown force's heads are placed in the clip.
    EXPECT_EQ(head(3)->getParent(), nullptr);
}

TEST_F(DockTest, TheSixthUnitOfAForceClearsTheFlagButNothingIsEverDrawn)
{
    EXPECT_TRUE(dock->getVisibleFlag());
    EXPECT_FALSE(dock->isVisible());
    for (int id = 1; id <= 5; ++id) enter(units.add(id, 1, id * 10));
    EXPECT_TRUE(dock->getVisibleFlag());
    for (int id = 6; id <= 10; ++id) enter(units.add(id, 0, id * 10));
    EXPECT_TRUE(dock->getVisibleFlag()) << "five of each force still fit";
    enter(units.add(11, 0, 5));
    EXPECT_FALSE(dock->getVisibleFlag());
    EXPECT_FALSE(dock->isVisible());
    dock->show();
    EXPECT_TRUE(dock->getVisibleFlag());
    EXPECT_FALSE(dock->isVisible()) << "the dock's node stays hidden";
}

TEST_F(DockTest, AUnitAddedTwiceKeepsItsFirstHead)
{
    role* r = units.add(4, 0, 100);
    RoleSprite* first = enter(r);
    BattlefieldHead* before = head(4);
    dock->addHead(figure(r), r);
    EXPECT_EQ(head(4), before);
    EXPECT_EQ(before->getRoleSprite(), first);
    EXPECT_EQ(dock->getHeads(0).size(), 1u);
}

TEST_F(DockTest, HeadShowsThePortraitFrameAndGauges)
{
    role* r = units.add(7, 1, 100, 5);
    RoleSprite* sprite = enter(r);
    BattlefieldHead* h = head(7);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(sprite->getHead(), nullptr) << "the test armature has a head bone";
    int force = -1, quality = -1;
    SpriteFrame* frame = dock->getHeadSpriteFrame(7, &force, &quality);
    EXPECT_NE(frame, nullptr);
    EXPECT_EQ(force, 1);
    EXPECT_EQ(quality, 5);
    EXPECT_EQ(h->getPortrait()->getScaleX(), -0.6f) << "enemy portraits face the other way";
    EXPECT_EQ(h->getPortrait()->getScaleY(), 0.6f);
    EXPECT_EQ(h->getRange(), 100);

    ASSERT_NE(h->getHPBar(), nullptr);
    ASSERT_NE(h->getPowerBar(), nullptr);
    EXPECT_EQ(h->getHPBar()->getPosition(), Vec2(0, -42));
    EXPECT_EQ(h->getPowerBar()->getPosition(), Vec2(0, -52));
    sprite->setHP(300, 1200);
    sprite->setPower(40);
    // The dock refreshes the shown force's heads every frame; force 1 is not the shown one.
    h->update();
    EXPECT_EQ(h->getHPBar()->getValue(), 300);
    EXPECT_EQ(h->getHPBar()->getMax(), 1200);
    EXPECT_EQ(h->getPowerBar()->getValue(), 40);
    EXPECT_EQ(h->getPowerBar()->getMax(), 100);
}

TEST_F(DockTest, ShownForceIsRefreshedEveryFrame)
{
    role* r = units.add(2, 0, 100);
    RoleSprite* sprite = enter(r);
    sprite->setHP(50, 100);
    step(2);
    EXPECT_EQ(head(2)->getHPBar()->getValue(), 50);
    EXPECT_EQ(head(2)->getHPBar()->getMax(), 100);
}

TEST_F(DockTest, RemovedUnitKeepsItsPortraitWithEmptyGauges)
{
    role* r = units.add(3, 0, 100, 4);
    RoleSprite* sprite = enter(r);
    sprite->setHP(80, 100);
    SpriteFrame* before = dock->getHeadSpriteFrame(3, nullptr, nullptr);
    ASSERT_NE(before, nullptr);
    before->retain();  // the head lets go of it at its next refresh
    dock->removeHead(sprite);
    sprite->removeFromParent();  // the figure may go now: the head no longer points at it
    step(2);
    BattlefieldHead* h = head(3);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getRoleSprite(), nullptr);
    EXPECT_EQ(h->getRole(), nullptr);
    EXPECT_EQ(h->getHPBar()->getValue(), 0);
    EXPECT_EQ(h->getHPBar()->getMax(), 1);
    int force = -1, quality = -1;
    SpriteFrame* after = dock->getHeadSpriteFrame(3, &force, &quality);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getTexture(), before->getTexture());
    EXPECT_EQ(after->getRect(), before->getRect());
    before->release();
    step(2);
    EXPECT_EQ(dock->getHeadSpriteFrame(3, nullptr, nullptr), after) << "no more refreshes";
    EXPECT_EQ(force, 0);
    EXPECT_EQ(quality, 0) << "no unit any more";
}

TEST_F(DockTest, UnknownIdsAndFiguresWithoutHeadsGiveNoPortrait)
{
    EXPECT_EQ(dock->getHeadSpriteFrame(9, nullptr, nullptr), nullptr);
    role* r = units.add(9, 0, 100);
    // A body without armature files: no head bone, so no portrait.
    Appearance look{};
    look.body_id = 105950;
    RoleSprite* sprite = RoleSprite::create(&look, 0);
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);  // the head does not keep its figure alive
    sprite->setID(9);
    dock->addHead(sprite, r);
    ASSERT_NE(head(9), nullptr);
    EXPECT_EQ(dock->getHeadSpriteFrame(9, nullptr, nullptr), nullptr);
    step(2);
    // Removing a figure the dock never had is harmless.
    role* other = units.add(10, 1, 100);
    dock->removeHead(figure(other));
    dock->addHead(nullptr, r);
    dock->addHead(sprite, nullptr);
    dock->removeHead(nullptr);
}

TEST_F(DockTest, HeadFrameFollowsTheUnitsQuality)
{
    struct Case {
        int quality;
        int frameWidth;  // each quality's frame image has its own size here
    };
    const Case cases[] = {{1, 81}, {4, 84}, {7, 87}, {0, 81}, {8, 81}, {-3, 81}};
    for (int q = 1; q <= 7; ++q) image(BattlefieldHead::qualityFrameImage(q), 80 + q, 80 + q);
    int id = 1;
    for (const auto& c : cases) {
        role* r = units.add(id, 0, 100, c.quality);
        RoleSprite* sprite = figure(r);
        auto* h = BattlefieldHead::create();
        ASSERT_NE(h, nullptr);
        h->setRole(sprite, r);
        ASSERT_NE(h->getFrame(), nullptr);
        EXPECT_EQ(h->getFrame()->getContentSize().width, c.frameWidth) << "quality " << c.quality;
        // Drawn 90 points wide whatever the image.
        EXPECT_FLOAT_EQ(h->getFrame()->getContentSize().width * h->getFrame()->getScaleX(), 90.0f);
        EXPECT_EQ(h->getFrame()->getLocalZOrder(), -1);
        ++id;
    }
}

TEST_F(DockTest, HeadWithoutFrameImageStillWorks)
{
    auto* h = BattlefieldHead::create();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getFrame(), nullptr);
    role* r = units.add(1, 0, 100);
    h->setRole(figure(r), r);
    h->update();
    h->setRole(nullptr, nullptr);
    EXPECT_EQ(h->getHPBar()->getValue(), 0);
}

TEST_F(DockTest, HeadBoundingBoxIsItsSquareInTheParent)
{
    auto* h = BattlefieldHead::create();
    ASSERT_NE(h, nullptr);
    h->setPosition(Vec2(100, 50));
    EXPECT_EQ(h->getBoundingBox(), Rect(55, 5, 90, 90));
    h->setScale(2.0f);
    EXPECT_EQ(h->getBoundingBox(), Rect(10, -40, 180, 180));
}
