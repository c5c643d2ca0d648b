// Costs of the engine's frame on a headless director: stepping many actions and updates, and
// dispatching taps through a scene with many scene-graph listeners. The taps come 301 ms apart on
// the touch-began debounce's clock, so every one is delivered; counter listeners_per_tap shows
// how many listeners each tap reached (all of them: none claims the touch).
#include <benchmark/benchmark.h>

#include "cocos2d.h"

using namespace cocos2d;

namespace {
Scene* freshScene()
{
    Director::destroyInstance();
    auto* director = Director::getInstance();
    director->setOpenGLView(GLView::createNull("bench", Size(960, 640)));
    auto* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);  // skipped: no elapsed time yet
    director->mainLoop(1.0f / 60);
    return scene;
}

// The debounce's clock in the touch case: moved on by more than the debounce before every tap.
double s_tapClockMs = 1e9;
double tapClock() { return s_tapClockMs; }

struct Ticker : Node {
    int ticks = 0;
    void update(float) override { ++ticks; }
};
} // namespace

static void BM_FrameWithActionsAndUpdates(benchmark::State& state)
{
    Scene* scene = freshScene();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* node = new Ticker();
        node->init();
        node->autorelease();
        scene->addChild(node, i % 7);
        node->scheduleUpdate();
        node->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)), nullptr)));
    }
    auto* director = Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * n);
    Director::destroyInstance();
}
BENCHMARK(BM_FrameWithActionsAndUpdates)->Arg(100)->Arg(1000);

static void BM_TouchThroughManyListeners(benchmark::State& state)
{
    Scene* scene = freshScene();
    const int n = static_cast<int>(state.range(0));
    int began = 0;
    for (int i = 0; i < n; ++i) {
        auto* parent = Node::create();
        scene->addChild(parent, i % 5);
        for (int k = 0; k < 4; ++k) parent->addChild(Node::create(), k - 2);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&began](Touch*, Event*) {
            ++began;
            return false;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, parent);
    }
    auto* view = Director::getInstance()->getOpenGLView();
    const TouchBeganClock savedClock = touchBeganClock;
    const double savedLast = lastTouchTime;
    touchBeganClock = tapClock;
    intptr_t id = 1;
    float x = 10, y = 10;
    for (auto _ : state) {
        s_tapClockMs += 301;
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    }
    touchBeganClock = savedClock;
    lastTouchTime = savedLast;
    state.counters["listeners_per_tap"] = static_cast<double>(began) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    Director::destroyInstance();
}
BENCHMARK(BM_TouchThroughManyListeners)->ArgName("listeners")->Arg(50)->Arg(500);
