// Menus as 3.2 screens build them: font items with class-wide defaults, toggles, and menus aligned
// in columns and rows, tapped through the view.
#include "lua_startup_view_fixture.h"

using namespace cocos2d;

namespace {

// The MenuItemFont font size and name are class-wide, so TearDown puts back 32 and "Marker Felt",
// the values the first test expects before it changes them.
class LuaMenuItemsTest : public LuaStartUpViewTest {
protected:
    void TearDown() override
    {
        MenuItemFont::setFontSize(32);
        MenuItemFont::setFontName("Marker Felt");
        LuaStartUpViewTest::TearDown();
    }
};

// Positions of the menu's children as "x,y x,y ..." with three decimals, trailing zeros cut.
const char* kPositions = R"(
    function positions(menu)
        local out = {}
        for _, child in ipairs(menu:getChildren()) do
            local x, y = child:getPosition()
            local function f(v) return (string.format('%.3f', v):gsub('%.?0+$', '')) end
            out[#out + 1] = f(x) .. ',' .. f(y)
        end
        return table.concat(out, ' ')
    end
    function sizedItems(sizes)
        local items = {}
        for i, s in ipairs(sizes) do
            local item = cc.MenuItem:create()
            item:setContentSize(cc.size(s[1], s[2]))
            items[i] = item
        end
        return items
    end
)";

} // namespace

