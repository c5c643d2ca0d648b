// The list view as scripts use it: the four globals, argument forms, handler registration, and
// whole scenarios with a forced garbage collection between every step, where data sources hand out
// cells they do not keep themselves.
#include "../lua/lua_fixture.h"
#include "../render/render_fixture.h"
#include "startup/LuaModules.h"
#include "listview/ScrollViewAdapt.h"
#include "ui/CocosGUI.h"
#include "utils/LuaBridge.h"

using namespace cocos2d;

namespace {

// Each test gets a new director with a null 960 x 640 view and a running scene, plus Lua helpers:
// makeView, freshSource, the weak-keyed `cells` table and liveCells, which counts the Cell objects
// not yet collected.
class ListViewLuaTest : public LuaTest {
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        // The director is destroyed first so that no scene or view from an earlier test is reused.
        Director::destroyInstance();
        auto* director = Director::getInstance();
        director->setOpenGLView(GLView::createNull("test", Size(960, 640)));
        director->getOpenGLView()->setDesignResolutionSize(960, 640, ResolutionPolicy::EXACT_FIT);
        director->runWithScene(Scene::create());
        // These frames let the director make the pushed scene the running one, which the script
        // reads into `scene`.
        frame();
        frame();
        lua_State* state = L();
        // The provider hands out this test's state; the lambda captures the pointer by value.
        zw_set_main_lua_state_provider([state]() { return state; });
        // This registers the Cell, DataSource, Boundary and ScrollViewAdapt globals that the
        // scripts use.
        lua_register_ScrollviewAdapt_interface(state);
        eval(R"(
            scene = cc.Director:getInstance():getRunningScene()
            function makeView(dir)
                local sv = ccui.ScrollView:create()
                sv:setDirection(dir or ccui.ScrollViewDir.vertical)
                sv:setContentSize(cc.size(300, 200))
                sv:setInnerContainerSize(cc.size(300, 200))
                sv:setPosition(cc.p(100, 100))
                scene:addChild(sv)
                return sv
            end
            -- A data source of n cells of w x h that makes a fresh cell (and node) for every
            -- index it is asked for and keeps none of them.
            function freshSource(n, w, h)
                local ds = DataSource:create()
                ds:registerEvent(DataSource.GET_CELL_NUMBER, function() return n end)
                ds:registerEvent(DataSource.GET_CELL_BY_INDEX, function(i)
                    if i < 1 or i > n then return nil end
                    local cell = Cell:create(i)
                    local node = cc.Node:create()
                    node:setContentSize(cc.size(w, h))
                    node:setTag(i)
                    cell:registerEvent(Cell.GET_VIEW_NODE, function() return node end)
                    cell:registerEvent(Cell.GET_BOUNDARY, function() return Boundary:create(0, 0, 0, 0) end)
                    cells[cell] = true
                    return cell
                end)
                return ds
            end
            cells = setmetatable({}, {__mode = "k"})
            function liveCells()
                -- Finalized userdata leave weak tables a cycle later, and what they held later still.
                for _ = 1, 4 do collectgarbage() end
                local n = 0
                for _ in pairs(cells) do n = n + 1 end
                return n
            end
        )");
    }
    void TearDown() override
    {
        // The state goes first: the adapters' __gc detaches them from scroll views still alive.
        LuaTest::TearDown();
        // Cleared so that the provider no longer returns the state that LuaTest::TearDown has just
        // closed.
        zw_set_main_lua_state_provider(nullptr);
        Director::destroyInstance();
    }
    void frame() { Director::getInstance()->mainLoop(1.0f / 60); }
    void gc() { eval("collectgarbage()"); }
    // Kind 0 begins, 1 moves and any other value ends a single touch with id 1. Tests give y from
    // the bottom, so it is flipped: y = 150 is sent as 490.
    void touch(int kind, float x, float y)
    {
        intptr_t id = 1;
        float vy = 640 - y;
        auto* v = Director::getInstance()->getOpenGLView();
        if (kind == 0) v->handleTouchesBegin(1, &id, &x, &vy);
        else if (kind == 1) v->handleTouchesMove(1, &id, &x, &vy);
        else v->handleTouchesEnd(1, &id, &x, &vy);
    }
    // A drag with a collection before every step, then inertia frames, collecting in between.
    void drag(Vec2 from, Vec2 by, int steps, int inertiaFrames = 20)
    {
        gc();
        touch(0, from.x, from.y);
        for (int i = 0; i < steps; ++i) {
            gc();
            frame();
            // The point advances before each move, so 6 steps of (0, 25) from (200, 150) end the
            // touch at (200, 300).
            from += by;
            touch(1, from.x, from.y);
        }
        gc();
        touch(2, from.x, from.y);
        for (int i = 0; i < inertiaFrames; ++i) {
            gc();
            frame();
        }
    }
    // Reads a global, checks that its metatable is `meta` (a wrong type raises a Lua error), and
    // dereferences the boxed pointer. The pop keeps the stack balanced.
    template <class T>
    T* native(const char* global, const char* meta)
    {
        lua_getglobal(L(), global);
        T* p = *static_cast<T**>(luaL_checkudata(L(), -1, meta));
        lua_pop(L(), 1);
        return p;
    }
};

} // namespace

