// A whole battle on the playground with skills that use every kind of stage effect: the effects
// appear while it runs, and when it is over every one of them has gone again.
#include <array>
#include <map>

#include "battlefield/event.h"
#include "battlefield/hooks.h"
#include "battlefield/skill.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/HeadSelectorManager.h"
#include "battlescene/Line.h"
#include "battlescene/NodeRecoder.h"
#include "battlescene/RoleSprite.h"
#include "battlescene/SkillRecord.h"
#include "battle_package.h"
#include "stage_battle.h"
#include "read_file.h"

using namespace cocos2d;

namespace {

enum Kind { kStreak, kParticle, kLightning, kRecord, kWave, kStageEffect, kFrames, kBulletImage, kKindCount };
const char* const kKindNames[] = {"streak", "particle", "lightning", "record", "wave", "stage effect", "frames", "bullet image"};

// What kind of stage effect a child of the playground is, or -1.
int kindOf(Node* n)
{
    if (dynamic_cast<RoleSprite*>(n)) return -1;
    if (dynamic_cast<MotionStreak*>(n)) return kStreak;
    if (dynamic_cast<ParticleSystem*>(n)) return kParticle;
    if (dynamic_cast<Line*>(n)) return kLightning;
    if (dynamic_cast<SkillRecord*>(n)) return kRecord;
    if (n->getLocalZOrder() == 1000) return kWave;
    if (n->getLocalZOrder() == -99 || n->getLocalZOrder() == 501) return kStageEffect;
    auto* sprite = dynamic_cast<Sprite*>(n);
    if (sprite && sprite->getBlendFunc() == BlendFunc::ADDITIVE) return kFrames;
    if (!sprite && n->getChildrenCount() == 1) {
        auto* image = dynamic_cast<Sprite*>(n->getChildren().at(0));
        if (image && image->getAnchorPoint() == Vec2(0.8f, 0.5f)) return kBulletImage;
    }
    return -1;
}

std::array<int, kKindCount> census(Node* playground)
{
    std::array<int, kKindCount> counts{};
    for (Node* n : playground->getChildren()) {
        int k = kindOf(n);
        if (k >= 0) ++counts[k];
    }
    return counts;
}

} // namespace

class StageBattleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::destroyInstance();
        auto* director = Director::getInstance();
        director->setTextureCache(TextureCache::getInstance());
        auto* view = GLView::createNull("stage", Size(960, 640));
        director->setOpenGLView(view);
        view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
        ASSERT_TRUE(installBattlePackage(pkg, TULSK_BATTLE_DATA));
        stage_battle::writeEffectArt(pkg, "res/");
        stage_battle::writeSkillScripts(pkg, "res/");
        const std::string font = battleStandInFont();
        pkg.write("res/fonts/hei.ttf", readFile(font));
        battlerun::installHooks(TULSK_BATTLE_DATA, "");
        // A handler takes the battle's messages, so the battle's end leaves the scene standing.
        L = luaL_newstate();
        luaL_openlibs(L);
        luaL_dostring(L, "messages = {} function handler(name) messages[#messages + 1] = name end");
        lua_getglobal(L, "handler");
        handler = luaL_ref(L, LUA_REGISTRYINDEX);
    }

    void TearDown() override
    {
        HeadSelectorManager::getInstance()->stop();
        cocostudio::ArmatureDataManager::destroyInstance();
        Director::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::destroyInstance();
        FileUtils::setFactory(nullptr);
        battle_hooks_install(nullptr);
        if (L) lua_close(L);
    }

    BattlefieldPlayground* startBattle(battlerun::Bytes& setup)
    {
        Scene* scene = Scene::create();
        if (Director::getInstance()->getRunningScene())
            Director::getInstance()->replaceScene(scene);
        else
            Director::getInstance()->runWithScene(scene);
        step(2);
        BattlefieldPlayground* playground =
            BattlefieldPlayground::createWithData(reinterpret_cast<char*>(setup.data()), setup.size());
        if (!playground) return nullptr;
        scene->addChild(playground);
        playground->setHandler(L, handler);
        EXPECT_EQ(battlefield_decode(playground->getBattle(), setup.data(), static_cast<int32_t>(setup.size())), 0);
        playground->start();
        return playground;
    }

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }

    TempFolder pkg;
    lua_State* L = nullptr;
    int handler = -1;
};

TEST_F(StageBattleTest, EffectNodesReturnToBaselineAfterABattle)
{
    battlerun::Bytes setup = stage_battle::setup(16, 31, 9001);
    ASSERT_FALSE(setup.empty());
    const size_t registered = NodeRecoder::nodeSet.size();
    BattlefieldPlayground* playground = startBattle(setup);
    ASSERT_NE(playground, nullptr);
    ASSERT_GE(playground->getSoldiers().size(), 8u);
    EXPECT_EQ(census(playground), (std::array<int, kKindCount>{}));

    std::array<int, kKindCount> most{};
    int frames = 0;
    for (; frames < 125 * 60 && !playground->isDumped(); ++frames) {
        step();
        std::array<int, kKindCount> now = census(playground);
        for (int k = 0; k < kKindCount; ++k) most[k] = std::max(most[k], now[k]);
    }
    ASSERT_TRUE(playground->isDumped()) << "the battle did not end";
    for (int k = 0; k < kKindCount; ++k) EXPECT_GT(most[k], 0) << kKindNames[k] << " never shown";

    // Effects last 5 s at most (records 1.5 s after their last hit): then the stage is bare.
    step(6 * 60);
    std::array<int, kKindCount> left = census(playground);
    for (int k = 0; k < kKindCount; ++k) EXPECT_EQ(left[k], 0) << kKindNames[k] << " left behind";
    EXPECT_EQ(NodeRecoder::nodeSet.size(), registered);
}

