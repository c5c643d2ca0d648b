// Character-map labels, batch nodes, motion streaks and the fade transition without a display.
#include "headless_fixture.h"
#include "log_capture.h"
#include "renderer/CCTextureAtlas.h"

using namespace cocos2d;

TEST_F(HeadlessTest, LabelAtlasSizesFromItsCellsAndLoadsFromAPlist)
{
    fixture::solidPng(dir, "fonts/digits.png", 40, 32, {255, 255, 255, 255});  // 4 x 2 cells of 10 x 16
    auto* label = LabelAtlas::create("0123", "fonts/digits.png", 10, 16, '0');
    ASSERT_NE(label, nullptr);
    // Width is character count times cell width and height is cell height: 4 × 10 = 40 by 16.
    EXPECT_TRUE(label->getContentSize().equals(Size(40, 16)));
    label->setString("1234567");
    // Seven characters give 7 × 10 = 70.
    EXPECT_TRUE(label->getContentSize().equals(Size(70, 16)));
    EXPECT_EQ(label->getString(), "1234567");

    // The plist carries the same parameters as the direct call; 48 is the character code of '0',
    // and the texture name is given relative to the plist.
    dir.write("fonts/digits.plist", fixture::plist("<key>version</key><integer>1</integer>"
                                                    "<key>textureFilename</key><string>digits.png</string>"
                                                    "<key>itemWidth</key><integer>10</integer>"
                                                    "<key>itemHeight</key><integer>16</integer>"
                                                    "<key>firstChar</key><integer>48</integer>"));
    auto* fromPlist = LabelAtlas::create("99", "fonts/digits.plist");
    ASSERT_NE(fromPlist, nullptr);
    // "99" gives 2 × 10 = 20 wide.
    EXPECT_TRUE(fromPlist->getContentSize().equals(Size(20, 16)));
    // A missing texture and a zero cell width both make creation fail with null.
    EXPECT_EQ(LabelAtlas::create("1", "fonts/none.png", 10, 16, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "fonts/digits.png", 0, 16, '0'), nullptr);
}

TEST_F(HeadlessTest, SpriteBatchNodeTakesOnlySpritesOfItsTexture)
{
    fixture::solidPng(dir, "a.png", 8, 8, {255, 0, 0, 255});
    fixture::solidPng(dir, "b.png", 8, 8, {0, 255, 0, 255});
    auto* batch = SpriteBatchNode::create("a.png");
    ASSERT_NE(batch, nullptr);
    auto* same = Sprite::create("a.png");
    batch->addChild(same);
    // A sprite of another texture and a plain node are both refused, leaving one child.
    batch->addChild(Sprite::create("b.png"));
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 1);
    EXPECT_EQ(same->getBatchNode(), batch);
    batch->removeChild(same, true);
    // Removing the sprite clears its link to the batch.
    EXPECT_EQ(same->getBatchNode(), nullptr);
    EXPECT_EQ(SpriteBatchNode::create("missing.png"), nullptr);
}

TEST_F(HeadlessTest, MotionStreakAddsPointsAsItMovesAndFadesThem)
{
    fixture::solidPng(dir, "streak.png", 4, 4, {255, 255, 255, 255});
    // Fade time 0.5, minimum segment 5, stroke width 10.
    auto* streak = MotionStreak::create(0.5f, 5, 10, Color3B::WHITE, "streak.png");
    ASSERT_NE(streak, nullptr);
    scene->addChild(streak);
    streak->setPosition(Vec2(100, 100));
    step();
    EXPECT_EQ(streak->getPointCount(), 1u);
    // Moving 2 points is under the minimum segment of 5, so no point is added.
    streak->setPosition(Vec2(102, 100));  // under the minimum segment
    step();
    EXPECT_EQ(streak->getPointCount(), 1u);
    // Moving 20 points adds a second point.
    streak->setPosition(Vec2(120, 100));
    step();
    EXPECT_EQ(streak->getPointCount(), 2u);
    EXPECT_TRUE(streak->getPosition().equals(Vec2(120, 100)));
    step(40);  // older than the fade time: gone, except the point the position keeps adding
    EXPECT_LE(streak->getPointCount(), 1u);
    EXPECT_EQ(MotionStreak::create(0.5f, 5, 10, Color3B::WHITE, "missing.png"), nullptr);
}

