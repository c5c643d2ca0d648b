// The battle scene: its stage with the floor bone that carries the playground, the rebuilds on
// entry and for a replay, re-entry after a pushed scene, the speed and pause keys, and the
// clean-up when it leaves the stage.
#include "playground_fixture.h"

#include "armature_writer.h"
#include "battle_run.h"
#include "runner_battles.h"
#include "cocostudio/CocoStudio.h"

#include "battlefield/event.h"
#include "battlescene/Battlefield.h"
#include "battlescene/BattlefieldPlayground.h"

using namespace cocos2d;

namespace {

// The dense battles of the runner are fought on scene 30001.
const char* const kStageFile = "res/battlefield/story/bg30001.json";
const char* const kStage = R"({
  "classname": "CCNode", "name": "stage", "objecttag": -1, "x": 0, "y": 0,
  "gameobjects": [
    {"classname": "CCNode", "name": "holder", "objecttag": 20000, "x": 0, "y": 0,
     "gameobjects": [
       {"classname": "CCNode", "name": "floor", "objecttag": 200001, "x": 568, "y": 384,
        "components": [{"classname": "CCArmature", "name": "CCArmature",
                        "fileData": {"path": "stage/hero.ExportJson", "resourceType": 0},
                        "selectedactionname": "idle1"}]}]}]
})";

// Builds a key-pressed event from a raw integer code and sends it straight through the director's
// dispatcher, so the listeners run at once, with no frame in between.
void pressKey(int code)
{
    EventKeyboard event(static_cast<EventKeyboard::KeyCode>(code), true);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace

class BattleSceneTest : public PlaygroundTest {
protected:
    // Destroys the scene-reader and armature-data singletons, which hold what was read from this
    // test's package, before the fixture's own tear-down runs.
    void TearDown() override
    {
        cocostudio::SceneReader::destroyInstance();
        cocostudio::ArmatureDataManager::destroyInstance();
        PlaygroundTest::TearDown();
    }

    // The empty .keep file makes the res/stage folder before the armature is generated into it. An
    // ASSERT failing here returns only from this helper, so callers carry on without a stage.
    void writeStage()
    {
        pkg.write("res/stage/.keep", "");
        armature_gen::Options options;
        std::string error;
        ASSERT_TRUE(armature_gen::writeArmature(pkg.path() + "res/stage", options, &error)) << error;
        pkg.write(kStageFile, kStage);
    }

    // The battle scene over a base scene, the handler given as the script function gives it.
    Battlefield* startBattle(const battlerun::Bytes& setup, bool withHandler = true)
    {
        // A plain base scene runs first, so the battle is pushed over it and popScene later
        // returns to it.
        Director::getInstance()->runWithScene(Scene::create());
        runFrames(1);
        // Returns nullptr when there is no scene or its child under Battlefield::TAG is not a
        // Battlefield. No scene is pushed in that case.
        Scene* scene = Battlefield::sceneWithData(reinterpret_cast<const char*>(setup.data()), setup.size());
        auto* layer = scene ? dynamic_cast<Battlefield*>(scene->getChildByTag(Battlefield::TAG)) : nullptr;
        if (!layer) return nullptr;
        // The handler is set before the push, so it is already in place when the scene enters.
        if (withHandler) layer->setHandler(L, handler);
        Director::getInstance()->pushScene(scene);
        // One frame makes the pushed scene the running one, so its entry has happened before the
        // caller looks at the layer.
        runFrames(1);
        return layer;
    }

    // Resets the Lua globals messages and results to empty tables, so later checks see only what
    // arrives after this point.
    void clearMessages() { luaL_dostring(L, "messages = {} results = {}"); }

    // Counts a message if it equals name or starts with name plus a space. So "dialog 7" counts
    // for "dialog", but "dialogs" does not.
    int count(const std::string& name)
    {
        int n = 0;
        for (const auto& m : messages())
            if (m == name || m.rfind(name + " ", 0) == 0) ++n;
        return n;
    }
};

TEST_F(BattleSceneTest, FloorBoneCarriesThePlaygroundThroughTheStageRebuild)
{
    writeStage();
    battlerun::Bytes setup = denseSetup(24, 777, 4242);
    Battlefield* layer = startBattle(setup);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(Battlefield::running(), layer);
    ASSERT_NE(layer->getGround(), nullptr);
    BattlefieldPlayground* playground = layer->getPlayground();
    ASSERT_NE(playground, nullptr);
    // The playground's parent is something under the ground, not the layer itself.
    EXPECT_NE(playground->getParent(), layer) << "carried by the floor bone, not a child";
    EXPECT_EQ(playground->getGround(), layer->getGround());
    // With the floor at x 568 in kStage, the ground sits at (640 - 568, 0) = (72, 0). The
    // playground is then offset by (-640, -384) from what carries it.
    EXPECT_EQ(playground->getPosition(), Vec2(-640, -384));
    EXPECT_EQ(layer->getGround()->getPosition(), Vec2(640 - 568, 384 - 384));

    // 0.1 s later the battle starts and asks for its stage again: a new ground carries it.
    Node* firstGround = layer->getGround();
    // Retained so the first ground outlives its removal in the rebuild, letting the test read its
    // parent afterwards. It is released below.
    firstGround->retain();
    runFrames(8);
    ASSERT_TRUE(playground->getBattle()->started);
    EXPECT_NE(layer->getGround(), firstGround);
    EXPECT_EQ(firstGround->getParent(), nullptr);
    firstGround->release();
    EXPECT_EQ(playground->getGround(), layer->getGround());
    EXPECT_TRUE(playground->isRunning());
    // The battle's pass counter is read before ten more frames, and it must grow on the rebuilt
    // ground.
    int32_t before = battlefield_pass(playground->getBattle());
    runFrames(10);
    EXPECT_GT(battlefield_pass(playground->getBattle()), before) << "the battle clock runs on the new ground";

    // Its battle listeners are there once: one dialog event, one message.
    event_dispatch(BATTLE_EVENT_SHOW_DIALOG, 7, 0, playground->getBattle());
    EXPECT_EQ(count("dialog"), 1);

    // Runs until a "finished" message appears, with a cap of 7500 frames.
    ASSERT_TRUE(runUntil("finished", 60 * 125));
    std::vector<std::string> got = messages();
    // Exactly four messages in order: the dialog sent above, then the battle's own three. The last
    // carries text after "finished ".
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "dialog 7");
    EXPECT_EQ(got[1], "ready");
    EXPECT_EQ(got[2], "ko");
    EXPECT_EQ(got[3].rfind("finished ", 0), 0u);
    // The reported result slice must equal the runner's headless result for the same setup with no
    // replay operations.
    EXPECT_EQ(resultSlice(1, nullptr), runnerResult(setup, {}));
}

