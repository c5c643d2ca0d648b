// Unit figures and kings' banners drawn through a real GL context (SDL's offscreen driver): a few
// pixels checked here, and screenshots written into the build folder for a developer to look at.
#include <cstdlib>
#include <vector>

#include "temp_folder.h"
#include "2d/CCFontFreeType.h"
#include "battlefield/battle_types.h"
#include "battlescene/KingFlagSprite.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/TitleBar.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "demo_art.h"
#include "captured_pixels.h"
#include "offscreen_director.h"
#include "unit_look.h"
#include "read_file.h"
#include <gtest/gtest.h>

using namespace cocos2d;
using namespace cocostudio;

// Each test gets a real offscreen GL director at 1280 x 768 over a fresh temporary resource root
// holding the demo art and two fonts. A flat green layer sits at z -10 behind everything. TearDown
// destroys the armature data, the director and the frame and texture caches, so the next test
// starts without them.
class FigureOffscreenTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 768;

    void SetUp() override
    {
        view = makeOffscreenDirector("test", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        // Cached lookups are purged so paths found under an earlier test's root are not reused.
        FileUtils::setResourceRoot(dir.path());
        FileUtils::getInstance()->purgeCachedEntries();
        std::string error;
        ASSERT_TRUE(armature_gen::writeDemoArt(dir.path(), &error)) << error;
        // Names may be Chinese: a font that has the characters stands in for the game's.
        const std::string names = readFile(FontFreeType::findCJKFallbackFile());
        const std::string digits = readFile(FontFreeType::findSystemFontFile("DejaVu Sans"));
        ASSERT_FALSE(digits.empty());
        // The names font falls back to the digits font when no CJK font is found.
        dir.write("fonts/default.ttf", names.empty() ? digits : names);
        dir.write("fonts/debussy.ttf", digits);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // Two frames let the director switch to the new scene before anything is added to it.
        for (int i = 0; i < 2; ++i) Director::getInstance()->mainLoop(1.0f / 60);
        // This green is what the corner check in the first test expects, within 4.
        scene->addChild(LayerColor::create(Color4B(70, 96, 62, 255)), -10);
    }

    void TearDown() override
    {
        ArmatureDataManager::destroyInstance();
        Director::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }

    void drawFrames(int frames)
    {
        // Plain frames first; only the last one is captured.
        for (int i = 0; i < frames - 1; ++i) Director::getInstance()->mainLoop(1.0f / 60);
        // A frame the director skips (one without elapsed time, after the window came back) draws
        // nothing: capture the next one then.
        for (int tries = 0; tries < 5 && int(view->getCapturedPixels().size()) != kWidth * kHeight * 4; ++tries) {
            view->captureNextFrame();
            Director::getInstance()->mainLoop(1.0f / 60);
        }
        ASSERT_EQ(int(view->getCapturedPixels().size()), kWidth * kHeight * 4);
    }

    using RGBA = captured::RGB;

    RGBA pixel(int x, int y) const { return captured::pixel(view->getCapturedPixels(), kWidth, kHeight, x, y); }

    ::testing::AssertionResult near(const Vec2& at, int r, int g, int b, int tolerance = 12) const
    {
        return captured::pixelNear(view->getCapturedPixels(), kWidth, kHeight, at.x, at.y, r, g, b, tolerance);
    }

    void saveScreenshot(const std::string& name)
    {
        captured::saveScreenshot(view->getCapturedPixels(), kWidth, kHeight, name);
    }

    // The look is taken by value so its address stays valid during create. The z order kHeight - y
    // draws lower units in front: y 300 gives 468, y 700 gives 68. HP is out of 100. The bar is
    // placed after the position and facing are set.
    RoleSprite* unit(Appearance a, int force, const Vec2& at, const char* name, int64_t hp, int power, bool left)
    {
        RoleSprite* sprite = RoleSprite::create(&a, force);
        EXPECT_NE(sprite, nullptr);
        if (!sprite) return nullptr;
        scene->addChild(sprite, int(kHeight - at.y));
        sprite->setPosition(at);
        if (left) sprite->turnLeft();
        sprite->setName(name);
        sprite->setHP(hp, 100);
        sprite->setPower(power);
        sprite->updateBarPosition();
        return sprite;
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};

// Seven units in a row from x 130, 160 apart (the last at 1090), with the high unit and the king
// added after them.
TEST_F(FigureOffscreenTest, ARowOfUnitsWithTheirBarsAndNumbers)
{
    struct Row {
        Appearance look;
        int force;
        const char* name;
        int64_t hp;
        int power;
        bool left;
        const char* action;
    } rows[] = {
        {look(101001, "dao", 301, "", 0, 401, 7), 0, "\xe5\x88\x98\xe5\xa4\x87", 80, 60, false, ""},
        {look(101002, "gong", 311, "", 0, 402, 3), 0, "Archer", 30, 20, false, "attack1"},
        {look(101004, "qiang", 322, "ma", 201001, 0, 5), 0, "Rider", 55, 100, false, "run1"},
        {look(101005, "", 0, "", 0, 0, 1), 1, "Militia", 10, 0, true, "hit1"},
        {look(101003, "qiang", 321, "", 0, 0, 4), 1, "Spear", 100, 40, true, ""},
        {look(106001, "", 0, "", 0, 0, 6), 1, "Ogre", 70, 80, true, "skill1"},
        {look(101001, "dao", 302, "", 0, 0, 2), 1, "Fallen", 0, 0, true, "dead1"},
    };
    std::vector<RoleSprite*> sprites;
    float x = 130;
    for (const Row& r : rows) {
        RoleSprite* s = unit(r.look, r.force, Vec2(x, 300), r.name, r.hp, r.power, r.left);
        ASSERT_NE(s, nullptr);
        if (*r.action) {
            // run1 and dead1 become the base action; any other action goes through play.
            if (std::string(r.action) == "run1" || std::string(r.action) == "dead1") s->setBaseAction(r.action);
            else s->play(r.action, 10);
        }
        sprites.push_back(s);
        x += 160;
    }
    // A king figure without a title bar, near the top: nothing to clamp.
    Appearance king = look(105901, "", 0);
    // Force -1 makes the king figure without gauges.
    RoleSprite* k = RoleSprite::create(&king, -1);
    scene->addChild(k);
    k->setPosition(Vec2(640, 520));
    // A unit near the top edge: its bar stays 100 below the top.
    Appearance high = look(101003, "qiang", 321);
    RoleSprite* top = unit(high, 0, Vec2(1100, 700), "High", 90, 30, false);
    ASSERT_NE(top, nullptr);

    sprites[0]->showNumber(35, false, 0);
    sprites[1]->showNumber(120, false, 1);
    sprites[3]->showNumber(7, false, 2);
    sprites[4]->showNumber(35, true, 128);
    sprites[5]->showNumber(80, true, 129);
    // Twelve frames let the actions and numbers start before the capture.
    drawFrames(12);
    ASSERT_FALSE(HasFatalFailure());
    saveScreenshot("figure_units.png");

    // The first unit's body shows its skin colour, the grass around it stays.
    const Vec2 body = sprites[0]->convertToWorldSpace(sprites[0]->getHitPoint(EFFECT_POSITION_BASE) + Vec2(0, 22));
    EXPECT_TRUE(near(body, 200, 50, 45, 30));
    EXPECT_TRUE(near(Vec2(20, 20), 70, 96, 62, 4));
    // The high unit's bar is clamped at 100 below the top of the screen.
    EXPECT_NEAR(top->convertToWorldSpace(top->getTitleBar()->getPosition()).y, kHeight - 100, 0.5);
}

// The right banner is mirrored by its negative x scale and plays win1 with -1; the left one keeps
// its first pose.
TEST_F(FigureOffscreenTest, BothBanners)
{
    KingFlag red{1, 1, 1, 1, 1, 1, 1};
    KingFlag blue{2, 1, 2, 1, 1, 1, 1};
    KingFlagSprite* left = KingFlagSprite::create(&red);
    KingFlagSprite* right = KingFlagSprite::create(&blue);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    scene->addChild(left);
    scene->addChild(right);
    left->setPosition(Vec2(300, 200));
    left->setScale(1.5f);
    right->setPosition(Vec2(980, 200));
    right->setScale(-1.5f, 1.5f);
    right->play("win1", -1);
    drawFrames(20);
    ASSERT_FALSE(HasFatalFailure());
    saveScreenshot("figure_banners.png");
    // The surfaces show their piece colours.
    auto surface = [](KingFlagSprite* banner) {
        // The surface bone's world info is in the banner's own space, so it is converted to screen
        // space before sampling.
        BaseData* info = banner->getBone("surface")->getWorldInfo();
        return banner->convertToWorldSpace(Vec2(info->x, info->y));
    };
    EXPECT_TRUE(near(surface(left), 200, 40, 40, 30));
    EXPECT_TRUE(near(surface(right), 40, 70, 200, 30));
}
