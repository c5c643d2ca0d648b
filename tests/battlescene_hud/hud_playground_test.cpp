// The HUD wired to a playground: the automatic mode's three-way state, king skill presses and
// their debounce, cooldowns from the battle, and the clock and phase texts of a timed battle.
#include <string>

#include "battlefield/battlefield.h"
#include "battlescene/AutoSkillSprite.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/BattlefieldDock.h"
#include "battlescene/BattlefieldInfoPanel.h"
#include "battlescene/BattlefieldResultPanel.h"
#include "battlescene/BattlefieldRewardPanel.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/RoleSprite.h"
#include "battlefield/role.h"
#include "battlescene/SkillButton.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "hud_fixture.h"
#include "param_name.h"

using namespace cocos2d;

namespace {

// Tests HUDs against the playground's battle instead of the fixture's own. BattlefieldUI's static
// settings are reset around each test, and its wall clock is pointed at fakeClock so a test sets
// the time through `now`.
class HudPlaygroundTest : public HudTest {
protected:
    void SetUp() override
    {
        // This must come before HudTest::SetUp, which reads ownBattle to decide whether to
        // initialise bf; HudTest::TearDown reads it again to decide whether to release it.
        ownBattle = false;
        HudTest::SetUp();
        // These statics outlive a HUD, so a value left by an earlier test would carry into this
        // one's restore, name and press checks.
        BattlefieldUI::autoSkillMode = 0;
        BattlefieldUI::isNameHide = false;
        BattlefieldUI::lastCastTime = 0;
        // The HUD now reads its time from fakeClock. TearDown puts ::time back, and every press in
        // a test sets `now` before it happens.
        BattlefieldUI::wallClock = &fakeClock;
        now = 5000;
        // The playground is made with no setup data and is asserted non-null. The retain keeps it
        // alive while frames clear the autorelease pool; TearDown releases it before the base
        // TearDown clears the pool.
        playground = BattlefieldPlayground::createWithData(nullptr, 0);
        ASSERT_NE(playground, nullptr);
        playground->retain();
        battle = playground->getBattle();
    }

    // Restores the statics before releasing the playground, then hands over to HudTest::TearDown.
    void TearDown() override
    {
        BattlefieldUI::autoSkillMode = 0;
        BattlefieldUI::isNameHide = false;
        BattlefieldUI::wallClock = &::time;
        if (playground) playground->release();
        HudTest::TearDown();
    }

    // A HUD on the stage wired to the playground, after the battle was started with these king
    // skills; the flag is the battle's (bit 0: a timed battle).
    BattlefieldUI* makeHud(const int (&kingSkills)[4], int flag = 0, bool allowed = true)
    {
        battle->flag = flag;
        startBattle(battle, kingSkills);
        BattlefieldUI* hud = BattlefieldUI::create();
        // Allowed is set before the HUD is wired. The restore cases show that a remembered
        // automatic mode reaches the battle only when allowed is true.
        hud->setAutoSkill(allowed);
        scene->addChild(hud, 3);
        // Wired after the battle has started; the tests read battle->mode and the time scale
        // straight after this returns.
        hud->setPlaygroundAndBattle(playground, nullptr);
        return hud;
    }

    std::string autoText(BattlefieldUI* hud) { return hud->getAutoLabel()->getString(); }
    float timeScale() { return director()->getScheduler()->getTimeScale(); }

    // Has time()'s signature so it can take ::time's place in wallClock, and like time() it writes
    // through `out` only when the pointer is non-null.
    static time_t fakeClock(time_t* out)
    {
        if (out) *out = now;
        return now;
    }
    static time_t now;

