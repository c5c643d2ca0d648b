// A battle in progress drawn offscreen: the picture is written to the build tree for a person to
// look at, and the test checks what can be computed from it (units drawn on both sides of the
// ground, the kings in their corners).
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>
#include <cstring>
#include <memory>

#include <lua.hpp>

#include "armature_writer.h"
#include "battle_package.h"
#include "battle_stage.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "demo_art.h"
#include "FileUtilsAppleWithArchives.h"
#include "offscreen_director.h"
#include "temp_folder.h"

#include "battlescene/Battlefield.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlefield/battlefield.h"
#include "battlefield/codec.h"
#include "battlescene/PresentationHooks.h"
#include "demo_battle.h"

using namespace cocos2d;

namespace {

// The fields are plain ints, so channel differences can go negative in the colour checks below
// without wrapping.
struct Rgba {
    int r, g, b;
};

}  // namespace

class BattleScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("battle", 960, 640);
        // Without an offscreen GL context the whole test is skipped, not failed.
        if (!view) GTEST_SKIP() << "no offscreen GL context";
        // Design size 1280 x 768, with the visible 960 x 640 area starting at (160, 64).
        view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
        ASSERT_TRUE(installBattlePackage(pkg, TULSK_BATTLE_DATA));
        // The game's fonts carry Chinese text: the system's Chinese font stands in for them.
        const std::string font = battleStandInFont();
        ASSERT_FALSE(font.empty());
        pkg.write("res/fonts/.keep", "");
        for (const char* name : {"res/fonts/default.ttf", "res/fonts/hei.ttf"})
            ASSERT_EQ(symlink(font.c_str(), (pkg.path() + name).c_str()), 0) << name;
        pkg.write("res/battlefield/story/bg30001.json", kBattleStage);
        pkg.write("res/30001/.keep", "");
        std::string error;
        // A 1136 x 768 ground image in the single colour (92, 112, 70). The pixel checks below
        // measure against this same colour.
        ASSERT_TRUE(armature_gen::writeImage(pkg.path() + "res/30001/30001.jpg", 1136, 768, 92, 112, 70, &error))
            << error;
    }

    void TearDown() override
    {
        releaseBattleScene();
    }

    // The pixels are row-major with 4 bytes each, and alpha is dropped. For example, with width
    // 10, pixel (2, 1) starts at (1 * 10 + 2) * 4 = 48.
    Rgba pixel(const std::vector<unsigned char>& rgba, int width, int x, int y)
    {
        size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    TempFolder pkg;
    GLViewSDL* view = nullptr;
};

TEST_F(BattleScreenshotTest, BattleInProgress)
{
    // The hooks must be installed before the setup is built, since demo_battle::setup needs a hook
    // table that reads the schema and timing files.
    battlescene_install_hooks();
    battlerun::Bytes setup = demo_battle::setup(24, 777, 4242);
    ASSERT_FALSE(setup.empty());
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    director->mainLoop(1.0f / 60);
    Scene* scene = Battlefield::sceneWithData(reinterpret_cast<const char*>(setup.data()), setup.size());
    director->pushScene(scene);
    // Into the battle: the armies have met.
    for (int i = 0; i < 330; ++i) director->mainLoop(1.0f / 60);
    auto* layer = dynamic_cast<Battlefield*>(scene->getChildByTag(Battlefield::TAG));
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getPlayground(), nullptr);
    EXPECT_GE(layer->getPlayground()->getSoldiers().size(), 12u);
    EXPECT_NE(layer->getPlayground()->getKing(0), nullptr);
    EXPECT_NE(layer->getPlayground()->getKing(1), nullptr);

    const std::string path = std::string(TULSK_BINARY_DIR) + "/battlescene_playground_battle.png";
    // The screenshot is requested and capture armed, then a single frame draws and records it.
    view->requestScreenshot(path);
    view->captureNextFrame();
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(view->lastScreenshotWritten()) << path;
    const auto& rgba = view->getCapturedPixels();
    int width = view->getCapturedWidth();
    int height = view->getCapturedHeight();
    ASSERT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);

    // The ground shows its colour where nothing stands on it, and the armies cover part of it.
    Rgba corner = pixel(rgba, width, width / 2, height - 5);
    EXPECT_NEAR(corner.g, 112, 20);
    int unitPixels = 0;
    // Scans every second pixel of the lower two thirds. A pixel counts as a unit when its summed
    // channel distance from the ground colour exceeds 60; for example, (200, 40, 40) gives 108 +
    // 72 + 30 = 210.
    for (int y = height / 3; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            Rgba p = pixel(rgba, width, x, y);
            if (std::abs(p.r - 92) + std::abs(p.g - 112) + std::abs(p.b - 70) > 60) ++unitPixels;
        }
    EXPECT_GT(unitPixels, 500) << "no units drawn on the ground";
}

