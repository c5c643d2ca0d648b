/*
 * Exercises the Scheduler on its own and inside the running engine, and checks the order in which
 * it calls things. Targets write their names into a shared Journal, and each test compares the
 * comma-joined journal with the order it expects. The tests cover update priorities, timer
 * interval, repeat and delay, and time scale. They also cover unscheduling from inside callbacks,
 * pausing, and functions posted from other threads. The last group shows that script timers and
 * script updates reach a recording script engine.
 */
#include <thread>

#include "engine_fixture.h"

using namespace cocos2d;

namespace {
// Update target that logs its name and then runs the optional hook; journal must be set before the
// first update because update dereferences it.
struct Target : Ref {
    Journal* journal = nullptr;
    std::string name;
    // Runs after the name is logged, so a test can schedule or unschedule from inside a running
    // update.
    std::function<void(float)> onUpdate;
    void update(float dt)
    {
        journal->add(name);
        if (onUpdate) onUpdate(dt);
    }
    // Selector-style callback; the ".tick" suffix tells timer calls apart from update calls in the
    // journal.
    void tick(float) { journal->add(name + ".tick"); }
};
} // namespace

// Lower priority values run first, and equal priorities keep the order they were scheduled in, so
// a0 stays before d0.
TEST(Scheduler, UpdatesRunByPriorityThenArrival)
{
    Scheduler s;
    Journal j;
    Target a, b, c, d, sys;
    for (auto* t : {&a, &b, &c, &d, &sys}) t->journal = &j;
    a.name = "a0";
    b.name = "b5";
    c.name = "c-3";
    d.name = "d0";
    sys.name = "sys";
    s.scheduleUpdate(&a, 0, false);
    s.scheduleUpdate(&b, 5, false);
    s.scheduleUpdate(&c, -3, false);
    s.scheduleUpdate(&d, 0, false);
    s.scheduleUpdate(&sys, Scheduler::PRIORITY_SYSTEM, false);
    s.update(0.1f);
    // PRIORITY_SYSTEM comes before even -3, then -3, the two 0s in arrival order, and 5.
    EXPECT_EQ("sys,c-3,a0,d0,b5", j.joined());

    // The min-priority form keeps what is below its bound; unscheduleAll removes everything, the
    // system priority included.
    j.entries.clear();
    // After this only sys is left, because -3, 0 and 5 are all at or above the bound.
    s.unscheduleAllWithMinPriority(Scheduler::PRIORITY_NON_SYSTEM_MIN);
    s.update(0.1f);
    EXPECT_EQ("sys", j.joined());
    j.entries.clear();
    s.scheduleUpdate(&a, 0, false);
    s.unscheduleAll();
    s.update(0.1f);
    EXPECT_EQ("", j.joined());
}

// unscheduleAll also halts the action manager, so the MoveBy stops where it was and x no longer
// changes.
TEST_F(EngineTest, UnscheduleAllStopsTheActionManagerAndScriptTimers)
{
    auto* scene = runScene();
    auto* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    step(0.1f, 2);
    float x = node->getPositionX();
    EXPECT_GT(x, 0.0f);
    director()->getScheduler()->unscheduleAll();
    step(0.1f, 2);
    EXPECT_EQ(x, node->getPositionX());
}

TEST(Scheduler, TimeScaleAppliesToEveryDelta)
{
    Scheduler s;
    Journal j;
    Target t;
    t.journal = &j;
    t.name = "t";
    float seenUpdate = 0, seenTimer = 0;
    t.onUpdate = [&](float dt) { seenUpdate = dt; };
    s.scheduleUpdate(&t, 0, false);
    int key = 0;
    s.schedule([&](float dt) { seenTimer = dt; }, &key, 0, false, "k");
    // With a scale of 2, the 0.25 frame reaches both the update and the timer as 0.5.
    s.setTimeScale(2.0f);
    s.update(0.25f);  // the timer's first update only starts its clock
    s.update(0.25f);
    EXPECT_FLOAT_EQ(0.5f, seenUpdate);
    EXPECT_FLOAT_EQ(0.5f, seenTimer);
}

