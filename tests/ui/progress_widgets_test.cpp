// Loading bars and sliders: the shown part of the bar for each percent and direction, nine-slice
// bars, and a slider's ball dragged through the touch dispatcher.
#include <cmath>

#include "../lua/lua_scene_fixture.h"
#include "2d/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// The bar's image is 100 by 40, so its shown width in points equals the percent, and the bar's
// content size is the image's size.
TEST_F(UiTest, LoadingBarShowsTheLeftOrRightPartOfItsImageForThePercent)
{
    LoadingBar* bar = LoadingBar::create("red.png", 30);
    ASSERT_NE(bar, nullptr);
    bar->setPosition(Vec2(200, 100));
    scene->addChild(bar);
    step();
    auto* image = static_cast<Sprite*>(bar->getVirtualRenderer());
    EXPECT_EQ(bar->getContentSize(), Size(100, 40));
    EXPECT_FLOAT_EQ(bar->getPercent(), 30);
    // 30 percent of the 100-wide image leaves a texture rect 30 wide.
    EXPECT_FLOAT_EQ(image->getTextureRect().size.width, 30);
    // With the default direction the image is anchored at its left middle, at x 0 and at half the
    // bar's 40 height, so the cut falls on the right.
    EXPECT_EQ(image->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(image->getPosition(), Vec2(0, 20));
    EXPECT_FALSE(image->isFlippedX());

    // Turning the direction right moves the anchor to the right edge at x 100 and flips the image,
    // so the shown part grows from the right.
    bar->setDirection(LoadingBar::Direction::RIGHT);
    EXPECT_EQ(image->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(image->getPosition(), Vec2(100, 20));
    EXPECT_TRUE(image->isFlippedX());

    // Percents above 100 are clamped to 100, negatives and NaN give 0, and fractions such as 62.5
    // are kept; the texture width follows the stored percent.
    const struct { float set, shown; } cases[] = {{150, 100}, {-5, 0}, {NAN, 0}, {62.5f, 62.5f}};
    for (const auto& c : cases) {
        bar->setPercent(c.set);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.shown) << c.set;
        EXPECT_FLOAT_EQ(image->getTextureRect().size.width, c.shown) << c.set;
    }
}

TEST_F(UiTest, NineSliceLoadingBarStretchesToThePercentOfItsWidth)
{
    LoadingBar* bar = LoadingBar::create("red.png", 50);
    bar->setScale9Enabled(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
    bar->setContentSize(Size(300, 20));
    scene->addChild(bar);
    step();
    auto* image = static_cast<extension::Scale9Sprite*>(bar->getVirtualRenderer());
    // With nine-slice on, the preferred size is the percent of the content width: 50 percent of
    // 300 is 150, and the height stays 20.
    EXPECT_EQ(image->getPreferredSize(), Size(150, 20));
    bar->setPercent(10);
    // 10 percent of 300 is 30.
    EXPECT_EQ(image->getPreferredSize(), Size(30, 20));
    // A clone keeps the look.
    auto* copy = static_cast<LoadingBar*>(bar->clone());
    // The clone keeps both the nine-slice setting and the percent.
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_FLOAT_EQ(copy->getPercent(), 10);
}

TEST_F(UiTest, SliderBallIsDraggedAlongTheBarAndReportsEachPercent)
{
    Slider* slider = Slider::create();
    slider->loadBarTexture("grey.png");
    slider->loadProgressBarTexture("green.png");
    slider->loadSlidBallTextures("box.png", "cross.png", "icon.png");
    slider->setPosition(Vec2(200, 100));  // spans x 150 .. 250
    scene->addChild(slider);
    std::vector<int> reported;
    slider->addEventListener([&](Ref*, Slider::EventType) { reported.push_back(slider->getPercent()); });
    step();
    // The slider takes the 100 by 40 size of its bar image.
    EXPECT_EQ(slider->getContentSize(), Size(100, 40));

    // Only the ball takes hold: a touch on the bar away from it does nothing.
    touchDown(Vec2(220, 100));
    touchUp(Vec2(220, 100));
    EXPECT_TRUE(reported.empty());

    // Pressing at x 150, the bar's left end, grabs the ball at 0 percent and reports 0.
    touchDown(Vec2(150, 100));
    // Each move reports the position along the bar: (225 - 150) / 100 gives 75; x 400 is past the
    // end and gives 100; 187.9 gives 37.9, stored as 37.
    touchMove(Vec2(225, 100));
    touchMove(Vec2(400, 100));
    touchMove(Vec2(187.9f, 100));
    touchUp(Vec2(187.9f, 100));
    // The release reports nothing, so the list holds just the press and the three moves.
    EXPECT_EQ(reported, (std::vector<int>{0, 75, 100, 37}));
    EXPECT_EQ(slider->getPercent(), 37);

    slider->setPercent(60);
    EXPECT_TRUE(reported.size() == 4) << "setting the percent reports nothing";
}

class SliderLuaTest : public LuaWidgetTest {
protected:
    // Writes the images that the script loads into the fixture's directory: red.png at 100 by 40
    // and box.png at 30 by 30.
    void writeFiles() override
    {
        fixture::solidPng(dir, "red.png", 100, 40, {220, 40, 40, 255});
        fixture::solidPng(dir, "box.png", 30, 30, {240, 240, 240, 255});
    }
};

TEST_F(SliderLuaTest, ScriptsMakeBarsAndSlidersAsTheEngineNamesThem)
{
    // A percent of 120 set from script is clamped to 100, the right direction reads back as 1, and
    // the percentChanged event type is 0.
    EXPECT_EQ("true", eval(R"(
        local bar = ccui.LoadingBar:create("red.png", 40)
        bar:setDirection(ccui.LoadingBarDirection.RIGHT)
        bar:setPercent(120)
        local slider = ccui.Slider:create()
        slider:loadBarTexture("red.png")
        slider:loadSlidBallTextures("box.png", "", "")
        slider:setPercent(33)
        local got
        slider:addEventListener(function(sender, eventType) got = eventType end)
        return tolua.type(bar) == "ccui.LoadingBar" and bar:getPercent() == 100
            and bar:getDirection() == 1 and tolua.type(slider) == "ccui.Slider"
            and slider:getPercent() == 33 and ccui.SliderEventType.percentChanged == 0
            and slider:getDescription() == "Slider" and bar:getDescription() == "LoadingBar"
    )"));
}

} // namespace
