// The road of one battle as the game's scripts walk it, on a headless director with the demo
// tree's schema, skill scripts and armatures: setup message, startBattle, the loading scene and
// its preload set, the native events, the handler's messages, the result check, the speed keys,
// the replay button, and the functions that steer a running battle.
#include <algorithm>
#include <set>

#include "LuaBasicConversions.h"
#include "startup/LuaModules.h"
#include "battle_lua_fixture.h"
#include "battlefield/battlefield.h"
#include "battlefield/codec.h"
#include "battlescene/Battlefield.h"
#include "battlescene/BattlefieldLoadingScene.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/RoleSprite.h"
#include "cocostudio/CCArmatureDataManager.h"

using namespace cocos2d;

namespace {

// A short battle: two strong heroes against a fixed-body ogre and a weak swordsman.
const char* const kSetupScript = R"(
    local function unit(force, pos, look, property)
        return {force = force, pos = pos, appearance = look, property = property}
    end
    setup = createBattleData({title = '演练', king_skills = {3001, 3002}},
        unit(0, 1, {body_id = 101001, weapon_id = 301, weapon_type = 'dao'},
             {name = '甲', health = 4000, attack = 400, skill = 21}),
        unit(0, 3, {body_id = 101004, weapon_id = 322, weapon_type = 'qiang', mounts_id = 201001, mounts_type = 'ma'},
             {name = '乙', health = 4000, attack = 400, skill = 23}),
        unit(1, 2, {body_id = 106001}, {name = '丙', health = 1500, attack = 40}),
        unit(1, 4, {body_id = 101001, weapon_id = 301, weapon_type = 'dao'}, {name = '丁', health = 800, attack = 40}))
)";

class BattleFlowTest : public BattleLuaTest {
protected:
    void SetUp() override
    {
        BattleLuaTest::SetUp();
        makeDirector();
        auto* director = Director::getInstance();
        director->getScheduler()->setTimeScale(1.0f);
        useDemoTree();
        eval(R"(
            events = {}
            EventManager = {dispatch = function(name) events[#events + 1] = name end}
            messages = {}
            function handler(message, a, b)
                messages[#messages + 1] = message
                if message == 'finished' then winner, result = a, b end
            end
        )");
        director->runWithScene(Scene::create());
        frame();  // the first frame has no elapsed time and does nothing
        frame();
    }
    void TearDown() override
    {
        Director::getInstance()->getScheduler()->setTimeScale(1.0f);
        Director::destroyInstance();
        BattleLuaTest::TearDown();
    }

    void frame(float dt = 1.0f / 60) { Director::getInstance()->mainLoop(dt); }
    Scene* running() { return Director::getInstance()->getRunningScene(); }
    Battlefield* battleLayer() { return Battlefield::running(); }
    BattlefieldLoadingScene* loadingLayer()
    {
        Scene* scene = running();
        if (!scene) return nullptr;
        for (Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<BattlefieldLoadingScene*>(child)) return layer;
        }
        return nullptr;
    }
    // Steps frames until the Lua condition holds; false when maxFrames pass first.
    bool runUntil(const std::string& condition, int maxFrames)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (eval("return tostring(" + condition + ")") == "true") return true;
            frame();
        }
        return false;
    }
    void pressKey(int code)
    {
        EventKeyboard key(static_cast<EventKeyboard::KeyCode>(code), true);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&key);
    }
    float timeScale() { return Director::getInstance()->getScheduler()->getTimeScale(); }
};