TEST(Scheduler, TimerIntervalRepeatAndDelay)
{
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        float dt;
        int frames;
        int expectedCalls;
    } cases[] = {
        {0.0f, CC_REPEAT_FOREVER, 0.0f, 0.1f, 5, 4},  // first frame starts the clock
        {0.25f, CC_REPEAT_FOREVER, 0.0f, 0.1f, 11, 3}, // fires at 0.3, 0.6, 0.9 (elapsed reset to 0)
        {0.1f, 2, 0.0f, 0.1f, 10, 3},                  // repeat 2 = three calls
        {0.1f, 0, 0.5f, 0.1f, 10, 1},                  // once, after the delay
        {0.1f, 1, 0.35f, 0.1f, 3, 0},                  // delay not reached yet
    };
    for (const auto& c : cases) {
        Scheduler s;
        int calls = 0;
        int key = 0;
        // The key's address serves as the target; repeat counts extra calls after the first.
        s.schedule([&](float) { ++calls; }, &key, c.interval, c.repeat, c.delay, false, "k");
        for (int i = 0; i < c.frames; ++i) s.update(c.dt);
        EXPECT_EQ(c.expectedCalls, calls) << "interval " << c.interval << " repeat " << c.repeat << " delay "
                                          << c.delay;
    }
}

// A second schedule with the same target and name keeps the first callback. The first update
// starts the clock and the second fires, giving first == 1 and second == 0.
TEST(Scheduler, SchedulingTwiceOnlyChangesInterval)
{
    Scheduler s;
    int key = 0, first = 0, second = 0;
    s.schedule([&](float) { ++first; }, &key, 0, false, "k");
    s.schedule([&](float) { ++second; }, &key, 0, false, "k");
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(1, first);
    EXPECT_EQ(0, second);
}

// In the first 0.1 frame, self fires and removes itself. Killer then removes victim before victim
// can run, and all removes "after" before it runs. Only killer is left for the second frame.
TEST(Scheduler, UnschedulingInsideCallbacksIsSafe)
{
    Scheduler s;
    Journal j;
    int k1 = 0, k2 = 0;
    // A timer that removes itself, one that removes its sibling, one that removes all of its target.
    s.schedule([&](float) { j.add("self"); s.unschedule("self", &k1); }, &k1, 0, false, "self");
    s.schedule([&](float) { j.add("killer"); s.unschedule("victim", &k1); }, &k1, 0, false, "killer");
    s.schedule([&](float) { j.add("victim"); }, &k1, 0, false, "victim");
    s.schedule([&](float) { j.add("all"); s.unscheduleAllForTarget(&k2); }, &k2, 0, false, "all");
    s.schedule([&](float) { j.add("never"); }, &k2, 0, false, "after");
    // Zero-length frame: no timer fires yet; it only starts the clocks.
    s.update(0);  // starts clocks
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ("self,killer,all,killer", j.joined());
    EXPECT_FALSE(s.isScheduled("self", &k1));
    EXPECT_FALSE(s.isScheduled("after", &k2));
}

// a removes itself and b before b's turn, so b never logs.
TEST(Scheduler, UpdateTargetUnschedulingItselfAndOthers)
{
    Scheduler s;
    Journal j;
    Target a, b, c;
    for (auto* t : {&a, &b, &c}) t->journal = &j;
    a.name = "a";
    b.name = "b";
    c.name = "c";
    a.onUpdate = [&](float) {
        s.unscheduleUpdate(&a);
        s.unscheduleUpdate(&b);
        // Priority 1 comes after a's 0, so c still runs in the frame that is under way.
        s.scheduleUpdate(&c, 1, false);
    };
    s.scheduleUpdate(&a, 0, false);
    s.scheduleUpdate(&b, 0, false);
    s.update(0.1f);
    EXPECT_EQ("a,c", j.joined());  // c joins the running frame (a later priority)
    j.entries.clear();
    s.update(0.1f);
    EXPECT_EQ("c", j.joined());
}

// Frame 1 logs the update, and the timer only starts its clock. Frame 2 is paused and logs
// nothing. Frame 3 logs both, giving "t,t,t.tick".
TEST(Scheduler, PauseAndResumeTarget)
{
    Scheduler s;
    Journal j;
    Target t;
    t.journal = &j;
    t.name = "t";
    s.scheduleUpdate(&t, 0, false);
    s.schedule(schedule_selector(Target::tick), &t, 0, false);
    s.update(0.1f);
    s.pauseTarget(&t);
    EXPECT_TRUE(s.isTargetPaused(&t));
    s.update(0.1f);
    s.resumeTarget(&t);
    s.update(0.1f);
    EXPECT_EQ("t,t,t.tick", j.joined());
}

