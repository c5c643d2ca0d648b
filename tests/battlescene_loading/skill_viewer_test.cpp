// The skill viewer as a tester uses it: opened by startTest behind a loading scene, the seed in
// the corner, the corners that replay, renew and pause, and the same seed giving the same battle.
#include <set>
#include <vector>

#include "startup/LuaModules.h"
#include "battle_lua_fixture.h"
#include "battlefield/battlefield.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/SkillViewer.h"

using namespace cocos2d;

namespace {

class SkillViewerTest : public BattleLuaTest {
protected:
    void SetUp() override
    {
        BattleLuaTest::SetUp();
        makeDirector();
        auto* director = Director::getInstance();
        useDemoTree();
        eval("EventManager = {dispatch = function() end}");
        director->runWithScene(Scene::create());
        frame();  // the first frame has no elapsed time and does nothing
        frame();
        SkillViewer::restart = false;
    }
    void TearDown() override
    {
        if (Director::getInstance()->isPaused()) Director::getInstance()->resume();
        Director::destroyInstance();
        BattleLuaTest::TearDown();
    }
    void frame() { Director::getInstance()->mainLoop(1.0f / 60); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) frame();
    }
    SkillViewer* viewer()
    {
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (Node* child : scene->getChildren()) {
            if (auto* v = dynamic_cast<SkillViewer*>(child)) return v;
        }
        return nullptr;
    }
    // A touch at a point of the scene (y up).
    void tap(float x, float y)
    {
        auto* view = Director::getInstance()->getOpenGLView();
        intptr_t id = 1;
        float vx = x, vy = 768 - y;
        view->handleTouchesBegin(1, &id, &vx, &vy);
        view->handleTouchesEnd(1, &id, &vx, &vy);
    }
    // Every unit's hit points, in slot order, once the battle has passed the given tick (the
    // tick reached comes last).
    std::vector<int64_t> hitPointsAt(SkillViewer* v, int32_t tick)
    {
        battlefield* bf = v->getPlayground()->getBattle();
        for (int i = 0; i < 10 * tick && battlefield_pass(bf) < tick; ++i) frame();
        std::vector<int64_t> hp;
        for (role* r = battlefield_next_role(bf, nullptr); r; r = battlefield_next_role(bf, r)) hp.push_back(r->hp);
        hp.push_back(battlefield_pass(bf));
        return hp;
    }
    int32_t bossBody(SkillViewer* v)
    {
        battlefield* bf = v->getPlayground()->getBattle();
        for (role* r = battlefield_next_role(bf, nullptr); r; r = battlefield_next_role(bf, r)) {
            if (r->force == 1) return r->appearance.body_id;
        }
        return 0;
    }
    std::string seedText(SkillViewer* v)
    {
        for (Node* child : v->getOverlay()->getChildren()) {
            if (auto* label = dynamic_cast<Label*>(child)) return label->getString();
        }
        return "";
    }
};

TEST_F(SkillViewerTest, StartTestOpensTheViewerBehindALoadingScene)
{
    eval("startTest()");
    frame();
    EXPECT_EQ(viewer(), nullptr) << "the loading scene comes first";
    frame();
    SkillViewer* v = viewer();
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->getPlayground(), nullptr);
    EXPECT_EQ(v->getPlayground()->getHUD(), nullptr) << "no HUD";
    battlefield* bf = v->getPlayground()->getBattle();
    std::vector<role*> units;
    for (role* r = battlefield_next_role(bf, nullptr); r; r = battlefield_next_role(bf, r)) units.push_back(r);
    ASSERT_EQ(units.size(), 6u) << "five attackers and the boss";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(units[size_t(i)]->force, 0);
        EXPECT_EQ(units[size_t(i)]->hp, 100000);
        EXPECT_EQ(units[size_t(i)]->attack, 1);
    }
    EXPECT_EQ(units[5]->force, 1);
    EXPECT_EQ(units[5]->hpMax, 100000);
    EXPECT_EQ(units[5]->x, 600);
    EXPECT_EQ(bf->seed, v->getSeed());
    // The battle knows its boss by an id; over the heads stand names a tester reads.
    const std::string bossName = units[5]->name;
    EXPECT_TRUE(bossName == "bossone" || bossName == "bosstwo") << bossName;
    std::set<std::string> shown;
    for (const auto& entry : v->getPlayground()->getSoldiers()) shown.insert(entry.second->getName());
    EXPECT_EQ(shown.size(), 6u) << "six different names";
    EXPECT_EQ(shown.count(bossName), 0u);
    EXPECT_EQ(shown.count(""), 0u);
    // The battle starts half a second after the viewer is made.
    EXPECT_EQ(bf->started, 0);
    frames(40);
    EXPECT_NE(bf->started, 0);
}

TEST_F(SkillViewerTest, TopRightReplaysTheSameBattleAndBottomRightMakesANewOne)
{
    eval("startTest()");
    frames(2);
    SkillViewer* first = viewer();
    ASSERT_NE(first, nullptr);
    const uint32_t seed = first->getSeed();
    EXPECT_EQ(seedText(first), std::to_string(seed));
    const int32_t firstBoss = bossBody(first);
    frames(40);
    std::vector<int64_t> firstRun = hitPointsAt(first, 300);

    // Top-right corner: the same seed again; the old battle is gone before the new one is built.
    tap(1200, 700);  // inside the corner, clear of the close button
    EXPECT_EQ(battlefield_count(), 1) << "only the new viewer's battle is alive";
    frames(40);  // the fade
    SkillViewer* second = viewer();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->getSeed(), seed);
    EXPECT_EQ(seedText(second), std::to_string(seed));
    EXPECT_NE(bossBody(second), firstBoss) << "the boss body alternates";

    tap(1200, 700);  // inside the corner, clear of the close button
    frames(40);
    SkillViewer* third = viewer();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getSeed(), seed) << "replayed again";
    EXPECT_EQ(bossBody(third), firstBoss);
    // The same seed and the same boss: the same battle.
    EXPECT_EQ(hitPointsAt(third, 300), firstRun);

    // Bottom-right corner: a new battle, seeded with the time, no replay pending.
    tap(1250, 20);
    EXPECT_FALSE(SkillViewer::restart);
    frames(40);
    ASSERT_NE(viewer(), nullptr);
    EXPECT_NE(viewer(), third);
}

TEST_F(SkillViewerTest, BottomLeftPausesAndResumesOtherTouchesDoNothing)
{
    eval("startTest()");
    frames(2);
    SkillViewer* v = viewer();
    ASSERT_NE(v, nullptr);
    frames(40);
    tap(20, 20);
    EXPECT_TRUE(Director::getInstance()->isPaused());
    tap(20, 20);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    tap(640, 384);
    frames(5);
    EXPECT_EQ(viewer(), v);
    EXPECT_FALSE(Director::getInstance()->isPaused());
}

TEST_F(SkillViewerTest, CloseButtonPopsTheViewer)
{
    eval("startTest()");
    frames(2);
    SkillViewer* v = viewer();
    ASSERT_NE(v, nullptr);
    v->onClose(nullptr);
    frames(2);
    EXPECT_EQ(viewer(), nullptr);
}

} // namespace
