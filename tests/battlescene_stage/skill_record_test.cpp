// The skill damage record strip: layout on either side, the running total's text, colour and pop.
#include "battlescene/SkillRecord.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "stage_fixture.h"

using namespace cocos2d;

namespace {

// Fixture for the record strip tests; it builds on the stage scene fixture, which provides the
// temp folder `dir`, the `scene` and `step`.
class SkillRecordTest : public StageSceneTest {
protected:
    void SetUp() override
    {
        StageSceneTest::SetUp();
        // The strip's background art is 60 by 38, which is why every record's background is
        // expected to be 38 high whatever its width.
        fixture::solidPng(dir, "battlefield/ui/gui_ingame_bg_tishi_02.png", 60, 38, {20, 20, 20, 200});
        fixture::solidPng(dir, "icon.png", 64, 64, {200, 50, 50, 255});
    }
    // Builds a frame covering the whole 64 by 64 icon texture written in SetUp, so a record is
    // given a real icon rather than null.
    SpriteFrame* icon()
    {
        auto* texture = TextureCache::getInstance()->addImage("icon.png");
        return SpriteFrame::createWithTexture(texture, Rect(0, 0, 64, 64));
    }
};

TEST_F(SkillRecordTest, LayoutMirrorsForTheRightSide)
{
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        // Every horizontal expectation is the left-side value times this sign, so one set of
        // numbers checks both sides.
        const float side = left ? 1.0f : -1.0f;
        SkillRecord* record = SkillRecord::create("Fire Rain", icon(), left);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->isLeft(), left);
        EXPECT_TRUE(record->isCascadeOpacityEnabled());

        ASSERT_NE(record->getIcon(), nullptr);
        EXPECT_EQ(record->getIcon()->getPosition(), Vec2(70 * side, 0));
        // Only the X scale takes the sign, so the icon is flipped horizontally on the right side
        // while keeping its half size.
        EXPECT_FLOAT_EQ(record->getIcon()->getScaleX(), 0.5f * side);
        EXPECT_FLOAT_EQ(record->getIcon()->getScaleY(), 0.5f);

        Label* name = record->getNameLabel();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), "Fire Rain");
        EXPECT_EQ(name->getAnchorPoint(), left ? Vec2(0, 0.5f) : Vec2(1, 0.5f));
        EXPECT_EQ(name->getPosition(), Vec2(120 * side, 0));

        // No value yet: the background covers the name and the margins only.
        const float n = name->getContentSize().width;
        EXPECT_GT(n, 0.0f);
        EXPECT_EQ(record->getValueLabel()->getString(), "");
        auto* background = record->getBackground();
        ASSERT_NE(background, nullptr);
        EXPECT_FLOAT_EQ(background->getScaleX(), side);
        // With no value text the width is the name plus 200 of margins; for example, a 100-wide
        // name gives a 300-wide background.
        EXPECT_FLOAT_EQ(background->getContentSize().width, n + 200);
        EXPECT_FLOAT_EQ(background->getContentSize().height, 38);
        // The background is centred over its span: with n = 100 the left side expects (350 / 2 -
        // 50) = 125 and the right side -125.
        EXPECT_FLOAT_EQ(background->getPositionX(), side * ((n + 250) / 2 - 50));

        // The children in their order: background, icon, name, value.
        ASSERT_EQ(record->getChildrenCount(), 4);
        EXPECT_EQ(record->getChildren().at(0), background);
        EXPECT_EQ(record->getChildren().at(1), record->getIcon());
        EXPECT_EQ(record->getChildren().at(2), name);
        EXPECT_EQ(record->getChildren().at(3), record->getValueLabel());
    }
}

TEST_F(SkillRecordTest, ValuesSetTextColourAndPop)
{
    struct Case {
        int64_t value;
        bool damage;
        const char* text;
        Color4B colour;
        bool pops;
    };
    const Color4B white(255, 255, 255, 255), green(0, 255, 60, 255);
    // Each case checks the text, the colour chosen by the damage flag, and whether the label
    // starts a pop to 1.5.
    const Case cases[] = {
        {0, true, "", white, false},
        {1234, true, "1234", white, true},
        {77, false, "77", green, true},
        {-5, true, "-5", white, false},  // shown, but only positive totals pop
        {9000000000000LL, true, "9000000000000", white, true},
    };
    for (bool left : {true, false}) {
        SkillRecord* record = SkillRecord::create("Heal", nullptr, left);
        ASSERT_NE(record, nullptr);
        // The record has to be in the running scene, or its pop action would never advance under
        // step.
        scene->addChild(record);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (left ? " left" : " right"));
            record->updateValue(c.value, c.damage);
            Label* value = record->getValueLabel();
            EXPECT_EQ(value->getString(), c.text);
            EXPECT_EQ(value->getTextColor(), c.colour);
            EXPECT_FLOAT_EQ(value->getScale(), c.pops ? 1.5f : 1.0f);
            const float n = record->getNameLabel()->getContentSize().width;
            const float v = value->getContentSize().width;
            // The background grows with the value, e.g. name 100 and value 40 give 340.
            EXPECT_FLOAT_EQ(record->getBackground()->getContentSize().width, n + v + 200);
            // The value is placed by its centre: for n = 100 and v = 40, 100 + 130 + 20 = 250 on
            // the left.
            EXPECT_FLOAT_EQ(value->getPositionX(), (left ? 1 : -1) * (n + 130 + v / 2));
            step(8);  // the pop is over after 0.1 s
            EXPECT_FLOAT_EQ(value->getScale(), 1.0f);
        }
        record->removeFromParent();
    }
}

TEST_F(SkillRecordTest, APopInterruptsTheLastOne)
{
    SkillRecord* record = SkillRecord::create("Hit", nullptr, true);
    scene->addChild(record);
    record->updateValue(10, true);
    step(3);
    record->updateValue(20, true);
    // A new value restarts the pop at full size even though the earlier one was only three frames
    // in.
    EXPECT_FLOAT_EQ(record->getValueLabel()->getScale(), 1.5f);
    // Exactly one running action shows that the earlier pop was stopped before the new one
    // started, rather than left to run alongside it.
    EXPECT_EQ(record->getValueLabel()->getNumberOfRunningActions(), 1);
}

TEST_F(SkillRecordTest, MissingPiecesStillMakeARecord)
{
    // No icon frame: an empty sprite stands in its place. No name: an empty label.
    SkillRecord* record = SkillRecord::create(nullptr, nullptr, true);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->getIcon(), nullptr);
    EXPECT_EQ(record->getIcon()->getPosition(), Vec2(70, 0));
    EXPECT_EQ(record->getNameLabel()->getString(), "");

    // Fading the record fades what it holds.
    scene->addChild(record);
    // Checked through displayed opacity, which shows that the record passes its own opacity on to
    // its children.
    record->setOpacity(100);
    EXPECT_EQ(record->getNameLabel()->getDisplayedOpacity(), 100);
    EXPECT_EQ(record->getIcon()->getDisplayedOpacity(), 100);
}

} // namespace