    BattlefieldPlayground* playground = nullptr;
    battlefield* battle = nullptr;
};
// The start value is unused; SetUp sets 5000 before any HUD exists.
time_t HudPlaygroundTest::now = 0;

// mode is the autoSkillMode left by a previous battle, allowed goes to setAutoSkill, forbidden
// calls forceNoAuto after wiring, and text is the expected label on the automatic button.
struct RestoreCase {
    const char* what;
    int32_t mode;
    bool allowed;
    bool forbidden;
    const char* text;
    bool automatic;  // casting by the battle itself, at 1.5 times the speed, glyphs shown
};

class HudRestoreTest : public HudPlaygroundTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(HudRestoreTest, TheAutomaticChoiceOfThePreviousBattleIsRestored)
{
    const RestoreCase& c = GetParam();
    // Set before makeHud so the HUD finds it when it is wired to the playground.
    BattlefieldUI::autoSkillMode = c.mode;
    BattlefieldUI* hud = makeHud({1, 2, 0, 0}, 0, c.allowed);
    if (c.forbidden) hud->forceNoAuto();
    EXPECT_EQ(autoText(hud), c.text);
    EXPECT_EQ(battle->mode != 0, c.automatic);
    // Automatic casting also runs the director at 1.5 times speed; manual play stays at 1.
    EXPECT_FLOAT_EQ(timeScale(), c.automatic ? 1.5f : 1.0f);
    ASSERT_EQ(hud->getAutoSprite() != nullptr, c.automatic);
    if (c.automatic) {
        EXPECT_EQ(hud->getAutoSprite()->getPosition(), Vec2(640, 618));
    }
    EXPECT_TRUE(hud->getSkillBar()->isVisible());
    // The HUD may refuse to apply the choice, but it never overwrites it, so a later battle can
    // still restore it.
    EXPECT_EQ(BattlefieldUI::autoSkillMode, c.mode) << "the player's choice is kept";
}

// Traces: "left on" restores casting. "on but not allowed" keeps the cancel label but leaves
// battle->mode at 0 and the speed at 1. "on but forbidden" drops both the label and the casting.
INSTANTIATE_TEST_SUITE_P(Cases, HudRestoreTest,
                         ::testing::Values(RestoreCase{"left on", 1, true, false, "取消自动", true},
                                           RestoreCase{"left off", 0, true, false, "自动", false},
                                           RestoreCase{"on but not allowed", 1, false, false, "取消自动", false},
                                           RestoreCase{"on but forbidden", 1, true, true, "自动", false}),
                         testnames::ByWhat());

// Starts with mode 0, so presses go on, off, on. The final glyph count of 1 shows that the glyph
// made by the first switch-on is gone once automatic casting is switched off.
TEST_F(HudPlaygroundTest, AutomaticButtonSwitchesTheKingsCasting)
{
    BattlefieldUI* hud = makeHud({1, 0, 3, 0});
    struct Press {
        const char* text;
        bool automatic;
    };
    const Press presses[] = {{"取消自动", true}, {"自动", false}, {"取消自动", true}};
    for (const Press& p : presses) {
        hud->getAutoButton()->activate();
        EXPECT_EQ(autoText(hud), p.text);
        EXPECT_EQ(battle->mode != 0, p.automatic);
        EXPECT_EQ(hud->getAutoSprite() != nullptr, p.automatic);
        EXPECT_FLOAT_EQ(timeScale(), p.automatic ? 1.5f : 1.0f);
    }
    int glyphs = 0;
    for (Node* child : hud->getChildren()) glyphs += dynamic_cast<AutoSkillSprite*>(child) != nullptr;
    EXPECT_EQ(glyphs, 1);
}

TEST_F(HudPlaygroundTest, ABattleWithoutKingSkillsOnlySpeedsUp)
{
    BattlefieldUI::autoSkillMode = 1;
    BattlefieldUI* hud = makeHud({0, 0, 0, 0});
    EXPECT_FALSE(hud->getSkillBar()->isVisible());
    EXPECT_EQ(autoText(hud), "取消加速");
    EXPECT_FLOAT_EQ(timeScale(), 1.5f);
    EXPECT_EQ(hud->getAutoSprite(), nullptr);
    hud->getAutoButton()->activate();
    EXPECT_EQ(autoText(hud), "加速");
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    hud->getAutoButton()->activate();
    EXPECT_EQ(autoText(hud), "取消加速");
    EXPECT_EQ(hud->getAutoSprite(), nullptr);
}

// Traced: slot 1 casts at 5000, and a second press in the same second changes nothing. Slot 2 at
// 5003 does not queue a second operation. Slot 1 again at 5001, one second after its cast, clears
// the wait. The cancel button clears slot 3's wait, and does nothing when nothing waits.
TEST_F(HudPlaygroundTest, SkillPressesCastCancelAndIgnoreADoubleTap)
{
    BattlefieldUI* hud = makeHud({1, 2, 3, 4});
    struct Press {
        const char* what;
        time_t at;
        int index;   // -1: the cancel button
        int pending; // the index of the operation waiting afterwards, -1 none
    };
    const Press presses[] = {
        {"cast", 5000, 1, 1},
        {"same button in the same second", 5000, 1, 1},
        {"another button", 5003, 2, 1},
        {"same button a second later cancels", 5001, 1, -1},
        {"cast again", 5010, 3, 3},
        {"cancel button", 5010, -1, -1},
        {"cancel button with nothing waiting", 5010, -1, -1},
        {"cast another", 5011, 0, 0},
    };
    for (const Press& p : presses) {
        now = p.at;
        if (p.index < 0) {
            hud->onSkillCancel(nullptr);
        } else {
            hud->getSkillButtons()[p.index]->activate();
        }
        // The battle takes a cast skill up and lets it wait for its target.
        if (battle->pending_head && battle->casting == -1) battle->casting = battle->pending_head->n;
        // The queue must hold at most one operation after each press; the check on next below
        // tests exactly that.
        EXPECT_EQ(battle->pending_head ? battle->pending_head->n : -1, p.pending) << p.what;
        if (battle->pending_head) {
            EXPECT_EQ(battle->pending_head->next, nullptr) << p.what << ": one operation";
        }
    }
}

// With no units left on force 1 the battle counts as decided. The press must queue nothing, and
// the count is put back afterwards for teardown.
TEST_F(HudPlaygroundTest, PressesAfterTheBattleIsDecidedDoNotReachIt)
{
    BattlefieldUI* hud = makeHud({1, 2, 3, 4});
    int alive = battle->alive[1];
    battle->alive[1] = 0;
    hud->getSkillButtons()[0]->activate();
    EXPECT_EQ(battle->pending_head, nullptr);
    battle->alive[1] = alive;
}

// Only slot 1's skill is cooling (120); startBattle zeroed the rest. Slot 2 holds id 0, so it gets
// no overlay. Indices 4 and -1 are out of range: the call must survive them, and the check skips
// them.
TEST_F(HudPlaygroundTest, CooldownsComeFromTheBattle)
{
    BattlefieldUI* hud = makeHud({1, 2, 0, 4});
    skill_set_cd(battlefield_king_get_skill(battle, 1), 120);
    struct Case {
        int index;
        bool overlay;
    };
    const Case cases[] = {{1, true}, {0, false}, {2, false}, {4, false}, {-1, false}};
    for (const Case& c : cases) {
        hud->setKingSkillCooldown(c.index, 99.0f);
        if (c.index >= 0 && c.index < 4) {
            EXPECT_EQ(hud->getSkillButtons()[c.index]->getChildByTag(SkillButton::COOLDOWN_TAG) != nullptr, c.overlay)
                << c.index;
        }
    }
}

// A timed battle (flag 1) hides the loot button and adds the countdown and phase labels. Phases
// change at 60 and 30 seconds left. 75 gives clock " 1:15", a countdown of 75 - 60 = 15 to the
// next phase, and green. 45 counts 45 - 30 = 15 in yellow. 12 counts down to 0 in red.
TEST_F(HudPlaygroundTest, TimedBattleClockCountdownAndPhase)
{
    BattlefieldUI* hud = makeHud({1, 0, 0, 0}, 1);
    EXPECT_FALSE(hud->getRewardButton()->isVisible());
    EXPECT_EQ(hud->getInfoButton()->getPosition(), Vec2(1190, 728));
    EXPECT_EQ(hud->getClockLabel()->getPosition(), Vec2(610, 738));
    ASSERT_NE(hud->getCountdownLabel(), nullptr);
    ASSERT_NE(hud->getPhaseLabel(), nullptr);
    EXPECT_EQ(hud->getCountdownLabel()->getPosition(), Vec2(890, 748));
    EXPECT_EQ(hud->getCountdownLabel()->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(hud->getPhaseLabel()->getPosition(), Vec2(640, 80));
    struct Case {
        int seconds;
        const char* clock;
        const char* countdown;
        const char* phase;
        Color4B colour;
    };
    const Color4B green(0, 255, 60, 255), yellow(255, 214, 23, 255), red(255, 0, 0, 255);
    const Case cases[] = {
        {120, " 2:00", "恶斗倒计时 01:00", "", green},
        {75, " 1:15", "恶斗倒计时 00:15", "", green},
        {61, " 1:01", "恶斗倒计时 00:01", "", green},
        {60, " 1:00", "死斗倒计时 00:30", "恶斗中：双方防御效果减半", yellow},
        {45, " 0:45", "死斗倒计时 00:15", "恶斗中：双方防御效果减半", yellow},
        {31, " 0:31", "死斗倒计时 00:01", "恶斗中：双方防御效果减半", yellow},
        {30, " 0:30", "结束倒计时 00:30", "死斗中：双方防御效果降至25%", red},
        {12, " 0:12", "结束倒计时 00:12", "死斗中：双方防御效果降至25%", red},
        {0, " 0:00", "结束倒计时 00:00", "死斗中：双方防御效果降至25%", red},
    };
    for (const Case& c : cases) {
        hud->setTimeout(c.seconds);
        EXPECT_EQ(hud->getClockLabel()->getString(), c.clock) << c.seconds;
        EXPECT_EQ(hud->getCountdownLabel()->getString(), c.countdown) << c.seconds;
        EXPECT_EQ(hud->getPhaseLabel()->getString(), c.phase) << c.seconds;
        EXPECT_EQ(hud->getClockLabel()->getTextColor(), c.colour) << c.seconds;
    }
}

// showExit hides the clock and puts the speed back to 1, even from the 1.5 of automatic play.
TEST_F(HudPlaygroundTest, ShowExitTakesTheWinnerFromTheBattle)
{
    BattlefieldUI* hud = makeHud({1, 0, 0, 0});
    hud->setTimeout(50);
    director()->getScheduler()->setTimeScale(1.5f);
    hud->showExit(true, {});
    EXPECT_FALSE(hud->getClockLabel()->isVisible());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

}  // namespace

namespace {

// After heads one to five each button stays visible; the sixth head hides them all. Removing a
// head does not shrink the dock's list, and removeHead must accept null. The roles were never
// entered into a battle, so the test releases them itself.
TEST_F(HudPlaygroundTest, MoreThanFiveHeadsOfTheFirstForceHideTheSkillButtons)
{
    BattlefieldUI* hud = makeHud({1, 2, 3, 4});
    ASSERT_NE(hud->getDock(), nullptr);
    EXPECT_FALSE(hud->getDock()->isVisible()) << "the dock is never drawn";
    std::vector<role*> units;
    for (int i = 0; i < 6; ++i) {
        Appearance look{};
        look.body_scale = 100;
        role* r = role_new(&look, 1, 0, 0);
        r->id = 20 + i;
        units.push_back(r);
        RoleSprite* sprite = RoleSprite::create(&look, 0);
        ASSERT_NE(sprite, nullptr);
        sprite->setID(r->id);
        hud->addHead(sprite, r);
        for (SkillButton* button : hud->getSkillButtons())
            EXPECT_EQ(button->isVisible(), i < 5) << "after " << i + 1 << " heads";
        if (i == 5) hud->removeHead(sprite);
    }
    EXPECT_EQ(hud->getDock()->getHeads(0).size(), 6u) << "a head stays after its unit leaves";
    hud->removeHead(nullptr);
    for (role* r : units) role_release(r);
}

}  // namespace

namespace {

// onTouchBegan claims a touch only while a panel is open; with none open, touches go on to the
// battle. The loot and statistics panels close each other, and pressing an open panel's button
// again closes it.
TEST_F(HudPlaygroundTest, LootAndStatisticsPanelsTakeTurns)
{
    BattlefieldUI* hud = makeHud({1, 2, 3, 4});
    EXPECT_FALSE(hud->onTouchBegan(nullptr, nullptr)) << "nothing open: touches go to the battle";
    hud->getInfoButton()->activate();
    BattlefieldInfoPanel* info = hud->getInfoPanel();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isShow());
    // Centred on the 1280 x 768 design area, above the HUD's other children.
    EXPECT_EQ(info->getPosition(), Vec2(640, 384));
    EXPECT_EQ(info->getLocalZOrder(), 100);
    EXPECT_TRUE(hud->onTouchBegan(nullptr, nullptr));

    struct Press {
        const char* what;
        MenuItem* button;
        bool infoShown;
        bool lootShown;
    };
    const Press presses[] = {
        {"loot closes statistics", hud->getRewardButton(), false, true},
        {"loot again closes loot", hud->getRewardButton(), false, false},
        {"loot", hud->getRewardButton(), false, true},
        {"statistics closes loot", hud->getInfoButton(), true, false},
        {"statistics again closes it", hud->getInfoButton(), false, false},
    };
    for (const Press& p : presses) {
        p.button->activate();
        EXPECT_EQ(hud->getInfoPanel()->isShow(), p.infoShown) << p.what;
        ASSERT_NE(hud->getRewardPanel(), nullptr) << p.what;
        EXPECT_EQ(hud->getRewardPanel()->isShow(), p.lootShown) << p.what;
    }
    // The loot panel sits near the top-right corner, 20 points in from each edge.
    EXPECT_EQ(hud->getRewardPanel()->getPosition(), Vec2(1260, 698));
    EXPECT_FALSE(hud->onTouchBegan(nullptr, nullptr));
}

// showInfo(true) starts the panel at scale 0.3, and it reaches 1 within 30 frames of 1/60 s. A tap
// at the design centre lands inside and keeps it open; a tap at (5, 5) lands outside and closes
// it.
TEST_F(HudPlaygroundTest, ATouchOutsideTheOpenStatisticsClosesIt)
{
    BattlefieldUI* hud = makeHud({1, 0, 0, 0});
    hud->showInfo(true);
    BattlefieldInfoPanel* info = hud->getInfoPanel();
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->getScale(), 0.3f) << "it pops up";
    step(30);
    EXPECT_FLOAT_EQ(info->getScale(), 1.0f);
    tap(Vec2(640, 384));
    EXPECT_TRUE(info->isShow()) << "a touch inside keeps it";
    tap(Vec2(5, 5));
    EXPECT_FALSE(info->isShow());
}

// The fixture writes icon/5.png and icon/104.png, which these rewards name; slot 2, id 5 is added
// twice. Collecting never opens the panel. showReward(false) shows it at full scale at once,
// without the 0.3 pop-up.
TEST_F(HudPlaygroundTest, CollectedRewardsGoToTheLootPanelUnseen)
{
    BattlefieldUI* hud = makeHud({1, 0, 0, 0});
    hud->addReward(2, 5, 3);
    hud->addReward(2, 5, 4);
    hud->addReward(3, 104, 1);
    ASSERT_NE(hud->getRewardPanel(), nullptr);
    EXPECT_FALSE(hud->getRewardPanel()->isShow());
    hud->showReward(false);
    EXPECT_TRUE(hud->getRewardPanel()->isShow());
    EXPECT_FLOAT_EQ(hud->getRewardPanel()->getScale(), 1.0f);
}

// The victory banner shows only when the caller says won and force 1 has no units left. Whatever
// the result, showExit closes both panels and claims every touch.
TEST_F(HudPlaygroundTest, TheResultTakesTheWinnerFromTheBattle)
{
    struct Case {
        const char* what;
        int emptyForce;  // the force without units left
        bool win;        // the caller's word
        bool victory;    // the banner shown
    };
    const Case cases[] = {{"won and told so", 1, true, true},
                          {"lost though told won", 0, true, false},
                          {"won but told lost", 1, false, false}};
    for (const Case& c : cases) {
        BattlefieldUI* hud = BattlefieldUI::create();
        scene->addChild(hud);
        // Units are added and the battle is started only once; the later cases reuse it.
        if (battle->started == 0) startBattle(battle, {1, 0, 0, 0});
        hud->setPlaygroundAndBattle(playground, nullptr);
        hud->showInfo(false);
        hud->showReward(false);
        int alive = battle->alive[c.emptyForce];
        battle->alive[c.emptyForce] = 0;
        BattlefieldResultPanel* panel = hud->showExit(c.win, {});
        battle->alive[c.emptyForce] = alive;
        ASSERT_NE(panel, nullptr) << c.what;
        EXPECT_EQ(showsVictory(panel->getContent()), c.victory) << c.what;
        EXPECT_FALSE(hud->getInfoPanel()->isShow()) << c.what;
        EXPECT_FALSE(hud->getRewardPanel()->isShow()) << c.what;
        EXPECT_TRUE(hud->onTouchBegan(nullptr, nullptr)) << c.what;
        // Each case builds a new HUD, so the previous one is taken off the scene first.
        hud->removeFromParent();
    }
}

}  // namespace
