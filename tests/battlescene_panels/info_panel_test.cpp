/*
 * Tests the statistics panel, which builds one scroll list per force with one row per unit. The
 * dock pairs each unit's figure with its role, and the battle holds the elapsed ticks and each
 * unit's damage and heal; createWithBattle reads both. Rows are built and refreshed only on frames
 * while the panel is shown, so the tests call show and step before reading rows. Figures are given
 * per second of battle time, and each bar's ScaleX target is scaled against the best unit of that
 * bar's force.
 */
#include "panels_fixture.h"

#include <memory>
#include <vector>

#include "battlescene/BattlefieldDock.h"
#include "battlescene/BattlefieldInfoPanel.h"
#include "battlescene/BattlefieldInfoPanelItem.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/ScaleX.h"
#include "ui/UIScrollView.h"

USING_NS_CC;

class InfoPanelTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        writeUnitArmature();
        // Bars 17 points wide: a full bar (170 points) is a scale of 10.
        image("battlefield/ui/gui_ingame_bg_tongji_04.png", 17, 8, {230, 60, 40, 255});
        image("battlefield/ui/gui_ingame_bg_tongji_03.png", 17, 8, {60, 220, 80, 255});
        battle.reset(new battlefield());
        // Going by the cases below, where 1200 ticks are twenty seconds, there are 60 ticks per
        // second, so this default is 10 s.
        setElapsedTicks(600);
        dock = BattlefieldDock::create();
        scene->addChild(dock);
    }

    // start_tick is kept at 0 so that end_tick alone is the number of elapsed ticks.
    void setElapsedTicks(int ticks)
    {
        battle->start_tick = 0;
        battle->end_tick = ticks;
    }

    // A unit of the given force with a figure in the dock.
    void enter(int id, int force, int quality = 2)
    {
        // The fixture owns the roles; the dock only pairs them with their figures.
        units.emplace_back(new role());
        role* r = units.back().get();
        r->id = id;
        r->force = force;
        r->appearance.quality = quality;
        Appearance look{};
        look.body_id = 105901;
        RoleSprite* sprite = RoleSprite::create(&look, force);
        ASSERT_NE(sprite, nullptr);
        // The figure carries the unit's id, and the panel keys its rows by that id.
        sprite->setID(id);
        scene->addChild(sprite);
        dock->addHead(sprite, r);
    }

    void setFigures(int id, int64_t damage, int64_t heal)
    {
        // Statistics are indexed by id minus one, so unit ids start at 1.
        battle->statistics[id - 1].damage = damage;
        battle->statistics[id - 1].heal = heal;
    }

    // Showing the panel is not enough for rows to exist: a frame must run first.
    BattlefieldInfoPanel* openPanel()
    {
        auto* panel = BattlefieldInfoPanel::createWithBattle(battle.get(), dock);
        EXPECT_NE(panel, nullptr);
        scene->addChild(panel);
        panel->show();
        return panel;
    }

    std::unique_ptr<battlefield> battle;
    std::vector<std::unique_ptr<role>> units;
    BattlefieldDock* dock = nullptr;
};

TEST_F(InfoPanelTest, ColumnsTitlesAndListsAreLaidOut)
{
    image("battlefield/ui/gui_ingame_bg_tongji_green_01.png", 93, 150);
    image("battlefield/ui/gui_ingame_bg_tongji_red_01.png", 93, 150);
    auto* panel = BattlefieldInfoPanel::createWithBattle(battle.get(), dock);
    ASSERT_NE(panel, nullptr);
    // The background is 810 x 496.
    EXPECT_EQ(panel->getBackground()->getContentSize(), Size(810, 496));

    std::vector<std::string> texts;
    int columns = 0;
    for (Node* child : panel->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child)) {
            texts.push_back(label->getString());
            EXPECT_EQ(label->getLocalZOrder(), 1);
            // The own side is titled on the left in green, the enemy side on the right in red.
            if (label->getString() == "我方") {
                EXPECT_EQ(label->getPosition(), Vec2(-375, 188));
                EXPECT_EQ(label->getColor(), Color3B::GREEN);
            } else if (label->getString() == "敌方") {
                EXPECT_EQ(label->getPosition(), Vec2(375, 188));
                EXPECT_EQ(label->getColor(), Color3B::RED);
            }
        } else if (auto* bg = dynamic_cast<extension::Scale9Sprite*>(child)) {
            if (bg == panel->getBackground()) continue;
            ++columns;
            EXPECT_EQ(bg->getContentSize(), Size(375, 446));
            EXPECT_EQ(bg->getPosition().y, 223);
        }
    }
    EXPECT_EQ(columns, 2);
    std::sort(texts.begin(), texts.end());
    // After sorting, the texts are the two side titles and one per-second header in each column.
    EXPECT_EQ(texts, (std::vector<std::string>{"我方", "敌方", "每秒伤害/治疗", "每秒伤害/治疗"}));

    // Each list is 340 x 375 and scrolls vertically; while empty, its inner container is the same
    // size.
    for (int force = 0; force < 2; ++force) {
        ui::ScrollView* list = panel->getList(force);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getContentSize(), Size(340, 375));
        EXPECT_EQ(list->getInnerContainerSize(), Size(340, 375));
        EXPECT_EQ(list->getDirection(), ui::ScrollView::Direction::VERTICAL);
    }
    EXPECT_EQ(panel->getList(0)->getPosition(), Vec2(-363, -215));
    EXPECT_EQ(panel->getList(1)->getPosition(), Vec2(23, -215));
}

