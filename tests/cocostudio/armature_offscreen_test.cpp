// Armatures and a scene-file stage drawn through a real GL context (SDL's offscreen driver): pixels
// at chosen points, draw calls per sheet, and screenshots written for a developer to look at.
#include <cstdlib>

#include "temp_folder.h"
#include "captured_pixels.h"
#include "offscreen_director.h"
#include "armature_writer.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include <gtest/gtest.h>

using namespace cocos2d;
using namespace cocostudio;

// Each test gets a 480 x 320 offscreen GL view whose design size equals the window, so scene and
// captured pixel coordinates agree with y up. SetUp writes and registers two generated armatures,
// "hero" and "foe". TearDown drops the singletons and caches so no test inherits another's data.
class ArmatureOffscreenTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    void SetUp() override
    {
        view = makeOffscreenDirector("test", kWidth, kHeight);
        // A fatal failure here ends SetUp, so the test body never runs without a view.
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        auto* director = Director::getInstance();
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        FileUtils::setResourceRoot(dir.path());
        FileUtils::getInstance()->purgeCachedEntries();
        scene = Scene::create();
        director->runWithScene(scene);
        // The scene given to runWithScene only becomes the running scene during a frame, so two
        // frames are stepped before armatures are added to it.
        for (int i = 0; i < 2; ++i) director->mainLoop(1.0f / 60);
        // Writing a placeholder creates the "units" folder before the generator writes its files
        // into it.
        dir.write("units/.keep", "");
        std::string error;
        armature_gen::Options hero;
        hero.name = "hero";
        ASSERT_TRUE(armature_gen::writeArmature(dir.path() + "units", hero, &error)) << error;
        armature_gen::Options foe;
        foe.name = "foe";
        // The foe gets its own palette and frame prefix, so its frame names cannot collide with
        // hero's in the shared sprite frame cache and it draws from a second sheet.
        foe.palette = 3;
        foe.framePrefix = "foe_";
        ASSERT_TRUE(armature_gen::writeArmature(dir.path() + "units", foe, &error)) << error;
        // Relative paths resolve against the resource root set above.
        ArmatureDataManager::getInstance()->addArmatureFileInfo("units/hero.ExportJson");
        ArmatureDataManager::getInstance()->addArmatureFileInfo("units/foe.ExportJson");
    }

    void TearDown() override
    {
        ArmatureDataManager::destroyInstance();
        SceneReader::destroyInstance();
        Director::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }

    void drawFrames(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            // Only the last frame is captured, so earlier frames just advance animations. The size
            // check then confirms one RGBA quadruple per pixel.
            if (i == frames - 1) view->captureNextFrame();
            Director::getInstance()->mainLoop(1.0f / 60);
        }
        ASSERT_EQ(int(view->getCapturedPixels().size()), kWidth * kHeight * 4);
    }

    using RGBA = captured::RGB;

    RGBA pixel(int x, int y) const { return captured::pixel(view->getCapturedPixels(), kWidth, kHeight, x, y); }

    ::testing::AssertionResult near(int x, int y, int r, int g, int b, int tolerance = 8) const
    {
        return captured::pixelNear(view->getCapturedPixels(), kWidth, kHeight, x, y, r, g, b, tolerance);
    }

    // Writes the last frame into the build folder.
    void saveScreenshot(const std::string& name)
    {
        captured::saveScreenshot(view->getCapturedPixels(), kWidth, kHeight, name);
    }

    // A 480 x 320 ground: green with darker stripes.
    void fixtureGround()
    {
        // Rows are stored top-down and every other band of 40 rows is darker. Screen y 300 is
        // about row 20 from the top, and 20 / 40 = 0 is even, so it is the plain green (90, 120,
        // 70) checked later.
        std::vector<unsigned char> px(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                unsigned char* p = &px[(size_t(y) * kWidth + x) * 4];
                bool stripe = (y / 40) % 2 == 1;
                p[0] = stripe ? 70 : 90;
                p[1] = stripe ? 100 : 120;
                p[2] = stripe ? 55 : 70;
                p[3] = 255;
            }
        auto* image = new Image();
        // Eight bits per component, not premultiplied. Saving with false keeps the alpha channel,
        // and the file lands at the resource root where the scene file looks for "ground.png".
        ASSERT_TRUE(image->initWithRawData(px.data(), ssize_t(px.size()), kWidth, kHeight, 8, false));
        EXPECT_TRUE(image->saveToFile(dir.path() + "ground.png", false));
        image->release();
    }

    Armature* place(const char* name, const Vec2& at, float scale = 1.0f)
    {
        Armature* armature = Armature::create(name);
        EXPECT_NE(armature, nullptr);
        armature->setPosition(at);
        armature->setScale(scale);
        scene->addChild(armature);
        return armature;
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};

