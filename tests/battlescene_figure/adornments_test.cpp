// The title bar, the gauges with their trail, the floating number and the content-size action.
#include "figure_fixture.h"

#include <vector>

#include "battlescene/ContentSizeTo.h"
#include "battlescene/HPBar.h"
#include "battlescene/Number.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/TitleBar.h"

using namespace cocos2d;

namespace {

// Content width, which the gauges change while their scale stays as it is.
float width(Node* n) { return n->getContentSize().width; }

}  // namespace

// On the 62 x 10 background the fill is 12.4 (a fifth) plus 49.6 times value/max, clamped to 0..1.
// For 50/100 that gives 12.4 + 24.8 = 37.2. At value 0 or below the fill keeps 12.4, and both fill
// and background hide. A max of 0 or below keeps the earlier max, 100 on a fresh bar, so 25 gives
// 24.8. 2^40 of 2^41 still gives exactly half. The value itself is stored unclamped.
TEST_F(FigureTest, GaugeWidthFollowsTheValue)
{
    struct Case {
        int64_t value, max;
        float width;
        bool shown;
        int64_t keptMax;
    } cases[] = {
        {100, 100, 62, true, 100},   {50, 100, 37.2f, true, 100},   {1, 100, 12.896f, true, 100},
        {0, 100, 12.4f, false, 100}, {25, 0, 24.8f, true, 100},      {25, -5, 24.8f, true, 100},
        {3, 4, 49.6f, true, 4},      {-30, 100, 12.4f, false, 100}, {250, 100, 62, true, 100},
        {int64_t(1) << 40, int64_t(1) << 41, 37.2f, true, int64_t(1) << 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Made without a trail: before any value its own content size is zero.
        HPBar* bar = HPBar::createWithImageName("battlefield/bar/gui_common_bg_hp_08.png", false);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getContentSize(), Size::ZERO);
        EXPECT_EQ(bar->getBackground()->getContentSize(), Size(62, 10));
        EXPECT_EQ(bar->getTrail(), nullptr);
        bar->setValue(c.value, c.max);
        EXPECT_EQ(bar->getValue(), c.value);
        EXPECT_EQ(bar->getMax(), c.keptMax);
        EXPECT_NEAR(width(bar->getFill()), c.width, 1e-3);
        EXPECT_EQ(bar->getFill()->getContentSize().height, 10);
        EXPECT_EQ(bar->getFill()->isVisible(), c.shown);
        EXPECT_EQ(bar->getBackground()->isVisible(), c.shown);
        // The fill starts at the gauge's left edge.
        EXPECT_EQ(bar->getFill()->getPosition(), Vec2(-31, 0));
        // An x of -31 is half of the 62 background width. With the left-middle anchor the fill's
        // left end sits on the background's left edge and it grows to the right.
        EXPECT_EQ(bar->getFill()->getAnchorPoint(), Vec2(0, 0.5f));
    }
}