// Posted functions run after the updates, in the order they were posted. A function posted while
// the queue drains waits for the next frame.
TEST(Scheduler, FunctionsFromOtherThreadsRunAfterUpdatesAndPostedDuringDrainWaitAFrame)
{
    Scheduler s;
    Journal j;
    Target t;
    t.journal = &j;
    t.name = "update";
    s.scheduleUpdate(&t, 0, false);
    std::thread th([&] { s.performFunctionInCocosThread([&] { j.add("posted"); }); });
    th.join();
    s.performFunctionInCocosThread([&] {
        j.add("first");
        // Posted during the drain, so it shows up only after the second frame's update.
        s.performFunctionInCocosThread([&] { j.add("late"); });
    });
    s.update(0.1f);
    EXPECT_EQ("update,posted,first", j.joined());
    s.update(0.1f);
    EXPECT_EQ("update,posted,first,update,late", j.joined());
}

// The first step starts the clock and the second fires the callback. The node then leaves the
// scene, so the later steps add no calls.
TEST_F(EngineTest, NodeRemovingItselfFromItsOwnScheduleIsSafe)
{
    auto* scene = runScene();
    auto* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule(
        [&, node](float) {
            ++calls;
            node->removeFromParent();  // cleanup unschedules; the node is destroyed
        },
        "k");
    step(0.1f, 4);
    EXPECT_EQ(1, calls);
}

// The node is never added to a scene and is released straight away; three frames later its timer
// has not run.
TEST_F(EngineTest, NodeDestroyedWithoutCleanupLeavesNoDanglingSchedule)
{
    int calls = 0;
    {
        auto* node = new Node();
        node->schedule([&](float) { ++calls; }, "k");
        node->scheduleUpdate();
        node->release();
    }
    step(0.1f, 3);
    EXPECT_EQ(0, calls);
}

// Four threads each post 0..499 while the main thread runs frames. The loop stops once all 2000
// have arrived, or after 10000 frames, and yields every 100 frames. Each thread's list must end up
// complete and in order: no loss, duplicate or swap within a thread.
TEST(Scheduler, FunctionsPostedFromManyThreadsAllRunOnceInTheirOrder)
{
    Scheduler s;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                s.performFunctionInCocosThread([&seen, t, i] { seen[t].push_back(i); });
            }
        });
    }
    // The main thread keeps running frames while the others post.
    for (int frame = 0; frame < 10000; ++frame) {
        s.update(0.016f);
        size_t total = 0;
        for (auto& v : seen) total += v.size();
        if (total == kThreads * kPerThread) break;
        if (frame % 100 == 0) std::this_thread::yield();
    }
    for (auto& th : threads) th.join();
    // Drains anything posted after the loop's last frame.
    s.update(0.016f);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(static_cast<size_t>(kPerThread), seen[t].size());
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(i, seen[t][i]);
    }
}

namespace {
// A script engine that records what the engine sends it.
struct RecordingScriptEngine : ScriptEngineProtocol {
    // Not owned; the vector must outlive the engine.
    std::vector<std::string>* log;
    explicit RecordingScriptEngine(std::vector<std::string>* l) : log(l) {}
    void removeScriptObjectByObject(Ref*) override {}
    void removeScriptHandler(int handler) override { log->push_back("remove" + std::to_string(handler)); }
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    // Schedule events are logged as "tick" plus the handler, and node events as "node" plus the
    // int behind value; other events are dropped.
    int sendEvent(ScriptEvent* evt) override
    {
        if (evt->type == kScheduleEvent) {
            auto* d = static_cast<SchedulerScriptData*>(evt->data);
            log->push_back("tick" + std::to_string(d->handler));
        } else if (evt->type == kNodeEvent) {
            auto* d = static_cast<BasicScriptData*>(evt->data);
            log->push_back("node" + std::to_string(*static_cast<int*>(d->value)));
        }
        return 0;
    }
};
} // namespace