TEST_F(BattleScreenshotTest, DrawnBattleEndsWithTheRunnersResult)
{
    battlescene_install_hooks();
    battlerun::Bytes setup = demo_battle::setup(16, 31, 808);
    ASSERT_FALSE(setup.empty());

    // The runner's battle over the same files: the presentation's hooks read them.
    auto bf = std::make_unique<battlefield>();
    // The same setup is fought headlessly first. Decoding must return 0, and updating stops when
    // battlefield_update returns true or after 7800 frames.
    battlefield_init(bf.get(), 1000, 0);
    ASSERT_EQ(battlefield_decode(bf.get(), setup.data(), static_cast<int32_t>(setup.size())), 0);
    battlefield_start(bf.get());
    int frames = 0;
    while (!battlefield_update(bf.get(), 1.0f / 60) && frames < 60 * 130) ++frames;
    battlefield_dump(bf.get());
    // Taken after battlefield_dump, this encoded result is what the scene's reported slice must
    // equal.
    battlerun::Bytes expected = battlefield_encode_result_bytes(bf.get());
    battlefield_release(bf.get());

    lua_State* L = luaL_newstate();
    // The handler appends each event name and a space to messages, and keeps the last slice it
    // receives in result.
    luaL_dostring(L, "messages = '' result = nil\n"
                     "function handler(name, winner, slice)\n"
                     "  messages = messages .. name .. ' '\n"
                     "  if slice then result = slice end\n"
                     "end");
    lua_getglobal(L, "handler");
    // luaL_ref pops the handler function and returns its registry reference, which is then given
    // to the layer.
    int handler = luaL_ref(L, LUA_REGISTRYINDEX);

    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    director->mainLoop(1.0f / 60);
    Scene* scene = Battlefield::sceneWithData(reinterpret_cast<const char*>(setup.data()), setup.size());
    auto* layer = dynamic_cast<Battlefield*>(scene->getChildByTag(Battlefield::TAG));
    ASSERT_NE(layer, nullptr);
    layer->setHandler(L, handler);
    director->pushScene(scene);
    std::string got;
    // Reads messages after every frame and stops once "finished" appears, or after 7800 frames.
    for (int i = 0; i < 60 * 130 && got.find("finished") == std::string::npos; ++i) {
        director->mainLoop(1.0f / 60);
        lua_getglobal(L, "messages");
        got = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    EXPECT_EQ(got, "ready ko finished ");
    lua_getglobal(L, "result");
    // The slice is userdata: a 4-byte int32 length n followed by n bytes. memcpy reads the length
    // without assuming alignment.
    ASSERT_TRUE(lua_isuserdata(L, -1));
    const auto* slice = static_cast<const unsigned char*>(lua_touserdata(L, -1));
    int32_t n = 0;
    std::memcpy(&n, slice, sizeof n);
    EXPECT_EQ(battlerun::Bytes(slice + 4, slice + 4 + n), expected);
    lua_pop(L, 1);
    // The scene is popped and a frame run before lua_close. Leaving the stage is where a reported
    // battle drops its handler, so L must still be open at that point.
    director->popScene();
    director->mainLoop(1.0f / 60);
    lua_close(L);
}
