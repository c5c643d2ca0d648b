// The demo battle's screens drawn for real (offscreen GL): the scripts' loading layer in front of
// the battle, then the battle with its battleground, HUD and units. Each frame is also written
// to a PNG in the test's temporary folder, for a developer to look at.
#include <cstdlib>

#include "startup/LuaModules.h"
#include "battle_lua_fixture.h"
#include "battlescene/Battlefield.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/BattlefieldResultPanel.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/RoleSprite.h"
#include "cocostudio/CCArmature.h"
#include "offscreen_director.h"

using namespace cocos2d;

namespace {

class DemoScreensTest : public BattleLuaTest {
protected:
    void SetUp() override
    {
        BattleLuaTest::SetUp();
        view = makeOffscreenDirector("demo", 1280, 768);
        if (!view) GTEST_SKIP() << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(1280, 768, ResolutionPolicy::EXACT_FIT);
        const std::string demo = std::string(TULSK_SOURCE_DIR) + "/examples/demo/";
        FileUtils::getInstance()->setSearchPaths({demo, demo + "res", TULSK_BINARY_DIR});
        battlefield_register_script(L());
        eval("EventManager = {dispatch = function() end} demo = require('src.demo_battle')");
        Director::getInstance()->runWithScene(Scene::create());
        frame();
        frame();
    }
    void TearDown() override
    {
        Director::getInstance()->getScheduler()->setTimeScale(1.0f);
        Director::destroyInstance();
        BattleLuaTest::TearDown();
    }
    void frame() { Director::getInstance()->mainLoop(1.0f / 60); }
    // Draws one frame, keeps its pixels and writes them to name in the temporary folder.
    void capture(const std::string& name)
    {
        view->captureNextFrame();
        frame();
        const auto& px = view->getCapturedPixels();
        ASSERT_EQ(px.size(), size_t(1280) * 768 * 4);
        pixels = px;
        auto* image = new Image();
        if (image->initWithRawData(px.data(), ssize_t(px.size()), 1280, 768, 8, false)) {
            image->saveToFile(::testing::TempDir() + name, false);
        }
        image->release();
    }
    // The colour at a point of the scene (origin bottom left).
    Color3B at(int x, int y) const
    {
        // The captured rows run from the top.
        const unsigned char* p = &pixels[(size_t(767 - y) * 1280 + size_t(x)) * 4];
        return Color3B(p[0], p[1], p[2]);
    }
    GLViewSDL* view = nullptr;
    std::vector<unsigned char> pixels;
};

TEST_F(DemoScreensTest, LoadingLayerThenBattleground)
{
    ASSERT_EQ(eval("return tolua.type(demo.start())"), "cc.Layer");
    frame();  // the loading scene enters and collects
    capture("demo_loading.png");
    // The scripts' loading layer: its dark blue background, and no battleground yet.
    Color3B corner = at(20, 20);
    EXPECT_EQ(corner.r, 18);
    EXPECT_EQ(corner.g, 24);
    EXPECT_EQ(corner.b, 40);

    for (int i = 0; i < 90; ++i) frame();
    ASSERT_NE(Battlefield::running(), nullptr);
    capture("demo_battle.png");
    // The battleground: blue sky high in the middle, green grass at the bottom, not black.
    Color3B sky = at(640, 620);
    EXPECT_GT(sky.b, sky.r + 40) << int(sky.r) << "," << int(sky.g) << "," << int(sky.b);
    Color3B grass = at(200, 150);
    EXPECT_GT(grass.g, grass.r) << int(grass.r) << "," << int(grass.g) << "," << int(grass.b);
}

// The demo's kings have looks of their own: they stand in the battle, and the end-of-battle panel
// shows the player's king, not an empty look's bare figure.
TEST_F(DemoScreensTest, TheKingsStandInTheBattleAndOnTheResultPanel)
{
    ASSERT_EQ(eval("return tolua.type(demo.start())"), "cc.Layer");
    for (int i = 0; i < 90; ++i) frame();
    ASSERT_NE(Battlefield::running(), nullptr);
    BattlefieldPlayground* playground = Battlefield::running()->getPlayground();
    ASSERT_NE(playground, nullptr);
    const char* bodies[2] = {"105901", "105902"};
    for (int side = 0; side < 2; ++side) {
        RoleSprite* king = playground->getKing(side);
        ASSERT_NE(king, nullptr) << side;
        ASSERT_NE(king->getArmature(), nullptr) << side;
        EXPECT_EQ(king->getArmature()->getName(), bodies[side]);
    }

    eval("panel = showBattlefieldResult(true, {{type = 1, id = 1, value = 1200}})");
    for (int i = 0; i < 60; ++i) frame();
    capture("demo_result_panel.png");
    ASSERT_NE(Battlefield::running()->getHUD(), nullptr);
    BattlefieldResultPanel* panel = Battlefield::running()->getHUD()->getResultPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getHero(), nullptr);
    ASSERT_NE(panel->getHero()->getArmature(), nullptr);
    EXPECT_EQ(panel->getHero()->getArmature()->getName(), "105901");
}

TEST_F(DemoScreensTest, SkillViewerShowsItsSeedAndBattle)
{
    eval("demo.startViewer()");
    for (int i = 0; i < 120; ++i) frame();
    capture("demo_skill_viewer.png");
    // The viewer's dark hall behind the battle.
    Color3B hall = at(640, 740);
    EXPECT_LT(int(hall.r) + hall.g + hall.b, 3 * 120);
    EXPECT_GT(int(hall.r) + hall.g + hall.b, 0);
}

} // namespace
