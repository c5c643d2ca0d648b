// cc.ScrollView, cc.TableView and cc.TableViewCell as scripts use them: a 1,000-row table whose
// cells and events come from script handlers, driven by injected drags and taps.
#include "../lua/lua_scene_fixture.h"
#include "../render/render_fixture.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {
// Adds the scroll bar images to the script fixture's files, plus a drag helper.
class ExtTableLuaTest : public LuaWidgetTest {
protected:
    void writeFiles() override
    {
        fixture::solidPng(dir, "gui_common_scroll_bar_03.png", 18, 30, {90, 90, 90, 255});
        fixture::solidPng(dir, "gui_common_scroll_bar_04.png", 18, 30, {230, 230, 230, 255});
    }
    // Begins at fromY, moves in ten equal steps to toY and ends there. For example, 150 to 450
    // moves 30 points per step.
    void drag(float fromY, float toY)
    {
        touch(0, 250, fromY);
        for (int i = 1; i <= 10; ++i) touch(1, 250, fromY + (toY - fromY) * i / 10);
        touch(2, 250, toY);
    }
};

// A table of 1,000 rows of 40 points, 300 x 400 at (100, 100), its first row at the top; each new
// cell carries a label with its row, and the script counts the cells it made.
const char* const kTable = R"(
    made, touched, highlights, recycled, scrolls = 0, {}, {}, 0, 0
    rows = 1000
    tableView = cc.TableView:create(cc.size(300, 400))
    tableView:setDirection(cc.SCROLLVIEW_DIRECTION_VERTICAL)
    tableView:setVerticalFillOrder(cc.TABLEVIEW_FILL_TOPDOWN)
    tableView:setPosition(cc.p(100, 100))
    tableView:setDelegate()
    scene:addChild(tableView)
    tableView:registerScriptHandler(function(t) return rows end, cc.NUMBER_OF_CELLS_IN_TABLEVIEW)
    -- height first, then width, as scripts for the engine answer
    tableView:registerScriptHandler(function(t, idx) return 40, 300 end, cc.TABLECELL_SIZE_FOR_INDEX)
    tableView:registerScriptHandler(function(t, idx)
        local cell = t:dequeueCell()
        if cell == nil then
            cell = cc.TableViewCell:new()
            made = made + 1
        end
        return cell
    end, cc.TABLECELL_SIZE_AT_INDEX)
    tableView:registerScriptHandler(function(t, cell) touched[#touched + 1] = cell:getIdx() end, cc.TABLECELL_TOUCHED)
    tableView:registerScriptHandler(function(t, cell) highlights[#highlights + 1] = cell:getIdx() end, cc.TABLECELL_HIGH_LIGHT)
    tableView:registerScriptHandler(function(t, cell) recycled = recycled + 1 end, cc.TABLECELL_WILL_RECYCLE)
    tableView:registerScriptHandler(function(view) scrolls = scrolls + 1 end, cc.SCROLLVIEW_SCRIPT_SCROLL)
    tableView:reloadData()
)";
} // namespace

TEST_F(ExtTableLuaTest, ClassesAndConstantsAreThere)
{
    // tolua.type names each created object's class; the four constants are compared as the numbers
    // 2, 8, 0 and 1.
    EXPECT_EQ("cc.TableView cc.ScrollView cc.TableViewCell 2 8 0 1",
              eval(R"(
        return table.concat({tolua.type(cc.TableView:create(cc.size(10, 10))),
            tolua.type(cc.ScrollView:create(cc.size(10, 10))), tolua.type(cc.TableViewCell:new()),
            cc.TABLECELL_TOUCHED, cc.NUMBER_OF_CELLS_IN_TABLEVIEW, cc.TABLEVIEW_FILL_TOPDOWN,
            cc.SCROLLVIEW_DIRECTION_VERTICAL}, " "))"));
}

TEST_F(ExtTableLuaTest, ThousandRowsMakeOnlyTheCellsInView)
{
    eval(kTable);
    const int first = std::stoi(eval("return made"));
    // 400 / 40 = 10 rows fit in the view; one more cell is made when a row straddles an edge.
    EXPECT_GE(first, 10);
    EXPECT_LE(first, 11);
    EXPECT_EQ("0", eval("return tableView:cellAtIndex(0):getIdx()"));
    for (int i = 0; i < 25; ++i) {
        // Each drag lifts the finger 300 points, moving toward later rows; the 20 frames let
        // inertia settle.
        drag(150, 450);
        frames(20);
    }
    // Dequeued cells are reused, so the number made stays near one screenful while more than 100
    // cells are recycled.
    EXPECT_LE(std::stoi(eval("return made")), 13);
    EXPECT_GT(std::stoi(eval("return recycled")), 100);
    EXPECT_GT(std::stoi(eval("return scrolls")), 50);
    // Far down the list, and still only the cells in view exist.
    EXPECT_EQ("nil", eval("return tableView:cellAtIndex(0)"));
    EXPECT_EQ("true", eval("return tableView:getContainer():getChildrenCount() <= 12"));
}

TEST_F(ExtTableLuaTest, TapsReachTheRightCell)
{
    eval(kTable);
    // The view's top edge is at y = 500: rows 0, 2 and 9 are under these points.
    touch(0, 200, 490);
    touch(2, 200, 490);
    touch(0, 200, 410);
    touch(2, 200, 410);
    touch(0, 200, 130);
    touch(2, 200, 130);
    EXPECT_EQ("0 2 9", eval("return table.concat(touched, ' ')"));
    EXPECT_EQ("0 2 9", eval("return table.concat(highlights, ' ')"));
    // After scrolling by 400 points, the same point is row 12.
    eval("tableView:setContentOffset(cc.p(0, tableView:getContentOffset().y + 400))");
    touch(0, 200, 410);
    touch(2, 200, 410);
    EXPECT_EQ("0 2 9 12", eval("return table.concat(touched, ' ')"));
    // A drag is no tap.
    drag(410, 300);
    frames(30);
    EXPECT_EQ("0 2 9 12", eval("return table.concat(touched, ' ')"));
}

TEST_F(ExtTableLuaTest, ReloadShowsTheTopAgainAsTheEngineDoes)
{
    eval(kTable);
    // 1000 rows of 40 make 40000 points of content in a 400-high view. Showing the first row puts
    // the offset at 400 - 40000 = -39600.
    EXPECT_EQ("-39600", eval("return tostring(tableView:getContentOffset().y)"));
    eval("tableView:setContentOffset(cc.p(0, -20000))");
    EXPECT_EQ("true", eval("return tableView:cellAtIndex(490) ~= nil"));
    // reloadData returns to the top: 400 - 500 x 40 = -19600, and row 490 no longer exists.
    eval("rows = 500 tableView:reloadData()");
    EXPECT_EQ("-19600", eval("return tostring(tableView:getContentOffset().y)"));
    EXPECT_EQ("true", eval("return tableView:cellAtIndex(0) ~= nil and tableView:cellAtIndex(490) == nil"));
    // A script that keeps the offset puts it back itself after the reload.
    eval("local o = tableView:getContentOffset() tableView:reloadData() tableView:setContentOffset(cc.p(0, -10000))");
    EXPECT_EQ("true", eval("return tableView:cellAtIndex(240) ~= nil"));
}

TEST_F(ExtTableLuaTest, HandlersThatAnswerNothingGiveAnEmptyTable)
{
    eval(R"(
        t2 = cc.TableView:create(cc.size(300, 400))
        scene:addChild(t2)
        t2:registerScriptHandler(function() return "many" end, cc.NUMBER_OF_CELLS_IN_TABLEVIEW)
        t2:reloadData()
        t3 = cc.TableView:create(cc.size(300, 400))
        scene:addChild(t3)
        t3:registerScriptHandler(function() return 5 end, cc.NUMBER_OF_CELLS_IN_TABLEVIEW)
        t3:registerScriptHandler(function() return 40, 300 end, cc.TABLECELL_SIZE_FOR_INDEX)
        t3:registerScriptHandler(function() return 42 end, cc.TABLECELL_SIZE_AT_INDEX)
        t3:reloadData()
    )");
    // t2's count handler answers a text, so t2 gets no cells. t3's cell handler answers 42, which
    // is not a cell, so row 0 has none.
    EXPECT_EQ("0 nil", eval("return t2:getContainer():getChildrenCount() .. ' ' .. tostring(t3:cellAtIndex(0))"));
    // 99 is not a handler kind, so registering it is rejected with a message.
    EXPECT_NE("", rejectionOf("t3:registerScriptHandler(function() end, 99)"));
}

TEST_F(ExtTableLuaTest, CellSizeHandlerAnswersHeightThenWidth)
{
    eval(R"(
        h = cc.TableView:create(cc.size(600, 60))
        h:setDirection(cc.SCROLLVIEW_DIRECTION_HORIZONTAL)
        scene:addChild(h)
        h:registerScriptHandler(function() return 10 end, cc.NUMBER_OF_CELLS_IN_TABLEVIEW)
        h:registerScriptHandler(function(t, idx) return 60, 120 end, cc.TABLECELL_SIZE_FOR_INDEX)
        h:registerScriptHandler(function(t, idx) return t:dequeueCell() or cc.TableViewCell:new() end,
                                cc.TABLECELL_SIZE_AT_INDEX)
        h:reloadData()
    )");
    // Ten cells, each 120 wide (the second answer) and 60 high (the first), give 1200 x 60. Cell 1
    // starts at x = 120.
    EXPECT_EQ("1200 60", eval("local s = h:getContentSize() return s.width .. ' ' .. s.height"));
    EXPECT_EQ("120", eval("return tostring(h:cellAtIndex(1):getPositionX())"));
}

TEST_F(ExtTableLuaTest, ScrollViewScriptHandlersAndBar)
{
    eval(R"(
        sv = cc.ScrollView:create(cc.size(300, 400))
        sv:setDirection(cc.SCROLLVIEW_DIRECTION_VERTICAL)
        sv:setContentSize(cc.size(300, 1000))
        sv:setDelegate()
        scene:addChild(sv)
        scrolled = 0
        sv:registerScriptHandler(function(view) scrolled = scrolled + 1 end, cc.SCROLLVIEW_SCRIPT_SCROLL)
        sv:setContentOffset(cc.p(0, -300))
    )");
    // One setContentOffset gives one scroll call; after unregistering, the next offset change adds
    // none.
    EXPECT_EQ("1", eval("return tostring(scrolled)"));
    EXPECT_EQ("true", eval("return sv:checkNeedShowBar()"));
    eval("sv:unregisterScriptHandler(cc.SCROLLVIEW_SCRIPT_SCROLL) sv:setContentOffset(cc.p(0, -200))");
    EXPECT_EQ("1", eval("return tostring(scrolled)"));
}

TEST_F(ExtTableLuaTest, TouchedHandlerMayReloadAndRemoveTheTable)
{
    eval(kTable);
    // The handler reloads to 3 rows and removes the table while its own touch is still being
    // handled.
    eval(R"(
        tableView:registerScriptHandler(function(t, cell)
            touched[#touched + 1] = cell:getIdx()
            rows = 3
            t:reloadData()
            t:removeFromParent()
            tableView = nil
        end, cc.TABLECELL_TOUCHED)
    )");
    touch(0, 200, 410);
    touch(2, 200, 410);
    // A full collection runs with the script's last reference to the table gone, followed by a few
    // frames.
    lua_gc(L(), LUA_GCCOLLECT, 0);
    frames(3);
    // Only the tap at 410 (row 2) was counted, and the table was the scene's only child.
    EXPECT_EQ("2", eval("return table.concat(touched, ' ')"));
    EXPECT_EQ("0", eval("return tostring(scene:getChildrenCount())"));
    // Touches after it went away reach nothing.
    touch(0, 200, 410);
    touch(2, 200, 410);
    EXPECT_EQ("2", eval("return table.concat(touched, ' ')"));
}
