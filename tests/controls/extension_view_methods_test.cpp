// The table view's and edit box's script methods beyond their first binding: an edit box made in
// two steps, and a table whose script resizes its content and asks it to lay its cells out again.
#include "controls_fixture.h"

TEST_F(ControlsLuaTest, EditBoxMadeInTwoStepsWorksAndIsMadeOnlyOnce)
{
    EXPECT_EQ("true cc.EditBox 200 40 hello false 200", eval(R"(
        local box = cc.EditBox:new()
        local made = box:initWithSizeAndBackgroundSprite(cc.size(200, 40), cc.Scale9Sprite:create("button.png"))
        box:setText("hello")
        scene:addChild(box)
        local s = box:getContentSize()
        local again = box:initWithSizeAndBackgroundSprite(cc.size(50, 50), cc.Scale9Sprite:create("button.png"))
        return table.concat({tostring(made), tolua.type(box), s.width, s.height, box:getText(), tostring(again),
            box:getContentSize().width}, " "))"));
    // Before it is made, a box answers as an empty one.
    EXPECT_EQ("[] -1", eval("local box = cc.EditBox:new() return '[' .. box:getText() .. '] ' .. box:getMaxLength()"));
}

TEST_F(ControlsLuaTest, TableContentFollowsItsDataSourceWhenTheScriptAsks)
{
    eval(R"(
        rows = 3
        tableView = cc.TableView:create(cc.size(200, 100))
        tableView:registerScriptHandler(function() return rows end, cc.NUMBER_OF_CELLS_IN_TABLEVIEW)
        tableView:registerScriptHandler(function(t, i) return 40, 200 end, cc.TABLECELL_SIZE_FOR_INDEX)
        tableView:registerScriptHandler(function(t, i)
            local cell = t:dequeueCell() or cc.TableViewCell:new()
            return cell
        end, cc.TABLECELL_SIZE_AT_INDEX)
        tableView:setPosition(cc.p(100, 100))
        scene:addChild(tableView)
        tableView:reloadData()
    )");
    EXPECT_EQ("120", eval("return tableView:getContainer():getContentSize().height"));
    // Content sized by someone else comes back to the cells' extent.
    EXPECT_EQ("400 400", eval(R"(
        rows = 10
        tableView:reloadData()
        local before = tableView:getContainer():getContentSize().height
        tableView:setContentSize(cc.size(200, 50))
        tableView:_updateContentSize()
        return before .. " " .. tableView:getContainer():getContentSize().height)"));
    // The table shows the top of its content: the last rows. A move of its container told to it
    // as a scroll brings the first rows into view.
    EXPECT_EQ("nil 0", eval(R"(
        local before = tableView:cellAtIndex(0)
        tableView:getContainer():setPosition(cc.p(0, 0))
        tableView:scrollViewDidScroll(tableView)
        tableView:scrollViewDidZoom(tableView)
        return tostring(before) .. " " .. tableView:cellAtIndex(0):getIdx())"));
}