TEST_F(HeadlessTest, TransitionFadeReplacesTheSceneAfterItsDuration)
{
    std::vector<std::string> journal;
    auto* next = Scene::create();
    next->setOnEnterCallback([&] { journal.push_back("next enter"); });
    scene->setOnExitCallback([&] { journal.push_back("old exit"); });
    auto* fade = TransitionFade::create(0.5f, next, Color3B::WHITE);
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->isTransitionScene());
    // The transition scene itself becomes the running scene first; the next scene takes over when
    // the fade ends.
    Director::getInstance()->replaceScene(fade);
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), fade);
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());  // no input during the fade
    // Bounded at 60 frames so a fade that never finishes fails the checks below instead of
    // hanging.
    for (int i = 0; i < 60 && Director::getInstance()->getRunningScene() != next; ++i) step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(next->isVisible());
    // The incoming scene enters before the outgoing one exits.
    EXPECT_EQ(journal, (std::vector<std::string>{"next enter", "old exit"}));
}

TEST_F(HeadlessTest, PurgingCachedDataDropsUnusedFramesAndTextures)
{
    fixture::solidPng(dir, "kept.png", 4, 4, {1, 1, 1, 255});
    fixture::solidPng(dir, "dropped.png", 4, 4, {2, 2, 2, 255});
    auto* kept = Sprite::create("kept.png");
    scene->addChild(kept);
    // The "dropped.png" texture is reachable only through the two caches, while "kept.png" is held
    // by a sprite in the scene.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("dropped.png", Rect(0, 0, 4, 4)), "d");
    ASSERT_NE(TextureCache::getInstance()->addImage("dropped.png"), nullptr);
    step();
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("d"), nullptr);
    std::string info = TextureCache::getInstance()->getCachedTextureInfo();
    EXPECT_NE(info.find("kept.png"), std::string::npos);
    EXPECT_EQ(info.find("dropped.png"), std::string::npos);
    // The director hands out the same texture cache singleton.
    EXPECT_EQ(Director::getInstance()->getTextureCache(), TextureCache::getInstance());
}

TEST_F(HeadlessTest, NineSliceFromABatchNodeTakesItsTextureRect)
{
    fixture::solidPng(dir, "bar.png", 44, 10, {10, 20, 30, 255});
    // The batch starts with a capacity of 29 quads.
    auto* batch = SpriteBatchNode::create("bar.png", 29);
    ASSERT_NE(batch, nullptr);
    auto* s9 = new extension::Scale9Sprite();
    // The cap rect (5, 5, 34, 1) leaves 5 on the left and 44 - 5 - 34 = 5 on the right; the bottom
    // inset expected is 10 - 5 - 1 = 4.
    ASSERT_TRUE(s9->initWithBatchNode(batch, Rect(0, 0, 44, 10), false, Rect(5, 5, 34, 1)));
    EXPECT_TRUE(s9->getOriginalSize().equals(Size(44, 10)));
    EXPECT_FLOAT_EQ(s9->getInsetLeft(), 5);
    EXPECT_FLOAT_EQ(s9->getInsetRight(), 5);
    EXPECT_FLOAT_EQ(s9->getInsetBottom(), 4);
    s9->setContentSize(Size(62, 10));
    EXPECT_TRUE(s9->getContentSize().equals(Size(62, 10)));
    EXPECT_TRUE(s9->getAnchorPoint().equals(Vec2(0.5f, 0.5f)));
    // A null batch node makes initialisation fail.
    EXPECT_FALSE(s9->initWithBatchNode(nullptr, Rect(0, 0, 4, 4), false, Rect::ZERO));
    // The sprite was made with new, so it is released by hand.
    s9->release();
}

// A batch node grows its atlas as quads come, up to the atlas's largest capacity; there the quad
// that finds no room is refused with a log line, and the node does not ask again for ever.
TEST_F(HeadlessTest, ASpriteBatchNodeStopsGrowingAtTheLargestAtlas)
{
    fixture::solidPng(dir, "bar.png", 4, 4, {10, 20, 30, 255});
    auto* batch = SpriteBatchNode::create("bar.png", TextureAtlas::kMaxCapacity);
    ASSERT_NE(batch, nullptr);
    TextureAtlas* atlas = batch->getTextureAtlas();
    // The quad count is raised to the largest capacity, so the atlas is full before the insert.
    atlas->increaseTotalQuadsWith(TextureAtlas::kMaxCapacity);
    auto* sprite = Sprite::createWithTexture(batch->getTexture());
    LogCapture log;
    // Inserting at index kMaxCapacity needs room the atlas cannot grow to give.
    batch->insertQuadFromSprite(sprite, TextureAtlas::kMaxCapacity);
    sprite->setBatchNode(nullptr);
    // After the refusal, capacity and quad count both stay at the largest value, and the refusal
    // shows in the log as "out of range".
    EXPECT_EQ(TextureAtlas::kMaxCapacity, atlas->getCapacity());
    EXPECT_EQ(TextureAtlas::kMaxCapacity, atlas->getTotalQuads());
    EXPECT_TRUE(log.contains("out of range")) << log.text();
}
