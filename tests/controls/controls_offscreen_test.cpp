// The extension's controls drawn offscreen with real pixels: a pressed button, a slider at half, a
// switch turned off through its rounded mask, a stepper, a knob at a quarter and a colour picker
// set to blue. The frame is kept as "controls.png" in the build folder for a developer to look
// at; the checks below are what can be computed from the pixels.
#include "../render/render_fixture.h"
#include "cocos2d.h"
#include "extensions/GUI/CCControlExtension/CCControlButton.h"
#include "extensions/GUI/CCControlExtension/CCControlColourPicker.h"
#include "extensions/GUI/CCControlExtension/CCControlPotentiometer.h"
#include "extensions/GUI/CCControlExtension/CCControlSlider.h"
#include "extensions/GUI/CCControlExtension/CCControlStepper.h"
#include "extensions/GUI/CCControlExtension/CCControlSwitch.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "offscreen_director.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 400;

class ControlsOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("controls", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        FileUtils::setResourceRoot(dir.path());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    void TearDown() override
    {
        Director::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }
    void touch(int kind, float x, float y)
    {
        intptr_t id = 1;
        float vy = kHeight - y;
        if (kind == 0) view->handleTouchesBegin(1, &id, &x, &vy);
        else view->handleTouchesEnd(1, &id, &x, &vy);
    }
    fixture::RGBA pixel(int x, int y) const
    {
        const unsigned char* p = &view->getCapturedPixels()[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};

// A rounded box of w x h with corner radius r, in colour c.
fixture::RGBA rounded(int x, int y, int w, int h, int r, fixture::RGBA c)
{
    const int cx = std::max(r, std::min(x, w - 1 - r));
    const int cy = std::max(r, std::min(y, h - 1 - r));
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r ? c : fixture::RGBA{0, 0, 0, 0};
}
} // namespace

TEST_F(ControlsOffscreenTest, EveryControlOnOnePanel)
{
    fixture::writePng(dir, "button.png", 40, 40, [](int x, int y) { return rounded(x, y, 40, 40, 8, {60, 120, 200, 255}); });
    fixture::writePng(dir, "button_hi.png", 40, 40, [](int x, int y) { return rounded(x, y, 40, 40, 8, {250, 190, 60, 255}); });
    fixture::solidPng(dir, "track.png", 200, 12, {90, 90, 100, 255});
    fixture::solidPng(dir, "progress.png", 200, 12, {40, 200, 90, 255});
    fixture::writePng(dir, "thumb.png", 28, 28, [](int x, int y) { return rounded(x, y, 28, 28, 13, {245, 245, 245, 255}); });
    fixture::writePng(dir, "mask.png", 90, 34, [](int x, int y) { return rounded(x, y, 90, 34, 16, {255, 255, 255, 255}); });
    // The on and off images reach from the mask's edge to the thumb's middle.
    fixture::solidPng(dir, "on.png", 76, 34, {40, 160, 220, 255});
    fixture::solidPng(dir, "off.png", 76, 34, {200, 60, 60, 255});
    fixture::writePng(dir, "minus.png", 56, 40, [](int x, int y) { return rounded(x, y, 56, 40, 6, {210, 210, 210, 255}); });
    fixture::writePng(dir, "plus.png", 56, 40, [](int x, int y) { return rounded(x, y, 56, 40, 6, {230, 230, 230, 255}); });
    fixture::writePng(dir, "knob_track.png", 90, 90, [](int x, int y) { return rounded(x, y, 90, 90, 44, {70, 70, 80, 255}); });
    fixture::writePng(dir, "knob_progress.png", 90, 90, [](int x, int y) { return rounded(x, y, 90, 90, 44, {230, 150, 40, 255}); });
    fixture::writePng(dir, "knob_thumb.png", 90, 90, [](int x, int y) {
        return x >= 42 && x <= 47 && y < 40 ? fixture::RGBA{255, 255, 255, 255} : fixture::RGBA{0, 0, 0, 0};
    });
    const std::string font = FontFreeType::findSystemFontFile("DejaVu Sans");
    ASSERT_FALSE(font.empty());
    scene->addChild(LayerColor::create(Color4B(30, 30, 40, 255)));

    auto* button = ControlButton::create(Label::createWithTTF("Play", font, 28), Scale9Sprite::create("button.png"));
    button->setBackgroundSpriteForState(Scale9Sprite::create("button_hi.png"), Control::State::HIGH_LIGHTED);
    button->setTitleColorForState(Color3B(20, 20, 20), Control::State::HIGH_LIGHTED);
    button->setPreferredSize(Size(140, 56));
    button->setPosition(Vec2(120, 330));
    scene->addChild(button);

    auto* slider = ControlSlider::create("track.png", "progress.png", "thumb.png");
    slider->setPosition(Vec2(420, 330));
    slider->setValue(0.5f);
    scene->addChild(slider);

    auto* toggle = ControlSwitch::create(Sprite::create("mask.png"), Sprite::create("on.png"), Sprite::create("off.png"),
                                         Sprite::create("thumb.png"), Label::createWithTTF("ON", font, 14),
                                         Label::createWithTTF("OFF", font, 14));
    toggle->setPosition(Vec2(100, 230));
    scene->addChild(toggle);

    auto* stepper = ControlStepper::create(Sprite::create("minus.png"), Sprite::create("plus.png"));
    stepper->setPosition(Vec2(290, 230));
    scene->addChild(stepper);

    auto* knob = ControlPotentiometer::create("knob_track.png", "knob_progress.png", "knob_thumb.png");
    knob->setPosition(Vec2(500, 230));
    knob->setValue(0.25f);
    scene->addChild(knob);

    auto* picker = ControlColourPicker::create();
    ASSERT_NE(picker, nullptr);
    picker->setPosition(Vec2(320, 100));
    picker->setColor(Color3B(0, 0, 255));
    scene->addChild(picker);

    // The switch turned off by a tap and left to slide; the button held down. Touches reach nodes
    // that have been drawn once.
    Director::getInstance()->mainLoop(1.0f / 60);
    touch(0, 100, 230);
    touch(2, 100, 230);
    for (int i = 0; i < 20; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    touch(0, 120, 330);
    for (int i = 0; i < 6; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    view->captureNextFrame();
    view->requestScreenshot(std::string(TULSK_BINARY_DIR) + "/controls.png");
    Director::getInstance()->mainLoop(1.0f / 60);
    ASSERT_EQ(int(view->getCapturedPixels().size()), kWidth * kHeight * 4);
    touch(2, 120, 330);

    auto near = [this](int x, int y, int r, int g, int b) {
        fixture::RGBA c = pixel(x, y);
        return std::abs(c.r - r) <= 8 && std::abs(c.g - g) <= 8 && std::abs(c.b - b) <= 8;
    };
    // The held button shows its highlighted background, zoomed: its left edge moved out by 7.
    EXPECT_TRUE(near(120 - 70 - 4, 330, 250, 190, 60)) << int(pixel(46, 330).r);
    // The slider's progress reaches its thumb; the track shows beyond it.
    EXPECT_TRUE(near(340, 330, 40, 200, 90));
    EXPECT_TRUE(near(500, 330, 90, 90, 100));
    // The switch is off: red shows right of the thumb, and the mask's rounded corner hides the
    // images there.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(near(138, 226, 200, 60, 60));
    EXPECT_TRUE(near(100 - 45, 230 - 17, 30, 30, 40));
    // The knob's progress fills its first quarter (twelve to three o'clock), not the rest.
    EXPECT_TRUE(near(500 + 20, 230 + 20, 230, 150, 40));
    EXPECT_TRUE(near(500 - 20, 230 - 20, 70, 70, 80));
    // The hue ring: cyan on its right, red on its left; the disc in the middle is blue-tinted.
    EXPECT_TRUE(near(310 + 70, 100, 0, 255, 255));
    EXPECT_TRUE(near(310 - 70, 100, 255, 0, 0));
    fixture::RGBA disc = pixel(300, 110);
    EXPECT_GT(disc.b, disc.r + 60);
}