// After a change the trail waits 0.1 s (6 frames), then slides to the fill's width over 0.5 s (30
// frames). From 62 to 12.4 it is halfway, 37.2, near frame 21. When the value reached 0 it then
// hides together with the background. In the last case the final 80 gives 12.4 + 0.8 * 49.6 =
// 52.08.
TEST_F(FigureTest, TrailFollowsTheFillOverTime)
{
    struct Sample {
        int frame;            // frames since the change (1/60 s each)
        float trailWidth;
        bool trailShown;
        bool backgroundShown;
    };
    struct Case {
        const char* what;
        // The frames are stepped after each value is set; the last change has 0, so sampling
        // counts from it.
        std::vector<std::pair<int64_t, int>> changes;  // value, then frames to wait before the next
        std::vector<Sample> samples;                   // after the last change
    } cases[] = {
        {"from 100 to 0: shrinks after 0.1 s for 0.5 s, then hides, the frame with it",
         {{100, 60}, {0, 0}},
         {{3, 62, true, true}, {22, 37.2f, true, true}, {34, -1, true, true}, {38, 12.4f, false, false}}},
        {"a rise after a fall: the earlier hide must not fire",
         {{100, 60}, {0, 10}, {50, 0}},
         {{3, -1, true, true}, {40, 37.2f, true, true}, {70, 37.2f, true, true}}},
        {"a later change wins over an earlier, slower one",
         {{100, 60}, {20, 3}, {80, 0}},
         {{40, 52.08f, true, true}, {80, 52.08f, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HPBar* bar = HPBar::createWithImageName("battlefield/bar/gui_common_bg_hp_09.png", true);
        scene->addChild(bar);
        ASSERT_NE(bar->getTrail(), nullptr);
        EXPECT_EQ(bar->getTrail()->getOpacity(), 150);
        EXPECT_EQ(width(bar->getTrail()), 0);
        for (const auto& change : c.changes) {
            // The max is always 100, so a value reads directly as a percentage.
            bar->setValue(change.first, 100);
            step(change.second);
        }
        // The fill hides at once for a final 0 while the trail still shows.
        EXPECT_EQ(bar->getFill()->isVisible(), c.changes.back().first > 0);
        int at = 0;
        for (const Sample& s : c.samples) {
            SCOPED_TRACE(s.frame);
            // Step only the difference, so each sample's frame counts from the last change.
            step(s.frame - at);
            at = s.frame;
            // A negative expected width means mid-slide: only the visibility is checked there.
            if (s.trailWidth >= 0) {
                EXPECT_NEAR(width(bar->getTrail()), s.trailWidth, 0.05);
            }
            EXPECT_EQ(bar->getTrail()->isVisible(), s.trailShown);
            EXPECT_EQ(bar->getBackground()->isVisible(), s.backgroundShown);
        }
        bar->removeFromParent();
    }
}

// Without an image the gauge still sizes itself as a 62-wide one. After 40 frames (6 of delay plus
// 30 of slide) the trail has caught up to the fill's 37.2.
TEST_F(FigureTest, MissingGaugeImagesDrawNothing)
{
    HPBar* bar = HPBar::createWithImageName("battlefield/bar/missing.png", true);
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    bar->setValue(50, 100);
    step(40);
    EXPECT_NEAR(width(bar->getFill()), 37.2f, 1e-3);
    EXPECT_NEAR(width(bar->getTrail()), 37.2f, 0.05);
    // A gauge slice of width 0 covers nothing.
    HPBar* empty = HPBar::createWithImageName("battlefield/bar/gui_common_bg_hp_09.png", true);
    scene->addChild(empty);
    step(2);
    // A new bar's trail has width 0, so its box is empty.
    EXPECT_EQ(empty->getTrail()->getBoundingBox().size.width, 0);
}

// Halfway through, 10 to 110 gives 60 and 10 to 30 gives 20. The outside +40 on the width is kept
// as an offset to the end value: 110 + 40 = 150. The height, left untouched, ends at its own 30.
TEST_F(FigureTest, ContentSizeToKeepsOthersChangesAsAnOffset)
{
    Node* node = Node::create();
    scene->addChild(node);
    node->setContentSize(Size(10, 10));
    node->runAction(ContentSizeTo::create(1.0f, Size(110, 30)));
    step(31);  // the first step starts the action; 30 more are half of it
    EXPECT_NEAR(width(node), 60, 0.5);
    EXPECT_NEAR(node->getContentSize().height, 20, 0.2);
    node->setContentSize(Size(width(node) + 40, node->getContentSize().height));
    step(40);
    EXPECT_NEAR(width(node), 150, 0.01);
    EXPECT_NEAR(node->getContentSize().height, 30, 0.01);

    ContentSizeTo* action = ContentSizeTo::create(2.0f, Size(5, 6));
    // The clone carries the duration and the target size; its start size comes from the node it
    // runs on, here 50 x 60.
    ContentSizeTo* copy = action->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    Node* other = Node::create();
    scene->addChild(other);
    other->setContentSize(Size(50, 60));
    // Retained so the copy still exists after it finishes and leaves the node, when its reverse is
    // taken below.
    copy->retain();
    other->runAction(copy);
    // 200 frames are about 3.3 s, well past the 2 s duration.
    step(200);
    EXPECT_NEAR(width(other), 5, 1e-3);
    EXPECT_NEAR(other->getContentSize().height, 6, 1e-3);
    // Reversed, it goes back to where the original started.
    ContentSizeTo* back = copy->reverse();
    // Balances the retain above; the reversed action runs on its own.
    copy->release();
    other->runAction(back);
    step(200);
    EXPECT_NEAR(width(other), 50, 1e-3);
    EXPECT_NEAR(other->getContentSize().height, 60, 1e-3);
}

// The gauges and the name label exist only after the first call that needs them. A power of 0
// matches what is shown already, so no power gauge is made. The power gauge sits 4 below the
// centre, behind it, with a trail; the HP gauge sits 4 above without one, and the name at 18.
TEST_F(FigureTest, TitleBarMakesItsPartsOnFirstUse)
{
    TitleBar* bar = TitleBar::createWithForce(0);
    ASSERT_NE(bar, nullptr);
    // On stage, so that leaving it stops the gauges' actions.
    scene->addChild(bar);
    EXPECT_EQ(bar->getHPBar(), nullptr);
    EXPECT_EQ(bar->getPowerBar(), nullptr);
    EXPECT_EQ(bar->getNameLabel(), nullptr);
    bar->setPower(0);  // the power shown already: no gauge
    EXPECT_EQ(bar->getPowerBar(), nullptr);
    bar->setPower(40);
    ASSERT_NE(bar->getPowerBar(), nullptr);
    EXPECT_EQ(bar->getPowerBar()->getPosition(), Vec2(0, -4));
    EXPECT_EQ(bar->getPowerBar()->getLocalZOrder(), -1);
    EXPECT_EQ(bar->getPowerBar()->getValue(), 40);
    EXPECT_NE(bar->getPowerBar()->getTrail(), nullptr);
    bar->setHP(60, 120);
    ASSERT_NE(bar->getHPBar(), nullptr);
    EXPECT_EQ(bar->getHPBar()->getPosition(), Vec2(0, 4));
    EXPECT_EQ(bar->getHPBar()->getTrail(), nullptr);
    EXPECT_EQ(bar->getHPBar()->getMax(), 120);
    bar->setName("Guan Yu", 3);
    ASSERT_NE(bar->getNameLabel(), nullptr);
    EXPECT_EQ(bar->getNameLabel()->getPosition(), Vec2(0, 18));
    EXPECT_EQ(bar->getNameLabel()->getString(), "Guan Yu");

    // Falling to 0 hides the name and the power; rising again shows the power only.
    bar->setHP(0, 120);
    EXPECT_FALSE(bar->getNameLabel()->isVisible());
    EXPECT_FALSE(bar->getPowerBar()->isVisible());
    bar->setHP(50, 120);
    EXPECT_TRUE(bar->getPowerBar()->isVisible());
    EXPECT_FALSE(bar->getNameLabel()->isVisible());

    // First kind: two added, one removed, leaves 1; second kind: one added, leaves 1.
    bar->addBuffer(true);
    bar->addBuffer(true);
    bar->addBuffer(false);
    bar->removeBuffer(true);
    EXPECT_EQ(bar->getFirstBufferCount(), 1);
    EXPECT_EQ(bar->getSecondBufferCount(), 1);
}

// Qualities 0 to 7 are kept as given, and out-of-range ones (8, -1) are stored as 0. The name
// colour comes from kQualityColors at the stored index. Forces -1 and 2 never make gauges,
// whatever HP or power is set.
TEST_F(FigureTest, TitleBarColoursAndSides)
{
    struct Case {
        int quality, stored;
    } qualities[] = {{0, 0}, {1, 1}, {4, 4}, {7, 7}, {8, 0}, {-1, 0}};
    TitleBar* bar = TitleBar::createWithForce(1);
    for (const Case& c : qualities) {
        SCOPED_TRACE(c.quality);
        bar->setName("x", c.quality);
        EXPECT_EQ(bar->getQuality(), c.stored);
        EXPECT_EQ(bar->getNameLabel()->getTextColor(), RoleSprite::kQualityColors[c.stored]);
    }
    EXPECT_EQ(RoleSprite::kQualityColors[5], Color4B(255, 114, 223, 255));
    // Only the two sides of a battle show gauges.
    for (int force : {-1, 2}) {
        TitleBar* none = TitleBar::createWithForce(force);
        none->setHP(10, 100);
        none->setPower(10);
        EXPECT_EQ(none->getHPBar(), nullptr);
        EXPECT_EQ(none->getPowerBar(), nullptr);
    }
}

// With the sign flag a non-negative value gets a '+'; a negative one keeps only its '-'. The
// colour depends on the kind alone, and INT64_MAX is printed in full.
TEST_F(FigureTest, NumberTexts)
{
    struct Case {
        int64_t value;
        const char* kind;
        bool sign;
        const char* text;
        Color4B colour;
    } cases[] = {
        {35, "health", true, "+35", Color4B(0, 255, 60, 255)},  {35, "hurt", false, "35", Color4B::WHITE},
        {0, "health", true, "+0", Color4B(0, 255, 60, 255)},    {-4, "health", true, "-4", Color4B(0, 255, 60, 255)},
        {99, "crit", false, "99", Color4B(255, 214, 23, 255)},  {5, "block", false, "5", Color4B(200, 200, 200, 255)},
        {INT64_MAX, "hurt", true, "+9223372036854775807", Color4B::WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Number* n = Number::create(c.value, c.kind, c.sign, false, 24);
        ASSERT_NE(n, nullptr);
        ASSERT_EQ(n->getChildrenCount(), 1);
        auto* label = dynamic_cast<Label*>(n->getChildren().at(0));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getTextColor(), c.colour);
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(label->getLocalZOrder(), 1);
    }
    // The same text again keeps the first size; another value rebuilds it.
    Number* n = Number::create(10, "hurt", false, false, 24);
    Label* first = dynamic_cast<Label*>(n->getChildren().at(0));
    // Same value and kind: the old label is kept along with its 24 size, even though 48 is asked
    // for.
    n->setValue(10, "hurt", false, 48);
    EXPECT_EQ(n->getChildren().at(0), first);
    EXPECT_FLOAT_EQ(first->getTTFConfig().fontSize, 24);
    // A new value replaces the label, now made at the new size.
    n->setValue(11, "hurt", false, 48);
    ASSERT_EQ(n->getChildrenCount(), 1);
    auto* second = dynamic_cast<Label*>(n->getChildren().at(0));
    EXPECT_FLOAT_EQ(second->getTTFConfig().fontSize, 48);
    EXPECT_EQ(second->getString(), "11");
}

// -125 gives four sprites, the '-' and three digits, 12 apart and centred on 0: -18, -6, 6, 18,
// each scaled to 0.33.
TEST_F(FigureTest, NumberInSpriteDigits)
{
    Number* n = Number::create(-125, "crit", false, true, 24);
    ASSERT_EQ(n->getChildrenCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* digit = dynamic_cast<Sprite*>(n->getChildren().at(i));
        ASSERT_NE(digit, nullptr);
        EXPECT_EQ(digit->getPosition(), Vec2(-18 + 12 * i, 0));
        EXPECT_FLOAT_EQ(digit->getScale(), 0.33f);
        EXPECT_NE(digit->getSpriteFrame(), nullptr);
    }
    // A kind without frames gives empty sprites in their places.
    Number* odd = Number::create(7, "nosuch", true, true, 24);
    // "+7" makes two sprites at -6 and 6; for a kind without frames they stay empty, with zero
    // size.
    ASSERT_EQ(odd->getChildrenCount(), 2);
    auto* plus = dynamic_cast<Sprite*>(odd->getChildren().at(0));
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->getPosition(), Vec2(-6, 0));
    EXPECT_EQ(plus->getContentSize(), Size::ZERO);
}