namespace {

// What the battle said about the king's target.
struct TargetEvents {
    int wanted = 0;
    int wantedForce = -1;
    int chosen = 0;
    int chosenId = 0;
};

void onTargetEvent(int32_t type, int32_t, int32_t b, void*, void* user)
{
    auto* events = static_cast<TargetEvents*>(user);
    if (type == BATTLE_EVENT_KING_WANT_TARGET) {
        ++events->wanted;
        events->wantedForce = b;
    } else if (type == BATTLE_EVENT_KING_TARGET) {
        ++events->chosen;
        events->chosenId = b;
    }
}

// Listens to the target events for as long as it lives.
struct ListeningTo {
    explicit ListeningTo(TargetEvents* e) : events(e)
    {
        event_register(BATTLE_EVENT_KING_WANT_TARGET, onTargetEvent, events);
        event_register(BATTLE_EVENT_KING_TARGET, onTargetEvent, events);
    }
    ~ListeningTo()
    {
        event_unregister(BATTLE_EVENT_KING_WANT_TARGET, onTargetEvent, events);
        event_unregister(BATTLE_EVENT_KING_TARGET, onTargetEvent, events);
    }
    TargetEvents* events;
};

// A tap at a point of the scene (design points, origin bottom left), through the view.
void tap(const Vec2& world)
{
    GLView* view = Director::getInstance()->getOpenGLView();
    const Vec2 ui = Director::getInstance()->convertToUI(world);
    const Rect viewport = view->getViewPortRect();
    intptr_t id = 7;
    float x = ui.x * view->getScaleX() + viewport.origin.x;
    float y = ui.y * view->getScaleY() + viewport.origin.y;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
}

} // namespace

TEST_F(StageBattleTest, ATapOnAHeadPicksTheKingsTargetAndTheBattleGoesOn)
{
    battlerun::Bytes setup = stage_battle::setup(16, 31, 9002);
    ASSERT_FALSE(setup.empty());
    BattlefieldPlayground* playground = startBattle(setup);
    ASSERT_NE(playground, nullptr);
    battlefield* bf = playground->getBattle();
    step(200);

    TargetEvents events;
    ListeningTo listening(&events);
    skill* king = battlefield_king_get_skill(bf, 0);
    ASSERT_NE(king, nullptr);
    for (int i = 0; i < 600 && skill_get_cd(king) > 0; ++i) step();
    battlefield_king_cast_skill(bf, 0);  // its script asks for an enemy
    for (int i = 0; i < 60 && events.wanted == 0; ++i) step();
    ASSERT_EQ(events.wanted, 1);
    EXPECT_EQ(events.wantedForce, 1);

    // The playground opens the selection over its units of that force, in ascending id.
    auto* manager = HeadSelectorManager::getInstance();
    ASSERT_EQ(manager->getPlayground(), playground);
    ASSERT_NE(manager->getOverlay(), nullptr);
    size_t enemies = 0;
    for (const auto& soldier : playground->getSoldiers()) {
        if (soldier.second->getForce() != 1) continue;
        ++enemies;
        EXPECT_EQ(manager->getHeads().count(soldier.first), 1u) << soldier.first;
    }
    EXPECT_EQ(manager->getHeads().size(), enemies);

    // The battle stands still while the player chooses; the heads still spread apart.
    const int32_t pass = battlefield_pass(bf);
    step(30);
    EXPECT_EQ(battlefield_pass(bf), pass);

    const int id = manager->getHeads().begin()->first;
    Node* head = manager->getHeads().begin()->second.second;
    role* target = battlefield_get_role(bf, id);
    ASSERT_NE(target, nullptr);
    const int64_t hp = target->hp;
    const Size size = head->getContentSize();
    tap(head->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    EXPECT_EQ(events.chosen, 1);
    EXPECT_EQ(events.chosenId, id);
    // The playground has closed the selection it opened.
    EXPECT_EQ(manager->getOverlay(), nullptr);
    EXPECT_EQ(manager->getParent(), nullptr);

    // The battle runs again and the king's strike lands on the chosen unit.
    step(30);
    EXPECT_GT(battlefield_pass(bf), pass);
    target = battlefield_get_role(bf, id);
    if (target) {
        EXPECT_LE(target->hp, hp - 300);
    }
}

TEST_F(StageBattleTest, APlaygroundThatLeavesDuringASelectionLeavesNothingBehind)
{
    battlerun::Bytes setup = stage_battle::setup(8, 5, 9003);
    BattlefieldPlayground* playground = startBattle(setup);
    ASSERT_NE(playground, nullptr);
    step(60);
    auto* manager = HeadSelectorManager::getInstance();
    manager->startWithGround(playground);
    for (const auto& soldier : playground->getSoldiers()) manager->addHead(soldier.first, soldier.second);
    // The scene goes (the player left the battle): the playground stops the selection it owns,
    // and no freed head or overlay is touched afterwards.
    playground->startSelect(1);
    EXPECT_EQ(manager->getPlayground(), playground);
    Director::getInstance()->replaceScene(Scene::create());
    step(3);
    EXPECT_EQ(manager->getPlayground(), nullptr);
    EXPECT_EQ(manager->getOverlay(), nullptr);
    BattlefieldPlayground* next = startBattle(setup);
    manager->startWithGround(next);
    EXPECT_TRUE(manager->getHeads().empty());
    step(5);
    manager->stop();
    EXPECT_EQ(manager->getParent(), nullptr);
}
