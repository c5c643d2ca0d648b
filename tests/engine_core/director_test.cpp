/*
 * Tests the director's frame loop through the EngineTest fixture: the order of work inside one
 * frame, scene switching with push, replace and pop, pausing and stopped animation, frames with
 * zero elapsed time, the main loop hook, sizes taken from the view, and ending the director.
 * RecordingScene appends its lifecycle callbacks, such as enter and exit, under its label to a
 * Journal, so an expected string fixes the exact call order. Tests whose scenes record into a
 * journal local to the test call TearDown themselves before that journal goes out of scope. A
 * pending scene switch takes effect only in a later frame with elapsed time.
 */
#include <cmath>

#include "engine_fixture.h"

using namespace cocos2d;

TEST_F(EngineTest, FrameOrderIsActionsUpdatesPostedSwitchDrawPool)
{
    Journal j;
    auto* scene = runScene();
    auto* node = Node::create();
    scene->addChild(node);
    // Probe lives on the stack and is scheduled for per-frame updates, so it has to be unscheduled
    // before the test returns.
    struct Probe : Ref {
        Journal* j;
        void update(float) { j->add("update"); }
    } probe;
    probe.j = &j;
    // Priority -10 puts the probe early among scheduled updates, yet the expected order shows
    // actions are stepped before it.
    director()->getScheduler()->scheduleUpdate(&probe, -10, false);
    node->runAction(CallFunc::create([&] { j.add("action"); }));
    director()->getScheduler()->performFunctionInCocosThread([&] { j.add("posted"); });
    auto* afterUpdate = director()->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_AFTER_UPDATE, [&](EventCustom*) { j.add("afterUpdate"); });
    auto* afterVisit = director()->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_AFTER_VISIT, [&](EventCustom*) { j.add("afterVisit"); });
    auto* afterDraw = director()->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_AFTER_DRAW, [&](EventCustom* e) {
            j.add("afterDraw");
            EXPECT_EQ(director(), e->getUserData());
        });
    auto* next = RecordingScene::create("next", &j);
    director()->replaceScene(next);
    // Pooled records on destruction, which marks the moment the autorelease pool is emptied at the
    // end of the frame.
    struct Pooled : Ref {
        Journal* j;
        ~Pooled() override { j->add("pool"); }
    };
    auto* pooled = new Pooled();
    pooled->j = &j;
    pooled->autorelease();

    // In one frame: actions, scheduled updates, functions posted to the engine thread, the
    // after-update event, the pending scene switch, the after-visit event, the after-draw event
    // carrying the director as user data, and finally the pool.
    step();
    EXPECT_EQ("action,update,posted,afterUpdate,next.enter,next.finish,afterVisit,afterDraw,pool", j.joined());
    director()->getEventDispatcher()->removeEventListener(afterUpdate);
    director()->getEventDispatcher()->removeEventListener(afterVisit);
    director()->getEventDispatcher()->removeEventListener(afterDraw);
    director()->getScheduler()->unscheduleUpdate(&probe);
    TearDown();  // the scenes record into this test's journal
}

TEST_F(EngineTest, SceneSwitchSequences)
{
    struct Case {
        const char* name;
        std::function<void(Journal&)> act;
        const char* expected;
    } cases[] = {
        {"push keeps the old scene without cleanup",
         [this](Journal& j) { director()->pushScene(RecordingScene::create("B", &j)); },
         "A.exitStart,A.exit,B.enter,B.finish"},
        {"replace exits and cleans up the old scene",
         [this](Journal& j) { director()->replaceScene(RecordingScene::create("B", &j)); },
         "A.exitStart,A.exit,A.cleanup,B.enter,B.finish"},
        {"push then pop comes back to the old scene",
         [this](Journal& j) {
             director()->pushScene(RecordingScene::create("B", &j));
             step();
             director()->popScene();
         },
         "A.exitStart,A.exit,B.enter,B.finish,B.exitStart,B.exit,B.cleanup,A.enter,A.finish"},
        {"two replaces in one frame: only the last scene enters",
         [this](Journal& j) {
             director()->replaceScene(RecordingScene::create("B", &j));
             director()->replaceScene(RecordingScene::create("C", &j));
         },
         "B.cleanup,A.exitStart,A.exit,A.cleanup,C.enter,C.finish"},
    };
    for (auto& c : cases) {
        // Each case calls SetUp and TearDown itself, so scenes from one case never reach the next.
        SetUp();
        Journal j;
        auto* a = RecordingScene::create("A", &j);
        director()->runWithScene(a);
        step(1.0f / 60, 2);  // the first frame has no elapsed time; the second enters A
        // The entries from A's start are dropped so only the case's own events are compared.
        j.entries.clear();
        c.act(j);
        step();
        EXPECT_EQ(c.expected, j.joined()) << c.name;
        TearDown();
    }
}