TEST_F(ArmatureOffscreenTest, ThreeMovementsLookRight)
{
    // The background sits at z -1 behind every armature. Its red of 40 is what the dead foe's
    // pixel must differ from.
    scene->addChild(LayerColor::create(Color4B(40, 40, 60, 255)), -1);
    Armature* idle = place("hero", Vec2(80, 60), 1.5f);
    Armature* attack = place("hero", Vec2(240, 60), 1.5f);
    Armature* dead = place("foe", Vec2(400, 60), 1.5f);
    idle->getAnimation()->play("idle1");
    // Durations of 0 skip blending and a loop of 0 plays once. gotoAndPause then holds frame 12
    // for the rest of the 40 frames.
    attack->getAnimation()->play("attack1", 0, 0);
    attack->getAnimation()->gotoAndPause(12);
    dead->getAnimation()->play("dead1", 0, 0);
    drawFrames(40);
    saveScreenshot("armature_movements.png");

    // Idle: body (red) 40 x 60 scaled 1.5 around (80, 60 + 40 * 1.5); head (yellow) above it.
    EXPECT_TRUE(near(80, 60 + 60, 200, 40, 40));
    EXPECT_TRUE(near(80, 60 + 128, 240, 200, 60));
    // Attack frame 12: the body has stepped 6 right (9 on screen) and the sword is raised.
    EXPECT_TRUE(near(249, 60 + 60, 200, 40, 40));
    // Dead: the body lies turned a quarter and faded to 80 / 255 over the background.
    RGBA lying = pixel(400 + 40, 60 + 30);
    EXPECT_NE(lying.r, 40) << "something is drawn where the fallen body lies";
    EXPECT_TRUE(near(400, 60 + 128, 40, 40, 60)) << "nothing stands where the head was";
}

TEST_F(ArmatureOffscreenTest, SkinsOfOneSheetAreOneDrawCall)
{
    // Eight heroes from x 40 to 425, all from one sheet, batch into a single draw.
    for (int i = 0; i < 8; ++i) place("hero", Vec2(40 + 55 * i, 80))->getAnimation()->play("run1");
    drawFrames(3);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 1);
    // A second sheet adds one more, as long as the armatures of each sheet stand together.
    for (int i = 0; i < 4; ++i) place("foe", Vec2(40 + 55 * i, 220))->getAnimation()->play("idle1");
    drawFrames(3);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 2);
}

TEST_F(ArmatureOffscreenTest, AdditiveBlendingOpacityAndColour)
{
    // On blue (0, 0, 200), the red body (200, 40, 40) gives additive (200, 40, 240). At half
    // opacity it gives (100, 20, 120). Tinted by (0, 255, 0) it gives (0, 40, 0).
    scene->addChild(LayerColor::create(Color4B(0, 0, 200, 255)), -1);
    Armature* additive = place("hero", Vec2(100, 60));
    // Stopping leaves each armature in its rest pose, so the probed point is on the body.
    additive->getAnimation()->stop();
    additive->setBlendFunc(BlendFunc::ADDITIVE);
    Armature* faded = place("hero", Vec2(240, 60));
    faded->getAnimation()->stop();
    faded->setOpacity(128);
    Armature* tinted = place("hero", Vec2(380, 60));
    tinted->getAnimation()->stop();
    tinted->setColor(Color3B(0, 255, 0));
    drawFrames(2);
    saveScreenshot("armature_blending.png");
    EXPECT_TRUE(near(100, 100, 200, 40, 240)) << "red added to blue";
    EXPECT_TRUE(near(240, 100, 100, 20, 120, 10)) << "half red over blue";
    EXPECT_TRUE(near(380, 100, 0, 40, 0)) << "red tinted green keeps only green";
}

TEST_F(ArmatureOffscreenTest, SceneFileStageWithAPlaygroundOnItsFloorBone)
{
    // A stage: a ground picture, then the holder (20000) whose node 200001 shows armature "hero".
    fixtureGround();
    dir.write("battlefield/story/bg1.json", R"({"gameobjects": [
        {"objecttag": 1, "x": 240, "y": 160, "zorder": -1,
         "components": [{"classname": "CCSprite", "fileData": {"path": "ground.png", "resourceType": 0}}]},
        {"objecttag": 20000, "gameobjects": [{"objecttag": 200001, "x": 240, "y": 40,
          "components": [{"classname": "CCArmature", "fileData": {"path": "units/hero.ExportJson", "resourceType": 0},
                          "selectedactionname": "win1"}]}]}]})");
    Node* stage = SceneReader::getInstance()->createNodeWithSceneFile("battlefield/story/bg1.json");
    ASSERT_NE(stage, nullptr);
    scene->addChild(stage);
    // The armature component's node is the first child of node 200001 inside holder 20000.
    auto* ground = static_cast<Armature*>(stage->getChildByTag(20000)->getChildByTag(200001)->getChildren().at(0));
    // The playground: a light panel with a small figure, carried by bone "floor".
    auto* playground = LayerColor::create(Color4B(210, 210, 225, 255), 160, 40);
    // The 160 x 40 panel is centred on the bone's origin.
    playground->setPosition(Vec2(-80, -20));
    Armature* unit = Armature::create("foe");
    unit->setPosition(Vec2(130, 10));
    unit->setScale(0.5f);
    unit->getAnimation()->play("run1");
    playground->addChild(unit);
    // Index 0 replaces the floor bone's own display, and changeDisplayByIndex shows the panel.
    ground->getBone("floor")->addDisplay(playground, 0);
    ground->getBone("floor")->changeDisplayByIndex(0, true);
    // Showing a node display does not enter it. Entering it by hand lets the small figure inside
    // run, and onExit at the end balances it.
    playground->onEnter();
    drawFrames(20);
    saveScreenshot("armature_stage.png");
    EXPECT_TRUE(near(20, 300, 90, 120, 70, 12)) << "the ground picture fills the screen";
    EXPECT_TRUE(near(240, 40 + 60, 200, 40, 40, 12)) << "the stage's armature stands on its holder";
    // With the floor bone at the armature's origin (240, 40), the panel covers x 160 to 320 and y
    // 20 to 60 on screen, which includes (170, 30).
    RGBA panel = pixel(170, 30);
    EXPECT_GT(panel.r, 100) << "the playground panel is drawn at the floor bone";
    playground->onExit();
}
