#include <chrono>
#include <climits>
#include <thread>

#include "temp_folder.h"
#include "restart_fixture.h"

using namespace cocos2d;

namespace {
struct Ticker : Ref {
    int* count;
    void update(float) { ++*count; }
    void tick(float) { ++*count; }
};

struct Pooled : Ref {
    bool* gone;
    ~Pooled() override { *gone = true; }
};
} // namespace

TEST_F(DirectorTest, RestartDropsTheOldSceneGraphAndEntersTheNewScene)
{
    auto* stacked = RecordingScene::create("stacked", &j);
    director()->runWithScene(stacked);
    step(2);  // the first frame has no elapsed time; the second enters the scene
    auto* old = RecordingScene::create("old", &j);
    director()->pushScene(old);
    step();
    j.entries.clear();

    // Everything the old graph had going.
    int fired = 0;
    auto* node = Node::create();
    old->addChild(node);
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.01f),
                                                           CallFunc::create([&] { ++fired; }), nullptr)));
    node->schedule([&](float) { ++fired; }, "node-timer");
    Ticker ticker;
    ticker.count = &fired;
    director()->getScheduler()->scheduleUpdate(&ticker, 5, false);
    director()->getScheduler()->schedule(schedule_selector(Ticker::tick), &ticker, 0, false);
    director()->getEventDispatcher()->addCustomEventListener("game_event", [&](EventCustom*) { ++fired; });
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch*, Event*) {
        ++fired;
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, node);
    step();
    ASSERT_GT(fired, 0);

    auto* fresh = RecordingScene::create("fresh", &j);
    director()->resetWithScene(fresh);
    EXPECT_EQ(director()->getResetScene(), fresh);
    unsigned int framesBefore = director()->getTotalFrames();
    bool pooledGone = false;
    auto* pooled = new Pooled();
    pooled->gone = &pooledGone;
    pooled->autorelease();

    step();
    // The restart step: the old running scene exits and is cleaned up, nothing is drawn, and the
    // frame's autorelease pool is kept for the next frame.
    EXPECT_EQ(j.joined(), "old.exit,old.cleanup");
    EXPECT_EQ(director()->getTotalFrames(), framesBefore);
    EXPECT_FALSE(pooledGone);
    EXPECT_EQ(director()->getResetScene(), nullptr);
    EXPECT_EQ(director()->getRunningScene(), nullptr);

    fired = 0;
    step();
    // The restart restarted the animation: this frame has no elapsed time and is skipped, though
    // its autorelease pool is emptied.
    EXPECT_EQ(j.joined(), "old.exit,old.cleanup");
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(pooledGone);
    EXPECT_EQ(director()->getTotalFrames(), framesBefore);
    step();
    // The new scene is entered with no old scene to exit; the scene under it on the stack is gone.
    EXPECT_EQ(j.joined(), "old.exit,old.cleanup,fresh.enter,fresh.finish");
    EXPECT_EQ(director()->getRunningScene(), fresh);
    EXPECT_EQ(director()->getTotalFrames(), framesBefore + 1);

    step(5);
    director()->getEventDispatcher()->dispatchCustomEvent("game_event");
    intptr_t id = 1;
    float x = 500, y = 300;
    view()->handleTouchesBegin(1, &id, &x, &y);
    view()->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 0u);

    // The scene under the old one on the stack went with the stack, never entered again.
    EXPECT_EQ(j.joined().find("stacked.enter"), std::string::npos);
}

TEST_F(DirectorTest, ActionsAndDirectorEventsWorkAfterRestart)
{
    director()->runWithScene(Scene::create());
    step(2);  // the first frame has no elapsed time; the second enters the scene
    auto* fresh = Scene::create();
    director()->resetWithScene(fresh);
    step(3);  // the restart, a frame without elapsed time, the switch
    ASSERT_EQ(director()->getRunningScene(), fresh);

    auto* node = Node::create();
    fresh->addChild(node);
    node->runAction(MoveBy::create(0.1f, Vec2(100, 0)));
    // Actions still step before every other update of the frame.
    float seenInUpdate = -1;
    struct Probe : Ref {
        Node* node;
        float* seen;
        void update(float) { *seen = node->getPositionX(); }
    } probe;
    probe.node = node;
    probe.seen = &seenInUpdate;
    director()->getScheduler()->scheduleUpdate(&probe, INT_MIN + 1, false);
    step(3);
    EXPECT_GT(seenInUpdate, 0.0f);
    EXPECT_FLOAT_EQ(seenInUpdate, node->getPositionX());
    step(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    director()->getScheduler()->unscheduleUpdate(&probe);

    // The director's events are new objects that still carry the director.
    int afterDraw = 0;
    director()->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&](EventCustom* e) {
        EXPECT_EQ(e->getUserData(), director());
        ++afterDraw;
    });
    step();
    EXPECT_EQ(afterDraw, 1);
}

TEST_F(DirectorTest, RestartRequestedTwiceRunsOnceWithTheLaterScene)
{
    director()->runWithScene(RecordingScene::create("old", &j));
    step(2);  // the first frame has no elapsed time; the second enters the scene
    j.entries.clear();
    auto* first = RecordingScene::create("first", &j);
    auto* second = RecordingScene::create("second", &j);
    first->retain();
    director()->resetWithScene(first);
    EXPECT_EQ(first->getReferenceCount(), 3u);  // the pool, the test, the request
    director()->resetWithScene(second);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    step(3);
    EXPECT_EQ(j.joined(), "old.exit,old.cleanup,second.enter,second.finish");
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    first->release();

    // A null scene withdraws a request.
    j.entries.clear();
    director()->resetWithScene(RecordingScene::create("withdrawn", &j));
    director()->resetWithScene(nullptr);
    step(2);
    EXPECT_EQ(j.joined(), "");
    EXPECT_EQ(director()->getRunningScene(), second);
}