TEST_F(EngineTest, RunningSceneAndStack)
{
    Journal j;
    auto* a = RecordingScene::create("A", &j);
    director()->runWithScene(a);
    EXPECT_EQ(nullptr, director()->getRunningScene());  // switched at the next frame with time
    step(1.0f / 60, 2);
    EXPECT_EQ(a, director()->getRunningScene());
    EXPECT_TRUE(a->isRunning());
    auto* b = RecordingScene::create("B", &j);
    director()->pushScene(b);
    step();
    EXPECT_EQ(b, director()->getRunningScene());
    // Pushing a scene stops the old one from running but does not clean it up.
    EXPECT_FALSE(a->isRunning());
    director()->popScene();
    step();
    EXPECT_EQ(a, director()->getRunningScene());
    TearDown();  // the scenes record into this test's journal
}

TEST_F(EngineTest, PopOfTheLastSceneEndsTheDirectorNextFrame)
{
    Journal j;
    auto* a = RecordingScene::create("A", &j);
    // a and the view are retained so they can still be inspected after the director has ended.
    a->retain();
    director()->runWithScene(a);
    step(1.0f / 60, 2);
    auto* view = director()->getOpenGLView();
    view->retain();
    director()->popScene();
    EXPECT_FALSE(view->windowShouldClose());
    step();  // the end happens at the start of the next frame
    // Popping the only scene ends the director, which asks the window to close and makes A exit
    // and clean up.
    EXPECT_TRUE(view->windowShouldClose());
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ("A.enter,A.finish,A.exitStart,A.exit,A.cleanup", j.joined());
    view->release();
    a->release();
}

TEST_F(EngineTest, PauseStopsUpdatesButNotDrawingOrInput)
{
    auto* scene = runScene();
    int updates = 0, draws = 0, touches = 0;
    scene->schedule([&](float) { ++updates; }, "k");
    auto* l = director()->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW,
                                                                        [&](EventCustom*) { ++draws; });
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(touch, -1);
    step(0.1f, 2);
    EXPECT_EQ(1, updates);
    EXPECT_EQ(2, draws);
    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    // Pausing restarts the animation at a slower rate: its first frame has no elapsed time and is
    // skipped; the other two are drawn without updates.
    step(0.1f, 3);
    intptr_t id = 1;
    float x = 10, y = 10;
    // Touch input is dispatched while paused.
    director()->getOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
    EXPECT_EQ(1, updates);
    EXPECT_EQ(4, draws);
    EXPECT_EQ(1, touches);
    director()->resume();
    step(0.1f);  // the first frame after resume has a zero delta: skipped whole
    EXPECT_EQ(1, updates);
    EXPECT_EQ(4, draws);
    // This frame has time again, so it both updates and draws.
    step(0.1f);
    EXPECT_EQ(2, updates);
    EXPECT_EQ(5, draws);
    director()->getOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
    director()->getEventDispatcher()->removeEventListener(l);
}