TEST_F(ListViewLuaTest, GlobalsAndConstants)
{
    // The Cell constants are 0 to 3, GET_CELL_BY_INDEX is 0 and GET_CELL_NUMBER is 1, and the
    // gravities Top, Down, Left and Right are 0 to 3.
    EXPECT_EQ("0 1 2 3 0 1 0 1 2 3", eval(R"(
        return table.concat({Cell.GET_CONTENT_SIZE, Cell.GET_BOUNDARY, Cell.GET_VIEW_NODE, Cell.SET_POSITION,
            DataSource.GET_CELL_BY_INDEX, DataSource.GET_CELL_NUMBER, ScrollViewAdapt.Gravity_Top,
            ScrollViewAdapt.Gravity_Down, ScrollViewAdapt.Gravity_Left, ScrollViewAdapt.Gravity_Right}, " "))"));
}

TEST_F(ListViewLuaTest, ArgumentForms)
{
    // Arguments that are left out become 0. Called with a dot, Boundary.create takes 1 as the
    // class argument, so 2, 3 and 4 become left, right and top. Cell:create() with no identity
    // gives 0.
    eval("b1 = Boundary:create(1, 2) b2 = Boundary.create(1, 2, 3, 4) c0 = Cell:create()");
    Boundary* b1 = native<Boundary>("b1", "Boundary");
    Boundary* b2 = native<Boundary>("b2", "Boundary");
    EXPECT_EQ(1, b1->left);
    EXPECT_EQ(2, b1->right);
    EXPECT_EQ(0, b1->top);
    EXPECT_EQ(0, b1->bottom);
    EXPECT_EQ(2, b2->left);
    EXPECT_EQ(3, b2->right);
    EXPECT_EQ(4, b2->top);
    EXPECT_EQ(0, b2->bottom);
    EXPECT_EQ(0, native<Cell>("c0", "Cell")->identity());

    eval("a = ScrollViewAdapt:create(makeView()) a:setConfig(3, ScrollViewAdapt.Gravity_Down)");
    auto* a = native<ScrollViewAdapt>("a", "zwScrollViewAdpat");
    EXPECT_EQ(3, a->getCount());
    EXPECT_EQ(1, a->getGravity());
    // setConfig with no arguments goes back to count 1 and gravity 0.
    eval("a:setConfig()");
    EXPECT_EQ(1, a->getCount());
    EXPECT_EQ(0, a->getGravity());
    // A nil view and a node that is not a scroll view both make create return no values at all,
    // not even nil.
    EXPECT_EQ("0", eval("return select('#', ScrollViewAdapt:create(nil))"));
    EXPECT_EQ("0", eval("return select('#', ScrollViewAdapt:create(cc.Node:create()))"));
    // Before any scroll there is no node for identity 1, and the index point starts at 1.
    EXPECT_EQ("true", eval("return a:getNodeByIdentity(1) == nil"));
    EXPECT_EQ("1", eval("return a:getIndexPoint()"));
    EXPECT_EQ("4 5", eval("a:setIndexOffset(4, 5) local x, y = a:getIndexOffset() return x .. ' ' .. y"));
}

TEST_F(ListViewLuaTest, WrongSelfOrDataSourceRaiseArgumentErrors)
{
    eval("a = ScrollViewAdapt:create(makeView())");
    // Each expected string is the metatable name of the argument that is wrong. In the dot calls,
    // the wrong object sits in the self position.
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"a:scroll({})", "zwDataSource"},
        {"a.scroll({}, DataSource:create())", "zwScrollViewAdpat"},
        {"Cell.create():registerEvent(0, nil) ; a.setConfig(Cell:create(), 1)", "zwScrollViewAdpat"},
        {"DataSource:create().registerEvent(Cell:create(), 0, print)", "zwDataSource"},
        {"Cell:create().unRegisterEvent(Boundary:create(), 0)", "Cell"},
    };
    for (const auto& c : cases) {
        // The error is stored in the global err so that the next eval can read its text.
        EXPECT_EQ("false", eval(std::string("local ok, e = pcall(function() ") + c.code +
                                " end) err = e return tostring(ok)"))
            << c.code;
        EXPECT_NE(std::string::npos, eval("return tostring(err)").find(c.expected)) << eval("return tostring(err)");
    }
}

