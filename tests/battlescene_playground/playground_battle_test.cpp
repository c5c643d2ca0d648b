// One battle on the playground, headless: the messages to the script handler, the end of the
// battle, the result against the battle runner's, and the battle events the playground answers.
#include "playground_fixture.h"

#include "battle_run.h"
#include "runner_battles.h"
#include "battlefield/codec.h"
#include "battlefield/event.h"
#include "battlescene/BattlefieldPlayground.h"
#include "battlescene/SkillRecord.h"

using namespace cocos2d;

namespace {

const int kMaxFrames = 60 * 125;

}  // namespace

class PlaygroundBattleTest : public PlaygroundTest {
protected:
    // A playground on a new running scene, its battle decoded from the setup, started at once.
    BattlefieldPlayground* startPlayground(battlerun::Bytes& setup, bool withHandler = true)
    {
        Scene* scene = Scene::create();
        auto* director = Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        runFrames(1);
        BattlefieldPlayground* playground =
            BattlefieldPlayground::createWithData(reinterpret_cast<char*>(setup.data()), setup.size());
        if (!playground) return nullptr;
        scene->addChild(playground);
        if (withHandler) playground->setHandler(L, handler);
        EXPECT_EQ(battlefield_decode(playground->getBattle(), setup.data(), static_cast<int32_t>(setup.size())), 0);
        playground->start();
        return playground;
    }

    // Frames until the message arrives (the frame count), or -1.
    int framesUntil(const std::string& name)
    {
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            for (const auto& m : messages())
                if (m == name || m.rfind(name + " ", 0) == 0) return frame;
            runFrames(1);
        }
        return -1;
    }
};

TEST_F(PlaygroundBattleTest, BattleRunsToItsEndWithTheRunnersResult)
{
    battlerun::Bytes setup = denseSetup(24, 777, 4242);
    battlerun::Bytes expected = runnerResult(setup);
    ASSERT_FALSE(expected.empty());

    BattlefieldPlayground* playground = startPlayground(setup);
    ASSERT_NE(playground, nullptr);
    int ko = framesUntil("ko");
    ASSERT_GE(ko, 0) << "the battle never ended";
    int finished = framesUntil("finished");
    ASSERT_GE(finished, 0);
    // "finished" follows "ko" after 3 s of the action clock (180 frames of 1/60 s, and the frame
    // in which the delay takes its first step, which counts no time).
    EXPECT_NEAR(finished, 181, 1);

    std::vector<std::string> got = messages();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "ready");
    EXPECT_EQ(got[1], "ko");
    int winner = battlefield_winner(playground->getBattle());
    EXPECT_EQ(got[2], "finished " + std::to_string(winner));

    // The result slice holds exactly the encoded message, behind its length.
    int32_t length = -1;
    std::vector<unsigned char> result = resultSlice(1, &length);
    EXPECT_EQ(length, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(battlerun::resultJson(result), battlerun::resultJson(expected));
    EXPECT_EQ(result, expected);
    EXPECT_TRUE(playground->hasReported());
}

TEST_F(PlaygroundBattleTest, ReadyComesInTheFirstFrameThatBeginsWith151Ticks)
{
    battlerun::Bytes setup = denseSetup(24, 777, 4242);
    BattlefieldPlayground* playground = startPlayground(setup);
    ASSERT_NE(playground, nullptr);
    battlefield* bf = playground->getBattle();
    // Frame by frame, noting the ticks passed when each frame begins.
    int32_t begunWith = -1;
    for (int frame = 0; frame < 400 && messages().empty(); ++frame) {
        begunWith = battlefield_pass(bf);
        runFrames(1);
        if (begunWith <= 150) {
            EXPECT_TRUE(messages().empty()) << "\"ready\" in a frame begun with " << begunWith << " ticks";
        }
    }
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages()[0], "ready");
    EXPECT_EQ(begunWith, 151) << "one tick a frame: the first frame past 150 ticks begins with 151";
    // Once per playground.
    runFrames(60);
    int readies = 0;
    for (const auto& m : messages()) readies += m == "ready";
    EXPECT_EQ(readies, 1);
}

TEST_F(PlaygroundBattleTest, ABattleDecidedAtOnceAfterAnotherStillReports)
{
    // The first battle ends and is handled; the next one, with a single unit, is decided on its
    // very first update. Each playground keeps its own record of having handled its end.
    battlerun::Bytes first = denseSetup(8, 3, 1);
    ASSERT_NE(startPlayground(first), nullptr);
    ASSERT_GE(framesUntil("finished"), 0);

    lua_pushnil(L);
    lua_setglobal(L, "messages");
    luaL_dostring(L, "messages = {}");
    battlerun::Bytes lone = denseSetup(1, 5, 2);
    BattlefieldPlayground* playground = startPlayground(lone);
    ASSERT_NE(playground, nullptr);
    EXPECT_FALSE(playground->isDumped());
    ASSERT_GE(framesUntil("finished"), 0);
    std::vector<std::string> got = messages();
    // Decided within 150 ticks: no "ready".
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "ko");
    EXPECT_EQ(got[1], "finished 1");
}

