// King skill buttons: icons, the cooldown overlay, the skill tip on king skill events, the
// automatic-mode glyphs and the tip panel.
#include <string>
#include <vector>

#include "battlefield/event.h"
#include "battlescene/AutoSkillSprite.h"
#include "battlescene/BattlefieldSkillInfoPanel.h"
#include "battlescene/SkillButton.h"
#include "battlescene/SkillButtonCooldown.h"
#include "hud_fixture.h"

using namespace cocos2d;

namespace {

// Whether the sprite shows the image (an empty name: there is no sprite).
::testing::AssertionResult shows(Sprite* sprite, const std::string& image)
{
    // An empty image name means no sprite is expected.
    if (image.empty()) {
        if (!sprite) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "a sprite where none was expected";
    }
    if (!sprite) return ::testing::AssertionFailure() << "no sprite, expected " << image;
    // addImage hands back the cached texture for a file already loaded, so getting the same
    // pointer means the sprite shows that file.
    if (sprite->getTexture() == TextureCache::getInstance()->addImage(image)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "another image than " << image;
}

// Counts the node's direct children carrying the tag; each comparison adds 1 or 0.
int childrenTagged(Node* node, int tag)
{
    int n = 0;
    for (Node* child : node->getChildren()) n += child->getTag() == tag;
    return n;
}

class SkillButtonTest : public HudTest {
protected:
    SkillButton* makeButton(int index, Node* parent)
    {
        // Each button press made in a test adds one to presses.
        SkillButton* button = SkillButton::create(index, 0, [this](Ref*) { ++presses; });
        parent->addChild(button);
        return button;
    }

    // The tip panels in the running scene.
    int tipsShown()
    {
        int n = 0;
        // Counts only the scene's direct children that are tip panels.
        for (Node* child : scene->getChildren()) n += dynamic_cast<BattlefieldSkillInfoPanel*>(child) != nullptr;
        return n;
    }

    int presses = 0;
};

TEST_F(SkillButtonTest, IconFollowsTheSlotAndTheCooldownState)
{
    struct Case {
        const char* what;
        int icon;
        bool enabled;
        const char* image;
    };
    // Icons of 0 or below show the lock whether enabled or not; icon 7 shows 7_0 when usable and
    // 7_1 while cooling down; icon 99 has no image file, so no sprite is shown.
    const Case cases[] = {
        {"no skill", 0, true, "lord/gui_common_icon_lock_01.png"},
        {"negative icon", -3, false, "lord/gui_common_icon_lock_01.png"},
        {"usable", 7, true, "lord/skill/7_0.png"},
        {"cooling down", 7, false, "lord/skill/7_1.png"},
        {"missing image", 99, true, ""},
    };
    SkillButton* button = makeButton(0, scene);
    for (const Case& c : cases) {
        button->setInfo(c.icon, "name", "text");
        button->updateSkillImage(c.enabled);
        EXPECT_TRUE(shows(button->getImage(), c.image)) << c.what;
        // Counts the children that are the current image: exactly one, or none when there is no
        // image, so an earlier image cannot linger beside it.
        int images = 0;
        for (Node* child : button->getChildren()) images += child == button->getImage();
        EXPECT_EQ(images, button->getImage() ? 1 : 0) << c.what << ": the old image is replaced";
    }
    // Frame, background and the icon, all centred on the button's 110 x 110 background.
    button->setInfo(8, nullptr, nullptr);
    // Null name and description read back as empty strings.
    EXPECT_EQ(button->getSkillName(), "");
    EXPECT_EQ(button->getSkillDescription(), "");
    EXPECT_EQ(button->getContentSize(), Size(110, 110));
    // Three children: frame, background and icon.
    EXPECT_EQ(button->getChildrenCount(), 3);
    for (Node* child : button->getChildren()) EXPECT_EQ(child->getPosition(), Vec2(55, 55));
}

TEST_F(SkillButtonTest, CooldownCountsTheBattlesTicksDownThenTheBrightIconReturns)
{
    startBattleWithKingSkills();
    skill* s = battlefield_king_get_skill(&bf, 1);
    // 252 ticks are 4.2 s, so the battle runs 60 ticks per second.
    skill_set_cd(s, 252);  // 4.2 s
    SkillButton* button = makeButton(1, scene);
    button->setInfo(7, "Fire", "Burns");
    button->startCooldown(s);
    EXPECT_TRUE(shows(button->getImage(), "lord/skill/7_1.png"));
    auto* overlay = dynamic_cast<SkillButtonCooldown*>(button->getChildByTag(SkillButton::COOLDOWN_TAG));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), SkillButton::COOLDOWN_Z);
    EXPECT_EQ(overlay->getPosition(), Vec2(55, 55));
    // The label rounds the remaining time up: 4.2 s shows "5".
    EXPECT_EQ(overlay->getLabel()->getString(), "5");
    EXPECT_NEAR(overlay->getTotal(), 4.2f, 1e-4);

