// The two-button dialog drawn over the scene in a real offscreen GL context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AlertOverlay.h"
#include "cocos2d.h"
#include "platform/CCGLViewSDL.h"

using namespace cocos2d;

namespace {

// Fixture with a real offscreen SDL GL view of 640 x 400, design the same size with EXACT_FIT, a
// dark green scene and the overlay as alert presenter.
class AlertOverlayTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 400;

    void SetUp() override
    {
        // Destroying the director first means every test starts from a fresh director, whatever
        // the previous test left behind.
        Director::destroyInstance();
        Director* director = Director::getInstance();
        director->setTextureCache(TextureCache::getInstance());
        view = GLViewSDL::create(DisplayMode::OFFSCREEN, "alerts", Rect(0, 0, kWidth, kHeight));
        // If SDL gives no GL context, SetUp fails here and the test body does not run.
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 90, 0, 255)));
        director->runWithScene(scene);
        setAlertPresenter(&overlay);
        // One frame is drawn so the scene is running before any dialog is shown.
        step();
    }
    void TearDown() override
    {
        // The presenter is removed before the director is destroyed, and the recorder and the
        // automatic-answer variable are cleared so they don't affect the next test.
        setAlertPresenter(nullptr);
        getDefaultAlertRecorder()->clear();
        unsetenv("TULSK_DIALOG_ANSWER");
        Director::destroyInstance();
    }
    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            // Each call runs one main loop pass with a sixtieth of a second elapsed; button
            // answers are delivered during these passes.
            Director::getInstance()->mainLoop(1.0f / 60);
        }
    }
    // A tap at a point of the scene (y up), through the GL view's touch entry points (y down).
    void tap(const Vec2& at)
    {
        intptr_t id = 1;
        // Touch input has y pointing down, so scene y is flipped: a tap at scene y 5 arrives at
        // 395.
        float x = at.x, y = kHeight - at.y;
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    }
    std::vector<unsigned char> capture()
    {
        // The capture has to be requested before the frame is drawn, so a single step then yields
        // that frame's pixels.
        view->captureNextFrame();
        step();
        return view->getCapturedPixels();
    }
    static const unsigned char* at(const std::vector<unsigned char>& px, int x, int y)
    {
        // Row 0 of the capture is the top, so scene y (up) maps to row kHeight - 1 - y: y 0 is row
        // 399. Each pixel takes 4 bytes.
        return &px[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
    }

    AlertOverlayPresenter overlay;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(AlertOverlayTest, ButtonsAnswerLaterOnTheMainThreadAndBlockTheSceneBelow)
{
    int sceneTouches = 0;
    auto* below = EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](Touch*, Event*) {
        ++sceneTouches;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, scene);

    std::vector<std::string> calls;
    MessageBox2("第一条", "标题", "確定", "取消", [&] { calls.push_back("ok1"); }, [&] { calls.push_back("cancel1"); });
    // A dialog shown while another is up waits in a queue: one showing, one waiting.
    MessageBox2("second", "title", "Yes", "No", [&] { calls.push_back("ok2"); }, [&] { calls.push_back("cancel2"); });
    ASSERT_NE(nullptr, overlay.currentDialog());
    EXPECT_EQ(1u, overlay.waiting());

    // While a dialog is up, touches outside its buttons are swallowed and the scene's listener
    // never sees them.
    tap(Vec2(5, 5)); // outside the buttons: swallowed, nothing answered
    EXPECT_EQ(0, sceneTouches);
    EXPECT_NE(nullptr, overlay.currentDialog());

    // Button 0 answers ok and button 1 answers cancel.
    tap(overlay.buttonRect(0).origin + Vec2(5, 5));
    // The callback doesn't run inside the touch handler; it runs on the next main loop pass.
    EXPECT_TRUE(calls.empty()); // not inside the input handler
    step();
    EXPECT_EQ(std::vector<std::string>{"ok1"}, calls);
    ASSERT_NE(nullptr, overlay.currentDialog()); // the next one came up

    tap(overlay.buttonRect(1).origin + Vec2(5, 5));
    step();
    EXPECT_EQ((std::vector<std::string>{"ok1", "cancel2"}), calls);
    EXPECT_EQ(nullptr, overlay.currentDialog());

    tap(Vec2(5, 5)); // the scene gets its input back
    // Once no dialog remains, touches reach the scene again.
    EXPECT_EQ(1, sceneTouches);
}

