// The desktop web view's panel in a real GL context (SDL's offscreen driver): drawn over every
// scene at the web view's frame, taking the touches there, under the dialogs, gone on close.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AlertView.h"
#include "offscreen_director.h"
#include "InnerWebViewHelper.h"
#include "UrlOpener.h"
#include "cocos2d.h"
#include "engine_changes/MessageBox2.h"
#include "platform/CCGLViewSDL.h"

using namespace cocos2d;
using platform::AlertViews;

namespace {

struct RGB {
    int r, g, b;
};

class WebViewPanelTest : public ::testing::Test {
protected:
    // The window is 1136 x 640 pixels; the design size set below is 1280 x 768.
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;

    void SetUp() override
    {
        // Cleared so that a value left in the environment cannot change how these tests' dialogs
        // behave.
        unsetenv("TULSK_DIALOG_ANSWER");
        view = makeOffscreenDirector("webview", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        auto* director = Director::getInstance();
        view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
        AlertViews::install();
        AlertViews::clear();
        opener = new RecordingUrlOpener();
        platform_set_url_opener(std::unique_ptr<UrlOpener>(opener));
        director->runWithScene(redScene());
        director->mainLoop(1.0f / 60);  // no elapsed time yet: skipped, nothing is drawn
        // Captures a first frame so that at() has pixels to read before any test step.
        draw();
    }

    void TearDown() override
    {
        // The web view is closed and the opener removed before the Director is destroyed, so
        // nothing of one test lasts into the next.
        InnerWebViewHelper::getInstance()->close();
        platform_set_url_opener(nullptr);
        AlertViews::clear();
        Director::destroyInstance();
    }

    Scene* redScene()
    {
        Scene* scene = Scene::create();
        // A red layer covering the whole design area, whose touch listener counts every touch that
        // reaches the scene and claims it.
        auto* layer = LayerColor::create(Color4B(200, 0, 0, 255), 1280, 768);
        scene->addChild(layer);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++sceneTouches;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        return scene;
    }

    void draw()
    {
        // Only the frame drawn right after the request is captured, so the request has to come
        // before mainLoop.
        view->captureNextFrame();
        Director::getInstance()->mainLoop(1.0f / 60);
        // Four bytes per pixel for the whole window.
        ASSERT_EQ(int(view->getCapturedPixels().size()), kWidth * kHeight * 4);
    }

    RGB at(float x, float y) const
    {
        // Maps a design point to window pixels with the view's scale and viewport offset, and
        // clamps it to the window.
        int px = int(x * view->getScaleX() + view->getViewPortRect().origin.x);
        int py = int(y * view->getScaleY() + view->getViewPortRect().origin.y);
        px = std::min(std::max(px, 0), kWidth - 1);
        py = std::min(std::max(py, 0), kHeight - 1);
        // py counts up from the bottom like design y, so the pixel is read from buffer row kHeight
        // - 1 - py.
        const unsigned char* p = &view->getCapturedPixels()[(size_t(kHeight - 1 - py) * kWidth + px) * 4];
        return {p[0], p[1], p[2]};
    }

    static bool isRed(RGB c) { return c.r > 180 && c.g < 20 && c.b < 20; }
    // The panel is dark, far from both the red scene and the dialog button's blue.
    static bool isPanel(RGB c) { return c.r < 60 && c.g < 40 && c.b < 45; }

    void tap(float x, float y)
    {
        // Touch coordinates count y down from the top, so the design y is flipped against the
        // window height before scaling.
        float fx = x * view->getScaleX() + view->getViewPortRect().origin.x;
        float fy = (Director::getInstance()->getWinSize().height - y) * view->getScaleY() +
                   view->getViewPortRect().origin.y;
        intptr_t id = 3;
        view->handleTouchesBegin(1, &id, &fx, &fy);
        view->handleTouchesEnd(1, &id, &fx, &fy);
    }

    GLViewSDL* view = nullptr;
    RecordingUrlOpener* opener = nullptr;
    int sceneTouches = 0;
};

TEST_F(WebViewPanelTest, PanelCoversTheFrameTakesItsTouchesAndGoesOnClose)
{
    // A 400 x 300 rectangle centred on the design's centre (640, 384).
    InnerWebViewHelper_openURL("http://example.invalid/notice", 640, 384, 400, 300);
    // Opening records the URL with the installed URL opener.
    ASSERT_EQ(opener->opened, std::vector<std::string>{"http://example.invalid/notice"});
    draw();
    EXPECT_TRUE(isPanel(at(640, 384)));
    EXPECT_TRUE(isPanel(at(445, 239)));
    EXPECT_TRUE(isPanel(at(835, 529)));
    EXPECT_TRUE(isRed(at(430, 384)));
    EXPECT_TRUE(isRed(at(850, 384)));
    EXPECT_TRUE(isRed(at(640, 225)));
    EXPECT_TRUE(isRed(at(640, 545)));

    tap(640, 384);
    // A tap on the panel does not reach the scene's listener, and a tap outside it does.
    EXPECT_EQ(sceneTouches, 0) << "the panel takes the touches on it";
    tap(300, 200);
    EXPECT_EQ(sceneTouches, 1);

    // Over the next scene too.
    Director::getInstance()->replaceScene(redScene());
    draw();
    // Two frames, so the captured one comes after the switch to the new scene.
    draw();
    EXPECT_TRUE(isPanel(at(640, 384)));

    InnerWebViewHelper_close();
    draw();
    EXPECT_TRUE(isRed(at(640, 384)));
    tap(640, 384);
    // After closing, the panel's area is red again and its touches reach the scene.
    EXPECT_EQ(sceneTouches, 2);
}

TEST_F(WebViewPanelTest, DialogsStayOverThePanel)
{
    // A dialog first, then the web view: the dialog's overlay goes into the views' host, on top.
    MessageBox2("message", "title", "OK", "Cancel", [] {}, [] {});
    draw();
    // The page covers the whole design area, so the dialog button can only be seen if it is drawn
    // above the panel.
    InnerWebViewHelper_open("<p>page</p>", 640, 384, 1280, 768);
    draw();
    const Rect button = AlertViews::drawnButtonRect(0);
    ASSERT_GT(button.size.width, 0);
    // Near the button's corner, away from its label.
    const RGB onButton = at(button.getMinX() + 6, button.getMinY() + 6);
    EXPECT_NEAR(onButton.b, 196, 12) << "the dialog's button is drawn over the panel";
    // Pressing the first button of the newest dialog must dismiss it, leaving none waiting.
    ASSERT_TRUE(AlertViews::pressNewest(0));
    draw();
    EXPECT_TRUE(AlertViews::waiting().empty());
    // A later dialog is drawn over the panel as well.
    MessageBox2("again", "title", "OK", "Cancel", [] {}, [] {});
    draw();
    const Rect again = AlertViews::drawnButtonRect(0);
    ASSERT_GT(again.size.width, 0);
    // A dialog opened while the panel is already shown is likewise drawn above it.
    EXPECT_NEAR(at(again.getMinX() + 6, again.getMinY() + 6).b, 196, 12);
}

} // namespace
