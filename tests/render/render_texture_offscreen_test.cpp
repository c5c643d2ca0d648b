// Render textures drawn: nodes visited between begin and end land in the texture at their world
// positions, the texture shows through its sprite, and it can be cleared and saved.
#include "2d/CCRenderTexture.h"
#include "captured_pixels.h"
#include "render_fixture.h"

using namespace cocos2d;
using fixture::RGBA;

namespace {

class RenderTextureTest : public OffscreenTest {
protected:
    void SetUp() override
    {
        OffscreenTest::SetUp();
        oldWritableRoot = FileUtils::getWritableRoot();
        FileUtils::setWritableRoot(dir.path() + "writable/");
        dir.write("writable/.keep", "");
        fixture::solidPng(dir, "red.png", 10, 10, {255, 0, 0, 255});
        fixture::solidPng(dir, "green.png", 10, 10, {0, 255, 0, 255});
    }
    void TearDown() override
    {
        FileUtils::setWritableRoot(oldWritableRoot);
        OffscreenTest::TearDown();
    }
    std::string oldWritableRoot;
};

} // namespace

TEST_F(RenderTextureTest, NodesDrawnBetweenBeginAndEndShowThroughTheSprite)
{
    // A 60 x 40 texture shown centred at (100, 75): it covers (70..130, 55..95).
    auto* rt = RenderTexture::create(60, 40);
    ASSERT_NE(rt, nullptr);
    EXPECT_TRUE(rt->getSprite()->getContentSize().equals(Size(60, 40)));
    rt->setPosition(Vec2(100, 75));
    scene->addChild(rt);

    // Drawn into the texture at world (5..15, 5..15) and (45..55, 25..35), so on screen at
    // (75..85, 60..70) and (115..125, 80..90); nothing of them goes to the screen itself.
    auto* red = Sprite::create("red.png");
    red->setPosition(Vec2(10, 10));
    red->retain();
    auto* green = Sprite::create("green.png");
    green->setPosition(Vec2(50, 30));
    green->retain();
    rt->beginWithClear(0, 0, 1, 1);  // blue
    red->visit();
    green->visit();
    rt->end();
    drawFrames(2);
    captured::saveScreenshot(view->getCapturedPixels(), kWidth, kHeight, "render_texture.png");

    EXPECT_TRUE(near(80, 65, 255, 0, 0));
    EXPECT_TRUE(near(120, 85, 0, 255, 0));
    EXPECT_TRUE(near(100, 75, 0, 0, 255));  // the clear colour
    EXPECT_TRUE(near(72, 57, 0, 0, 255));
    EXPECT_TRUE(near(65, 75, 0, 0, 0));     // left of the texture
    EXPECT_TRUE(near(10, 10, 0, 0, 0));     // the red sprite's world place on screen stays empty

    // The image reads the same, rows from the top: red at texture pixel (10, 40 - 10).
    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(60, image->getWidth());
    EXPECT_EQ(40, image->getHeight());
    const unsigned char* px = image->getData() + (size_t(40 - 10) * 60 + 10) * 4;
    EXPECT_EQ(255, px[0]);
    EXPECT_EQ(0, px[2]);
    image->release();

    // Saved as PNG and JPEG into the writable folder; a path is refused.
    EXPECT_TRUE(rt->saveToFile("shot.png", Image::Format::PNG));
    EXPECT_TRUE(rt->saveToFile("shot.jpg", Image::Format::JPG));
    EXPECT_FALSE(rt->saveToFile("../escape.png", Image::Format::PNG));
    EXPECT_FALSE(rt->saveToFile("shot.tga", Image::Format::TGA));
    auto* saved = new Image();
    ASSERT_TRUE(saved->initWithImageFile(dir.path() + "writable/shot.png"));
    EXPECT_EQ(60, saved->getWidth());
    saved->release();
    auto* jpeg = new Image();
    ASSERT_TRUE(jpeg->initWithImageFile(dir.path() + "writable/shot.jpg"));
    EXPECT_EQ(40, jpeg->getHeight());
    jpeg->release();

    // Clearing replaces everything.
    rt->clear(1, 1, 1, 1);
    drawFrames(1);
    EXPECT_TRUE(near(80, 65, 255, 255, 255));
    red->release();
    green->release();
}
