/*
 * Tests the end-of-battle result panel on a scene that the shared panels fixture advances frame by
 * frame. Each test writes placeholder images, a particle plist and unit armatures into the
 * fixture's directory. It then fills a battlefield with a winner and rewards, opens the panel on a
 * BattlefieldUI, and checks layout, reward listing, timed animations, level-up effects and touch
 * handling. The helpers find sprites by the texture they were loaded with and count children by
 * type, so the checks never depend on child order. Time moves only through step, at 60 frames a
 * second, as the 27-frame, 0.45 s step shows.
 */
#include "panels_fixture.h"

#include <memory>

#include "CCLuaEngine.h"
#include "battlefield/battlefield.h"
#include "battlescene/BattlefieldInfoPanel.h"
#include "battlescene/BattlefieldResultPanel.h"
#include "battlescene/BattlefieldUI.h"
#include "battlescene/RewardItem.h"
#include "battlescene/RoleSprite.h"
#include "ui/UIScrollView.h"

USING_NS_CC;

namespace {

// Builds a small particle plist in which only the texture file name varies. The name is
// concatenated in unescaped, so callers must pass a name with no XML special characters. The
// victory sparks are loaded from the file written with this text.
std::string particlePlist(const std::string& texture)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><integer>20</integer><key>duration</key><real>0.5</real>"
           "<key>particleLifespan</key><real>0.5</real><key>emitterType</key><integer>0</integer>"
           "<key>speed</key><real>80</real><key>angleVariance</key><real>180</real>"
           "<key>startParticleSize</key><real>12</real><key>finishParticleSize</key><real>2</real>"
           "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.9</real>"
           "<key>startColorBlue</key><real>0.3</real><key>startColorAlpha</key><real>1</real>"
           "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
           "<key>textureFileName</key><string>" + texture + "</string></dict></plist>\n";
}

// Counts only direct children whose dynamic type is T or derives from it, so a Layer count also
// includes subclasses of Layer. Grandchildren are not visited.
template <class T>
int countChildren(Node* parent)
{
    int n = 0;
    for (Node* child : parent->getChildren())
        if (dynamic_cast<T*>(child)) ++n;
    return n;
}

// Returns the first direct child sprite that uses the cached texture of image, or null when that
// image was never loaded into the texture cache. The lookup resolves the full path first because
// the cache key is built from it.
Sprite* spriteWithTexture(Node* parent, const std::string& image)
{
    Texture2D* texture = TextureCache::getInstance()->getTextureForKey(FileUtils::getInstance()->fullPathForFilename(image));
    if (!texture) return nullptr;
    for (Node* child : parent->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && sprite->getTexture() == texture) return sprite;
    }
    return nullptr;
}

} // namespace

class ResultPanelTest : public PanelsTest {
protected:
    // Writes every asset the panel may load before any panel is created, then builds the HUD that
    // each opened panel is added under.
    void SetUp() override
    {
        PanelsTest::SetUp();
        writeUnitArmature();
        for (const char* word : {"win", "lose"}) {
            image(std::string("battlefield/ui/gui_common_bg_jiesuan_") + word + "_01.png", 400, 120);
            image(std::string("battlefield/ui/gui_common_bg_jiesuan_") + word + "_02.png", 300, 80);
        }
        image("battlefield/ui/gui_common_bg_jiesuan_lose_03.png", 20, 4);
        image("battlefield/particle/spark.png", 8, 8, {255, 255, 255, 255});
        dir.write("battlefield/particle/UI_BattleWin1.plist", particlePlist("spark.png"));
        battle.reset(new battlefield());
        battle->king_appearance[0].body_id = 105901;
        hud = BattlefieldUI::create();
        ASSERT_NE(hud, nullptr);
        scene->addChild(hud);
    }

    // Frees the reward list the test filled and clears the Lua level-up global. Without this, a
    // script function defined by one test would replace the built-in level-up picture in a later
    // one. The fixture's own teardown runs last.
    void TearDown() override
    {
        battle_reward_list_free(battle->rewards);
        lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
        lua_pushnil(L);
        lua_setglobal(L, "create_battlefield_result_player_levelup_effect_layer");
        PanelsTest::TearDown();
    }