TEST_F(LuaMenuItemsTest, FontItemsTakeTheClassDefaultsWhenMade)
{
    EXPECT_EQ("32 Marker Felt", eval("return cc.MenuItemFont:getFontSize() .. ' ' .. cc.MenuItemFont:getFontName()"));
    // An item copies the class defaults when it is made; later changes only reach items made after
    // them.
    EXPECT_EQ("30 Arial | 30 Arial | 32 Marker Felt", eval(R"(
        cc.MenuItemFont:setFontSize(30)
        cc.MenuItemFont:setFontName('Arial')
        local item = cc.MenuItemFont:create('Play')
        local before = item:getFontSizeObj() .. ' ' .. item:getFontNameObj()
        cc.MenuItemFont:setFontSize(32)
        cc.MenuItemFont:setFontName('Marker Felt')
        -- Changing the defaults leaves items already made alone.
        local after = item:getFontSizeObj() .. ' ' .. item:getFontNameObj()
        local fresh = cc.MenuItemFont:create('Play')
        return before .. ' | ' .. after .. ' | ' .. fresh:getFontSizeObj() .. ' ' .. fresh:getFontNameObj())"));
    // The item has its label's size, which follows the item's own font size.
    EXPECT_EQ("true true true", eval(R"(
        local item = cc.MenuItemFont:create('Options')
        local label = item:getLabel()
        local small = item:getContentSize()
        item:setFontSizeObj(64)
        local big = item:getContentSize()
        local ls = label:getContentSize()
        return tostring(small.width > 0 and small.height > 0) .. ' ' ..
            tostring(big.width > 1.8 * small.width and big.height > 1.8 * small.height) .. ' ' ..
            tostring(ls.width == big.width and ls.height == big.height))"));
    // An item made without text has a size of 0 x 0.
    EXPECT_EQ("0 0", eval("local s = cc.MenuItemFont:create():getContentSize() return s.width .. ' ' .. s.height"));
}

TEST_F(LuaMenuItemsTest, TappedFontItemRunsItsTapHandler)
{
    // The handler records "tag:type of sender". The disabled item sits 100 points below the menu,
    // at 640, 284 on screen, so the second tap lands on it.
    eval(R"(
        taps = {}
        local item = cc.MenuItemFont:create('Start')
        item:setTag(7)
        item:registerScriptTapHandler(function(tag, sender) taps[#taps + 1] = tag .. ':' .. tolua.type(sender) end)
        local menu = cc.Menu:create(item)
        menu:setPosition(640, 384)
        scene:addChild(menu)
        disabled = cc.MenuItemFont:create('Off')
        disabled:setEnabled(false)
        disabled:registerScriptTapHandler(function() taps[#taps + 1] = 'disabled' end)
        disabled:setPosition(0, -100)
        menu:addChild(disabled)
    )");
    // A frame is drawn first, so the taps meet a menu that has been on screen.
    frames(1);
    tap(640, 384);
    tap(640, 284);  // the disabled item: nothing
    tap(200, 100);  // nowhere
    // Only the enabled item's tap is recorded; the disabled item and the empty spot add nothing.
    EXPECT_EQ("7:cc.MenuItemFont", eval("return table.concat(taps, ' ')"));
    // A disabled font item is greyed.
    EXPECT_EQ("126 126 126", eval("local c = disabled:getColor() return c.r .. ' ' .. c.g .. ' ' .. c.b"));
}

TEST_F(LuaMenuItemsTest, ToggleStepsThroughItsItemsAndWrapsRound)
{
    // The two items have different widths, so the toggle's size shows which one is shown. The
    // handler records the index after each tap.
    eval(R"(
        seen = {}
        local on = cc.MenuItemFont:create('Sound: on')
        local off = cc.MenuItemFont:create('Sound: off, and longer')
        toggle = cc.MenuItemToggle:create(on, off)
        toggle:registerScriptTapHandler(function(tag, sender) seen[#seen + 1] = sender:getSelectedIndex() end)
        local menu = cc.Menu:create(toggle)
        menu:setPosition(640, 384)
        cc.Director:getInstance():getRunningScene():addChild(menu)
        onWidth, offWidth = on:getContentSize().width, off:getContentSize().width
    )");
    EXPECT_EQ("0 true", eval("return toggle:getSelectedIndex() .. ' ' .. tostring(toggle:getContentSize().width == onWidth)"));
    frames(1);
    // One tap moves the index from 0 to 1, and the size follows the 'off' item.
    tap(640, 384);
    EXPECT_EQ("1 true", eval("return toggle:getSelectedIndex() .. ' ' .. tostring(toggle:getContentSize().width == offWidth)"));
    tap(640, 384);
    tap(640, 384);
    // The handler sees the index after each change: 1, then 0 as it wraps round, then 1.
    EXPECT_EQ("1 0 1", eval("return table.concat(seen, ' ')"));
    // Only the shown item is a child; an index past the end is ignored; a third item joins the round.
    EXPECT_EQ("1 true", eval("return toggle:getChildrenCount() .. ' ' .. tostring(toggle:getSelectedItem() == toggle:getChildren()[1])"));
    // Five is past the two items, so the index stays at 1.
    EXPECT_EQ("1", eval("toggle:setSelectedIndex(5) return toggle:getSelectedIndex()"));
    // The third item is appended, and activating from index 1 moves to 2.
    EXPECT_EQ("3 2", eval(R"(
        toggle:addSubItem(cc.MenuItemFont:create('Sound: loud'))
        toggle:activate()
        return #toggle:getSubItems() .. ' ' .. toggle:getSelectedIndex())"));
    // Activating from the last index wraps to 0.
    EXPECT_EQ("0", eval("toggle:activate() return toggle:getSelectedIndex()"));
    // Disabling the toggle disables its items; an empty toggle has no selected item.
    EXPECT_EQ("false false", eval(R"(
        toggle:setEnabled(false)
        return tostring(toggle:getSubItems()[1]:isEnabled()) .. ' ' .. tostring(toggle:getSubItems()[3]:isEnabled()))"));
    // An empty toggle's activate does nothing; it has no selected item and a width of 0.
    EXPECT_EQ("nil 0", eval(R"(
        local empty = cc.MenuItemToggle:create()
        empty:activate()
        return tostring(empty:getSelectedItem()) .. ' ' .. empty:getContentSize().width)"));
}

TEST_F(LuaMenuItemsTest, AlignInColumnsAndRowsAsTheEngineDoes)
{
    // Defines the global helpers positions and sizedItems used by the evals below.
    eval(kPositions);
    // The window is the start-up's 1280 x 768 design area.
    EXPECT_EQ("-213.333,17 213.333,12 0,-23", eval(R"(
        local menu = cc.Menu:create(sizedItems({{50, 30}, {70, 40}, {30, 20}}))
        menu:alignItemsInColumns(2, 1)
        return positions(menu))"));
    // Positions are relative to the menu and depend on the 1280 x 768 window.
    EXPECT_EQ("-20,-309 -20,-349 35,-364", eval(R"(
        local menu = cc.Menu:create(sizedItems({{50, 30}, {70, 40}, {30, 20}}))
        menu:alignItemsInRows(2, 1)
        return positions(menu))"));
    // A table of counts works too; counts that do not fit the items move nothing.
    EXPECT_EQ("-213.333,17 213.333,12 0,-23", eval(R"(
        local menu = cc.Menu:create(sizedItems({{50, 30}, {70, 40}, {30, 20}}))
        menu:alignItemsInColumns({2, 1})
        return positions(menu))"));
    // None of these calls moves anything, so every item stays at its origin: 2 alone covers fewer
    // than the three items, 4 more, and 1, 0, 2 is left unapplied as well.
    EXPECT_EQ("0,0 0,0 0,0", eval(R"(
        local menu = cc.Menu:create(sizedItems({{50, 30}, {70, 40}, {30, 20}}))
        menu:alignItemsInColumns(2)
        menu:alignItemsInRows(1, 0, 2)
        menu:alignItemsInColumns(4)
        return positions(menu))"));
    // A string in place of a count is refused with an error naming the method.
    EXPECT_NE(std::string::npos,
              rejectionOf("cc.Menu:create():alignItemsInColumns('two')").find("alignItemsInColumns"));
}
