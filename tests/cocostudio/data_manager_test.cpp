// The armature data manager: what a document brings, the list of loaded documents, content scale,
// the sheets' pixel format, removal.
#include <algorithm>

#include "armature_fixture.h"

using namespace cocos2d;
using namespace cocostudio;

// One addArmatureFileInfo call fills three lookups (armature, animation, texture) and the shared
// sprite-frame cache. The expected values (8 bones, 8 movements, a 24-frame attack) are those of
// the document writeArmature generates for "hero".
TEST_F(ArmatureTest, DocumentBringsBonesMovementsFramesAndTextures)
{
    manager()->addArmatureFileInfo(writeArmature("units", "hero"));
    ArmatureData* armature = manager()->getArmatureData("hero");
    ASSERT_NE(armature, nullptr);
    EXPECT_FLOAT_EQ(armature->dataVersion, 1.6f);
    ASSERT_EQ(armature->boneNames.size(), 8u);
    EXPECT_EQ(armature->boneNames[0], "body");
    BoneData* head = armature->getBoneData("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->parentName, "body");
    EXPECT_FLOAT_EQ(head->y, 45);
    ASSERT_EQ(head->displayDataList.size(), 1);
    auto* display = dynamic_cast<SpriteDisplayData*>(head->getDisplayData(0));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->displayName, "head.png");
    // The head has a single display, so index 1 is out of range and the lookup returns null.
    EXPECT_EQ(head->getDisplayData(1), nullptr);

    AnimationData* animation = manager()->getAnimationData("hero");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getMovementCount(), 8);
    EXPECT_EQ(animation->movementNames.front(), "idle1");
    MovementData* attack = animation->getMovement("attack1");
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->duration, 24);
    EXPECT_FALSE(attack->loop);
    EXPECT_EQ(attack->durationTo, 4);
    EXPECT_TRUE(animation->getMovement("idle1")->loop);
    // An unknown movement name yields null.
    EXPECT_EQ(animation->getMovement("nope"), nullptr);
    MovementBoneData* body = attack->getMovementBoneData("body");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->frameList.size(), 3);
    EXPECT_EQ(body->getFrameData(1)->frameID, 12);
    EXPECT_EQ(body->getFrameData(1)->strEvent, "attack");
    EXPECT_EQ(body->getFrameData(1)->displayIndex, 0);
    // frameList holds 3 frames at indices 0 to 2, so index 3 returns null.
    EXPECT_EQ(body->getFrameData(3), nullptr);
    EXPECT_EQ(attack->getMovementBoneData("headpoint")->getFrameData(0)->displayIndex, -1);
    FrameData* hit = animation->getMovement("hit1")->getMovementBoneData("body")->getFrameData(1);
    EXPECT_TRUE(hit->isUseColorInfo);
    EXPECT_EQ(hit->a, 160);

    TextureData* texture = manager()->getTextureData("body");
    ASSERT_NE(texture, nullptr);
    EXPECT_FLOAT_EQ(texture->width, 40);
    EXPECT_FLOAT_EQ(texture->pivotX, 0.5f);
    // Sheets named by the document are loaded into the global SpriteFrameCache, so their frames
    // can be found by name afterwards.
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("weapon2.png"), nullptr);
}

TEST_F(ArmatureTest, LoadedDocumentsAreListedOnceAndRemovedWithTheirData)
{
    const std::string name = writeArmature("units", "hero");
    manager()->addArmatureFileInfo(name);
    // A repeated load of the same name leaves it in DataReaderHelper's config file list once,
    // which the count checks.
    manager()->addArmatureFileInfo(name);
    EXPECT_EQ(std::count(DataReaderHelper::getConfigFileList().begin(), DataReaderHelper::getConfigFileList().end(), name), 1);

    // A second load of a listed document is skipped: data replaced meanwhile stays.
    manager()->removeArmatureData("hero");
    manager()->addArmatureFileInfo(name);
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);

    // Removing by file name takes everything that document brought: its animation, textures,
    // relative data, list entry and sprite frames. This holds even though the armature was already
    // removed.
    manager()->removeArmatureFileInfo(name);
    EXPECT_EQ(manager()->getAnimationData("hero"), nullptr);
    EXPECT_EQ(manager()->getTextureData("head"), nullptr);
    EXPECT_EQ(manager()->getRelativeData(name), nullptr);
    EXPECT_TRUE(DataReaderHelper::getConfigFileList().empty());
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);

    // Once the name is off the list, the same document loads again.
    manager()->addArmatureFileInfo(name);
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
}