    // Only winner 1 marks side 0 alive and side 1 dead. Any other value, including 2, gives the
    // reverse: setWinner(2) leaves alive = {0, 1}.
    void setWinner(int winner)
    {
        battle->alive[0] = winner == 1 ? 1 : 0;
        battle->alive[1] = winner == 1 ? 0 : 1;
    }

    // Adds to the battle's own list, which the tests read as newest first. In the cases below,
    // flag 2 marks a victory-only reward.
    void reward(int type, int id, int value, int flag = 0)
    {
        battle_reward_list_add(&battle->rewards, type, id, value, flag);
    }

    // Creates the panel for the given outcome, adds it under the HUD and shows it with this
    // battle. An empty rewards vector makes the panel list the battle's own rewards instead, as
    // the reward tests show.
    BattlefieldResultPanel* open(bool win, bool handler, const std::vector<BattlefieldUI::Reward>& rewards = {})
    {
        auto* panel = BattlefieldResultPanel::createWithInfo(win, hud, handler);
        EXPECT_NE(panel, nullptr);
        hud->addChild(panel);
        panel->show(battle.get(), rewards);
        return panel;
    }

    // Flattens the panel's items into (type, id) pairs in listed order, so a whole list compares
    // in one expectation.
    std::vector<std::pair<int, int>> itemKinds(BattlefieldResultPanel* panel)
    {
        std::vector<std::pair<int, int>> kinds;
        for (RewardItem* item : panel->getItems()) kinds.emplace_back(item->getType(), item->getId());
        return kinds;
    }

    std::unique_ptr<battlefield> battle;
    BattlefieldUI* hud = nullptr;
};

TEST_F(ResultPanelTest, VictoryLayoutSlidesUpAndShowsButtonsAfterHalfASecond)
{
    setWinner(1);
    auto* panel = open(true, true);
    EXPECT_EQ(panel->getPosition(), Vec2(160, 64)) << "the lower left corner of the visible area";
    EXPECT_EQ(panel->getContentSize(), Size(960, 640));
    EXPECT_EQ(panel->getColor(), Color3B(0, 0, 0));
    EXPECT_EQ(panel->getOpacity(), 200);

    Node* content = panel->getContent();
    // The content starts 800 below its resting place and slides up to y = 0. The buttons stay
    // hidden until the slide has ended.
    EXPECT_EQ(content->getPosition(), Vec2(480, -800));
    Sprite* banner = spriteWithTexture(content, "battlefield/ui/gui_common_bg_jiesuan_win_01.png");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getAnchorPoint(), Vec2(0.5f, 0));
    Sprite* title = spriteWithTexture(content, "battlefield/ui/gui_common_bg_jiesuan_win_02.png");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPosition(), Vec2(0, 530));
    EXPECT_EQ(spriteWithTexture(content, "battlefield/ui/gui_common_bg_jiesuan_lose_03.png"), nullptr);
    EXPECT_EQ(panel->getBuyItem(), nullptr) << "a victory has nothing to buy back";

    Menu* buttons = panel->getButtonMenu();
    ASSERT_NE(buttons, nullptr);
    EXPECT_FALSE(buttons->isVisible());
    ASSERT_EQ(buttons->getChildrenCount(), 3);
    EXPECT_EQ(buttons->getChildren().at(0)->getPosition(), Vec2(870, 600));
    EXPECT_EQ(buttons->getChildren().at(1)->getPosition(), Vec2(95, 35));
    EXPECT_EQ(buttons->getChildren().at(2)->getPosition(), Vec2(870, 35));
    EXPECT_EQ(buttons->getLocalZOrder(), 10);

    // At 60 frames a second, 27 frames is 0.45 s, so the content is still sliding.
    step(27);  // 0.45 s
    EXPECT_FALSE(buttons->isVisible());
    EXPECT_LT(content->getPositionY(), 0);
    // 33 frames in all covers the 0.5 s slide plus the first frame, which only starts an action's
    // clock. Both the final position and the buttons are therefore settled.
    step(6);
    EXPECT_TRUE(buttons->isVisible());
    EXPECT_EQ(content->getPosition(), Vec2(480, 0));
}