TEST_F(BattleFlowTest, OneBattleFromSetupToResult)
{
    eval(kSetupScript);
    eval("layer = startBattle(setup, handler)");
    EXPECT_EQ(eval("return tolua.type(layer)"), "cc.Layer");

    // First frame: the loading scene enters and the battle layer collects its files.
    frame();
    BattlefieldLoadingScene* loading = loadingLayer();
    ASSERT_NE(loading, nullptr);
    loading->retain();  // watched after its scene has gone
    Scene* battleScene = loading->getTarget();
    ASSERT_NE(battleScene, nullptr);
    auto* layer = dynamic_cast<Battlefield*>(battleScene->getChildByTag(Battlefield::TAG));
    ASSERT_NE(layer, nullptr);
    const std::set<std::string> expected = {
        "battlefield/role/mode/106001/106001.ExportJson",
        "battlefield/role/mode/Bones_dao/Bones_dao.ExportJson",
        "battlefield/role/mode/Bones_qiang_ma/Bones_qiang_ma.ExportJson",
        "battlefield/role/skin/101001/101001.ExportJson",
        "battlefield/role/skin/101004/101004.ExportJson",
        "battlefield/role/skin/201001/201001.ExportJson",
    };
    EXPECT_EQ(layer->getPreloadFiles(), expected);
    // While loading, the battle functions find no running battle and do nothing.
    eval("pauseBattle() resumeBattle() showBattlefieldLevelup()");
    EXPECT_EQ(eval("return select('#', showBattlefieldResult())"), "0");

    // Second frame: everything is loaded at once.
    frame();
    EXPECT_TRUE(layer->getPreloadFiles().empty());
    auto* armatures = cocostudio::ArmatureDataManager::getInstance();
    EXPECT_NE(armatures->getAnimationData("Bones_qiang_ma"), nullptr);
    EXPECT_NE(armatures->getAnimationData("106001"), nullptr);
    EXPECT_EQ(running(), loading->getScene()) << "the battle is not shown before its files are loaded";

    // Third frame: the battle scene replaces the loading scene and builds its battle.
    frame();
    frame();
    EXPECT_EQ(running(), battleScene);
    EXPECT_EQ(loading->getTarget(), nullptr);
    loading->release();
    ASSERT_NE(layer->getPlayground(), nullptr);
    EXPECT_EQ(eval("return table.concat(events, ',')"), "BATTLEFIELD_ENTER");

    // The speed keys change the engine's time scale, which the battle runs by.
    pressKey(25);
    pressKey(25);
    EXPECT_FLOAT_EQ(timeScale(), 4.0f);
    pressKey(26);
    EXPECT_FLOAT_EQ(timeScale(), 2.0f);
    pressKey(25);
    pressKey(25);

    ASSERT_TRUE(runUntil("winner ~= nil", 60 * 60)) << eval("return table.concat(messages, ',')");
    EXPECT_EQ(eval("return table.concat(messages, ',')"), "ready,ko,finished");
    EXPECT_EQ(eval("return winner"), "1");
    // The result message reads back with the same winner; checking it against itself changes
    // nothing the scripts can see.
    std::string result = messageOf("return result");
    int32_t readWinner = -1;
    ASSERT_EQ(battlefield_decode_result(reinterpret_cast<const unsigned char*>(result.data()),
                                       int32_t(result.size()), nullptr, &readWinner, nullptr, nullptr,
                                       nullptr, 0, nullptr, 0),
              0);
    EXPECT_EQ(readWinner, 1);
    for (const char* call : {"checkBattle(result, result)", "checkBattle(result)", "checkBattle()", "checkBattle(5, {})"}) {
        EXPECT_EQ(eval(std::string("return select('#', ") + call + ")"), "0") << call;
    }

    Director::getInstance()->popScene();
    frame();
    frame();
    EXPECT_EQ(eval("return table.concat(events, ',')"), "BATTLEFIELD_ENTER,BATTLEFIELD_EXIT");
}

// Points of a grid around a unit that the unit's figure answers for.
int hitsAround(RoleSprite* sprite)
{
    Vec2 at = sprite->convertToWorldSpace(Vec2::ZERO);
    int hits = 0;
    for (float x = at.x - 200; x <= at.x + 200; x += 5) {
        for (float y = at.y - 100; y <= at.y + 300; y += 5) hits += sprite->containPoint(x, y) ? 1 : 0;
    }
    return hits;
}