TEST_F(EngineTest, StopAnimationSkipsFramesUntilStarted)
{
    auto* scene = runScene();
    int updates = 0;
    scene->schedule([&](float) { ++updates; }, "k");
    step();
    step();
    EXPECT_EQ(1, updates);
    director()->stopAnimation();
    // While animation is stopped, frames do nothing.
    step(0.1f, 3);
    EXPECT_EQ(1, updates);
    director()->startAnimation();
    step(0.1f);  // no elapsed time yet: skipped
    EXPECT_EQ(1, updates);
    step(0.1f);
    EXPECT_EQ(2, updates);
}

TEST_F(EngineTest, FrameWithoutElapsedTimeIsSkippedWhole)
{
    Journal j;
    auto* scene = runScene();
    int updates = 0, draws = 0;
    // An interval of 0 calls the timer every frame, once its clock has started.
    scene->schedule([&](float) { ++updates; }, 0.0f, "k");
    auto* l = director()->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW,
                                                                        [&](EventCustom*) { ++draws; });
    step(0.1f, 2);
    ASSERT_EQ(1, updates);  // the timer's first frame only starts its clock
    ASSERT_EQ(2, draws);
    auto* next = RecordingScene::create("next", &j);
    director()->replaceScene(next);
    struct Pooled : Ref {
        bool* gone;
        ~Pooled() override { *gone = true; }
    };
    bool gone = false;
    auto* p = new Pooled();
    p->gone = &gone;
    p->autorelease();

    // A zero delta, given or forced by setNextDeltaTimeZero: no update, no switch, no drawing.
    for (int i = 0; i < 2; ++i) {
        // The first round passes a zero delta directly; the second passes 0.5 but forces it to
        // zero.
        if (i == 0) director()->mainLoop(0.0f);
        else {
            director()->setNextDeltaTimeZero(true);
            director()->mainLoop(0.5f);
        }
        EXPECT_EQ(1, updates);
        EXPECT_EQ(2, draws);
        EXPECT_EQ(scene, director()->getRunningScene());
        EXPECT_EQ("", j.joined());
    }
    EXPECT_TRUE(gone);  // the frame's autoreleased objects still go
    // This frame has time, so the pending replace finally runs along with the update and the draw.
    step();
    EXPECT_EQ(2, updates);
    EXPECT_EQ(3, draws);
    EXPECT_EQ(next, director()->getRunningScene());
    EXPECT_EQ("next.enter,next.finish", j.joined());
    director()->getEventDispatcher()->removeEventListener(l);
    TearDown();  // the scene records into this test's journal
}

TEST_F(EngineTest, FirstFrameAfterRunWithSceneOnlyStartsTheClock)
{
    Journal j;
    director()->runWithScene(RecordingScene::create("first", &j));
    step();
    EXPECT_EQ("", j.joined());
    // The first frame only starts the clock, so the scene is not yet running and nothing has been
    // recorded.
    EXPECT_EQ(nullptr, director()->getRunningScene());
    step();
    EXPECT_EQ("first.enter,first.finish", j.joined());
    TearDown();
}

TEST_F(EngineTest, MainLoopHookReplacesTheFrame)
{
    auto* scene = runScene();
    int updates = 0;
    scene->schedule([&](float) { ++updates; }, "k");
    step();
    bool skip = true;
    // While the hook returns true it replaces the whole frame, so neither updates nor the pool
    // clear happen.
    director()->setMainLoopHook([&](Director*) { return skip; });
    struct Pooled : Ref {
        bool* gone;
        ~Pooled() override { *gone = true; }
    };
    bool gone = false;
    auto* p = new Pooled();
    p->gone = &gone;
    p->autorelease();
    step();
    EXPECT_EQ(0, updates);
    EXPECT_FALSE(gone);  // the pool is not emptied in a replaced frame
    skip = false;
    step();
    EXPECT_EQ(1, updates);
    EXPECT_TRUE(gone);
}

TEST_F(EngineTest, WinAndVisibleSizeFollowTheView)
{
    EXPECT_EQ(Size(960, 640), director()->getWinSize());
    // Win and visible sizes now follow the design resolution instead of the 960 by 640 frame size.
    director()->getOpenGLView()->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(Size(480, 320), director()->getWinSize());
    EXPECT_EQ(Size(480, 320), director()->getVisibleSize());
    EXPECT_EQ(Vec2::ZERO, director()->getVisibleOrigin());
    // convertToGL flips y against the height: 320 - 20 = 300.
    EXPECT_EQ(Vec2(10, 300), director()->convertToGL(Vec2(10, 20)));
}