    struct Moment {
        int ticks;  // ticks passed since the start
        const char* label;
        float maskHeight;  // of the 100-point mask
    };
    // After 13 ticks, 239 are left (3.98 s), giving "4" and a mask of 100 × 239 / 252 ≈ 94.8;
    // after 192 ticks, 60 are left (1 s), giving "1"; after 251 ticks, one tick is left, which
    // still shows "1".
    const Moment moments[] = {{13, "4", 100 * 239 / 252.0f}, {192, "1", 100 * 60 / 252.0f}, {251, "1", 100 / 252.0f}};
    int passed = 0;
    for (const Moment& m : moments) {
        // Only the ticks not yet run are advanced, because passed holds the total so far.
        ticks(m.ticks - passed);
        passed = m.ticks;
        // A frame lets the overlay read the battle's new state.
        step();
        EXPECT_EQ(overlay->getLabel()->getString(), m.label) << "after " << m.ticks << " ticks";
        EXPECT_NEAR(overlay->getMask()->getTextureRect().size.height, m.maskHeight, 0.01f);
        // The shade keeps its foot on the lower edge and loses height from the top.
        EXPECT_NEAR(overlay->getMask()->getTextureRect().origin.y, 100 - m.maskHeight, 0.01f);
        EXPECT_TRUE(shows(button->getImage(), "lord/skill/7_1.png"));
    }
    step(5);  // the engine's frames alone do not run the cooldown
    EXPECT_NE(button->getChildByTag(SkillButton::COOLDOWN_TAG), nullptr);
    // The final tick ends the cooldown: the overlay is gone and the bright icon is back.
    ticks(1);
    step();
    EXPECT_EQ(button->getChildByTag(SkillButton::COOLDOWN_TAG), nullptr);
    EXPECT_TRUE(shows(button->getImage(), "lord/skill/7_0.png"));
}

TEST_F(SkillButtonTest, ASecondCooldownReplacesTheFirst)
{
    startBattleWithKingSkills();
    skill* s = battlefield_king_get_skill(&bf, 0);
    // 600 ticks are 10 s; after 60 ticks 540 are left, which is 9 s.
    skill_set_cd(s, 600);
    SkillButton* button = makeButton(0, scene);
    button->setInfo(7, "", "");
    button->startCooldown(s);
    ticks(60);
    // Restarting while an overlay is shown leaves one overlay, and it reads the skill's remaining
    // time ("9") instead of starting over at 10.
    button->startCooldown(s);
    EXPECT_EQ(childrenTagged(button, SkillButton::COOLDOWN_TAG), 1);
    auto* overlay = dynamic_cast<SkillButtonCooldown*>(button->getChildByTag(SkillButton::COOLDOWN_TAG));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLabel()->getString(), "9");
    step(3);
    EXPECT_EQ(childrenTagged(button, SkillButton::COOLDOWN_TAG), 1);
}