// A battle's end and a new director purge the cached sprite frames; the armature documents stay
// loaded, and units of the next battle must still be hit by touches on their figures.
TEST_F(BattleFlowTest, UnitsOfASecondBattleAnswerTouchesOnTheirFigures)
{
    eval(kSetupScript);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            makeDirector();
            Director::getInstance()->runWithScene(Scene::create());
            frame();
            frame();
        }
        eval("layer = startBattle(setup, handler)");
        for (int i = 0; i < 4; ++i) frame();
        ASSERT_NE(battleLayer(), nullptr);
        BattlefieldPlayground* playground = battleLayer()->getPlayground();
        ASSERT_NE(playground, nullptr);
        ASSERT_FALSE(playground->getSoldiers().empty());
        for (const auto& soldier : playground->getSoldiers()) {
            EXPECT_GT(hitsAround(soldier.second), 0) << "unit " << soldier.first;
        }
        Director::getInstance()->popScene();
        frame();
        frame();
    }
    // A figure made outside any battle after both is hit too.
    eval("hero = createHeroSprite({body_id = 101001, weapon_type = 'dao', weapon_id = 301})");
    lua_getglobal(L(), "hero");
    auto* hero = luaval_to_object_unchecked<RoleSprite>(L(), -1);
    lua_pop(L(), 1);
    ASSERT_NE(hero, nullptr);
    EXPECT_GT(hitsAround(hero), 0);
}

TEST_F(BattleFlowTest, TheReplayButtonPlaysTheSameBattleWithoutTheHandler)
{
    eval(kSetupScript);
    eval("layer = startBattle(setup, handler)");
    for (int i = 0; i < 4; ++i) frame();
    Battlefield* layer = battleLayer();
    ASSERT_NE(layer, nullptr);
    pressKey(25);
    pressKey(25);
    ASSERT_TRUE(runUntil("winner ~= nil", 60 * 60));
    std::vector<unsigned char> first = layer->getPlayground()->encodeResult();

    ASSERT_NE(layer->getHUD(), nullptr);
    layer->getHUD()->onReplayPress(nullptr);
    frame();
    BattlefieldPlayground* replay = layer->getPlayground();
    ASSERT_NE(replay, nullptr);
    for (int i = 0; i < 60 * 60 && !replay->isDumped(); ++i) frame();
    ASSERT_TRUE(replay->isDumped()) << "the replay ends";
    EXPECT_EQ(replay->encodeResult(), first) << "same setup, same operations: the same battle";
    for (int i = 0; i < 60 * 5; ++i) frame();
    EXPECT_EQ(eval("return table.concat(messages, ',')"), "ready,ko,finished") << "the replay reports nothing";
}

TEST_F(BattleFlowTest, StartBattleTakesAStringAndAReplay)
{
    eval(kSetupScript);
    eval("layer = startBattle(setup, handler)");
    for (int i = 0; i < 4; ++i) frame();
    pressKey(25);
    pressKey(25);
    ASSERT_TRUE(runUntil("winner ~= nil", 60 * 60));
    std::string first = messageOf("return result");
    Director::getInstance()->popScene();
    frame();

    // The same setup as a Lua string, with the first battle's result as the replay.
    registerFunction("blockToString", [](lua_State* L) -> int {
        const char* p = static_cast<const char*>(lua_touserdata(L, 1));
        int32_t n = *reinterpret_cast<const int32_t*>(p);
        lua_pushlstring(L, p + 4, size_t(n));
        return 1;
    });
    eval("first = result winner, result, messages = nil, nil, {}");
    eval("layer2 = startBattle(blockToString(setup), handler, first)");
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_NE(battleLayer(), nullptr);
    EXPECT_NE(battleLayer()->getOptDataLength(), 0u);
    ASSERT_TRUE(runUntil("winner ~= nil", 60 * 60));
    EXPECT_EQ(messageOf("return result"), first);
}

TEST_F(BattleFlowTest, LayerFlagsSetBeforeTheBattleReachTheFirstHUD)
{
    eval(kSetupScript);
    eval(R"(
        layer = startBattle(setup, handler)
        hideBattleUI(layer)
        setBattlefieldAutoSkill(layer, false)
        battleDisableAuto(layer)
        showBattlefieldExitButton(layer)
        setBattlefieldfTestData(layer)
    )");
    for (int i = 0; i < 4; ++i) frame();
    Battlefield* layer = battleLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isUIHidden());
    EXPECT_TRUE(layer->isAutoSkill()) << "two arguments keep automatic skills on";
    EXPECT_TRUE(layer->isAutoForbidden());
    EXPECT_TRUE(layer->isExitButtonShown());
    EXPECT_TRUE(layer->isTestData());
    ASSERT_NE(layer->getHUD(), nullptr);
    EXPECT_FALSE(layer->getHUD()->isVisible());
    eval("showBattleUI(layer)");
    EXPECT_FALSE(layer->isUIHidden());
    EXPECT_TRUE(layer->getHUD()->isVisible());
    // The three-argument form carries the switch in its second argument.
    eval("setBattlefieldAutoSkill(layer, false, 0)");
    EXPECT_FALSE(layer->isAutoSkill());
    eval("setBattlefieldAutoSkill(layer)");
    EXPECT_TRUE(layer->isAutoSkill());
    // Calls without a layer do nothing.
    eval("hideBattleUI() showBattleUI() setBattlefieldAutoSkill() showBattlefieldExitButton() setBattlefieldfTestData()");
}