// Everything that divides by the content scale factor relies on it staying above 0.
TEST_F(EngineTest, ContentScaleFactorIgnoresValuesNotAboveZero)
{
    director()->setContentScaleFactor(2.0f);
    // NaN fails the "above zero" comparison as well, so it is rejected too.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        director()->setContentScaleFactor(bad);
        EXPECT_EQ(2.0f, Director::contentScaleFactor()) << bad;
    }
    // Restored to 1 so later tests see the normal scale factor.
    director()->setContentScaleFactor(1.0f);
}

TEST_F(EngineTest, ProjectionChangeSendsItsEvent)
{
    int n = 0;
    director()->getEventDispatcher()->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                             [&](EventCustom*) { ++n; });
    director()->setProjection(Director::Projection::_2D);
    EXPECT_EQ(1, n);
    EXPECT_EQ(Director::Projection::_2D, director()->getProjection());
}

TEST_F(EngineTest, PopToRootSceneExitsAndCleansTheOthers)
{
    Journal j;
    director()->runWithScene(RecordingScene::create("A", &j));
    step();
    director()->pushScene(RecordingScene::create("B", &j));
    step();
    director()->pushScene(RecordingScene::create("C", &j));
    step();
    j.entries.clear();
    director()->popToRootScene();
    step();
    // B is in the middle of the stack and never running, so it only gets cleanup; C, the running
    // scene, exits fully before A enters.
    EXPECT_EQ("B.cleanup,C.exitStart,C.exit,C.cleanup,A.enter,A.finish", j.joined());
    // After popping to the root, A is the running scene again.
    EXPECT_EQ("A", static_cast<RecordingScene*>(director()->getRunningScene())->_label);
    TearDown();
}

TEST_F(EngineTest, PurgeCachedDataRunsTheRegisteredPurgers)
{
    // The statics register the hook once per process even when the test runs repeatedly; comparing
    // with before ignores counts from earlier runs.
    static int purged = 0;
    static bool registered = false;
    if (!registered) {
        Director::addPurgeCachedDataHook([] { ++purged; });
        registered = true;
    }
    int before = purged;
    director()->purgeCachedData();
    EXPECT_EQ(before + 1, purged);
}

TEST_F(EngineTest, SharedDirectorIsADisplayLinkDirector)
{
    // The shared director is a DisplayLinkDirector and is the same object that getInstance
    // returns.
    EXPECT_NE(nullptr, dynamic_cast<DisplayLinkDirector*>(director()));
    EXPECT_EQ(director(), Director::getInstance());
}

// A node keeps the action manager, and the manager keeps the targets of its actions. Ending the
// director drops every action, so nodes the running scene's cleanup never reaches (those of the
// scene about to replace it, one outside every scene) go with their scenes instead of living on.
TEST_F(EngineTest, EndingTheDirectorFreesNodesWithActionsOutsideTheRunningScene)
{
    struct Counted : Node {
        int* gone;
        explicit Counted(int* g) : gone(g) {}
        ~Counted() override { ++*gone; }
    };
    int gone = 0;
    runScene();
    auto* next = Scene::create();
    auto* inNext = new Counted(&gone);
    next->addChild(inNext);
    // After this release the scene's child list is the only owner apart from the action's hold on
    // the target.
    inNext->release();
    inNext->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
    director()->replaceScene(next);
    auto* loose = new Counted(&gone);
    loose->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
    // From here on, only the running action keeps loose alive.
    loose->release();
    EXPECT_EQ(0, gone);
    director()->end();
    step();  // the end comes before the switch to the next scene
    PoolManager::getInstance()->getCurrentPool()->clear();  // the next scene was autoreleased
    // Both nodes are deleted, showing that ending the director released the actions that held
    // them.
    EXPECT_EQ(2, gone);
}