TEST_F(BattleSceneTest, WithoutAStageThePlaygroundIsAChildAndBadSetupsStillMakeAScene)
{
    battlerun::Bytes setup = denseSetup(4, 1, 1);
    Battlefield* layer = startBattle(setup);
    ASSERT_NE(layer, nullptr);
    // No writeStage here, so there is no stage file and no ground. The playground hangs directly
    // under the layer at the origin.
    EXPECT_EQ(layer->getGround(), nullptr);
    ASSERT_NE(layer->getPlayground(), nullptr);
    EXPECT_EQ(layer->getPlayground()->getParent(), layer);
    EXPECT_EQ(layer->getPlayground()->getPosition(), Vec2::ZERO);
    ASSERT_NE(layer->getTitleLayer(), nullptr);
    EXPECT_EQ(layer->getTitleLayer()->getLocalZOrder(), 2);

    // Bytes that are not a battle still give a scene and a layer. The length is kept as given, and
    // the title layer has no children.
    const std::string garbage = "\xff\xff\xff not a battle";
    Scene* scene = Battlefield::sceneWithData(garbage.data(), garbage.size());
    ASSERT_NE(scene, nullptr);
    auto* bad = dynamic_cast<Battlefield*>(scene->getChildByTag(Battlefield::TAG));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getTitleLayer()->getChildrenCount(), 0) << "no name, no title";
    EXPECT_EQ(bad->getSetupLength(), garbage.size());
    // Null data with a non-zero length records a setup length of 0.
    Scene* empty = Battlefield::sceneWithData(nullptr, 10);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(dynamic_cast<Battlefield*>(empty->getChildByTag(Battlefield::TAG))->getSetupLength(), 0u);
}

TEST_F(BattleSceneTest, ReEntryAfterAPushedSceneReplaysTheBattleToTheSameHandler)
{
    battlerun::Bytes setup = denseSetup(24, 777, 4242);
    Battlefield* layer = startBattle(setup);
    ASSERT_NE(layer, nullptr);
    // Waits at most 400 frames for "ready", then plays 20 more. Until the scene leaves the stage,
    // no replay data is held.
    ASSERT_TRUE(runUntil("ready", 400));
    runFrames(20);
    EXPECT_EQ(layer->getOptDataLength(), 0u);

    // Pushing another scene makes the battle scene leave the stage.
    Director::getInstance()->pushScene(Scene::create());
    runFrames(1);
    // Leaving the stage took the replay from the battle before its playground went.
    EXPECT_EQ(layer->getPlayground(), nullptr);
    ASSERT_GT(layer->getOptDataLength(), 0u);
    // The replay bytes are copied now, so the final result can be checked against the runner
    // replaying the same operations.
    battlerun::Bytes replay(layer->getOptData(), layer->getOptData() + layer->getOptDataLength());
    EXPECT_EQ(layer->getHandler(), handler) << "the battle has not reported: its handler stays";

    // Popping back re-enters the stage, which builds a new playground from the setup and the held
    // replay.
    Director::getInstance()->popScene();
    runFrames(1);
    ASSERT_NE(layer->getPlayground(), nullptr);
    // Cleared so that only the re-entered battle's messages are counted: "ready", "ko", then the
    // "finished" that runUntil waited for.
    clearMessages();
    ASSERT_TRUE(runUntil("finished", 60 * 125));
    std::vector<std::string> got = messages();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "ready");
    EXPECT_EQ(got[1], "ko");
    EXPECT_EQ(resultSlice(1, nullptr), runnerResult(setup, replay));

    // Having reported, the battle lets its handler go when the scene leaves.
    layer->retain();
    Director::getInstance()->popScene();
    runFrames(1);
    // A handler of -1 means the layer no longer holds one.
    EXPECT_EQ(layer->getHandler(), -1);
    layer->release();
}