TEST_F(SkillButtonTest, CooldownWithoutSkillOrMaskImage)
{
    // With no skill, no overlay is made.
    EXPECT_EQ(SkillButtonCooldown::createWithSkill(nullptr, "battlefield/ui/gui_ingame_bg_skill_11.png", nullptr),
              nullptr);
    startBattleWithKingSkills();
    skill* s = battlefield_king_get_skill(&bf, 2);
    skill_set_cd(s, 30);
    int done = 0;
    // A mask image that cannot be loaded still gives an overlay, only without a mask.
    SkillButtonCooldown* overlay = SkillButtonCooldown::createWithSkill(s, "missing.png", [&done]() { ++done; });
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getMask(), nullptr);
    scene->addChild(overlay);
    // Retained so the overlay can still be inspected after it removes itself.
    overlay->retain();
    ticks(30);
    step();
    // The 30 ticks end the cooldown: the callback runs and the overlay leaves its parent.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(overlay->getParent(), nullptr);
    step(2);
    EXPECT_EQ(done, 1) << "called once";
    overlay->release();
}

TEST_F(SkillButtonTest, TipFollowsTheEventsOfItsOwnSkillOnly)
{
    SkillButton* button = makeButton(2, scene);
    button->setInfo(8, "Storm", "Strikes every enemy");
    step();
    struct Event {
        int32_t type;
        int32_t index;
        int tipsAfter;
    };
    // Only events for index 2 count: a want-target shows the tip, a repeat keeps one tip, a target
    // or cancel hides it, and other event types change nothing.
    const Event events[] = {
        {BATTLE_EVENT_KING_WANT_TARGET, 1, 0},  // another skill
        {BATTLE_EVENT_KING_WANT_TARGET, 2, 1},
        {BATTLE_EVENT_KING_WANT_TARGET, 2, 1},  // never two
        {BATTLE_EVENT_KING_CANCEL, 3, 1},
        {BATTLE_EVENT_KING_TARGET, 2, 0},
        {BATTLE_EVENT_KING_WANT_TARGET, 2, 1},
        {BATTLE_EVENT_KING_CANCEL, 2, 0},
        {BATTLE_EVENT_HP, 2, 0},
    };
    for (const Event& e : events) {
        event_dispatch(e.type, e.index, 0, nullptr);
        EXPECT_EQ(tipsShown(), e.tipsAfter) << "event " << e.type << " for skill " << e.index;
    }
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 2, 0, nullptr);
    BattlefieldSkillInfoPanel* tip = button->getInfoPanel();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getNameLabel()->getString(), "Storm");
    EXPECT_EQ(tip->getDescriptionLabel()->getString(), "Strikes every enemy");
    // The tip's icon uses the same texture as the button's image.
    EXPECT_EQ(tip->getIcon()->getSpriteFrame()->getTexture(), button->getImage()->getTexture());
}

TEST_F(SkillButtonTest, LeavingTheStageStopsListeningAndTakesTheTipAway)
{
    // The button sits in a holder, so removing the holder takes the button off the stage with it.
    Node* holder = Node::create();
    scene->addChild(holder);
    SkillButton* button = makeButton(0, holder);
    button->setInfo(7, "a", "b");
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 0, 0, nullptr);
    ASSERT_EQ(tipsShown(), 1);
    // Taking the button off the stage also takes its tip out of the scene.
    holder->removeFromParent();
    EXPECT_EQ(tipsShown(), 0);
    EXPECT_EQ(button->getInfoPanel(), nullptr);
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 0, 0, nullptr);
    EXPECT_EQ(tipsShown(), 0) << "a button off the stage does not listen";
    step(2);  // the button and its holder are gone now; the bus must not call them
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 0, 0, nullptr);
    EXPECT_EQ(tipsShown(), 0);
}

