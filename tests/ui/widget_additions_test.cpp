// The widget additions: click sounds with the per-widget switch, the pressed zoom of a button with
// a pressed image, the button's shader setter and the protected children's alpha-test switch.
#include <cmath>
#include <limits>

#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "ui_fixture.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
// Both counters are bumped only by the class-wide sound callbacks below; SetUp zeroes them, so
// each test starts at zero, and the loops reset them per case.
int g_buttonSounds = 0;
int g_checkBoxSounds = 0;
void buttonSound() { ++g_buttonSounds; }
void checkBoxSound() { ++g_checkBoxSounds; }

// Registers counting sound callbacks for Button and CheckBox before each test and unregisters them
// with nullptr afterwards. The callbacks are class-wide rather than per widget, so leaving them
// set would let later tests bump this file's counters.
class WidgetAdditionsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        g_buttonSounds = g_checkBoxSounds = 0;
        Button::addSoundCallback(buttonSound);
        CheckBox::addSoundCallback(checkBoxSound);
    }
    void TearDown() override
    {
        Button::addSoundCallback(nullptr);
        CheckBox::addSoundCallback(nullptr);
        UiTest::TearDown();
    }
    CheckBox* checkBox(const Vec2& pos)
    {
        auto* c = CheckBox::create("box.png", "box.png", "cross.png", "box.png", "cross.png");
        c->setPosition(pos);
        scene->addChild(c);
        return c;
    }
    // A button's images in the order it makes them: normal, pressed, disabled.
    static Node* image(Button* b, int which) { return b->getProtectedChildren().at(which); }
};
} // namespace

// A button sounds only on a click, which needs the release inside it. A check box sounds on every
// release it accepts, even one outside. So "check box released outside" (down at 500,200 inside,
// up at 700,400 outside) still gives one check box sound, though the touch tests show it does not
// toggle then.
TEST_F(WidgetAdditionsTest, ButtonsSoundOnClicksCheckBoxesOnEveryAcceptedRelease)
{
    // The button covers (150..250, 180..220), the check box (485..515, 185..215).
    struct Case {
        const char* name;
        Vec2 down, up;
        int buttonSounds, checkBoxSounds;
    } cases[] = {
        {"button tapped", {200, 200}, {200, 200}, 1, 0},
        {"button released outside", {200, 200}, {400, 400}, 0, 0},
        {"touch beside the button", {300, 200}, {300, 200}, 0, 0},
        {"check box tapped", {500, 200}, {500, 200}, 0, 1},
        {"check box released outside", {500, 200}, {700, 400}, 0, 1},
    };
    button(scene, Vec2(200, 200));
    checkBox(Vec2(500, 200));
    for (const auto& c : cases) {
        // The counters would otherwise add up over the cases, since the widgets stay in the scene
        // for the whole loop.
        g_buttonSounds = g_checkBoxSounds = 0;
        touchDown(c.down);
        // Moving to the release point first lets the widget see the finger leave, as a real drag
        // would. For a tap the move goes to the same point.
        touchMove(c.up);
        touchUp(c.up);
        EXPECT_EQ(c.buttonSounds, g_buttonSounds) << c.name;
        EXPECT_EQ(c.checkBoxSounds, g_checkBoxSounds) << c.name;
    }
}

TEST_F(WidgetAdditionsTest, TheSwitchSilencesOnlyItsOwnWidgetAndIsNotCloned)
{
    Button* quiet = button(scene, Vec2(200, 200));
    Button* loud = button(scene, Vec2(200, 400));
    EXPECT_TRUE(quiet->isSoundEnabled());
    quiet->setSoundEnabled(false);
    EXPECT_FALSE(quiet->isSoundEnabled());
    // The quiet button gets a full tap but stays at zero; the loud one then brings the count to
    // one.
    tap(Vec2(200, 200));
    EXPECT_EQ(0, g_buttonSounds);
    tap(Vec2(200, 400));
    EXPECT_EQ(1, g_buttonSounds);

    // The clone starts with sound on, so the switch is not copied: tapping the clone at (600,200)
    // brings the count to two.
    auto* copy = static_cast<Button*>(quiet->clone());
    EXPECT_TRUE(copy->isSoundEnabled());
    copy->setPosition(Vec2(600, 200));
    scene->addChild(copy);
    tap(Vec2(600, 200));
    EXPECT_EQ(2, g_buttonSounds);

    CheckBox* box = checkBox(Vec2(500, 500));
    box->setSoundEnabled(false);
    tap(Vec2(500, 500));
    EXPECT_EQ(0, g_checkBoxSounds);
    EXPECT_TRUE(box->getSelectedState());  // silent, but still a working check box
    (void)loud;
}