// getItem creates a unit's row on first call. Rows are 70 points apart. The first five fill 375
// points from y 315 down to 35. From the sixth on, the inner container grows by 70 for each new
// row and every older row moves up 70, so the newest row always sits at 35: with six rows the
// height is 445 and the oldest row is at 385.
TEST_F(InfoPanelTest, RowsFillTheListFromTheTopThenPushUp)
{
    auto* panel = BattlefieldInfoPanel::createWithBattle(battle.get(), dock);
    ASSERT_NE(panel, nullptr);
    scene->addChild(panel);  // rows run their bars' actions: they belong on the stage
    struct Step {
        std::vector<float> ys;  // every row's y after the step, oldest first
        float innerHeight;
    };
    const Step steps[] = {
        {{315}, 375},
        {{315, 245}, 375},
        {{315, 245, 175}, 375},
        {{315, 245, 175, 105}, 375},
        {{315, 245, 175, 105, 35}, 375},
        {{385, 315, 245, 175, 105, 35}, 445},
        {{455, 385, 315, 245, 175, 105, 35}, 515},
    };
    for (int force = 0; force < 2; ++force) {
        std::vector<BattlefieldInfoPanelItem*> rows;
        for (size_t n = 0; n < 7; ++n) {
            rows.push_back(panel->getItem(int(n) + 1, force, 3));
            ASSERT_NE(rows.back(), nullptr);
            for (size_t k = 0; k < rows.size(); ++k) {
                // Rows stand at x 40 in the own-side list and at x 300 in the enemy list.
                EXPECT_EQ(rows[k]->getPosition(), Vec2(force == 0 ? 40.0f : 300.0f, steps[n].ys[k]))
                    << "force " << force << ", " << n + 1 << " rows, row " << k;
            }
            EXPECT_EQ(panel->getList(force)->getInnerContainerSize().height, steps[n].innerHeight);
        }
        // Asking again for the same unit with a different third argument returns the row it
        // already has.
        EXPECT_EQ(panel->getItem(3, force, 5), rows[2]) << "a unit keeps its row";
        EXPECT_EQ(panel->getItems(force).size(), 7u);
    }
}

// kLeft mirrors kRight. The portrait's x scale flips sign, the labels and bars move to the other
// side, and the anchor x changes from 0 to 1, so each bar grows away from the portrait. A new row
// starts with an empty bar and a label of "0".
TEST_F(InfoPanelTest, RowsFaceTheirColumn)
{
    struct Case {
        BattlefieldInfoPanelItem::Direction d;
        float portraitScaleX, labelX, barX, anchorX;
    };
    const Case cases[] = {
        {BattlefieldInfoPanelItem::kRight, 0.4f, 210, 30, 0},
        {BattlefieldInfoPanelItem::kLeft, -0.4f, -210, -30, 1},
    };
    for (const auto& c : cases) {
        auto* row = BattlefieldInfoPanelItem::createWithDirection(c.d, 3);
        ASSERT_NE(row, nullptr);
        scene->addChild(row);
        EXPECT_EQ(row->getPortrait()->getScaleX(), c.portraitScaleX);
        EXPECT_EQ(row->getDamageLabel()->getPosition(), Vec2(c.labelX, 10));
        EXPECT_EQ(row->getHealingLabel()->getPosition(), Vec2(c.labelX, -10));
        EXPECT_EQ(row->getDamageLabel()->getAnchorPoint().x, c.anchorX);
        EXPECT_EQ(row->getDamageBar()->getPosition(), Vec2(c.barX, 10));
        EXPECT_EQ(row->getHealingBar()->getPosition(), Vec2(c.barX, -10));
        EXPECT_EQ(row->getDamageBar()->getAnchorPoint().x, c.anchorX);
        EXPECT_EQ(row->getDamageBar()->getScaleX(), 0);
        EXPECT_EQ(row->getDamageLabel()->getString(), "0");
    }
}