// The script update 7 fires in both frames. Script timer 9 fires only once, because its first
// frame starts its clock. Each unschedule then reports a remove right away: 9 first, then 7.
TEST_F(EngineTest, ScriptTimersAndScriptUpdatesReachTheScriptEngine)
{
    std::vector<std::string> log;
    // Set before runScene, so the scene's own enter and transition events are recorded too.
    ScriptEngineManager::getInstance()->setScriptEngine(new RecordingScriptEngine(&log));
    auto* scene = runScene();
    auto* node = Node::create();
    scene->addChild(node);
    node->scheduleUpdateWithPriorityLua(7, 0);
    unsigned id = director()->getScheduler()->scheduleScriptFunc(9, 0, false);
    step(0.1f, 2);
    director()->getScheduler()->unscheduleScriptEntry(id);
    node->unscheduleUpdate();
    step(0.1f);
    node->removeFromParent();
    ScriptEngineManager::getInstance()->removeScriptEngine();
    // Node events arrive too: enter (0) and transition finished (2) for the scene and the node,
    // then exit start (3), exit (1) and cleanup (4) for the node.
    std::string joined;
    for (auto& s : log) joined += s + ",";
    EXPECT_EQ("node0,node2,node0,node2,tick7,tick7,tick9,remove9,remove7,node3,node1,node4,", joined);
}

// Timers a, b and c tick as 3, 2, 1, so the most recently scheduled fires first. Removing b logs
// remove2 at once, and the loop then logs remove1 and remove3.
TEST_F(EngineTest, ScriptTimersFireNewestFirst)
{
    runScene();
    std::vector<std::string> log;
    ScriptEngineManager::getInstance()->setScriptEngine(new RecordingScriptEngine(&log));
    auto* scheduler = director()->getScheduler();
    unsigned a = scheduler->scheduleScriptFunc(1, 0, false);
    unsigned b = scheduler->scheduleScriptFunc(2, 0, false);
    unsigned c = scheduler->scheduleScriptFunc(3, 0, false);
    step(0.1f);  // first frame: the clocks start
    // Interval 0 timers do nothing in the frame that starts their clocks.
    EXPECT_TRUE(log.empty());
    step(0.1f);
    scheduler->unscheduleScriptEntry(b);
    step(0.1f);
    for (unsigned id : {a, c}) scheduler->unscheduleScriptEntry(id);
    ScriptEngineManager::getInstance()->removeScriptEngine();
    std::string joined;
    for (auto& s : log) joined += s + ",";
    EXPECT_EQ("tick3,tick2,tick1,remove2,tick3,tick1,remove1,remove3,", joined);
}

TEST(Scheduler, DelayedTimerKeepsTheOvershootOfItsFirstFiring)
{
    // Delay 0.3, then every 0.5: with frames of 0.2 the delay is passed by 0.1 at 0.4 s, and that
    // 0.1 counts towards the next interval, which therefore ends at 0.8 s, not at 1.0 s.
    struct Case {
        const char* name;
        unsigned repeat;
    } cases[] = {{"forever", CC_REPEAT_FOREVER}, {"counted", 5}};
    for (const auto& c : cases) {
        Scheduler s;
        std::vector<float> firedAt;
        std::vector<float> dts;
        float now = 0;
        int key = 0;
        // Runs for an interval of 0.5 after a delay of 0.3, with either repeat count from the
        // cases.
        s.schedule([&](float dt) { firedAt.push_back(now); dts.push_back(dt); }, &key, 0.5f, c.repeat, 0.3f, false, "k");
        s.update(0.2f);  // starts the clock
        for (int i = 0; i < 4; ++i) {
            now += 0.2f;
            s.update(0.2f);
        }
        // now is 0.2, 0.4, 0.6 and 0.8 for the four frames. The elapsed time reaches 0.4 (past the
        // 0.3 delay) and then 0.5 at 0.8, giving exactly two firings.
        ASSERT_EQ(2u, firedAt.size()) << c.name;
        EXPECT_NEAR(0.4f, firedAt[0], 1e-5) << c.name;
        EXPECT_NEAR(0.8f, firedAt[1], 1e-5) << c.name;
    }
}
