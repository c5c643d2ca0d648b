// Quads of one texture are drawn together when nothing drawn between them overlaps them, so a
// battle of many units draws in few calls; the picture stays that of drawing in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "armature_writer.h"
#include "cocos2d.h"
#include "offscreen_director.h"
#include "temp_folder.h"

#include "battlescene/BattlefieldPlayground.h"

using namespace cocos2d;

class DrawBatchingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame of the battle's own pictures: one context size for the whole program.
        view = makeOffscreenDirector("batching", 960, 640);
        if (!view) GTEST_SKIP() << "no offscreen GL context";
        view->setDesignResolutionSize(200, 100, ResolutionPolicy::EXACT_FIT);
        FileUtils::setResourceRoot(dir.path());
        FileUtils::getInstance()->purgeCachedEntries();
        std::string error;
        ASSERT_TRUE(armature_gen::writeImage(dir.path() + "red.png", 20, 20, 255, 0, 0, &error)) << error;
        ASSERT_TRUE(armature_gen::writeImage(dir.path() + "blue.png", 20, 20, 0, 0, 255, &error)) << error;
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(1.0f / 60);
    }

    void TearDown() override
    {
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
    }

    Sprite* add(const char* image, float x, float y)
    {
        Sprite* sprite = Sprite::create(image);
        sprite->setPosition(Vec2(x, y));
        scene->addChild(sprite);
        return sprite;
    }

    // Draws a frame; answers its draw calls and keeps its pixels.
    ssize_t draw()
    {
        view->captureNextFrame();
        Director::getInstance()->mainLoop(1.0f / 60);
        return Director::getInstance()->getRenderer()->getDrawnBatches();
    }

    // The colour at a point of the scene (200 x 100, y up), as 'r', 'b' or '?'.
    char colourAt(int x, int y)
    {
        const auto& px = view->getCapturedPixels();
        int w = view->getCapturedWidth();
        int h = view->getCapturedHeight();
        int px_x = x * w / 200;
        int px_y = y * h / 100;
        size_t i = (static_cast<size_t>(h - 1 - px_y) * w + px_x) * 4;
        if (px[i] > 200 && px[i + 2] < 50) return 'r';
        if (px[i + 2] > 200 && px[i] < 50) return 'b';
        return '?';
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};

TEST_F(DrawBatchingTest, SeparateQuadsOfOneTextureShareADrawCall)
{
    // red, blue, red, blue side by side: two draw calls, not four.
    add("red.png", 20, 50);
    add("blue.png", 60, 50);
    add("red.png", 100, 50);
    add("blue.png", 140, 50);
    EXPECT_EQ(draw(), 2);
    EXPECT_EQ(colourAt(20, 50), 'r');
    EXPECT_EQ(colourAt(60, 50), 'b');
    EXPECT_EQ(colourAt(100, 50), 'r');
    EXPECT_EQ(colourAt(140, 50), 'b');
}

TEST_F(DrawBatchingTest, OverlapsKeepTheirOrder)
{
    // red under blue under red: the second red cannot move before the blue it covers.
    add("red.png", 50, 50);
    add("blue.png", 60, 50);
    add("red.png", 70, 50);
    // A red far away joins the second red's call.
    add("red.png", 170, 50);
    EXPECT_EQ(draw(), 3);
    EXPECT_EQ(colourAt(45, 50), 'r');   // first red alone
    EXPECT_EQ(colourAt(58, 50), 'b');   // blue over the first red
    EXPECT_EQ(colourAt(66, 50), 'r');   // second red over blue
    EXPECT_EQ(colourAt(170, 50), 'r');

    // Reordered by z: the blue on top now.
    scene->getChildren().at(1)->setLocalZOrder(5);
    EXPECT_EQ(draw(), 2);
    EXPECT_EQ(colourAt(66, 50), 'b');
}

TEST_F(DrawBatchingTest, ThePlaygroundsRaisedPartsStayUnderWhatIsDrawnOverIt)
{
    // The playground lifts its units' title bars above its units; the HUD and panels over the
    // playground still cover them.
    auto* playground = BattlefieldPlayground::createWithData(nullptr, 0);
    ASSERT_NE(playground, nullptr);
    scene->addChild(playground);
    Sprite* raised = Sprite::create("red.png");
    raised->setPosition(Vec2(50, 50));
    raised->setGlobalZOrder(1000);
    playground->addChild(raised);
    Sprite* over = add("blue.png", 50, 50);
    draw();
    EXPECT_EQ(colourAt(50, 50), 'b');
    over->setVisible(false);
    draw();
    EXPECT_EQ(colourAt(50, 50), 'r');
}
