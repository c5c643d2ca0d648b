// The demo battle as a player sees it on the start-up's screen (the design area 1280 x 768 seen
// through the visible area 960 x 640 at (160, 64)), drawn offscreen. The pictures are written to
// the build folder for a developer to look at: demo_target_selection.png, demo_king_skill.png,
// demo_statistics.png, demo_battle.png, demo_victory.png and demo_skill_viewer.png. The checks
// are what can be computed.
#include <string>

#include "startup/LuaModules.h"
#include "battle_lua_fixture.h"
#include "battlefield/battlefield.h"
#include "battlefield/skill.h"
#include "battlescene/Battlefield.h"
#include "battlescene/BattlefieldInfoPanel.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/BattlefieldResultPanel.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/HeadSelectorManager.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/SkillButton.h"
#include "demo_plans.h"
#include "offscreen_director.h"

using namespace cocos2d;

namespace {

class DemoPicturesTest : public BattleLuaTest {
protected:
    void SetUp() override
    {
        BattleLuaTest::SetUp();
        view = makeOffscreenDirector("demo", 960, 640);
        if (!view) GTEST_SKIP() << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
        const std::string demo = std::string(TULSK_SOURCE_DIR) + "/examples/demo/";
        FileUtils::getInstance()->setSearchPaths({demo, demo + "res", TULSK_BINARY_DIR});
        battlefield_register_script(L());
        BattlefieldUI::autoSkillMode = 0;
        eval("EventManager = {dispatch = function() end} demo = require('src.demo_battle')");
        Director::getInstance()->runWithScene(Scene::create());
        frames(2);
    }
    void TearDown() override
    {
        HeadSelectorManager::getInstance()->stop();
        Director::getInstance()->getScheduler()->setTimeScale(1.0f);
        Director::destroyInstance();
        BattlefieldUI::autoSkillMode = 0;
        BattleLuaTest::TearDown();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Draws one frame into the build folder; true when it was written.
    bool capture(const std::string& name)
    {
        const std::string path = std::string(TULSK_BINARY_DIR) + "/" + name;
        view->requestScreenshot(path);
        frames(1);
        return view->lastScreenshotWritten();
    }
    // Frames until the demo battle stands on the stage with its HUD.
    Battlefield* waitForBattle()
    {
        for (int i = 0; i < 120 && !(Battlefield::running() && Battlefield::running()->getHUD()); ++i) frames(1);
        return Battlefield::running();
    }
    // The unit of the running battle with that name, or null.
    static RoleSprite* soldierNamed(BattlefieldPlayground* playground, const std::string& name)
    {
        for (const auto& entry : playground->getSoldiers())
            if (entry.second && entry.second->getName() == name) return entry.second;
        return nullptr;
    }
    GLViewSDL* view = nullptr;
};

TEST_F(DemoPicturesTest, TargetSelectionAKingSkillAndTheStatistics)
{
    ASSERT_EQ(eval("return tolua.type(demo.start())"), "cc.Layer");
    Battlefield* layer = waitForBattle();
    ASSERT_NE(layer, nullptr);
    frames(120);  // the armies close in
    BattlefieldUI* hud = layer->getHUD();
    BattlefieldPlayground* playground = layer->getPlayground();
    ASSERT_NE(playground, nullptr);

    // The thunderbolt, once ready, asks for its target: the field darkens under the enemies' heads.
    skill* thunderbolt = battlefield_king_get_skill(playground->getBattle(), 0);
    ASSERT_NE(thunderbolt, nullptr);
    for (int i = 0; i < 600 && skill_get_cd(thunderbolt) > 0; ++i) frames(1);
    ASSERT_TRUE(hud->getSkillButtons()[0]->isVisible()) << "five units a side at most keep the skill buttons";
    hud->getSkillButtons()[0]->activate();
    auto* selector = HeadSelectorManager::getInstance();
    for (int i = 0; i < 30 && selector->getPlayground() != playground; ++i) frames(1);
    ASSERT_EQ(selector->getPlayground(), playground);
    frames(30);
    EXPECT_TRUE(capture("demo_target_selection.png"));

    // The shaman's head is chosen: the bolt strikes it.
    RoleSprite* shaman = soldierNamed(playground, "巫医");
    ASSERT_NE(shaman, nullptr);
    auto head = selector->getHeads().find(shaman->getID());
    ASSERT_NE(head, selector->getHeads().end());
    auto* item = dynamic_cast<MenuItem*>(head->second.second);
    ASSERT_NE(item, nullptr);
    item->activate();
    frames(12);
    EXPECT_EQ(selector->getPlayground(), nullptr) << "the selection closed";
    EXPECT_TRUE(capture("demo_king_skill.png"));

    // The statistics, open over the battle.
    hud->getInfoButton()->activate();
    frames(40);
    ASSERT_NE(hud->getInfoPanel(), nullptr);
    EXPECT_TRUE(hud->getInfoPanel()->isShow());
    EXPECT_TRUE(capture("demo_statistics.png"));
}

TEST_F(DemoPicturesTest, AWellPlayedBattleEndsInVictory)
{
    const uint32_t seed = 4242;
    const std::string setup = messageOf("return demo.setup(" + std::to_string(seed) + ")");
    std::string replay;
    {
        DecodedBattle decoded(setup);
        ASSERT_EQ(decoded.decodeResult, 0);
        replay = demoplans::replayOf(demoplans::goodPlan(), decoded.units());
    }
    lua_pushlstring(L(), setup.data(), setup.size());
    lua_setglobal(L(), "pictureSetup");
    lua_pushlstring(L(), replay.data(), replay.size());
    lua_setglobal(L(), "pictureReplay");
    eval(R"(
        demo.preloadEffects()
        winner = nil
        startBattle(pictureSetup, function(message, a)
            if message == "finished" then
                winner = a
                showBattlefieldResult(a == 1, a == 1 and {{type = 1, id = 1, value = 1200}, {type = 2, id = 2, value = 3}} or {})
            end
        end, pictureReplay)
    )");
    Battlefield* layer = waitForBattle();
    ASSERT_NE(layer, nullptr);
    // 11 s in: the second thunderbolt has struck the shaman and the armies are at each other.
    frames(60 * 11 + 10);
    EXPECT_TRUE(capture("demo_battle.png"));
    Director::getInstance()->getScheduler()->setTimeScale(4.0f);
    for (int i = 0; i < 60 * 40 && eval("return tostring(winner)") == "nil"; ++i) frames(1);
    Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    ASSERT_EQ(eval("return tostring(winner)"), "1");
    frames(90);
    ASSERT_NE(layer->getHUD()->getResultPanel(), nullptr);
    EXPECT_TRUE(capture("demo_victory.png"));
}

TEST_F(DemoPicturesTest, SkillViewer)
{
    eval("demo.startViewer()");
    frames(480);  // the attackers have spread toward the boss
    EXPECT_TRUE(capture("demo_skill_viewer.png"));
}

} // namespace