TEST_F(BattleSceneTest, ReplayButtonRebuildsFromTheSameOperationsEveryTime)
{
    battlerun::Bytes setup = denseSetup(8, 21, 77);
    Battlefield* layer = startBattle(setup);
    ASSERT_NE(layer, nullptr);
    runFrames(60);
    // The HUD's replay: no handler, then a rebuild.
    layer->setHandler(nullptr, -1);
    layer->restartBattle();
    ASSERT_GT(layer->getOptDataLength(), 0u);
    std::string firstReplay(layer->getOptData(), layer->getOptDataLength());
    BattlefieldPlayground* second = layer->getPlayground();
    // Retained so the test can see the second playground detached (parent null) by the next
    // restart.
    second->retain();
    runFrames(30);
    layer->restartBattle();
    EXPECT_NE(layer->getPlayground(), second);
    EXPECT_EQ(second->getParent(), nullptr);
    second->release();
    // The second restart keeps the replay taken by the first rather than taking a new one.
    EXPECT_EQ(std::string(layer->getOptData(), layer->getOptDataLength()), firstReplay)
        << "the replay data of the first rebuild stays";

    // A null pointer, and also a zero length with real data, both leave no replay data.
    layer->setOptData(nullptr, 0);
    EXPECT_EQ(layer->getOptData(), nullptr);
    EXPECT_EQ(layer->getOptDataLength(), 0u);
    layer->setOptData("abc", 0);
    EXPECT_EQ(layer->getOptData(), nullptr);
}

TEST_F(BattleSceneTest, SpeedAndPauseKeysActOnceAlsoAfterAPushAndPop)
{
    battlerun::Bytes setup = denseSetup(4, 1, 1);
    ASSERT_NE(startBattle(setup), nullptr);
    Scheduler* scheduler = Director::getInstance()->getScheduler();

    // A push and pop first make the scene re-enter. The keys below must still act once each, not
    // once per entry.
    Director::getInstance()->pushScene(Scene::create());
    runFrames(1);
    Director::getInstance()->popScene();
    runFrames(1);

    // Each step gives a key and the time scale and pause state expected right after it. Trace: 25
    // takes the scale 1 → 2 → 4, 26 takes it 4 → 2 → 1, 56 pauses then resumes, and 30 changes
    // neither. Doubled listeners would make the first 25 give 4.
    const struct {
        int key;
        float scale;
        bool paused;
    } steps[] = {
        {25, 2.0f, false}, {25, 4.0f, false}, {26, 2.0f, false}, {26, 1.0f, false},
        {56, 1.0f, true},  {56, 1.0f, false}, {30, 1.0f, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.key);
        pressKey(s.key);
        EXPECT_FLOAT_EQ(scheduler->getTimeScale(), s.scale);
        EXPECT_EQ(Director::getInstance()->isPaused(), s.paused);
    }

    // Off the stage the keys do nothing (the first frame after a resume counts no time and
    // switches no scene).
    Director::getInstance()->popScene();
    // Two frames after popping the battle scene off, before the key is pressed.
    runFrames(2);
    pressKey(25);
    // The key is pressed off the stage, so the scale stays at 1.
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 1.0f);
}

TEST_F(BattleSceneTest, LeavingTheStageRemovesPlaygroundAndStopsTheBattle)
{
    writeStage();
    battlerun::Bytes setup = denseSetup(8, 4, 9);
    Battlefield* layer = startBattle(setup);
    ASSERT_NE(layer, nullptr);
    // Both the layer and its playground are retained, so they can be inspected after the pop
    // releases the battle scene.
    layer->retain();
    runFrames(30);
    BattlefieldPlayground* playground = layer->getPlayground();
    ASSERT_NE(playground, nullptr);
    playground->retain();
    Director::getInstance()->popScene();
    runFrames(1);
    EXPECT_EQ(layer->getPlayground(), nullptr);
    // Leaving the stage removes the HUD as well as the playground.
    EXPECT_EQ(layer->getHUD(), nullptr);
    EXPECT_FALSE(playground->isRunning());
    // The pass counter stays the same over 30 more frames, so the battle is no longer updated.
    int32_t pass = battlefield_pass(playground->getBattle());
    runFrames(30);
    EXPECT_EQ(battlefield_pass(playground->getBattle()), pass);
    // The stage-change event no longer reaches the layer.
    Node* ground = layer->getGround();
    // A stage-change event for scene 30001 leaves the ground as it was, because the layer's
    // listener is gone.
    event_dispatch(BATTLE_EVENT_CHANGE_STAGE, 30001, 0, nullptr);
    EXPECT_EQ(layer->getGround(), ground);
    // These release calls balance the two retains above.
    playground->release();
    layer->release();
}
