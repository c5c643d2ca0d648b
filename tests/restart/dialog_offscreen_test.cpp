// The dialog drawn over a running scene in a real GL context (SDL's offscreen driver).
#include <gtest/gtest.h>

#include <cstdlib>

#include "AlertView.h"
#include "offscreen_director.h"
#include "cocos2d.h"
#include "engine_changes/MessageBox2.h"
#include "platform/CCGLViewSDL.h"

using namespace cocos2d;
using platform::AlertViews;

namespace {
struct RGB {
    int r, g, b;
};

class DialogOverlayTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1136;
    static constexpr int kHeight = 640;

    void SetUp() override
    {
        unsetenv("TULSK_DIALOG_ANSWER");
        view = makeOffscreenDirector("dialog", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        auto* director = Director::getInstance();
        // The client's start-up resolution: design 1280 x 768 with 960 x 640 always visible.
        view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
        AlertViews::install();
        AlertViews::clear();
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(200, 0, 0, 255), 1280, 768));
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);  // no elapsed time yet: skipped, nothing is drawn
        drawFrames();
    }

    void TearDown() override
    {
        AlertViews::clear();
        Director::destroyInstance();
    }

    void drawFrames(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            if (i == frames - 1) view->captureNextFrame();
            Director::getInstance()->mainLoop(1.0f / 60);
        }
        ASSERT_EQ(int(view->getCapturedPixels().size()), kWidth * kHeight * 4);
    }

    // The last frame's pixel at a scene point (design units, y up).
    RGB at(float x, float y) const
    {
        int px = int(x * view->getScaleX() + view->getViewPortRect().origin.x);
        int py = int(y * view->getScaleY() + view->getViewPortRect().origin.y);
        px = std::min(std::max(px, 0), kWidth - 1);
        py = std::min(std::max(py, 0), kHeight - 1);
        const unsigned char* p = &view->getCapturedPixels()[(size_t(kHeight - 1 - py) * kWidth + px) * 4];
        return {p[0], p[1], p[2]};
    }

    static bool close(RGB c, RGB want, int tolerance = 10)
    {
        return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
               std::abs(c.b - want.b) <= tolerance;
    }

    // Pixels in the rectangle that are near white (text).
    int brightPixels(const Rect& r) const
    {
        int count = 0;
        for (float y = r.getMinY(); y < r.getMaxY(); y += 1)
            for (float x = r.getMinX(); x < r.getMaxX(); x += 1) {
                RGB c = at(x, y);
                if (c.r > 200 && c.g > 200 && c.b > 200) ++count;
            }
        return count;
    }

    // A touch at a scene point, as the window would deliver it (frame pixels, y down).
    void touch(float x, float y, float endX, float endY)
    {
        auto frame = [this](float sx, float sy, float* fx, float* fy) {
            *fx = sx * view->getScaleX() + view->getViewPortRect().origin.x;
            *fy = (Director::getInstance()->getWinSize().height - sy) * view->getScaleY() +
                  view->getViewPortRect().origin.y;
        };
        intptr_t id = 7;
        float fx, fy;
        frame(x, y, &fx, &fy);
        view->handleTouchesBegin(1, &id, &fx, &fy);
        frame(endX, endY, &fx, &fy);
        view->handleTouchesEnd(1, &id, &fx, &fy);
    }

    void tap(const Rect& r) { touch(r.getMidX(), r.getMidY(), r.getMidX(), r.getMidY()); }

    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
    std::string answers;
};

const RGB kButton0{62, 112, 196};
const RGB kButton1{96, 98, 112};
const RGB kDimmedRed{90, 0, 0};  // 200 * (1 - 140/255)
} // namespace

TEST_F(DialogOverlayTest, DialogIsDrawnOverTheSceneWithTitleMessageAndButtons)
{
    EXPECT_TRUE(close(at(640, 384), {200, 0, 0}));
    MessageBox2("网络连接已断开，请重新登录", "提示", "重新登录", "退出", [] {}, [] {});
    ASSERT_EQ(AlertViews::shown().size(), 1u);
    EXPECT_TRUE(AlertViews::shown()[0].overlay);
    drawFrames();

    const Rect b0 = AlertViews::drawnButtonRect(0);
    const Rect b1 = AlertViews::drawnButtonRect(1);
    ASSERT_GT(b0.size.width, 0);
    EXPECT_LT(b0.getMaxX(), b1.getMinX() + 1);  // the OK text on the left
    EXPECT_FLOAT_EQ(b0.getMinY(), b1.getMinY());

    // Buttons: their colour at the corners, their texts in the middle.
    EXPECT_TRUE(close(at(b0.getMinX() + 3, b0.getMinY() + 3), kButton0));
    EXPECT_TRUE(close(at(b1.getMaxX() - 3, b1.getMaxY() - 3), kButton1));
    EXPECT_GT(brightPixels(Rect(b0.getMidX() - 60, b0.getMidY() - 16, 120, 32)), 20);
    EXPECT_GT(brightPixels(Rect(b1.getMidX() - 40, b1.getMidY() - 16, 80, 32)), 20);

    // Title and message above the buttons: two bands of text separated by the panel's colour.
    const float panelLeft = b0.getMinX();
    const float panelWidth = b1.getMaxX() - b0.getMinX();
    int textRows = 0, bands = 0;
    bool inText = false;
    for (float y = b0.getMaxY() + 2; y < b0.getMaxY() + 200; y += 1) {
        bool text = brightPixels(Rect(panelLeft + 10, y, panelWidth - 20, 1)) > 0;
        if (text) ++textRows;
        if (text && !inText) ++bands;
        inText = text;
    }
    EXPECT_GT(textRows, 30);
    EXPECT_EQ(bands, 2);

    // The scene around the dialog is dimmed; the very edges of the visible area too.
    EXPECT_TRUE(close(at(100, 100), kDimmedRed));
    EXPECT_TRUE(close(at(73, 65), kDimmedRed));
    EXPECT_TRUE(close(at(72 + 1135, 64 + 639), kDimmedRed));

    // For a look by eye.
    const std::string path = std::string(TULSK_BINARY_DIR) + "/dialog_over_scene.png";
    EXPECT_TRUE(savePixelsAsPNG(view->getCapturedPixels(), kWidth, kHeight, path)) << path;
}