TEST_F(PlaygroundBattleTest, EndIsHandledOnceAndWithoutAHandlerTheSceneIsLeft)
{
    battlerun::Bytes setup = denseSetup(1, 9, 3);
    Scene* base = Scene::create();
    Director::getInstance()->runWithScene(base);
    runFrames(1);
    Scene* battle = Scene::create();
    Director::getInstance()->pushScene(battle);
    runFrames(1);
    auto* playground = BattlefieldPlayground::createWithData(reinterpret_cast<char*>(setup.data()), setup.size());
    ASSERT_NE(playground, nullptr);
    battle->addChild(playground);
    ASSERT_EQ(battlefield_decode(playground->getBattle(), setup.data(), static_cast<int32_t>(setup.size())), 0);
    playground->start();
    runFrames(2);
    EXPECT_TRUE(playground->isDumped());
    EXPECT_EQ(playground->getNumberOfRunningActions(), 1u) << "one delayed end, not one per frame";
    runFrames(100);
    EXPECT_EQ(playground->getNumberOfRunningActions(), 1u);
    // No handler: 3 s after the knock-out the battle scene is popped.
    runFrames(90);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), base);
    EXPECT_TRUE(messages().empty());
}

TEST_F(PlaygroundBattleTest, TargetWantedPausesTheBattleClockAndDialogsReachTheScripts)
{
    battlerun::Bytes setup = denseSetup(24, 11, 4);
    BattlefieldPlayground* playground = startPlayground(setup);
    ASSERT_NE(playground, nullptr);
    runFrames(30);
    int32_t before = battlefield_pass(playground->getBattle());
    event_dispatch(BATTLE_EVENT_KING_WANT_TARGET, 0, 1, playground->getBattle());
    runFrames(30);
    EXPECT_EQ(battlefield_pass(playground->getBattle()), before) << "the battle ran on during target selection";
    event_dispatch(BATTLE_EVENT_KING_CANCEL, 0, 0, playground->getBattle());
    runFrames(30);
    EXPECT_GT(battlefield_pass(playground->getBattle()), before);

    event_dispatch(BATTLE_EVENT_SHOW_DIALOG, 42, 0, playground->getBattle());
    std::vector<std::string> got = messages();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "dialog 42");

    // Off the stage the playground answers nothing.
    playground->retain();
    playground->removeFromParent();
    event_dispatch(BATTLE_EVENT_SHOW_DIALOG, 43, 0, playground->getBattle());
    EXPECT_EQ(messages().back(), "dialog 42");
    playground->release();
}

TEST_F(PlaygroundBattleTest, AFailingHandlerLeavesTheLuaStackAsItWas)
{
    luaL_dostring(L, "function handler() error('broken script') end");
    lua_getglobal(L, "handler");
    int broken = luaL_ref(L, LUA_REGISTRYINDEX);
    battlerun::Bytes setup = denseSetup(24, 13, 5);
    BattlefieldPlayground* playground = startPlayground(setup, false);
    ASSERT_NE(playground, nullptr);
    playground->setHandler(L, broken);
    int top = lua_gettop(L);
    playground->showDialog(1);
    runFrames(200);
    EXPECT_TRUE(playground->isReadySent());
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(PlaygroundBattleTest, SkillRecordsStackBySideAndLeaveTheirListWhenDone)
{
    battlerun::Bytes setup = denseSetup(4, 1, 1);
    Director::getInstance()->runWithScene(Scene::create());
    runFrames(2);
    auto* playground = BattlefieldPlayground::createWithData(reinterpret_cast<char*>(setup.data()), setup.size());
    ASSERT_NE(playground, nullptr);
    Director::getInstance()->getRunningScene()->addChild(playground);
    ASSERT_EQ(battlefield_decode(playground->getBattle(), setup.data(), static_cast<int32_t>(setup.size())), 0);
    role* left = nullptr;
    role* right = nullptr;
    for (role* r = battlefield_next_role(playground->getBattle(), nullptr); r;
         r = battlefield_next_role(playground->getBattle(), r))
        (r->force == 0 ? left : right) = r;
    ASSERT_TRUE(left && right);

    // The battle has king skills: the rows start 250 above the bottom centre.
    const float base = 64 + 250;
    playground->addSkillRecord(0, left->id, "first");
    playground->addSkillRecord(1, left->id, "second");
    playground->addSkillRecord(2, left->id, "third");
    playground->addSkillRecord(3, right->id, "other side");
    playground->addSkillRecord(4, 999, "nobody");   // no such caster: nothing shown
    ASSERT_EQ(playground->getLeftRecords().size(), 3u);
    ASSERT_EQ(playground->getRightRecords().size(), 1u);
    EXPECT_EQ(playground->getSkillRecord(4), nullptr);
    std::vector<float> ys;
    for (SkillRecord* node : playground->getLeftRecords()) ys.push_back(node->getPositionY());
    EXPECT_FLOAT_EQ(ys[0], base + 140);
    EXPECT_FLOAT_EQ(ys[1], base + 70);
    EXPECT_FLOAT_EQ(ys[2], base);

    // Updates and finishes of slots without a record do nothing.
    playground->updateSkillRecord(7, 10, 0);
    playground->finishSkillRecord(7);

    // A finished record keeps its place for 1.5 s, then leaves the screen and its list.
    SkillRecord* first = playground->getSkillRecord(0);
    first->retain();
    playground->finishSkillRecord(0);
    EXPECT_EQ(playground->getSkillRecord(0), nullptr);
    runFrames(60);
    EXPECT_EQ(playground->getLeftRecords().size(), 3u);
    runFrames(40);
    EXPECT_EQ(playground->getLeftRecords().size(), 2u);
    EXPECT_EQ(first->getParent(), nullptr);
    for (SkillRecord* node : playground->getLeftRecords()) EXPECT_NE(node, first);
    first->release();
}