TEST_F(ArmatureTest, ContentScaleScalesSkinOffsetsAndPositions)
{
    armature_gen::Options options;
    options.name = "hero";
    options.contentScale = 2.0f;
    writeArmature("units", options);
    // The generated text is patched so the body skin has a non-zero offset. At content scale 2,
    // the offset (5, -7) must read back as (10, -14).
    std::string doc = armature_gen::exportJson(options);
    const std::string plain = "\"skin_data\": [{\"x\": 0, \"y\": 0";
    // The search text must be present: find would return npos, and replace with that position
    // throws std::out_of_range.
    doc.replace(doc.find(plain), plain.size(), "\"skin_data\": [{\"x\": 5, \"y\": -7");
    // This overwrites the file writeArmature wrote, so the patched text is what loads.
    dir.write("units/hero.ExportJson", doc);
    manager()->addArmatureFileInfo("units/hero.ExportJson");
    auto* skin = static_cast<SpriteDisplayData*>(manager()->getArmatureData("hero")->getBoneData("body")->getDisplayData(0));
    EXPECT_FLOAT_EQ(skin->skinData.x, 10);
    EXPECT_FLOAT_EQ(skin->skinData.y, -14);
    // Bone and frame positions are given at the document's content scale too.
    EXPECT_FLOAT_EQ(manager()->getArmatureData("hero")->getBoneData("head")->y, 90);
}

TEST_F(ArmatureTest, ExplicitSheetFormLoadsThatSheetOnly)
{
    armature_gen::Options options;
    options.name = "hero";
    writeArmature("units", options);
    armature_gen::Options other;
    other.name = "other";
    writeArmature("units", other);
    // The three-argument form names image, plist and document separately. Here the sheet comes
    // from a different document than the armature, and afterwards the manager reports auto-loading
    // of sprite files as off.
    manager()->addArmatureFileInfo("units/other0.png", "units/other0.plist", "units/hero.ExportJson");
    EXPECT_FALSE(manager()->isAutoLoadSpriteFile());
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    // Either the cache reports that plist as loaded, or it holds exactly 5 frames, the number one
    // generated sheet brings.
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("units/other0.plist") ||
                SpriteFrameCache::getInstance()->getSpriteFrameCount() == 5u);
    RelativeData* rel = manager()->getRelativeData("units/hero.ExportJson");
    ASSERT_NE(rel, nullptr);
    // Relative data lists only the plist passed explicitly, not the document's own sheet.
    ASSERT_EQ(rel->plistFiles.size(), 1u);
    EXPECT_EQ(rel->plistFiles[0], "units/other0.plist");
}

// ---- the sheets' pixel format

struct FormatCase {
    const char* label;
    // The format set on the manager before loading.
    Texture2D::PixelFormat managerFormat;
    // Written into the document as its keep-pixel-format flag.
    bool keepPixFormat;
    // The engine-wide default set just before the load; the load must leave it as it found it.
    Texture2D::PixelFormat engineDefault;
    // The pixel format the loaded body.png texture must have.
    Texture2D::PixelFormat expected;
};

class SheetFormatTest : public ArmatureTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SheetFormatTest, SheetTakesTheManagersFormatUnlessTheDocumentKeepsIt)
{
    const FormatCase& c = GetParam();
    armature_gen::Options options;
    options.name = "hero";
    options.keepPixelFormat = c.keepPixFormat;
    const std::string name = writeArmature("units", options);
    manager()->setDefaultAlphaPixelFormat(c.managerFormat);
    Texture2D::setDefaultAlphaPixelFormat(c.engineDefault);
    manager()->addArmatureFileInfo(name);
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), c.engineDefault) << "the engine's default is restored";
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("body.png");
    ASSERT_NE(frame, nullptr);
    // The texture's format shows which default was in force while the sheet loaded.
    EXPECT_EQ(frame->getTexture()->getPixelFormat(), c.expected);
}

// NONE on the manager gives RGBA8888 even with the engine set to RGB565. RGBA4444 on the manager
// is used unless the document keeps its format, in which case the engine's DEFAULT applies and
// these sheets come out RGBA8888.
INSTANTIATE_TEST_SUITE_P(
    Formats, SheetFormatTest,
    ::testing::Values(
        FormatCase{"NoneKeepsTheImagesFormat", Texture2D::PixelFormat::NONE, false, Texture2D::PixelFormat::RGB565,
                   Texture2D::PixelFormat::RGBA8888},
        FormatCase{"Rgba4444", Texture2D::PixelFormat::RGBA4444, false, Texture2D::PixelFormat::DEFAULT,
                   Texture2D::PixelFormat::RGBA4444},
        FormatCase{"KeepPixFormatTakesTheEngineDefault", Texture2D::PixelFormat::RGBA4444, true,
                   Texture2D::PixelFormat::DEFAULT, Texture2D::PixelFormat::RGBA8888}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.label); });

TEST_F(ArmatureTest, AsyncSheetsAlwaysTakeTheManagersFormat)
{
    armature_gen::Options options;
    options.name = "hero";
    options.keepPixelFormat = true;
    const std::string name = writeArmature("units", options);
    manager()->setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    bool done = false;
    // The document sets keepPixelFormat, yet the asynchronous load still uses the manager's
    // RGBA4444 for the sheet.
    manager()->addArmatureFileInfoAsync(name, [&](float) { done = true; });
    waitFor([&] { return done; });
    // This stops the test if waitFor returned without the callback having run.
    ASSERT_TRUE(done);
    // The engine default, which this test never sets, reads DEFAULT once the load completes.
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), Texture2D::PixelFormat::DEFAULT);
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("body.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture()->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
}
