// A list of 10,000 rows built by a Lua data source, scrolled through the recycling list view.
// ScrollEndToEnd drags from the first row to the last in 30-point steps and reports the number of
// cells in lines (smallest and largest along the way); ScrollStepAt times one drag step near a
// given position of the list (per cent of its length), which should not depend on the position.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "CCLuaEngine.h"
#include "startup/LuaModules.h"
#include "listview/ScrollViewAdapt.h"
#include "cocos2d.h"
#include "ui/CocosGUI.h"
#include "utils/LuaBridge.h"

using namespace cocos2d;

namespace {

// kRows is spliced into the Lua data source as both the cell count and the highest valid index.
// ScrollStepAt also uses it to turn a percentage into a row.
constexpr int kRows = 10000;

// Each benchmark gets a fresh director with a null 960 x 640 view and an empty running scene. It
// also gets the Lua engine and a 300 x 400 vertical ScrollView wrapped by ScrollViewAdapt, fed by
// a data source of 48-point rows.
class ListBench {
public:
    ListBench()
    {
        Director::destroyInstance();
        auto* director = Director::getInstance();
        director->setOpenGLView(GLView::createNull("bench", Size(960, 640)));
        director->runWithScene(Scene::create());
        director->mainLoop(1.0f / 60);
        director->mainLoop(1.0f / 60);
        // The Lua engine has to be installed before the interface can be registered on its state.
        ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
        L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
        lua_register_ScrollviewAdapt_interface(L);
        // Cells are made on first request and kept in the Lua table cells, so scrolling back
        // returns the same Cell objects. Indices outside 1..kRows return nil.
        run(R"(
            sv = ccui.ScrollView:create()
            sv:setDirection(ccui.ScrollViewDir.vertical)
            sv:setContentSize(cc.size(300, 400))
            sv:setInnerContainerSize(cc.size(300, 400))
            cc.Director:getInstance():getRunningScene():addChild(sv)
            list = ScrollViewAdapt:create(sv)
            cells = {}
            ds = DataSource:create()
            ds:registerEvent(DataSource.GET_CELL_NUMBER, function() return )" + std::to_string(kRows) + R"( end)
            ds:registerEvent(DataSource.GET_CELL_BY_INDEX, function(i)
                if i < 1 or i > )" + std::to_string(kRows) + R"( then return nil end
                local c = cells[i]
                if not c then
                    c = Cell:create(i)
                    local node = cc.Node:create()
                    node:setContentSize(cc.size(300, 48))
                    c:registerEvent(Cell.GET_VIEW_NODE, function() return node end)
                    c:registerEvent(Cell.GET_BOUNDARY, function() return Boundary:create(0, 0, 1, 1) end)
                    cells[i] = c
                end
                return c
            end)
        )");
        lua_getglobal(L, "list");
        // The global list is a userdata holding a ScrollViewAdapt pointer. Only that pointer is
        // kept, and the stack is rebalanced at once.
        adapter = *static_cast<ScrollViewAdapt**>(lua_touserdata(L, -1));
        lua_pop(L, 1);
    }
    ~ListBench()
    {
        // The Lua references are dropped and collected while the engine and director still exist;
        // only then are those torn down.
        run("list = nil ds = nil cells = nil sv:removeFromParent() sv = nil collectgarbage()");
        ScriptEngineManager::getInstance()->removeScriptEngine();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void run(const std::string& code)
    {
        // A failing chunk's message is popped before it is thrown, which keeps the Lua stack
        // balanced.
        if (luaL_dostring(L, code.c_str()) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            throw std::runtime_error(error);
        }
    }
    // Rebuilds the list with its first line at `row`.
    void startAt(int row) { run("list:setIndexPoint(" + std::to_string(row) + ") list:scroll(ds)"); }
    // This walks every line's linked list of cells, giving how many cells the adapter currently
    // holds.
    int cellsInLines() const
    {
        int n = 0;
        for (auto* line = adapter->firstLine(); line; line = line->next)
            for (Cell* c = line->first; c; c = c->next()) ++n;
        return n;
    }

    lua_State* L = nullptr;
    ScrollViewAdapt* adapter = nullptr;
};

void ScrollEndToEnd(benchmark::State& state)
{
    ListBench bench;
    // least starts huge so the first count replaces it. Min and max span all iterations, while
    // steps and lastRow come from the last one.
    int least = 1 << 30, most = 0, steps = 0, lastRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.startAt(1);
        state.ResumeTiming();
        steps = 0;
        while (bench.adapter->updateScrollView(0, 30)) {
            ++steps;
            int n = bench.cellsInLines();
            least = std::min(least, n);
            most = std::max(most, n);
        }
        lastRow = bench.adapter->lastLine()->index;
    }
    state.counters["steps"] = steps;
    state.counters["cells_min"] = least;
    state.counters["cells_max"] = most;
    state.counters["last_row"] = lastRow;
    // With kIsRate and kInvert, total steps over total time becomes time per drag step.
    state.counters["us_per_step"] = benchmark::Counter(
        double(steps) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ScrollEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

void ScrollStepAt(benchmark::State& state)
{
    ListBench bench;
    // Example: 50 gives 5000 − 20 = 4980, 100 gives 9980, and 0 is clamped to row 1.
    int row = std::max(1, int(state.range(0)) * kRows / 100 - 20);
    bench.startAt(row);
    // Fill the cache around the position first, so every timed step is a steady one.
    for (int i = 0; i < 40; ++i) bench.adapter->updateScrollView(0, 30);
    float dir = -30;
    int steps = 0;
    for (auto _ : state) {
        // ++steps runs only after a successful step, because of short-circuiting. The direction
        // flips every 40 steps, or at once when a step fails at an end, so timing stays around the
        // start row.
        if (!bench.adapter->updateScrollView(0, dir) || ++steps % 40 == 0) dir = -dir;
    }
    state.counters["cells"] = bench.cellsInLines();
}
BENCHMARK(ScrollStepAt)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
