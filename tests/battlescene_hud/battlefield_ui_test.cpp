// The battle HUD: layout, clock texts, the automatic-mode and name buttons, the script handler's
// "auto" and "buy" calls, king skill events, and the item icons the scripts build.
#include <string>
#include <vector>

#include "CCLuaEngine.h"
#include "battlefield/event.h"
#include "battlescene/AutoSkillSprite.h"
#include "battlescene/BattlefieldResultPanel.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/SkillButton.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "hud_fixture.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;

namespace {

class BattlefieldUITest : public HudTest {
protected:
    // Each test starts from the same process-wide HUD state, because the static fields keep their
    // values from one BattlefieldUI to the next and across tests. The HUD reads time through the
    // wallClock pointer, so pointing it at fakeClock with now set to 1000 gives every test the
    // same clock.
    void SetUp() override
    {
        HudTest::SetUp();
        BattlefieldUI::autoSkillMode = 0;
        BattlefieldUI::isNameHide = false;
        BattlefieldUI::lastCastTime = 0;
        BattlefieldUI::wallClock = &fakeClock;
        now = 1000;
        auto* manager = ScriptEngineManager::getInstance();
        // Any engine an earlier test left behind is removed before the Lua engine is installed, so
        // the HUD's script calls in this test go through Lua.
        manager->removeScriptEngine();
        manager->setScriptEngine(LuaEngine::getInstance());
    }