TEST_F(ListViewLuaTest, HandlersAreReplacedKeptOrDropped)
{
    // The data source hands out `keep` for index 1 only, so its SET_POSITION handler alone counts
    // placements.
    eval(R"(
        a = ScrollViewAdapt:create(makeView())
        placed = 0
        ds = freshSource(10, 300, 50)
        keep = Cell:create(1)
        keep:registerEvent(Cell.SET_POSITION, function() placed = placed + 1 end)
        keep:registerEvent(Cell.SET_POSITION, nil)   -- keeps the handler
        ds:registerEvent(DataSource.GET_CELL_BY_INDEX, function(i) if i == 1 then return keep end end)
        a:scroll(ds)
    )");
    // Placed once when built, once more when the list settles at its offset.
    EXPECT_EQ("2", eval("return placed"));
    // With the handler removed, scrolling again leaves placed at 2. Removing event 7, which was
    // never registered, must not raise an error.
    eval("keep:unRegisterEvent(Cell.SET_POSITION) keep:unRegisterEvent(7) a:scroll(ds)");
    EXPECT_EQ("2", eval("return placed"));
    // A non-function drops the handler: no cell any more.
    eval("ds:registerEvent(DataSource.GET_CELL_BY_INDEX, nil) a:scroll(ds)");
    EXPECT_EQ("nil", eval("return tostring(a:getNodeByIdentity(1))"));
    // With no cell built, the index point stays at 1.
    EXPECT_EQ("1", eval("return a:getIndexPoint()"));
}

TEST_F(ListViewLuaTest, CellsTheScriptDropsStayAliveWhileTheListUsesThem)
{
    // freshSource keeps no cells itself, so any cell still alive after the collections in
    // liveCells is held by the list.
    eval("sv = makeView() a = ScrollViewAdapt:create(sv) a:scroll(freshSource(100, 300, 50))");
    // The data source and six cells are held by the list alone.
    EXPECT_EQ("6", eval("return liveCells()"));

    drag(Vec2(200, 150), Vec2(0, 25), 6);
    EXPECT_EQ("true", eval("return a:getIndexPoint() > 1"));
    // freshSource tags each node with its index, so this checks that the node shown at the index
    // point is the right one.
    EXPECT_EQ("true", eval("local n = a:getNodeByIdentity(a:getIndexPoint()) return n ~= nil and n:getTag() == a:getIndexPoint()"));
    // Replacing the source at index 1 frees the old cells, bringing the count back to 6.
    eval("a:setIndexPoint(1) a:scroll(freshSource(100, 300, 50))");
    EXPECT_EQ("6", eval("return liveCells()"));
    // The adapter's collection drops everything and detaches it from the scroll view.
    eval("a = nil");
    EXPECT_EQ("0", eval("return liveCells()"));
    // Dragging must keep working on the bare scroll view after the adapter has been collected.
    drag(Vec2(200, 150), Vec2(0, 25), 3);
    eval("sv:removeFromParent()");
    gc();
    frame();
}

