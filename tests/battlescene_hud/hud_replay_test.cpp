// The HUD inside a real battle scene: built by the battle layer from a setup message, fed by the
// playground every frame, and rebuilt by its own replay button.
#include <string>

#include "battlefield/codec.h"
#include "battlescene/Battlefield.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/BattlefieldResultPanel.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/SkillButton.h"
#include "CCLuaEngine.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "hud_fixture.h"

using namespace cocos2d;

namespace {

// Fixture in which the battle layer builds the HUD itself from an encoded setup message, with the
// Lua engine installed so the layer can report to a Lua handler whose registry reference the tests
// track.
class HudSceneTest : public HudTest {
protected:
    void SetUp() override
    {
        // Set before HudTest::SetUp runs, so the base setup already sees this value while it
        // builds the fixture.
        ownBattle = false;
        HudTest::SetUp();
        // The battle messages' schema, where the battle code looks for it.
        dir.write("battlefield/.keep", "");
        // symlink returns 0 on success and -1 on failure, so a missing build output or an existing
        // link stops the setup here, before any battle is decoded.
        ASSERT_EQ(symlink(TULSK_BINARY_DIR "/battlefield/battlefield.pb",
                          (dir.path() + "battlefield/battlefield.pb").c_str()),
                  0);
        // autoSkillMode is static and outlives each test; one test sets it to 1, so it is reset
        // here and again in TearDown to keep that from reaching other tests.
        BattlefieldUI::autoSkillMode = 0;
        auto* manager = ScriptEngineManager::getInstance();
        // Any engine already set is removed first, so the Lua engine installed next is the one the
        // battle layer reaches through the manager.
        manager->removeScriptEngine();
        manager->setScriptEngine(LuaEngine::getInstance());
        // Kept so the tests can take a registry reference to the handler and later check whether
        // that slot still holds a function.
        L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
        // handler appends each name it receives plus ';' to the global messages; called with "a"
        // and then "b", messages becomes "a;b;".
        luaL_dostring(L, "messages = '' function handler(name) messages = messages .. name .. ';' end");
    }

    void TearDown() override
    {
        // Reset before the base teardown runs, matching SetUp.
        BattlefieldUI::autoSkillMode = 0;
        HudTest::TearDown();
        // The script engine is removed only after the base teardown, so it is still installed
        // while the scene is torn down.
        ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    // A setup message: two units a side and these king skills.
    std::string setupMessage(const int (&kingSkills)[4], int flag = 0)
    {
        // A local battle that is only filled, encoded and released; the scene decodes its own copy
        // from the bytes.
        battlefield b;
        battlefield_init(&b, 1000, 99);
        // Two forces with two units each, the units numbered 1 and 2 within their force.
        for (int force = 0; force < 2; ++force)
            for (int i = 0; i < 2; ++i) {
                Appearance look{};
                look.body_scale = 100;
                role* r = role_new(&look, 1, force, i + 1);
                // Large hp and an attack of 1 make it slow for any unit to fall during the few
                // dozen frames the tests step.
                r->hp = r->hpMax = 100000;
                r->attack = 1;
                role_enter(r, &b);
            }
        battlefield_king_set_skill(&b, kingSkills[0], kingSkills[1], kingSkills[2], kingSkills[3]);
        b.flag = flag;
        // A 64 KiB zeroed buffer; battlefield_encode returns the byte count written, and a value
        // of 0 or less counts as failure.
        std::string out(1 << 16, '\0');
        int32_t n = battlefield_encode(&b, reinterpret_cast<unsigned char*>(&out[0]), int32_t(out.size()));
        // Released straight after encoding, since only the bytes in out are used from here on.
        battlefield_release(&b);
        EXPECT_GT(n, 0);
        // On failure the EXPECT above records it and an empty message is returned: n = -1 gives
        // resize(0).
        out.resize(n > 0 ? size_t(n) : 0);
        return out;
    }

    // Pushes the battle scene of the message and lets it enter the stage; the layer holds a
    // handler that records the messages.
    Battlefield* enterBattle(const std::string& setup)
    {
        Scene* battleScene = Battlefield::sceneWithData(setup.data(), setup.size());
        // The battle layer is found among the scene's children by Battlefield::TAG.
        auto* layer = static_cast<Battlefield*>(battleScene->getChildByTag(Battlefield::TAG));
        lua_getglobal(L, "handler");
        // luaL_ref pops the function and stores it in the registry, returning the integer key kept
        // in handler; registryHoldsFunction later checks whether that key was given back.
        handler = luaL_ref(L, LUA_REGISTRYINDEX);
        layer->setHandler(L, handler);
        director()->pushScene(battleScene);
        // Two frames let the pushed scene enter the stage before the layer is returned.
        step(2);
        return layer;
    }

    // Pushes the registry slot, tests its type and pops it again, which keeps the Lua stack
    // balanced; the replay test checks that the stack ends empty.
    bool registryHoldsFunction(int ref)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        bool isFunction = lua_isfunction(L, -1);
        lua_pop(L, 1);
        return isFunction;
    }