TEST_F(ResultPanelTest, DefeatShowsTheStretchedBandAndAHiddenBuyBack)
{
    setWinner(2);
    auto* panel = open(false, true);
    Sprite* band = spriteWithTexture(panel->getContent(), "battlefield/ui/gui_common_bg_jiesuan_lose_03.png");
    ASSERT_NE(band, nullptr);
    // The 20-unit-wide band scaled by 50 spans 1000 units, which is wider than the 960-wide panel.
    EXPECT_EQ(band->getPosition(), Vec2(0, 500));
    EXPECT_EQ(band->getScaleX(), 50);
    EXPECT_EQ(band->getScaleY(), 1);
    EXPECT_NE(spriteWithTexture(panel->getContent(), "battlefield/ui/gui_common_bg_jiesuan_lose_01.png"), nullptr);
    ASSERT_NE(panel->getBuyItem(), nullptr);
    EXPECT_EQ(panel->getBuyItem()->getPosition(), Vec2(0, 144));
    step(120);
    EXPECT_FALSE(panel->getBuyItem()->isVisible()) << "nothing ever shows the buy-back button";

    // A panel created without a handler gets no buy-back item at all, not just a hidden one.
    auto* noHandler = open(false, false);
    EXPECT_EQ(noHandler->getBuyItem(), nullptr);
}

TEST_F(ResultPanelTest, WonBattleListsItsOwnRewardsWithoutExperienceAndSparksThrice)
{
    setWinner(1);
    // These rewards are listed newest first, so the expected order reverses the order they are
    // added in. Type 1 id 1000 goes to the experience label rather than the grid. The value-0
    // entry is dropped from the battle's own list, and the flag-2 entry stays because the battle
    // was won.
    reward(2, 10, 3);
    reward(1, 1000, 120);  // the king's experience
    reward(3, 11, 0);      // nothing to show
    reward(4, 12, 1, 2);   // victory-only: kept
    auto* panel = open(true, false);
    // Newest first.
    EXPECT_EQ(itemKinds(panel), (std::vector<std::pair<int, int>>{{4, 12}, {2, 10}}));
    EXPECT_EQ(panel->getExperienceLabel()->getString(), "获得君主经验: 120");
    ASSERT_NE(panel->getHero(), nullptr);
    EXPECT_EQ(panel->getHero()->getBaseAction(), "win1");
    EXPECT_EQ(panel->getHero()->getPosition(), Vec2(230, 25));
    EXPECT_EQ(panel->getHero()->getLocalZOrder(), 5);

    const int before = countChildren<ParticleSystem>(panel->getContent());
    EXPECT_EQ(before, 0);
    // By frame 32 the first spark exists. By frame 92 all three do, each inside x [-250, 250), y
    // [200, 400) with a scale from 0.4 to 0.49.
    step(32);
    EXPECT_EQ(countChildren<ParticleSystem>(panel->getContent()), 1);
    step(60);
    EXPECT_EQ(countChildren<ParticleSystem>(panel->getContent()), 3);
    for (Node* child : panel->getContent()->getChildren()) {
        auto* spark = dynamic_cast<ParticleSystem*>(child);
        if (!spark) continue;
        EXPECT_GE(spark->getPositionX(), -250);
        EXPECT_LT(spark->getPositionX(), 250);
        EXPECT_GE(spark->getPositionY(), 200);
        EXPECT_LT(spark->getPositionY(), 400);
        EXPECT_GE(spark->getScale(), 0.4f);
        EXPECT_LE(spark->getScale(), 0.49f + 1e-6f);
    }
    step(60);
    EXPECT_LE(countChildren<ParticleSystem>(panel->getContent()), 3) << "three sparks, no more";
}