TEST_F(AlertOverlayTest, TheDialogIsDrawnOverTheScene)
{
    MessageBox2("A message for the player", "Notice", "OK", "Cancel", [] {}, [] {});
    std::vector<unsigned char> px = capture();
    ASSERT_EQ(px.size(), size_t(kWidth) * kHeight * 4);
    // The picture is saved under the build directory so it can be inspected.
    std::string out = std::string(TULSK_BINARY_DIR) + "/alert_dialog.png";
    EXPECT_TRUE(savePixelsAsPNG(px, kWidth, kHeight, out));

    Rect ok = overlay.buttonRect(0), cancel = overlay.buttonRect(1);
    // Button faces (away from their text) show their colours.
    const unsigned char* okFace = at(px, int(ok.origin.x + 4), int(ok.origin.y + 4));
    const unsigned char* cancelFace = at(px, int(cancel.origin.x + 4), int(cancel.origin.y + 4));
    // Each channel is allowed a tolerance of 8 from the expected face colours.
    EXPECT_NEAR(60, okFace[0], 8);
    EXPECT_NEAR(220, okFace[2], 8);
    EXPECT_NEAR(150, cancelFace[0], 8);
    // Button texts: white pixels inside each button.
    auto hasPixel = [&](const Rect& r, auto pred) {
        for (int y = int(r.getMinY()); y < int(r.getMaxY()); ++y)
            for (int x = int(r.getMinX()); x < int(r.getMaxX()); ++x)
                if (pred(at(px, x, y))) return true;
        return false;
    };
    auto white = [](const unsigned char* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
    auto dark = [](const unsigned char* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; };
    EXPECT_TRUE(hasPixel(ok, white));
    EXPECT_TRUE(hasPixel(cancel, white));
    // Title and message: dark text on the light panel above the buttons.
    Rect text(ok.getMinX(), ok.getMaxY() + 10, cancel.getMaxX() - ok.getMinX(), 120);
    EXPECT_TRUE(hasPixel(text, dark));
    // The scene outside the panel is dimmed, not hidden.
    const unsigned char* corner = at(px, 2, 2);
    // The scene's green channel is 90; below 90 but above 20 shows the dimming darkens the scene
    // without covering it.
    EXPECT_LT(corner[1], 90);
    EXPECT_GT(corner[1], 20);
}

TEST_F(AlertOverlayTest, DialogsAnswerThemselvesForAutomatedRuns)
{
    // With this variable set to "ok", a dialog answers itself: it is still showing right after the
    // call and gone within two frames.
    setenv("TULSK_DIALOG_ANSWER", "ok", 1);
    std::string answer;
    MessageBox2("m", "t", "OK", "No", [&] { answer = "ok"; }, [&] { answer = "cancel"; });
    EXPECT_NE(nullptr, overlay.currentDialog());
    step(2);
    EXPECT_EQ("ok", answer);
    EXPECT_EQ(nullptr, overlay.currentDialog());
}

TEST(AlertOverlayHeadless, WithoutADisplayAlertsGoToTheRecorder)
{
    Director::destroyInstance();
    // A null GL view has no display, so the overlay shows nothing and the alert is recorded
    // instead.
    Director::getInstance()->setOpenGLView(GLView::createNull("none", Size(960, 640)));
    AlertOverlayPresenter overlay;
    setAlertPresenter(&overlay);
    MessageBox2("m", "t", nullptr, nullptr, [] {}, [] {});
    EXPECT_EQ(nullptr, overlay.currentDialog());
    ASSERT_EQ(1u, getDefaultAlertRecorder()->shown().size());
    // Null button texts are recorded as the default "OK".
    EXPECT_EQ("OK", getDefaultAlertRecorder()->shown()[0].content.okText);
    setAlertPresenter(nullptr);
    getDefaultAlertRecorder()->clear();
    Director::destroyInstance();
}