TEST_F(WidgetAdditionsTest, WithoutSoundCallbacksWidgetsAreSilent)
{
    // SetUp registered the callbacks, so they are cleared again here. The journal still shows the
    // whole began/ended/click sequence, so only the sound is missing.
    Button::addSoundCallback(nullptr);
    CheckBox::addSoundCallback(nullptr);
    Button* b = button(scene, Vec2(200, 200));
    record(b, "b");
    checkBox(Vec2(500, 200));
    tap(Vec2(200, 200));
    tap(Vec2(500, 200));
    EXPECT_EQ(0, g_buttonSounds + g_checkBoxSounds);
    EXPECT_EQ("b.began,b.ended,b.click", j.joined());
}

// With a pressed image, the pressed zoom shrinks the images to 0.9. A button without one keeps
// showing its normal image, which instead grows to 1.1.
TEST_F(WidgetAdditionsTest, APressedImageShrinksWhileHeldAPlainButtonStillGrows)
{
    struct Case {
        const char* name;
        bool pressedImage;
        float expectedScale;
    } cases[] = {
        {"with a pressed image", true, 0.9f},
        {"without a pressed image", false, 1.1f},
    };
    for (const auto& c : cases) {
        // An empty pressed-image name gives no pressed image, so the loop below checks image 0
        // twice for that case.
        auto* b = Button::create("red.png", c.pressedImage ? "green.png" : "");
        b->setPressedActionEnabled(true);
        b->setPosition(Vec2(200, 200));
        scene->addChild(b);
        step();
        touchDown(Vec2(200, 200));
        step(10);  // the zoom runs over 0.05 s
        // The pressed image zooms to the scale the normal image takes at once.
        for (Node* shown : {image(b, 0), c.pressedImage ? image(b, 1) : image(b, 0)}) {
            EXPECT_NEAR(c.expectedScale, shown->getScaleX(), 1e-4) << c.name;
            EXPECT_NEAR(c.expectedScale, shown->getScaleY(), 1e-4) << c.name;
        }
        // The release and ten more steps let the zoom finish. The removal leaves the next case's
        // button, at the same point, as the only one hit.
        touchUp(Vec2(200, 200));
        step(10);
        b->removeFromParent();
    }
}

// Setting a Button's program gives it to the normal, pressed and disabled images, while the
// button's own program and its title label's program stay as they were.
TEST_F(WidgetAdditionsTest, ButtonShaderSetterReachesItsImagesOnly)
{
    GLProgram* gray = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    ASSERT_NE(nullptr, gray);
    Button* b = button(scene, Vec2(200, 200));
    b->setTitleText("OK");
    GLProgram* ownBefore = b->getGLProgram();
    GLProgram* titleBefore = b->getTitleRenderer()->getGLProgram();
    b->setGLProgram(gray);
    int images = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gray, image(b, i)->getGLProgram()) << i;
        ++images;
    }
    EXPECT_EQ(3, images);
    EXPECT_EQ(ownBefore, b->getGLProgram());
    EXPECT_EQ(titleBefore, b->getTitleRenderer()->getGLProgram());
}

// Out-of-range thresholds clamp into 0..1: 1.7 and infinity give 1, -0.2 and NaN give 0. Setting
// the alpha test then gives the no-MV alpha-test program only to direct protected children: a
// protected child's own child and an ordinary child keep theirs.
TEST_F(WidgetAdditionsTest, AlphaTestThresholdIsClampedAndReachesProtectedChildrenOnly)
{
    struct Case {
        float requested, used;
    } cases[] = {
        {0.5f, 0.5f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(c.used, ProtectedNode::clampAlphaTestThreshold(c.requested)) << c.requested;

    GLProgram* alphaTest =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
    ASSERT_NE(nullptr, alphaTest);
    auto* node = ProtectedNode::create();
    auto* child = Sprite::create("icon.png");
    auto* grandChild = Sprite::create("icon.png");
    auto* plainChild = Sprite::create("icon.png");
    child->addChild(grandChild);
    node->addProtectedChild(child);
    node->addChild(plainChild);
    // The grandchild's program is also compared with plainChild's below, so both fresh sprites are
    // expected to start with the same default program.
    GLProgram* before = grandChild->getGLProgram();
    node->setProtectedNodeAlphaTest(1.7f);
    EXPECT_EQ(alphaTest, child->getGLProgram());
    EXPECT_EQ(before, grandChild->getGLProgram());
    EXPECT_EQ(before, plainChild->getGLProgram());
}