TEST_F(BattleFlowTest, PauseAndResumeReachTheRunningBattle)
{
    eval(kSetupScript);
    eval("layer = startBattle(setup, handler)");
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_NE(battleLayer(), nullptr);
    for (int i = 0; i < 30; ++i) frame();
    battlefield* bf = battleLayer()->getPlayground()->getBattle();
    eval("pauseBattle()");
    EXPECT_NE(bf->paused, 0);
    int32_t passed = battlefield_pass(bf);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(battlefield_pass(bf), passed) << "a paused battle stands still";
    eval("resumeBattle()");
    EXPECT_EQ(bf->paused, 0);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_GT(battlefield_pass(bf), passed);
}

TEST_F(BattleFlowTest, ShowBattlefieldResultTakesLongAndBrokenRewardLists)
{
    eval(kSetupScript);
    eval("layer = startBattle(setup, handler)");
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_NE(battleLayer(), nullptr);
    // Whatever the HUD makes of them, the calls answer nothing or the panel node.
    const char* calls[] = {
        "showBattlefieldResult()",
        "showBattlefieldResult(false, {{type = 1, id = 2, value = 3}, 7, {type = 1}})",
        "showBattlefieldResult('yes', long)",
        "showBattlefieldResult(true, {{type = 'x', id = {}, value = nil}})",
    };
    eval("long = {} for i = 1, 150 do long[i] = {type = 1, id = i, value = i * 10} end");
    for (const char* call : calls) {
        EXPECT_EQ(eval(std::string("local p = ") + call + " return p == nil or tolua.type(p) == 'cc.Node'"), "true")
            << call;
    }
}

TEST_F(BattleFlowTest, RunningBattleIsNotNeededForUnitSprites)
{
    EXPECT_EQ(eval(R"(
        local sprite = createHeroSprite({body_id = 101001})
        return tolua.type(sprite)
    )"),
              "cc.Node");
    EXPECT_EQ(eval("return select('#', createHeroSprite(5))"), "0");
    EXPECT_NE(errorOf("createHeroSprite({})"), "");
    EXPECT_NE(errorOf("createHeroSprite({body_id = 101004, mounts_type = 'ma'})"), "");
    EXPECT_NE(errorOf("createHeroSprite({body_id = 101001, weapon_type = 'dao'})"), "");
    eval(R"(
        hero = createHeroSprite({body_id = 101004, mounts_type = 'ma', mounts_id = 201001,
                                 weapon_type = 'qiang', weapon_id = 322})
        heroPlayAction(hero, 'attack1', 'run1')
        setHeroShader(hero, 1)
        setHeroShader(hero)
        hero:setPosition(400, 300)
    )");
    lua_getglobal(L(), "hero");
    auto* hero = luaval_to_object_unchecked<RoleSprite>(L(), -1);
    lua_pop(L(), 1);
    ASSERT_NE(hero, nullptr);
    // The script's answer is the sprite's own, point by point (x and y in that order).
    for (int x = 300; x <= 500; x += 10) {
        for (int y = 250; y <= 450; y += 10) {
            bool own = hero->containPoint(float(x), float(y));
            EXPECT_EQ(eval("return tostring(heroContainPoint(hero, " + std::to_string(x) + ", " + std::to_string(y) + "))"),
                      own ? "true" : "false")
                << x << "," << y;
        }
    }
    EXPECT_NE(errorOf("heroContainPoint(createHeroSprite({body_id = 101001}), 'x', 1)"), "");
    EXPECT_EQ(eval("return tolua.type(createKingFlagSprite({id = 1, head = 1, surface = 1, bottom = 1, pend1 = 1, pend2 = 1, pend3 = 1}))"),
              "cc.Node");
    EXPECT_NE(errorOf("createKingFlagSprite(3)"), "");
}

} // namespace