TEST_F(DirectorTest, RestartWithTheRunningSceneEntersItAgain)
{
    auto* scene = RecordingScene::create("s", &j);
    director()->runWithScene(scene);
    step(2);  // the first frame has no elapsed time; the second enters the scene
    director()->resetWithScene(scene);
    step(3);
    EXPECT_EQ(j.joined(), "s.enter,s.finish,s.exit,s.cleanup,s.enter,s.finish");
    EXPECT_EQ(director()->getRunningScene(), scene);
}

TEST_F(DirectorTest, RestartWithoutARunningSceneStartsTheScene)
{
    director()->stopAnimation();
    director()->resetWithScene(RecordingScene::create("s", &j));
    step(3);
    EXPECT_EQ(j.joined(), "s.enter,s.finish");
}

TEST_F(DirectorTest, PurgeWinsOverAPendingRestart)
{
    director()->runWithScene(RecordingScene::create("old", &j));
    step(2);  // the first frame has no elapsed time; the second enters the scene
    j.entries.clear();
    auto* fresh = RecordingScene::create("fresh", &j);
    fresh->retain();
    Director* before = director();
    before->resetWithScene(fresh);
    const unsigned int refsWhilePending = fresh->getReferenceCount();
    before->end();
    before->mainLoop(1.0f / 60);
    // The director is gone with its request; the pending scene was never entered and is released.
    EXPECT_EQ(j.joined(), "old.exitStart,old.exit,old.cleanup");
    EXPECT_EQ(fresh->getReferenceCount(), refsWhilePending - 1);
    fresh->release();
}

TEST_F(DirectorTest, WorkPostedToTheMainThreadSurvivesARestart)
{
    director()->runWithScene(Scene::create());
    step(2);  // the first frame has no elapsed time; the second enters the scene
    int delivered = 0;
    director()->resetWithScene(Scene::create());
    // Posted after the restart was requested: arrives after the restart, in the first drawn frame.
    director()->getScheduler()->performFunctionInCocosThread([&] { ++delivered; });
    step();
    EXPECT_EQ(delivered, 0);
    step();  // no elapsed time since the restart: skipped
    EXPECT_EQ(delivered, 0);
    step();
    EXPECT_EQ(delivered, 1);
}

TEST_F(DirectorTest, AsynchronousTextureLoadsInFlightSurviveARestart)
{
    TempFolder dir;
    std::vector<unsigned char> px(4 * 4 * 4, 200);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(px.data(), ssize_t(px.size()), 4, 4, 8, false));
    dir.write("a.png", "");
    ASSERT_TRUE(image->saveToFile(dir.path() + "a.png", false));
    image->release();
    FileUtils::setResourceRoot(dir.path());
    director()->setTextureCache(TextureCache::getInstance());
    director()->runWithScene(Scene::create());
    step(2);  // the first frame has no elapsed time; the second enters the scene

    Texture2D* loaded = nullptr;
    bool called = false;
    TextureCache::getInstance()->addImageAsync("a.png", [&](Texture2D* t) {
        called = true;
        loaded = t;
    });
    director()->resetWithScene(Scene::create());
    for (int i = 0; i < 400 && !called; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(called);
    EXPECT_NE(loaded, nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getPendingAsyncCount(), 0u);
    TextureCache::getInstance()->removeAllTextures();
}

TEST_F(DirectorTest, TheDirectorHasItsOwnTextureCacheFromTheStart)
{
    // Nothing asked TextureCache for its instance yet.
    TextureCache* cache = director()->getTextureCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(TextureCache::getInstance(), cache);
    EXPECT_EQ(director()->getTextureCache(), cache);

    // Another cache set on the director is the one answered, and it is kept alive by the director.
    auto* other = new TextureCache();
    director()->setTextureCache(other);
    other->release();
    EXPECT_EQ(director()->getTextureCache(), other);
    EXPECT_EQ(TextureCache::getInstance(), other);
    EXPECT_EQ(other->getReferenceCount(), 1u);

    // Taken away, the next getInstance makes a new one for the director.
    director()->setTextureCache(nullptr);
    EXPECT_EQ(director()->getTextureCache(), nullptr);
    TextureCache* made = TextureCache::getInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(director()->getTextureCache(), made);
}

TEST_F(DirectorTest, ANewDirectorHasAFreshTextureCache)
{
    TempFolder dir;
    std::vector<unsigned char> px(2 * 2 * 4, 90);
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(px.data(), ssize_t(px.size()), 2, 2, 8, false));
    auto* cache = director()->getTextureCache();
    EXPECT_NE(cache->addImage(image, "key"), nullptr);
    image->release();
    cache->retain();  // to look at it after its director went
    Director::destroyInstance();
    EXPECT_EQ(cache->getReferenceCount(), 1u);  // the director let go of it
    cache->release();

    makeDirector(Size(1136, 640));
    ASSERT_NE(director()->getTextureCache(), nullptr);
    EXPECT_EQ(director()->getTextureCache()->getTextureForKey("key"), nullptr);
}