    lua_State* L = nullptr;
    // -1 until enterBattle takes a reference.
    int handler = -1;
};

TEST_F(HudSceneTest, TheBattleLayerBuildsAndFeedsTheHud)
{
    Battlefield* layer = enterBattle(setupMessage({1, 2, 0, 0}));
    BattlefieldUI* hud = layer->getHUD();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getParent(), layer);
    // The HUD sits at local z-order 3 under the battle layer.
    EXPECT_EQ(hud->getLocalZOrder(), 3);
    EXPECT_EQ(hud->getPlayground(), layer->getPlayground());
    EXPECT_EQ(hud->getBattleLayer(), layer);
    EXPECT_EQ(hud->getHandler(), handler);
    EXPECT_TRUE(hud->getSkillBar()->isVisible());
    step(30);  // the playground starts after 0.1 s and then sets the clock every frame
    // After 30 frames the clock shows " 1:59", with the leading space as the label formats it.
    EXPECT_EQ(hud->getClockLabel()->getString(), " 1:59");
}

TEST_F(HudSceneTest, ReplayFromItsOwnButtonRebuildsTheHudAndReleasesTheHandler)
{
    Battlefield* layer = enterBattle(setupMessage({1, 2, 3, 4}));
    step(30);
    BattlefieldUI* first = layer->getHUD();
    ASSERT_NE(first, nullptr);
    // The reference is live before the replay, so the checks after it show that the replay
    // released it.
    ASSERT_TRUE(registryHoldsFunction(handler));
    // A button of the HUD itself, as the end-of-battle panel has one.
    auto* replay = MenuItemImage::create("common/gui_common_bn_dalan_01.png", "common/gui_common_bn_dalan_02.png",
                                         [first](Ref* sender) { first->onReplayPress(sender); });
    // The menu carries the item onto the HUD at z-order 10; the item's callback captures first and
    // calls its onReplayPress.
    Menu* menu = Menu::create(replay, nullptr);
    first->addChild(menu, 10);
    // activate runs the callback at once, with no touch needed, so the replay happens inside this
    // call.
    replay->activate();
    BattlefieldUI* second = layer->getHUD();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The old HUD has already been taken off the layer.
    EXPECT_EQ(first->getParent(), nullptr);
    // After a replay the layer has no handler left (-1), and the new HUD was given none.
    EXPECT_EQ(layer->getHandler(), -1);
    EXPECT_EQ(second->getHandler(), -1) << "a replay reports nothing to the scripts";
    EXPECT_FALSE(registryHoldsFunction(handler)) << "the cleared handler's reference is given back";
    step(30);  // the old HUD goes with this frame's pool
    EXPECT_EQ(second->getClockLabel()->getString(), " 1:59");

    // The new HUD replays again from its own button.
    auto* again = MenuItemImage::create("common/gui_common_bn_dalan_01.png", "common/gui_common_bn_dalan_02.png",
                                        [second](Ref* sender) { second->onReplayPress(sender); });
    second->addChild(Menu::create(again, nullptr), 10);
    again->activate();
    // The second replay also swaps the HUD at once, within activate.
    EXPECT_NE(layer->getHUD(), second);
    step(30);
    ASSERT_NE(layer->getHUD(), nullptr);
    EXPECT_EQ(layer->getHUD()->getClockLabel()->getString(), " 1:59");
    // Every push in this test was popped again, so the Lua stack is empty.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(HudSceneTest, ReplayFromTheEndOfBattlePanel)
{
    Battlefield* layer = enterBattle(setupMessage({1, 2, 0, 0}));
    step(30);
    BattlefieldUI* first = layer->getHUD();
    // showExit returns the end-of-battle panel, whose button menu holds the replay button.
    BattlefieldResultPanel* panel = first->showExit(true, {});
    ASSERT_NE(panel, nullptr);
    step(40);  // the panel's buttons appear after half a second
    MenuItem* replay = nullptr;
    // The replay button is picked out by its position (95, 35) among the panel menu's children.
    for (Node* child : panel->getButtonMenu()->getChildren())
        if (child->getPosition() == Vec2(95, 35)) replay = static_cast<MenuItem*>(child);
    ASSERT_NE(replay, nullptr);
    replay->activate();
    ASSERT_NE(layer->getHUD(), nullptr);
    EXPECT_NE(layer->getHUD(), first);
    // The rebuilt HUD starts without a result panel.
    EXPECT_EQ(layer->getHUD()->getResultPanel(), nullptr);
    EXPECT_FALSE(registryHoldsFunction(handler));
    step(30);
    EXPECT_EQ(layer->getHUD()->getClockLabel()->getString(), " 1:59");
    EXPECT_TRUE(layer->getHUD()->getClockLabel()->isVisible());
}

TEST_F(HudSceneTest, LeavingTheBattleSceneRestoresNormalSpeed)
{
    // Set before entering, so the HUD built with the scene starts in automatic mode.
    BattlefieldUI::autoSkillMode = 1;
    Battlefield* layer = enterBattle(setupMessage({1, 0, 0, 0}));
    ASSERT_NE(layer->getHUD(), nullptr);
    EXPECT_EQ(layer->getHUD()->getAutoLabel()->getString(), "取消自动");
    // In automatic mode the scheduler runs at 1.5 times normal speed.
    EXPECT_FLOAT_EQ(director()->getScheduler()->getTimeScale(), 1.5f);
    // Called with a null sender, as with no button involved.
    layer->getHUD()->onExitPress(nullptr);
    step(2);
    // Leaving pops the battle scene and returns to the fixture's own scene.
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_FLOAT_EQ(director()->getScheduler()->getTimeScale(), 1.0f);
}

}  // namespace