    // The statics are put back and wallClock returns to the real time function before
    // HudTest::TearDown runs. The script engine is removed only after that, so the HUD is torn
    // down while Lua is still installed.
    void TearDown() override
    {
        BattlefieldUI::autoSkillMode = 0;
        BattlefieldUI::isNameHide = false;
        BattlefieldUI::wallClock = &::time;
        HudTest::TearDown();
        ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    lua_State* L() { return LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

    // On failure luaL_dostring leaves its error message on top of the stack, and the assertion
    // prints it. Being an ASSERT in a void helper, a failure returns from run only, not from the
    // calling test.
    void run(const std::string& code)
    {
        ASSERT_EQ(luaL_dostring(L(), code.c_str()), 0) << lua_tostring(L(), -1);
    }

    // A registry reference to the global function of that name.
    int ref(const char* global)
    {
        // luaL_ref pops the value and stores it under a new registry key. A nil global gives
        // LUA_REFNIL. Every caller must luaL_unref the key when done.
        lua_getglobal(L(), global);
        return luaL_ref(L(), LUA_REGISTRYINDEX);
    }

    std::string global(const char* name)
    {
        lua_getglobal(L(), name);
        // lua_isstring is also true for numbers, which lua_tostring converts in place. Nil reads
        // as "nil" and anything else, such as a boolean or table, reads as "?". The pop leaves the
        // stack as it was.
        std::string value = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : (lua_isnil(L(), -1) ? "nil" : "?");
        lua_pop(L(), 1);
        return value;
    }

    BattlefieldUI* makeHud()
    {
        BattlefieldUI* hud = BattlefieldUI::create();
        // The scene owns the HUD from here on. Tests that remove it early do so with
        // removeFromParent.
        scene->addChild(hud, 3);
        return hud;
    }

    // The HUD speeds the game up through this scheduler value. The tests read 1.5 when sped up and
    // 1.0 otherwise.
    float timeScale() { return director()->getScheduler()->getTimeScale(); }

    // Mimics time(): writes into out only when it is non-null and always returns the fixture's
    // now. It is static because wallClock is a plain function pointer that cannot capture the
    // fixture.
    static time_t fakeClock(time_t* out)
    {
        if (out) *out = now;
        return now;
    }
    static time_t now;
};
time_t BattlefieldUITest::now = 0;

std::string labelOf(MenuItem* item)
{
    auto* label = item ? static_cast<Label*>(item->getUserData()) : nullptr;
    return label ? label->getString() : "<none>";
}

TEST_F(BattlefieldUITest, LayoutOfAFreshHud)
{
    BattlefieldUI* hud = makeHud();
    struct Placed {
        const char* what;
        Node* node;
        Vec2 position;
    };
    // The expected positions sit in a table so that each failure names its node.
    const Placed placed[] = {
        {"automatic button", hud->getAutoButton(), Vec2(90, 728)},
        {"name button", hud->getHideButton(), Vec2(260, 728)},
        {"statistics button", hud->getInfoButton(), Vec2(1020, 728)},
        {"loot button", hud->getRewardButton(), Vec2(1190, 728)},
        {"cancel node", hud->getCancelNode(), Vec2(1210, 70)},
        {"skill bar", hud->getSkillBar(), Vec2(640, -20)},
        {"clock", hud->getClockLabel(), Vec2(640, 698)},
    };
    for (const Placed& p : placed) {
        // ASSERT stops the test before a null node is dereferenced on the next line.
        ASSERT_NE(p.node, nullptr) << p.what;
        EXPECT_EQ(p.node->getPosition(), p.position) << p.what;
    }
    EXPECT_EQ(labelOf(hud->getAutoButton()), "自动");
    EXPECT_EQ(labelOf(hud->getHideButton()), "屏蔽信息");
    EXPECT_EQ(labelOf(hud->getInfoButton()), "战斗统计");
    EXPECT_EQ(labelOf(hud->getRewardButton()), "战利品");
    EXPECT_EQ(static_cast<Label*>(hud->getRewardButton()->getUserData())->getPosition(), Vec2(80, 38));
    EXPECT_EQ(hud->getAutoLabel(), hud->getAutoButton()->getUserData());
    EXPECT_FALSE(hud->getCancelNode()->isVisible());
    // The count here covers the menu and the sign only.
    EXPECT_EQ(hud->getCancelNode()->getChildrenCount(), 2) << "menu and sign (the particle file is missing)";
    EXPECT_EQ(hud->getSkillBar()->getContentSize(), Size(657, 79));
    EXPECT_EQ(hud->getSkillBar()->getAnchorPoint(), Vec2(0.5f, 0));
    ASSERT_EQ(hud->getSkillButtons().size(), 4u);
    // The four buttons are spaced 150 apart and symmetric around their holder. The holder sits at
    // x 325, about half the bar's width of 657, so the buttons are centred on the bar.
    const float x[4] = {-225, -75, 75, 225};
    for (int i = 0; i < 4; ++i) {
        SkillButton* button = hud->getSkillButtons()[i];
        EXPECT_EQ(button->getTag(), i);
        EXPECT_EQ(button->getIndex(), i);
        EXPECT_EQ(button->getPosition(), Vec2(x[i], 88));
        // Each button lives in an intermediate holder node, and that holder is the one attached to
        // the skill bar.
        EXPECT_EQ(button->getParent()->getParent(), hud->getSkillBar());
        EXPECT_EQ(button->getParent()->getPosition(), Vec2(325, 0));
    }
    EXPECT_EQ(hud->getClockLabel()->getTextColor(), Color4B(0, 255, 60, 255));
    EXPECT_EQ(hud->getCountdownLabel(), nullptr);
    EXPECT_EQ(hud->getPhaseLabel(), nullptr);
    // A fresh HUD has no script handler, reported as -1. It allows the automatic mode, does not
    // forbid it and is not in exit mode.
    EXPECT_EQ(hud->getHandler(), -1);
    EXPECT_TRUE(hud->isAutoAllowed());
    EXPECT_FALSE(hud->isAutoForbidden());
    EXPECT_FALSE(hud->isExitMode());
}

TEST_F(BattlefieldUITest, FirstTextsFollowTheProcessWideChoices)
{
    // The statics are set before create because the HUD picks its first button texts from them
    // when it is built.
    BattlefieldUI::autoSkillMode = 1;
    BattlefieldUI::isNameHide = true;
    BattlefieldUI* hud = makeHud();
    EXPECT_EQ(labelOf(hud->getAutoButton()), "取消自动");
    EXPECT_EQ(labelOf(hud->getHideButton()), "显示信息");
}

TEST_F(BattlefieldUITest, ClockTexts)
{
    BattlefieldUI* hud = makeHud();
    // Minutes are right-aligned in two places and seconds are zero-padded. For example, 75 gives "
    // 1:15", 5 gives " 0:05" and 600 gives "10:00".
    const std::pair<int, const char*> cases[] = {{75, " 1:15"}, {5, " 0:05"}, {0, " 0:00"}, {600, "10:00"}, {119, " 1:59"}};
    for (const auto& c : cases) {
        hud->setTimeout(c.first);
        EXPECT_EQ(hud->getClockLabel()->getString(), c.second) << c.first;
        EXPECT_EQ(hud->getClockLabel()->getTextColor(), Color4B(0, 255, 60, 255)) << "not a timed battle";
    }
}

TEST_F(BattlefieldUITest, NameButtonTextsAndNumbers)
{
    BattlefieldUI* hud = makeHud();
    const char* texts[] = {"显示信息", "隐藏信息", "显示信息"};
    bool hidden = false;
    for (const char* text : texts) {
        // Each activation toggles isNameHide and switches the label between the show and hide
        // texts.
        hud->getHideButton()->activate();
        hidden = !hidden;
        EXPECT_EQ(labelOf(hud->getHideButton()), text);
        EXPECT_EQ(BattlefieldUI::isNameHide, hidden);
    }
    // With a null sender the flag still flips, but no button label can be updated.
    hud->onHidePress(nullptr);  // no sender: only the flag
    EXPECT_EQ(BattlefieldUI::isNameHide, !hidden);
}

TEST_F(BattlefieldUITest, ScriptHandlerDecidesTheAutomaticSwitch)
{
    run("calls = '' "
        "function answer_nil(kind) calls = calls .. kind end "
        "function answer_false(kind) calls = calls .. kind return false end "
        "function answer_true(kind) calls = calls .. kind return true end "
        "function answer_zero(kind) calls = calls .. kind return 0 end "
        "function answer_error(kind) calls = calls .. kind error({}) end");
    struct Case {
        const char* handler;
        bool switched;
    };
    // Only a handler returning false stops the switch. nil, true, 0 (which is true in Lua) and a
    // raised error all let it go ahead.
    const Case cases[] = {{"answer_nil", true}, {"answer_false", false}, {"answer_true", true},
                          {"answer_zero", true}, {"answer_error", true}};
    for (const Case& c : cases) {
        // Earlier cases may have switched the mode on, so it is reset before each new HUD is
        // built.
        BattlefieldUI::autoSkillMode = 0;
        run("calls = ''");
        BattlefieldUI* hud = makeHud();
        int handler = ref(c.handler);
        hud->setHandler(L(), handler);
        // The handler call must leave the Lua stack at this height, even when the handler raises
        // an error.
        int top = lua_gettop(L());
        hud->getAutoButton()->activate();
        EXPECT_EQ(lua_gettop(L()), top) << c.handler;
        EXPECT_EQ(global("calls"), "auto") << c.handler;
        EXPECT_EQ(BattlefieldUI::autoSkillMode != 0, c.switched) << c.handler;
        // Once switched, the button shows the cancel-speed text and the game runs at 1.5 times
        // normal speed.
        EXPECT_EQ(labelOf(hud->getAutoButton()), c.switched ? "取消加速" : "自动") << c.handler;
        EXPECT_FLOAT_EQ(timeScale(), c.switched ? 1.5f : 1.0f) << c.handler;
        hud->removeFromParent();
        EXPECT_FLOAT_EQ(timeScale(), 1.0f) << "leaving the stage puts the game back to normal speed";
        luaL_unref(L(), LUA_REGISTRYINDEX, handler);
    }
}

TEST_F(BattlefieldUITest, AutomaticButtonWithoutKingSkillsOnlyChangesTheSpeed)
{
    BattlefieldUI* hud = makeHud();
    const char* texts[] = {"取消加速", "加速", "取消加速"};
    const float scales[] = {1.5f, 1.0f, 1.5f};
    for (int i = 0; i < 3; ++i) {
        hud->onAutoPress(hud->getAutoButton());
        EXPECT_EQ(labelOf(hud->getAutoButton()), texts[i]);
        EXPECT_FLOAT_EQ(timeScale(), scales[i]);
        EXPECT_EQ(hud->getAutoSprite(), nullptr);
    }
}

TEST_F(BattlefieldUITest, AutomaticButtonNotAllowedOrForbidden)
{
    run("calls = '' function count(kind) calls = calls .. kind end");
    int handler = ref("count");
    {
        BattlefieldUI* hud = makeHud();
        hud->setHandler(L(), handler);
        // When the automatic mode is not allowed, a press returns before the handler is called and
        // changes nothing.
        hud->setAutoSkill(false);
        hud->onAutoPress(nullptr);
        EXPECT_EQ(global("calls"), "") << "not allowed: the scripts are not asked";
        EXPECT_EQ(BattlefieldUI::autoSkillMode, 0);
        EXPECT_EQ(labelOf(hud->getAutoButton()), "自动");
        hud->removeFromParent();
    }
    {
        BattlefieldUI::autoSkillMode = 1;
        BattlefieldUI* hud = makeHud();
        hud->setHandler(L(), handler);
        // forceNoAuto must undo this speed-up, dropping the scale back to 1.0.
        director()->getScheduler()->setTimeScale(1.5f);
        hud->forceNoAuto();
        EXPECT_TRUE(hud->isAutoForbidden());
        EXPECT_EQ(labelOf(hud->getAutoButton()), "加速");
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        // A forbidden HUD still asks the handler, but autoSkillMode keeps its value of 1 and the
        // label stays unchanged.
        hud->onAutoPress(nullptr);
        EXPECT_EQ(global("calls"), "auto") << "forbidden: the scripts are asked, nothing switches";
        EXPECT_EQ(BattlefieldUI::autoSkillMode, 1) << "the player's choice is kept";
        EXPECT_EQ(labelOf(hud->getAutoButton()), "加速");
        // Setting a king skill puts the plain automatic text back on the button.
        hud->setKingSkillInfo(0, 7, "a", "b");
        EXPECT_EQ(labelOf(hud->getAutoButton()), "自动");
    }
    luaL_unref(L(), LUA_REGISTRYINDEX, handler);
}

TEST_F(BattlefieldUITest, ExitModePopsTheScene)
{
    BattlefieldUI* hud = makeHud();
    hud->showExitButton();
    EXPECT_TRUE(hud->isExitMode());
    EXPECT_EQ(labelOf(hud->getAutoButton()), "退出");
    Scene* above = Scene::create();
    director()->pushScene(above);
    // The director switches scenes on a later frame, so a couple of frames are stepped before
    // checking the running scene.
    step(2);
    ASSERT_EQ(director()->getRunningScene(), above);
    BattlefieldUI* top = BattlefieldUI::create();
    above->addChild(top);
    top->showExitButton();
    // In exit mode the automatic button pops the running scene instead of changing the mode, so
    // autoSkillMode stays 0.
    top->onAutoPress(nullptr);
    EXPECT_EQ(BattlefieldUI::autoSkillMode, 0);
    step(2);
    EXPECT_EQ(director()->getRunningScene(), scene);
    director()->pushScene(Scene::create());
    step(2);
    // onExitPress pops whatever scene is on top, which here is the empty one pushed just before.
    hud->onExitPress(nullptr);
    step(2);
    EXPECT_EQ(director()->getRunningScene(), scene);
}

TEST_F(BattlefieldUITest, BuyCallsTheHandlerAndIgnoresItsErrors)
{
    run("calls = '' function buy(kind) calls = calls .. kind end function broken(kind) error('no') end");
    BattlefieldUI* hud = makeHud();
    // With no handler set, the buy press does nothing.
    hud->onBuyPress(nullptr);  // no handler: nothing
    int good = ref("buy"), bad = ref("broken");
    hud->setHandler(L(), good);
    int top = lua_gettop(L());
    hud->onBuyPress(nullptr);
    EXPECT_EQ(global("calls"), "buy");
    hud->setHandler(L(), bad);
    // The error from the broken handler is swallowed, and the stack height recorded earlier is
    // unchanged.
    hud->onBuyPress(nullptr);
    EXPECT_EQ(lua_gettop(L()), top);
    luaL_unref(L(), LUA_REGISTRYINDEX, good);
    luaL_unref(L(), LUA_REGISTRYINDEX, bad);
}

TEST_F(BattlefieldUITest, KingSkillEventsMoveTheBarAndShowTheCancelButton)
{
    BattlefieldUI* hud = makeHud();
    struct Case {
        int32_t type;
        float barY;
        bool cancelShown;
    };
    // The bar drops to y -190 and the cancel node shows while a target is wanted. A target or a
    // cancel brings the bar back to -20 and hides the node. An HP event leaves both as they were.
    const Case cases[] = {{BATTLE_EVENT_KING_WANT_TARGET, -190, true},
                          {BATTLE_EVENT_KING_TARGET, -20, false},
                          {BATTLE_EVENT_KING_WANT_TARGET, -190, true},
                          {BATTLE_EVENT_HP, -190, true},
                          {BATTLE_EVENT_KING_CANCEL, -20, false}};
    for (const Case& c : cases) {
        event_dispatch(c.type, 1, 0, nullptr);
        // The frames stepped here are enough for the 0.1 s move to finish before the position is
        // checked.
        step(8);  // the move takes 0.1 s
        EXPECT_EQ(hud->getSkillBar()->getPosition(), Vec2(640, c.barY)) << "event " << c.type;
        EXPECT_EQ(hud->getCancelNode()->isVisible(), c.cancelShown) << "event " << c.type;
    }
    // A second event before the first move ends replaces it.
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 0, 0, nullptr);
    // Only part of the move has run by this point, so the cancel arrives while the drop is still
    // under way.
    step(2);
    event_dispatch(BATTLE_EVENT_KING_CANCEL, 0, 0, nullptr);
    step(8);
    EXPECT_EQ(hud->getSkillBar()->getPosition(), Vec2(640, -20));
    // The retain keeps the removed HUD alive so its cancel node can still be checked. The release
    // at the end of the test balances it.
    hud->retain();
    hud->removeFromParent();
    // Once removed from the stage, the HUD no longer listens, so this event does not show the
    // cancel node.
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 0, 0, nullptr);  // no longer listening
    EXPECT_FALSE(hud->getCancelNode()->isVisible());
    hud->release();
}

TEST_F(BattlefieldUITest, WithoutAPlaygroundNothingReachesTheBattle)
{
    BattlefieldUI* hud = makeHud();
    startBattleWithKingSkills();
    auto* button = hud->getSkillButtons()[0];
    // Every one of these presses must leave bf untouched: no pending command, no cooldown child
    // and no info or reward panel.
    hud->onSkillPress(button);
    hud->onSkillCancel(nullptr);
    hud->setKingSkillCooldown(0, 3.0f);
    hud->onInfoPress(nullptr);
    hud->onRewardPress(nullptr);
    hud->onReplayPress(nullptr);
    EXPECT_EQ(bf.pending_head, nullptr);
    EXPECT_EQ(button->getChildByTag(SkillButton::COOLDOWN_TAG), nullptr);
    EXPECT_EQ(hud->getInfoPanel(), nullptr);
    EXPECT_EQ(hud->getRewardPanel(), nullptr);
    // The name is stored even when the description is null.
    hud->setKingSkillInfo(2, 8, "Storm", nullptr);
    EXPECT_EQ(hud->getSkillButtons()[2]->getSkillName(), "Storm");
    // Indices outside 0 to 3 refer to none of the four buttons and are ignored without a crash.
    hud->setKingSkillInfo(4, 8, "out of range", "");
    hud->setKingSkillInfo(-1, 8, "out of range", "");
}

TEST_F(BattlefieldUITest, ShowExitHidesTheClockAndEveryTip)
{
    BattlefieldUI* hud = makeHud();
    hud->setKingSkillInfo(1, 7, "a", "b");
    // The want-target event gives button 1, which has a king skill set, an info panel. showExit
    // must remove it.
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 1, 0, nullptr);
    ASSERT_NE(hud->getSkillButtons()[1]->getInfoPanel(), nullptr);
    director()->getScheduler()->setTimeScale(1.5f);
    // showExit hides the clock, clears the tips and puts the speed back to 1.0 even with an empty
    // reward list.
    hud->showExit(true, {});
    EXPECT_FALSE(hud->getClockLabel()->isVisible());
    EXPECT_EQ(hud->getSkillButtons()[1]->getInfoPanel(), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(BattlefieldUITest, WithoutAPlaygroundTheResultFollowsTheCallersWord)
{
    for (bool win : {true, false}) {
        BattlefieldUI* hud = makeHud();
        // Of these three rewards, two become item entries in the panel and the experience text
        // shows 250.
        const std::vector<BattlefieldUI::Reward> rewards = {{2, 5, 3}, {1, 1000, 250}, {3, 6, 0}};
        BattlefieldResultPanel* panel = hud->showExit(win, rewards);
        ASSERT_NE(panel, nullptr) << win;
        EXPECT_EQ(hud->getResultPanel(), panel);
        EXPECT_EQ(panel->getParent(), hud);
        EXPECT_EQ(showsVictory(panel->getContent()), win);
        EXPECT_EQ(panel->getItems().size(), 2u) << "the given rewards, experience apart";
        EXPECT_EQ(panel->getExperienceLabel()->getString(), "获得君主经验: 250");
        EXPECT_EQ(panel->getHero(), nullptr) << "no battle, no king";
        // While the result panel is up, the HUD claims every touch, even a null one.
        EXPECT_TRUE(hud->onTouchBegan(nullptr, nullptr)) << "the result covers the HUD";
        hud->showBattlefieldLevelup();
        step(3);
        hud->removeFromParent();
    }
}

// The item icons of the scripts' createIcon and the icon built when they give none.
class CreateIconTest : public BattlefieldUITest {};

// createIcon calls the script's global createIcon with its five arguments, passing the last two as
// Lua booleans. It takes the returned node when that node has the wanted type, a ccui.Button when
// a button is asked for.
TEST_F(CreateIconTest, ScriptsNodeIsTakenWhenItHasTheRightType)
{
    run("seen = '' "
        "function createIcon(t, id, v, name, button) "
        "  seen = string.format('%d,%d,%d,%s,%s', t, id, v, tostring(name), tostring(button)) "
        "  if button then return ccui.Button:create() end "
        "  local n = cc.Node:create() n:setTag(4242) return n "
        "end");
    Node* node = BattlefieldUI::createIcon(3, 5, 9, true, false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTag(), 4242);
    EXPECT_EQ(global("seen"), "3,5,9,true,false");
    Node* button = BattlefieldUI::createIcon(1, 2, 0, false, true);
    EXPECT_NE(dynamic_cast<ui::Button*>(button), nullptr);
    EXPECT_EQ(global("seen"), "1,2,0,false,true");
}

TEST_F(CreateIconTest, FallbackIcons)
{
    struct Case {
        const char* what;
        const char* script;
        int id;
        bool showName;
        bool asButton;
        const char* icon;  // the image shown at the origin
        bool frame;
        const char* printed;  // on the console, "" for nothing
    };
    // The fallback icon loads "icon/<id>.png" and adds a frame sprite at z order -1. When that
    // image is missing, including for id 0, it shows "icon/104.png" with no frame. Failures of the
    // script call are printed to stdout.
    const Case cases[] = {
        {"no script function", "createIcon = nil", 5, false, false, "icon/5.png", true, "attempt to call"},
        {"a script error", "function createIcon() error('boom') end", 5, true, false, "icon/5.png", true, "boom"},
        {"an error that is not a text", "function createIcon() error({}) end", 5, false, false, "icon/5.png", true,
         "(error object is not a string)"},
        {"nothing returned", "function createIcon() end", 5, false, false, "icon/5.png", true, ""},
        {"a node where a button is wanted", "function createIcon() return cc.Node:create() end", 5, false, true,
         "icon/5.png", true, ""},
        {"a missing icon", "createIcon = nil", 77, false, false, "icon/104.png", false, "attempt to call"},
        {"id 0", "createIcon = nil", 0, true, false, "icon/104.png", false, "attempt to call"},
    };
    for (const Case& c : cases) {
        run(c.script);
        // Whatever the script does, createIcon must leave the Lua stack at this height.
        int top = lua_gettop(L());
        ::testing::internal::CaptureStdout();
        Node* node = BattlefieldUI::createIcon(1, c.id, 3, c.showName, c.asButton);
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(lua_gettop(L()), top) << c.what;
        ASSERT_NE(node, nullptr) << c.what;
        // An empty printed text means the console must stay silent for that case.
        if (*c.printed) EXPECT_NE(out.find(c.printed), std::string::npos) << c.what << ": " << out;
        else EXPECT_EQ(out, "") << c.what;
        Sprite* icon = nullptr;
        Sprite* frame = nullptr;
        Label* name = nullptr;
        // Children are told apart by kind: a Label is the name, a child at z order -1 is the
        // frame, and any other child is the icon.
        for (Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<Label*>(child)) name = label;
            else if (child->getLocalZOrder() == -1) frame = dynamic_cast<Sprite*>(child);
            else icon = dynamic_cast<Sprite*>(child);
        }
        ASSERT_NE(icon, nullptr) << c.what;
        // The texture cache returns the same texture object for the same file, so comparing
        // pointers checks which image the icon shows.
        EXPECT_EQ(icon->getTexture(), TextureCache::getInstance()->addImage(c.icon)) << c.what;
        EXPECT_EQ(icon->getPosition(), Vec2::ZERO);
        EXPECT_EQ(frame != nullptr, c.frame) << c.what;
        // When shown, the name is the text "ITEM" placed 63 below the icon.
        ASSERT_EQ(name != nullptr, c.showName) << c.what;
        if (name) {
            EXPECT_EQ(name->getString(), "ITEM");
            EXPECT_EQ(name->getPosition(), Vec2(0, -63));
        }
    }
}

class BareHudTest : public BattlefieldUITest {
protected:
    void SetUp() override
    {
        // This is set before the base SetUp so that HudTest builds the stage without the images
        // and fonts.
        withResources = false;
        BattlefieldUITest::SetUp();
    }
};

TEST_F(BareHudTest, MissingImagesAndFontsNeverCrash)
{
    BattlefieldUI* hud = makeHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->getSkillBar(), nullptr);
    EXPECT_EQ(hud->getSkillButtons().size(), 4u);
    hud->setTimeout(30);
    hud->onAutoPress(nullptr);
    hud->onHidePress(hud->getHideButton());
    hud->showExitButton();
    hud->setKingSkillInfo(0, 7, "a", "b");
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 0, 0, nullptr);
    event_dispatch(BATTLE_EVENT_KING_CANCEL, 0, 0, nullptr);
    hud->showExit(false, {});
    Node* icon = BattlefieldUI::createIcon(1, 5, 1, true, false);
    ASSERT_NE(icon, nullptr);
    // With no images on hand, the fallback icon holds no Sprite children.
    for (Node* child : icon->getChildren()) EXPECT_EQ(dynamic_cast<Sprite*>(child), nullptr) << "no image to show";
    step(3);
}

}  // namespace