TEST_F(ListViewLuaTest, ScenariosSurviveACollectionBetweenEverySteps)
{
    // Gravity 0 to 3 means Top, Down, Left and Right; count is passed to setConfig. The 7-cell and
    // 0-cell cases cover short and empty lists.
    struct Case {
        const char* dir;
        int gravity;
        int count;
        int cells;
        Vec2 by;
    } cases[] = {
        {"vertical", 0, 1, 100, {0, 25}}, {"vertical", 1, 3, 100, {0, -25}}, {"horizontal", 2, 1, 100, {-25, 0}},
        {"horizontal", 3, 3, 100, {25, 0}}, {"vertical", 0, 3, 7, {0, 25}},   {"vertical", 0, 1, 0, {0, 25}},
        {"horizontal", 3, 3, 0, {25, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " gravity " + std::to_string(c.gravity) + " cells " + std::to_string(c.cells));
        // For the first case this builds: sv = makeView(ccui.ScrollViewDir.vertical) a =
        // ScrollViewAdapt:create(sv) a:setConfig(1, 0) a:scroll(freshSource(100, 60, 50)).
        eval(std::string("sv = makeView(ccui.ScrollViewDir.") + c.dir + ") a = ScrollViewAdapt:create(sv) a:setConfig(" +
             std::to_string(c.count) + ", " + std::to_string(c.gravity) + ") a:scroll(freshSource(" +
             std::to_string(c.cells) + ", 60, 50))");
        drag(Vec2(250, 200), c.by, 8);
        drag(Vec2(250, 200), -c.by, 4);
        // Leave the scene and come back, then rebuild where it stands.
        eval("sv:retain() sv:removeFromParent()");
        gc();
        frame();
        // The list is rebuilt from a 5-cell source while the view is detached, and then the view
        // is put back.
        eval("a:scroll(freshSource(5, 60, 50)) scene:addChild(sv) sv:release()");
        gc();
        // Setting the index point to its current value and scrolling again rebuilds the full list
        // where it stands.
        eval("a:setIndexPoint(a:getIndexPoint()) a:scroll(freshSource(" + std::to_string(c.cells) + ", 60, 50))");
        drag(Vec2(250, 200), c.by, 5);
        // A 7-cell list may hold at most 7 live cells; the other cases, including the empty ones,
        // are bounded by 60.
        EXPECT_EQ("true", eval("return liveCells() <= " + std::to_string(c.cells == 7 ? 7 : 60)));
        eval("a = nil sv:removeFromParent() sv = nil");
        gc();
        frame();
        // Once both the adapter and the view are dropped, every cell must have been collected.
        EXPECT_EQ("0", eval("return liveCells()"));
    }
}

TEST_F(ListViewLuaTest, ScrollInsideTheListsOwnCallbackIsIgnored)
{
    // inner has no handlers. The scroll called from inside outer's build must be ignored and
    // logged, while the list goes on building from outer, with a collection at every placement.
    eval(R"(
        a = ScrollViewAdapt:create(makeView())
        ds = freshSource(20, 300, 50)
        inner = DataSource:create()
        local base = ds
        outer = DataSource:create()
        outer:registerEvent(DataSource.GET_CELL_NUMBER, function() return 20 end)
        cellsByIndex = {}
        outer:registerEvent(DataSource.GET_CELL_BY_INDEX, function(i)
            if i < 1 or i > 20 then return nil end
            a:scroll(inner)      -- re-entry from inside the build
            collectgarbage()
            local c = Cell:create(i)
            local node = cc.Node:create()
            node:setContentSize(cc.size(300, 50))
            c:registerEvent(Cell.GET_VIEW_NODE, function() return node end)
            c:registerEvent(Cell.SET_POSITION, function(x, y) collectgarbage() node:setPosition(x, y) end)
            return c
        end)
        a:scroll(outer)
    )");
    EXPECT_EQ("true", eval("return a:getNodeByIdentity(1) ~= nil"));
    EXPECT_TRUE(logContains("scroll ignored"));
    drag(Vec2(200, 150), Vec2(0, 25), 4);
}

TEST_F(ListViewLuaTest, ACallbackThatDropsTheListDuringADragEndsItSafely)
{
    // dropAt is set after the first build, so the list and its source are dropped on the third
    // placement during the drag.
    eval(R"(
        sv = makeView()
        a = ScrollViewAdapt:create(sv)
        ds = DataSource:create()
        ds:registerEvent(DataSource.GET_CELL_NUMBER, function() return 50 end)
        moves = 0
        ds:registerEvent(DataSource.GET_CELL_BY_INDEX, function(i)
            if i < 1 or i > 50 then return nil end
            local c = Cell:create(i)
            local node = cc.Node:create()
            node:setContentSize(cc.size(300, 50))
            c:registerEvent(Cell.GET_VIEW_NODE, function() return node end)
            c:registerEvent(Cell.SET_POSITION, function(x, y)
                moves = moves + 1
                node:setPosition(x, y)
                if dropAt and moves >= dropAt then a = nil ds = nil collectgarbage() collectgarbage() end
            end)
            return c
        end)
        a:scroll(ds)
        dropAt = moves + 3
    )");
    drag(Vec2(200, 150), Vec2(0, 25), 4);
    EXPECT_EQ("true", eval("return a == nil"));
    EXPECT_EQ("0", eval("return liveCells()"));
    // The drag goes on with the adapter already collected and must still end normally.
    drag(Vec2(200, 150), Vec2(0, 25), 3);
}

TEST_F(ListViewLuaTest, AListBuiltInsideACoroutineOutlivesIt)
{
    eval(R"(
        sv = makeView()
        local co = coroutine.create(function()
            a = ScrollViewAdapt:create(sv)
            a:scroll(freshSource(40, 300, 50))
        end)
        assert(coroutine.resume(co))
    )");
    // After the coroutine has finished, the list it built still holds its six cells.
    EXPECT_EQ("6", eval("return liveCells()"));
    drag(Vec2(200, 150), Vec2(0, 25), 4);
    eval("a:scroll(freshSource(3, 300, 50))");
    // Scrolling to a 3-cell source frees the earlier cells, so 3 remain.
    EXPECT_EQ("3", eval("return liveCells()"));
    eval("a = nil");
    EXPECT_EQ("0", eval("return liveCells()"));
}