// Elapsed time is held at 0.1 s or more. At 3 ticks (0.05 s), 50 damage becomes 50 / 0.1 = 500; at
// 1 tick, 10 becomes 100. At 1200 ticks, 999 heal over 20 s is 49.95, which is truncated to 49.
TEST_F(InfoPanelTest, FiguresArePerSecondOfBattleTimeAndAtLeastATenth)
{
    struct Case {
        const char* name;
        int ticks;
        int64_t damage, heal;
        const char* damageText;
        const char* healText;
    };
    const Case cases[] = {
        {"first ticks: divided by 0.1 s", 3, 50, 7, "500", "70"},
        {"one tick", 1, 10, 0, "100", "0"},
        {"twenty seconds, truncated", 1200, 40000, 999, "1999", "49"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setElapsedTicks(c.ticks);
        setFigures(1, c.damage, c.heal);
        // Each case rebuilds the dock and units so that its unit gets a fresh row.
        units.clear();
        dock = BattlefieldDock::create();
        scene->addChild(dock);
        enter(1, 0);
        auto* panel = openPanel();
        step(1);
        auto* row = panel->getItems(0).at(1);
        EXPECT_EQ(row->getDamageLabel()->getString(), c.damageText);
        EXPECT_EQ(row->getHealingLabel()->getString(), c.healText);
        panel->removeFromParent();
    }
}

TEST_F(InfoPanelTest, BarsAreScaledToTheBestUnitOfTheirForce)
{
    // 3 ticks fall below the 0.1 s minimum, so 0.1 s is used.
    setElapsedTicks(3);  // 0.1 s
    enter(1, 0);
    enter(2, 0);
    enter(3, 1);
    enter(4, 1);
    setFigures(1, 100, 0);   // 1000 per second: the best of force 0
    setFigures(2, 25, 10);   // 250 per second: a quarter
    setFigures(3, 10, 20);   // force 1 has its own best
    setFigures(4, 5, 0);
    auto* panel = openPanel();
    step(1);
    // Row lookup is by force and then by unit id.
    auto target = [&](int force, int id, bool damage) {
        auto* row = panel->getItems(force).at(id);
        return (damage ? row->getDamageAction() : row->getHealingAction())->target;
    };
    // A full bar of 170 points is a scale of 10, since the bar image is 17 wide. Unit 1 has the
    // force's best damage at 1000 per second and gets 10. Unit 2 deals 250 per second, so 2.5.
    // Unit 2 is force 0's only healer and so gets the full healing bar.
    EXPECT_FLOAT_EQ(target(0, 1, true), 10.0f);
    EXPECT_FLOAT_EQ(target(0, 2, true), 2.5f);
    EXPECT_FLOAT_EQ(target(0, 1, false), 0.0f);
    EXPECT_FLOAT_EQ(target(0, 2, false), 10.0f);
    // Force 1 is scaled against its own best unit: unit 3 deals 100 per second, unit 4 deals 50,
    // so 10 and 5.
    EXPECT_FLOAT_EQ(target(1, 3, true), 10.0f);
    EXPECT_FLOAT_EQ(target(1, 4, true), 5.0f);
    EXPECT_FLOAT_EQ(target(1, 3, false), 10.0f);
    EXPECT_EQ(panel->getItems(1).at(3)->getPosition().x, 300);
}

TEST_F(InfoPanelTest, BarsGrowAtAFixedSpeed)
{
    setElapsedTicks(3);
    enter(1, 0);
    setFigures(1, 100, 0);
    auto* panel = openPanel();
    step(1);
    Sprite* bar = panel->getItems(0).at(1)->getDamageBar();
    // 340 points per second: a quarter second later the bar is 85 points wide, half a second
    // later it has reached its full 170 points and stays there.
    step(15, 1.0f / 60);
    EXPECT_NEAR(bar->getScaleX() * 17, 85.0f, 0.01f);
    step(30, 1.0f / 60);
    EXPECT_FLOAT_EQ(bar->getScaleX() * 17, 170.0f);
}

TEST_F(InfoPanelTest, BestBelowOneLeavesEveryBarEmpty)
{
    // A best of under one per second leaves every bar and label at zero rather than scaling up
    // from the fraction.
    setElapsedTicks(120);  // 2 s: one point of damage is half a point per second
    enter(1, 0);
    enter(2, 0);
    setFigures(1, 1, 1);
    setFigures(2, 0, 1);
    auto* panel = openPanel();
    step(10);
    for (int id = 1; id <= 2; ++id) {
        auto* row = panel->getItems(0).at(id);
        EXPECT_EQ(row->getDamageAction()->target, 0.0f);
        EXPECT_EQ(row->getDamageBar()->getScaleX(), 0.0f);
        EXPECT_EQ(row->getDamageLabel()->getString(), "0");
    }
}

TEST_F(InfoPanelTest, UnchangedFiguresDoNotRescaleTheBars)
{
    setElapsedTicks(3);
    enter(1, 0);
    setFigures(1, 100, 0);
    auto* panel = openPanel();
    step(1);
    ScaleX* action = panel->getItems(0).at(1)->getDamageAction();
    ASSERT_FLOAT_EQ(action->target, 10.0f);
    // The target is rewritten only when a unit's figures change.
    action->target = 3.0f;  // a mark: a rescale would overwrite it
    step(1);
    EXPECT_EQ(action->target, 3.0f);
    // After the change the unit is still the best, so it goes back to the full 10.
    setFigures(1, 200, 0);
    step(1);
    EXPECT_FLOAT_EQ(action->target, 10.0f);
}

TEST_F(InfoPanelTest, HugeStatisticsAreHeldAtTheirLimits)
{
    setElapsedTicks(3);
    enter(1, 0);
    enter(2, 0);
    setFigures(1, INT64_MAX, INT64_MAX);
    setFigures(2, 1000000000000LL, 0);
    auto* panel = openPanel();
    step(1);
    auto* best = panel->getItems(0).at(1);
    // The label shows the full 64-bit value.
    EXPECT_EQ(best->getDamageLabel()->getString(), "9223372036854775807");
    EXPECT_FLOAT_EQ(best->getDamageAction()->target, 10.0f) << "never wider than the full bar";
    // The second unit's bar is expected to be full as well.
    EXPECT_FLOAT_EQ(panel->getItems(0).at(2)->getDamageAction()->target, 10.0f);
}

TEST_F(InfoPanelTest, RefreshRunsOnlyWhileShown)
{
    setElapsedTicks(3);
    enter(1, 0);
    setFigures(1, 100, 0);
    auto* panel = BattlefieldInfoPanel::createWithBattle(battle.get(), dock);
    scene->addChild(panel);
    // A panel hidden before its first frame builds no rows.
    panel->hide();
    step(2);
    EXPECT_TRUE(panel->getItems(0).empty());
    panel->show();
    EXPECT_TRUE(panel->isShow());
    step(1);
    ASSERT_EQ(panel->getItems(0).size(), 1u);
    panel->hide();
    setFigures(1, 200, 0);
    // While hidden, the label keeps "1000" (100 over 0.1 s) instead of picking up the new 200.
    step(2);
    EXPECT_EQ(panel->getItems(0).at(1)->getDamageLabel()->getString(), "1000");
}

TEST_F(InfoPanelTest, UnitsWithoutPortraitAndPanelsWithoutDockShowNoRows)
{
    setElapsedTicks(3);
    setFigures(1, 100, 0);
    // A unit whose figure has no head bone.
    units.emplace_back(new role());
    role* r = units.back().get();
    r->id = 1;
    Appearance look{};
    // Only the 105901 armature was written by SetUp.
    look.body_id = 105950;
    RoleSprite* sprite = RoleSprite::create(&look, 0);
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    sprite->setID(1);
    dock->addHead(sprite, r);
    auto* panel = openPanel();
    step(2);
    EXPECT_TRUE(panel->getItems(0).empty());

    // Without a dock there is nothing to list, even while shown.
    auto* lonely = BattlefieldInfoPanel::createWithBattle(battle.get(), nullptr);
    ASSERT_NE(lonely, nullptr);
    scene->addChild(lonely);
    lonely->show();
    step(2);
    EXPECT_TRUE(lonely->getItems(0).empty());
}

TEST_F(InfoPanelTest, RowsWithoutBarImagesStillShowTheirFigures)
{
    // The cached textures are dropped and the files deleted, so the bar images cannot come back
    // from either place.
    TextureCache::getInstance()->removeAllTextures();
    ::remove((dir.path() + "battlefield/ui/gui_ingame_bg_tongji_04.png").c_str());
    ::remove((dir.path() + "battlefield/ui/gui_ingame_bg_tongji_03.png").c_str());
    FileUtils::getInstance()->purgeCachedEntries();
    setElapsedTicks(3);
    enter(1, 0);
    setFigures(1, 100, 0);
    auto* panel = openPanel();
    step(3);
    auto* row = panel->getItems(0).at(1);
    EXPECT_EQ(row->getDamageBar(), nullptr);
    // Without a bar sprite, the label still gets its figure: 100 over 0.1 s.
    EXPECT_EQ(row->getDamageLabel()->getString(), "1000");
}
