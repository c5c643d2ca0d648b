// The sprite-frame recorder: a frame purged from the cache comes back from the sheet that supplied it.
#include "FrameRecorder.h"
#include "armature_fixture.h"

using namespace cocos2d;

class FrameRecorderTest : public ArmatureTest {
protected:
    // The recorder is installed after the base setup, and the cache hooks are cleared before the
    // base teardown.
    void SetUp() override
    {
        ArmatureTest::SetUp();
        FrameRecorder::install();
    }
    void TearDown() override
    {
        // An empty Hooks value detaches the recorder from the cache; the recorder object itself
        // lives for the process.
        SpriteFrameCache::setHooks(SpriteFrameCache::Hooks());
        ArmatureTest::TearDown();
    }
    // Two sheets of the generated boxes, under different names.
    void writeSheets()
    {
        writeArmature("a", "hero");
        armature_gen::Options other;
        other.name = "hero";
        other.palette = 2;
        writeArmature("b", other);
    }
};

TEST_F(FrameRecorderTest, PurgedFrameIsReloadedFromItsSheet)
{
    writeSheets();
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("a/hero0.plist");
    // Adding a plist records, for each frame name, the plist and texture it came from.
    EXPECT_EQ(FrameRecorder::getInstance()->getRecord("body.png").plistFile, "a/hero0.plist");
    EXPECT_EQ(FrameRecorder::getInstance()->getRecord("body.png").textureFile, "a/hero0.png");
    step();  // the frames' autorelease references go
    cache->removeUnusedSpriteFrames();
    ASSERT_EQ(cache->getSpriteFrameCount(), 0u);

    // The lookup misses in the cache, the recorder finds head.png's record and reloads
    // a/hero0.plist, and the frame (30 wide) is returned.
    SpriteFrame* frame = cache->getSpriteFrameByName("head.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRect().size.width, 30);
    // The whole sheet is back.
    EXPECT_EQ(cache->getSpriteFrameCount(), 5u);
    EXPECT_NE(Sprite::createWithSpriteFrameName("flag.png"), nullptr);
}

TEST_F(FrameRecorderTest, NameKeepsTheSheetThatFirstSuppliedIt)
{
    writeSheets();
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("a/hero0.plist");
    cache->addSpriteFramesWithFile("b/hero0.plist");
    // The second sheet supplies body.png too, but the record keeps the first plist.
    EXPECT_EQ(FrameRecorder::getInstance()->getRecord("body.png").plistFile, "a/hero0.plist");
}

TEST_F(FrameRecorderTest, FramesAddedWithATextureObjectAreNotRecorded)
{
    writeSheets();
    // A frame name no other test's sheet supplies (the recorder lives for the process).
    dir.write("c/only.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
              "<key>only-texture.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
              "<key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key>"
              "<string>{8,8}</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
              "</dict></dict></plist>\n");
    auto* cache = SpriteFrameCache::getInstance();
    Texture2D* texture = TextureCache::getInstance()->addImage("b/hero0.png");
    ASSERT_NE(texture, nullptr);
    // Frames added with a Texture2D object leave no record, so once purged the name does not come
    // back.
    cache->addSpriteFramesWithFile("c/only.plist", texture);
    ASSERT_NE(cache->getSpriteFrameByName("only-texture.png"), nullptr);
    EXPECT_TRUE(FrameRecorder::getInstance()->getRecord("only-texture.png").plistFile.empty());
    step();
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameByName("only-texture.png"), nullptr);
}

TEST_F(FrameRecorderTest, UnknownNameLoadsNothing)
{
    auto* cache = SpriteFrameCache::getInstance();
    // A miss with no record loads nothing and leaves the cache empty.
    EXPECT_EQ(cache->getSpriteFrameByName("never-supplied.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    EXPECT_TRUE(FrameRecorder::getInstance()->getRecord("never-supplied.png").textureFile.empty());
}

TEST_F(FrameRecorderTest, ArmatureSheetsAreRecordedToo)
{
    // Sheets loaded by the armature manager are recorded as well, so a purged weapon2.png comes
    // back from units/hero0.plist.
    cocostudio::ArmatureDataManager::getInstance()->addArmatureFileInfo(writeArmature("units", "hero"));
    step();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    ASSERT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("weapon2.png"), nullptr);
    EXPECT_EQ(FrameRecorder::getInstance()->getRecord("weapon2.png").plistFile, "units/hero0.plist");
}