TEST_F(SkillButtonTest, TipSurvivesTheSceneDroppingItFirst)
{
    SkillButton* button = makeButton(3, scene);
    button->setInfo(8, "a", "b");
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 3, 0, nullptr);
    ASSERT_NE(button->getInfoPanel(), nullptr);
    // The scene drops the tip first; the target event afterwards still clears the button's tip
    // pointer.
    scene->removeChild(button->getInfoPanel());
    step(2);
    event_dispatch(BATTLE_EVENT_KING_TARGET, 3, 0, nullptr);  // hides a tip no longer in the scene
    EXPECT_EQ(button->getInfoPanel(), nullptr);
}

TEST_F(SkillButtonTest, PressRunsTheCallback)
{
    SkillButton* button = makeButton(1, scene);
    // activate runs the press callback with no touch.
    button->activate();
    EXPECT_EQ(presses, 1);
}

TEST_F(SkillButtonTest, AutomaticGlyphsHopOneAfterAnother)
{
    AutoSkillSprite* glyphs = AutoSkillSprite::create();
    scene->addChild(glyphs);
    ASSERT_EQ(glyphs->getChildrenCount(), 8);
    std::vector<Node*> row(glyphs->getChildren().begin(), glyphs->getChildren().end());
    // Eight glyphs 44 points apart, centred on x = 0: the first at -88, the last at 220.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(row[i]->getPosition(), Vec2(-88 + 44 * i, 0));
    // 0.35 s in: the first three are in the air, the others still wait their turn.
    step(21);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(row[i]->getPositionY() > 0, i < 3) << "glyph " << i;
    // 81 frames in all make 1.35 s.
    step(60);  // 1.35 s: every hop is over and the next has not begun
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(row[i]->getPositionY(), 0, 1e-3) << "glyph " << i;
}

TEST_F(SkillButtonTest, TipPanelLayout)
{
    BattlefieldSkillInfoPanel* tip = BattlefieldSkillInfoPanel::create();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getNameLabel()->getPosition(), Vec2(640, 50));
    EXPECT_EQ(tip->getIcon()->getPosition(), Vec2(820, 65));
    EXPECT_EQ(tip->getDescriptionLabel()->getAnchorPoint(), Vec2(0.5f, 0));
    // The description wraps at 350 points and, anchored at (0.5, 0), grows upwards from its
    // position.
    EXPECT_EQ(tip->getDescriptionLabel()->getMaxLineWidth(), 350u);
    tip->setValue("n", nullptr, "d");  // no frame: the icon stays empty
    EXPECT_EQ(tip->getNameLabel()->getString(), "n");
}

class BareSkillButtonTest : public SkillButtonTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so this fixture runs without images or fonts.
        withResources = false;
        SkillButtonTest::SetUp();
    }
};

TEST_F(BareSkillButtonTest, MissingImagesAndFontsNeverCrash)
{
    startBattleWithKingSkills();
    SkillButton* button = makeButton(0, scene);
    button->setInfo(7, "a", "b");
    // Without resources the icon cannot be loaded, so the button has no image.
    EXPECT_EQ(button->getImage(), nullptr);
    skill_set_cd(battlefield_king_get_skill(&bf, 0), 20);
    button->startCooldown(battlefield_king_get_skill(&bf, 0));
    step();
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 0, 0, nullptr);
    EXPECT_EQ(button->getInfoPanel(), nullptr) << "no icon, no tip";
    ticks(20);
    step();
    // The cooldown still ends after its 20 ticks and removes its overlay.
    EXPECT_EQ(button->getChildByTag(SkillButton::COOLDOWN_TAG), nullptr);
    EXPECT_NE(AutoSkillSprite::create(), nullptr);
    BattlefieldSkillInfoPanel* tip = BattlefieldSkillInfoPanel::create();
    ASSERT_NE(tip, nullptr);
    // With no frame, setValue leaves the icon empty.
    tip->setValue("a", nullptr, "b");
}

}  // namespace