TEST_F(ResultPanelTest, LostBattleLeavesOutVictoryRewardsAndStunsTheKing)
{
    setWinner(2);
    reward(2, 10, 3);
    reward(4, 12, 1, 2);
    // In a defeat, flag 2 removes both the item and the experience entry, so the label stays
    // empty.
    reward(1, 1000, 80, 2);  // victory-only experience is left out too
    auto* panel = open(false, false);
    EXPECT_EQ(itemKinds(panel), (std::vector<std::pair<int, int>>{{2, 10}}));
    EXPECT_EQ(panel->getExperienceLabel()->getString(), "");
    ASSERT_NE(panel->getHero(), nullptr);
    EXPECT_EQ(panel->getHero()->getBaseAction(), "vertigo1");
    step(200);
    EXPECT_EQ(countChildren<ParticleSystem>(panel->getContent()), 0);
}

TEST_F(ResultPanelTest, GivenRewardsReplaceTheBattlesOwn)
{
    setWinner(1);
    reward(9, 9, 9);
    // Given rewards take the place of the battle's list, so the 9, 9, 9 entry never appears.
    // Unlike the battle's own list, a value of 0 is kept here. Experience still goes to the label,
    // and the order is kept as given.
    auto* panel = open(true, false, {{1, 1000, 250}, {2, 5, 3}, {3, 6, 0}});
    EXPECT_EQ(itemKinds(panel), (std::vector<std::pair<int, int>>{{2, 5}, {3, 6}})) << "value 0 included";
    EXPECT_EQ(panel->getExperienceLabel()->getString(), "获得君主经验: 250");
    EXPECT_EQ(panel->getItems()[0]->getCountLabel()->getString(), "x3");

    // Showing again replaces the items.
    panel->show(battle.get(), {{1, 1000, 0}, {7, 7, 1}});
    // Experience 0 empties the label. The reward list then holds a single child, so the previous
    // items were removed and not just hidden.
    EXPECT_EQ(itemKinds(panel), (std::vector<std::pair<int, int>>{{7, 7}}));
    EXPECT_EQ(panel->getExperienceLabel()->getString(), "");
    EXPECT_EQ(panel->getRewardList()->getChildrenCount(), 1);
}

TEST_F(ResultPanelTest, RewardGridHasFourColumnsFromTheTop)
{
    struct Case {
        int n;
        float height;
        std::vector<std::pair<int, Vec2>> at;  // item index -> position
    };
    // The cases fit a height of max(220, 130 * rows + 20) with four items per row: 5 items make 2
    // rows and 280, 9 items make 3 rows and 410. Items sit at x = 60 + 120 * column and y = height
    // - 65 - 130 * row, so item 4 of 5 is at (60, 280 - 65 - 130) = (60, 85).
    const Case cases[] = {
        {0, 220, {}},
        {1, 220, {{0, Vec2(60, 155)}}},
        {4, 220, {{3, Vec2(420, 155)}}},
        {5, 280, {{0, Vec2(60, 215)}, {1, Vec2(180, 215)}, {4, Vec2(60, 85)}}},
        {9, 410, {{8, Vec2(60, 85)}, {0, Vec2(60, 345)}}},
    };
    setWinner(1);
    for (const auto& c : cases) {
        std::vector<BattlefieldUI::Reward> rewards;
        for (int i = 0; i < c.n; ++i) rewards.push_back({2, i + 1, 1});
        // An empty vector would make the panel fall back to the battle's list, so the zero case
        // passes one experience reward, which adds no item.
        auto* panel = open(true, false, rewards.empty() ? std::vector<BattlefieldUI::Reward>{{1, 1000, 5}} : rewards);
        EXPECT_EQ(panel->getRewardList()->getInnerContainerSize(), Size(500, c.height)) << c.n << " items";
        for (const auto& p : c.at) EXPECT_EQ(panel->getItems()[p.first]->getPosition(), p.second) << c.n << " items, #" << p.first;
        EXPECT_EQ(BattlefieldResultPanel::gridHeight(c.n), c.height);
        // Removed so that each case leaves only one result panel under the HUD.
        panel->removeFromParent();
    }
}

