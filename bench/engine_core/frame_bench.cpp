// Costs of the engine's frame on a headless director: stepping many actions and updates, and
// dispatching touches through a scene with many scene-graph listeners (ordered afresh per event).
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
    intptr_t id = 1;
    float x = 10, y = 10;
    for (auto _ : state) {
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
    }
    benchmark::DoNotOptimize(began);
    state.SetItemsProcessed(state.iterations());
    Director::destroyInstance();
}
BENCHMARK(BM_TouchThroughManyListeners)->Arg(50)->Arg(500);
