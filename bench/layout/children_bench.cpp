// Adding children costs in proportion to what is added: n children under a node that passes its
// colour and opacity on, n widgets under a layout, and n buttons pushed into a list view (as a UI
// export with a long list builds it) laid out once. Each is run for n from 2,500 to 20,000, and
// Google Benchmark fits the times to n (the "BigO" and "RMS" lines).
#include <benchmark/benchmark.h>

#include "cocos2d.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;

namespace {
void headlessDirector()
{
    Director::destroyInstance();
    Director::getInstance()->setOpenGLView(GLView::createNull("bench", Size(960, 640)));
}

template <class Build>
void runBuild(benchmark::State& state, Build build)
{
    headlessDirector();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Node* root = build(n);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        root->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
    Director::destroyInstance();
}
} // namespace

static void BM_ChildrenOfACascadingNode(benchmark::State& state)
{
    runBuild(state, [](int n) {
        Node* parent = Node::create();
        parent->retain();
        parent->setCascadeColorEnabled(true);
        parent->setCascadeOpacityEnabled(true);
        parent->setOpacity(200);
        for (int i = 0; i < n; ++i) parent->addChild(Sprite::create());
        return parent;
    });
}

static void BM_WidgetsOfALayout(benchmark::State& state)
{
    runBuild(state, [](int n) {
        ui::Layout* layout = ui::Layout::create();
        layout->retain();
        layout->setLayoutType(ui::Layout::Type::VERTICAL);
        for (int i = 0; i < n; ++i) layout->addChild(ui::Button::create());
        layout->forceDoLayout();
        return layout;
    });
}

static void BM_ButtonsOfAListView(benchmark::State& state)
{
    runBuild(state, [](int n) {
        ui::ListView* list = ui::ListView::create();
        list->retain();
        list->setContentSize(Size(300, 400));
        list->setItemsMargin(2);
        for (int i = 0; i < n; ++i) list->pushBackCustomItem(ui::Button::create());
        list->forceDoLayout();
        return list;
    });
}

BENCHMARK(BM_ChildrenOfACascadingNode)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_WidgetsOfALayout)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ButtonsOfAListView)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