TEST_F(DialogOverlayTest, TouchAnswersLaterAndNothingBelowHearsIt)
{
    int below = 0;
    auto* sceneListener = EventListenerTouchOneByOne::create();
    sceneListener->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(sceneListener, -100);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { ++below; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -100);

    MessageBox2("m", "t", "好", "不", [this] { answers += "ok"; }, [this] { answers += "cancel"; });
    drawFrames();
    const Rect b0 = AlertViews::drawnButtonRect(0);
    const Rect b1 = AlertViews::drawnButtonRect(1);

    // Outside the buttons, or leaving the button before the end: nothing.
    touch(100, 100, 100, 100);
    touch(b0.getMidX(), b0.getMidY(), b1.getMidX(), b1.getMidY());
    EventKeyboard key(EventKeyboard::KeyCode::KEY_SPACE, true);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&key);
    drawFrames(2);
    EXPECT_EQ(answers, "");
    EXPECT_EQ(below, 0);

    tap(b1);
    EXPECT_EQ(answers, "");  // not inside the input handler
    EXPECT_TRUE(AlertViews::waiting().empty());
    drawFrames();
    EXPECT_EQ(answers, "cancel");
    // Gone: the scene shows again, and takes touches again.
    EXPECT_TRUE(close(at(640, 384), {200, 0, 0}));
    EXPECT_TRUE(AlertViews::drawnButtonRect(0).equals(Rect::ZERO));
    touch(100, 100, 100, 100);
    EXPECT_EQ(below, 1);
}

TEST_F(DialogOverlayTest, DialogStaysAndAnswersAcrossASoftRestart)
{
    MessageBox2("m", "t", "重新登录", "退出", [this] { answers += "ok"; }, [this] { answers += "cancel"; });
    drawFrames();
    Director::getInstance()->resetWithScene(Scene::create());
    drawFrames(3);
    const Rect b0 = AlertViews::drawnButtonRect(0);
    ASSERT_GT(b0.size.width, 0);
    EXPECT_TRUE(close(at(b0.getMinX() + 3, b0.getMinY() + 3), kButton0));
    tap(b0);
    drawFrames();
    EXPECT_EQ(answers, "ok");
}

TEST_F(DialogOverlayTest, NewestDialogIsOnTopAndTheNextShowsWhenItGoes)
{
    MessageBox2("first", "1", "a", "b", [this] { answers += "first"; }, [] {});
    MessageBox2("second", "2", "c", "d", [this] { answers += "second"; }, [] {});
    drawFrames();
    tap(AlertViews::drawnButtonRect(0));
    drawFrames();
    EXPECT_EQ(answers, "second");
    ASSERT_GT(AlertViews::drawnButtonRect(0).size.width, 0);
    tap(AlertViews::drawnButtonRect(0));
    drawFrames();
    EXPECT_EQ(answers, "secondfirst");
}

TEST_F(DialogOverlayTest, TheNoticeIsDrawnWithOneButtonAcrossThePanelAndClosedByIt)
{
    MessageBox("帐号冻结，请与客服联系", "提示");
    ASSERT_EQ(AlertViews::shown().size(), 1u);
    EXPECT_TRUE(AlertViews::shown()[0].overlay);
    drawFrames();

    const Rect b0 = AlertViews::drawnButtonRect(0);
    ASSERT_GT(b0.size.width, 0);
    EXPECT_EQ(AlertViews::drawnButtonRect(1).size.width, 0);
    // One button, in the first button's colour from edge to edge, with its text in the middle.
    EXPECT_TRUE(close(at(b0.getMinX() + 3, b0.getMinY() + 3), kButton0));
    EXPECT_TRUE(close(at(b0.getMaxX() - 3, b0.getMaxY() - 3), kButton0));
    EXPECT_TRUE(close(at(b0.getMidX(), b0.getMinY() + 3), kButton0));
    EXPECT_GT(brightPixels(Rect(b0.getMidX() - 30, b0.getMidY() - 16, 60, 32)), 10);
    // Title and message above it.
    EXPECT_GT(brightPixels(Rect(b0.getMinX() + 10, b0.getMaxY() + 2, b0.size.width - 20, 150)), 100);

    // A tap beside the button is taken by the notice and does nothing.
    tap(Rect(b0.getMinX() - 40, b0.getMinY(), 10, 10));
    drawFrames();
    EXPECT_EQ(AlertViews::waiting().size(), 1u);
    tap(b0);
    drawFrames(2);
    EXPECT_TRUE(AlertViews::waiting().empty());
    EXPECT_EQ(AlertViews::shown()[0].answer, 0);
    EXPECT_EQ(AlertViews::drawnButtonRect(0).size.width, 0);
    EXPECT_TRUE(close(at(640, 384), {200, 0, 0}));
}
