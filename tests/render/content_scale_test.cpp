// The content scale factor: art of f times the resolution is drawn at its size in points. A w x h
// pixel texture is w/f x h/f points, and rectangles given in points cut the texture in pixels.
#include "captured_pixels.h"
#include "render_fixture.h"

using namespace cocos2d;
using fixture::RGBA;

namespace {

class ContentScaleTest : public OffscreenTest {
protected:
    void TearDown() override
    {
        Director::getInstance()->setContentScaleFactor(1.0f);
        OffscreenTest::TearDown();
    }

    // A 64 x 32 pixel sheet: four 16 x 32 columns, red, green, blue and white from the left.
    void writeSheet()
    {
        fixture::writePng(dir, "hd.png", 64, 32, [](int x, int) {
            static const RGBA columns[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            return columns[x / 16];
        });
    }
};

} // namespace

TEST_F(ContentScaleTest, TexturesSpritesAndFramesAreMeasuredInPoints)
{
    writeSheet();
    struct Case {
        float factor;
        Size texturePoints;
        Rect frameInPixels;  // of the frame cut at (8, 0, 8, 16) points
    } cases[] = {
        {1.0f, Size(64, 32), Rect(8, 0, 8, 16)},
        {2.0f, Size(32, 16), Rect(16, 0, 16, 32)},
        {4.0f, Size(16, 8), Rect(32, 0, 32, 64)},
    };
    for (const auto& c : cases) {
        Director::getInstance()->setContentScaleFactor(c.factor);
        EXPECT_FLOAT_EQ(c.factor, Director::getInstance()->getContentScaleFactor());
        Texture2D* texture = TextureCache::getInstance()->addImage("hd.png");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(64, texture->getPixelsWide());
        EXPECT_TRUE(texture->getContentSize().equals(c.texturePoints)) << c.factor;
        EXPECT_TRUE(texture->getContentSizeInPixels().equals(Size(64, 32))) << c.factor;
        auto* sprite = Sprite::createWithTexture(texture);
        EXPECT_TRUE(sprite->getContentSize().equals(c.texturePoints)) << c.factor;
        auto* frame = SpriteFrame::createWithTexture(texture, Rect(8, 0, 8, 16));
        EXPECT_TRUE(frame->getRect().equals(Rect(8, 0, 8, 16))) << c.factor;
        EXPECT_TRUE(frame->getRectInPixels().equals(c.frameInPixels)) << c.factor;
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(c.frameInPixels.size)) << c.factor;
        frame->setRectInPixels(Rect(0, 0, 32, 32));
        EXPECT_TRUE(frame->getRect().equals(Rect(0, 0, 32 / c.factor, 32 / c.factor))) << c.factor;
        // A clone keeps both.
        auto* copy = frame->clone();
        EXPECT_TRUE(copy->getRect().equals(frame->getRect())) << c.factor;
        EXPECT_TRUE(copy->getRectInPixels().equals(frame->getRectInPixels())) << c.factor;
        // The long form takes pixels, as sheets give them; a sprite gives its frame back the same.
        auto* trimmed = SpriteFrame::createWithTexture(texture, c.frameInPixels, false, Vec2(2, -4) * c.factor,
                                                       Size(12, 20) * c.factor);
        EXPECT_TRUE(trimmed->getRect().equals(Rect(8, 0, 8, 16))) << c.factor;
        EXPECT_TRUE(trimmed->getOffset().equals(Vec2(2, -4))) << c.factor;
        EXPECT_TRUE(trimmed->getOriginalSize().equals(Size(12, 20))) << c.factor;
        SpriteFrame* back = Sprite::createWithSpriteFrame(trimmed)->getSpriteFrame();
        EXPECT_TRUE(back->getRectInPixels().equals(trimmed->getRectInPixels())) << c.factor;
        EXPECT_TRUE(back->getOffsetInPixels().equals(trimmed->getOffsetInPixels())) << c.factor;
        EXPECT_TRUE(back->getOriginalSize().equals(Size(12, 20))) << c.factor;
    }
}

TEST_F(ContentScaleTest, HighResolutionArtIsDrawnAtItsSizeInPoints)
{
    writeSheet();
    Director::getInstance()->setContentScaleFactor(2.0f);
    // The whole sheet: 32 x 16 points, its four columns 8 points wide each.
    auto* whole = Sprite::create("hd.png");
    ASSERT_NE(whole, nullptr);
    whole->setAnchorPoint(Vec2::ZERO);
    whole->setPosition(Vec2(10, 10));
    scene->addChild(whole);
    // The blue column cut in points: (16, 0, 8, 16) is pixels (32, 0, 16, 32).
    auto* blue = Sprite::create("hd.png", Rect(16, 0, 8, 16));
    blue->setAnchorPoint(Vec2::ZERO);
    blue->setPosition(Vec2(100, 10));
    scene->addChild(blue);
    // The green column through a sprite frame.
    auto* green = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(TextureCache::getInstance()->addImage("hd.png"), Rect(8, 0, 8, 16)));
    green->setAnchorPoint(Vec2::ZERO);
    green->setPosition(Vec2(140, 10));
    scene->addChild(green);
    drawFrames();
    captured::saveScreenshot(view->getCapturedPixels(), kWidth, kHeight, "content_scale_2x.png");

    EXPECT_TRUE(whole->getContentSize().equals(Size(32, 16)));
    EXPECT_TRUE(near(12, 18, 255, 0, 0));     // red column
    EXPECT_TRUE(near(20, 18, 0, 255, 0));     // green
    EXPECT_TRUE(near(28, 18, 0, 0, 255));     // blue
    EXPECT_TRUE(near(36, 18, 255, 255, 255)); // white
    EXPECT_TRUE(near(44, 18, 0, 0, 0));       // past its 32 points
    EXPECT_TRUE(near(20, 28, 0, 0, 0));       // above its 16 points

    EXPECT_TRUE(blue->getContentSize().equals(Size(8, 16)));
    EXPECT_TRUE(near(101, 11, 0, 0, 255));
    EXPECT_TRUE(near(107, 24, 0, 0, 255));
    EXPECT_TRUE(near(110, 18, 0, 0, 0));
    EXPECT_TRUE(near(143, 18, 0, 255, 0));
    EXPECT_TRUE(near(150, 18, 0, 0, 0));
}