TEST_F(ResultPanelTest, BuiltInLevelupPictureWhenTheScriptsGiveNone)
{
    image("battlefield/ui/gui_common_bg_levelup_01.png", 200, 60);
    setWinner(1);
    auto* panel = open(true, false);
    // 40 frames pass the 0.5 s slide, so the buttons are visible before the level-up request hides
    // them.
    step(40);
    ASSERT_TRUE(panel->getButtonMenu()->isVisible());
    panel->showBattlefieldLevelup();
    EXPECT_FALSE(panel->getButtonMenu()->isVisible());
    // An action's first frame only starts its clock: 1 s is 61 frames later.
    step(60);
    EXPECT_EQ(spriteWithTexture(panel, "battlefield/ui/gui_common_bg_levelup_01.png"), nullptr) << "not before 1 s";
    step(2);
    Sprite* picture = spriteWithTexture(panel, "battlefield/ui/gui_common_bg_levelup_01.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPosition(), Vec2(480, 320));
    EXPECT_EQ(picture->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(picture->getLocalZOrder(), 2);
    // 122 frames in all since the request: 2 s plus the frames that start the actions.
    step(60);
    EXPECT_TRUE(panel->getButtonMenu()->isVisible()) << "buttons come back 2 s after the request";
    // 30 more frames let the picture fade and be removed from the panel.
    step(30);
    EXPECT_EQ(spriteWithTexture(panel, "battlefield/ui/gui_common_bg_levelup_01.png"), nullptr) << "it fades and goes";
}

TEST_F(ResultPanelTest, ScriptLevelupLayerReplacesThePictureButNotTheArmatures)
{
    image("battlefield/ui/gui_common_bg_levelup_01.png", 200, 60);
    // Writes the two level-up armatures that the panel attaches to the king, even when a script
    // layer is used.
    for (const char* name : {"UI_lvup_d", "UI_lvup_u"}) {
        dir.write(std::string("effect/") + name + "/.keep", "");
        armature_gen::Options options;
        options.name = name;
        options.framePrefix = std::string(name) + "_";
        std::string error;
        ASSERT_TRUE(armature_gen::writeArmature(dir.path() + "effect/" + name, options, &error)) << error;
    }
    lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    // Defines the global function the panel calls for a level-up layer. TearDown clears it again.
    ASSERT_EQ(luaL_dostring(L, "function create_battlefield_result_player_levelup_effect_layer()\n"
                               "  return cc.Layer:create()\n"
                               "end"),
              0);
    setWinner(1);
    auto* panel = open(true, false);
    // The stack height is recorded so the test can check that the call leaves nothing pushed,
    // whether the function returns a layer or raises an error.
    const int top = lua_gettop(L);
    const int layersBefore = countChildren<Layer>(panel);
    panel->showBattlefieldLevelup();
    EXPECT_EQ(lua_gettop(L), top);
    // The layer returned by the script is added as a direct child of the panel.
    EXPECT_EQ(countChildren<Layer>(panel), layersBefore + 1);
    step(62);
    EXPECT_EQ(spriteWithTexture(panel, "battlefield/ui/gui_common_bg_levelup_01.png"), nullptr);
    std::vector<int> zs;
    // Both armatures hang from the king's RoleSprite at (-40, 0) with scale 0.75. Their z orders
    // -1 and 1 put one behind the king and one in front.
    for (Node* child : panel->getHero()->getChildren()) {
        auto* armature = dynamic_cast<cocostudio::Armature*>(child);
        if (!armature) continue;
        zs.push_back(armature->getLocalZOrder());
        EXPECT_EQ(armature->getPosition(), Vec2(-40, 0));
        EXPECT_FLOAT_EQ(armature->getScale(), 0.75f);
    }
    std::sort(zs.begin(), zs.end());
    EXPECT_EQ(zs, (std::vector<int>{-1, 1})) << "one behind the king, one in front";

    // A script function that fails counts as no layer: the picture comes back.
    ASSERT_EQ(luaL_dostring(L, "function create_battlefield_result_player_levelup_effect_layer()\n"
                               "  error('broken')\n"
                               "end"),
              0);
    // After the script error, the stack is back at its old height and the built-in picture appears
    // again 62 frames later.
    panel->showBattlefieldLevelup();
    EXPECT_EQ(lua_gettop(L), top);
    step(62);
    EXPECT_NE(spriteWithTexture(panel, "battlefield/ui/gui_common_bg_levelup_01.png"), nullptr);
}

TEST_F(ResultPanelTest, TakesEveryTouchThatReachesIt)
{
    setWinner(1);
    auto* panel = open(true, false);
    int below = 0;
    auto* under = EventListenerTouchOneByOne::create();
    under->onTouchBegan = [&below](Touch*, Event*) {
        ++below;
        return true;
    };
    // A fixed priority of 10 is dispatched after scene-graph listeners, so this counter sees a
    // touch only if the panel lets it through.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(under, 10);
    // Called directly with null arguments, so onTouchBegan must claim the touch without reading
    // either one.
    EXPECT_TRUE(panel->onTouchBegan(nullptr, nullptr));
    // A real touch at (300, 300) goes in through the GL view and the event dispatcher.
    intptr_t ids[1] = {0};
    float xs[1] = {300}, ys[1] = {300};
    view->handleTouchesBegin(1, ids, xs, ys);
    view->handleTouchesEnd(1, ids, xs, ys);
    EXPECT_EQ(below, 0);
    Director::getInstance()->getEventDispatcher()->removeEventListener(under);
}

TEST_F(ResultPanelTest, MissingArtLeavesItsElementsOut)
{
    // No banner, band, particle, king armature, button or level-up files at all.
    TextureCache::getInstance()->removeAllTextures();
    // Deletes the art files themselves. The textures were already dropped from the cache above.
    for (const char* f : {"battlefield/ui/gui_common_bg_jiesuan_win_01.png", "battlefield/ui/gui_common_bg_jiesuan_win_02.png",
                          "battlefield/ui/gui_common_bg_jiesuan_lose_01.png", "battlefield/ui/gui_common_bg_jiesuan_lose_02.png",
                          "battlefield/ui/gui_common_bg_jiesuan_lose_03.png", "battlefield/particle/UI_BattleWin1.plist"})
        ::remove((dir.path() + f).c_str());
    // Clears cached path lookups so the deleted files are not still found by their resolved paths.
    FileUtils::getInstance()->purgeCachedEntries();
    // A body id different from the one SetUp uses.
    battle->king_appearance[0].body_id = 105950;
    for (int winner : {1, 2}) {
        setWinner(winner);
        auto* panel = open(winner == 1, true, {{2, 1, 1}});
        panel->showBattlefieldLevelup();
        // 240 frames is 4 s, long enough for the slide, the sparks and both level-up timers to run
        // without their art.
        step(240);
        EXPECT_EQ(panel->getItems().size(), 1u);
    }
    // Without a battle there is nothing to list and no king to show.
    auto* bare = BattlefieldResultPanel::createWithInfo(true, nullptr, false);
    ASSERT_NE(bare, nullptr);
    scene->addChild(bare);
    bare->show(nullptr, {});
    bare->showBattlefieldLevelup();
    EXPECT_EQ(bare->getHero(), nullptr);
    step(60);
}

TEST_F(ResultPanelTest, ATouchOutsideTheStatisticsOverThePanelClosesThem)
{
    setWinner(1);
    auto* panel = open(true, false);
    // Opens the statistics panel over the result panel, so both receive taps.
    hud->showInfo(false);
    ASSERT_NE(hud->getInfoPanel(), nullptr);
    ASSERT_TRUE(hud->getInfoPanel()->isShow());
    // A tap inside the statistics keeps them open. Only a tap elsewhere on the result panel closes
    // them.
    tap(Vec2(640, 384));  // the middle of the statistics panel
    EXPECT_TRUE(hud->getInfoPanel()->isShow());
    tap(Vec2(200, 100));  // on the result panel, outside the statistics
    EXPECT_FALSE(hud->getInfoPanel()->isShow());
    (void)panel;
}

TEST_F(ResultPanelTest, ShowingAgainKeepsOneKing)
{
    setWinner(1);
    auto* panel = open(true, false);
    RoleSprite* hero = panel->getHero();
    ASSERT_NE(hero, nullptr);
    // Showing a second time must reuse the same RoleSprite and leave exactly one among the panel's
    // direct children.
    panel->show(battle.get(), {{2, 1, 1}});
    EXPECT_EQ(panel->getHero(), hero);
    EXPECT_EQ(countChildren<RoleSprite>(panel), 1);
}
