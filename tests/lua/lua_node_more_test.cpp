// Methods of existing classes as 3.2 screens call them: enter/exit callbacks, protected children,
// sprite state, label atlas re-initialising, a menu label's disabled colour, sized scenes,
// nine-slice insets, and a texture drawn by a script's draw handler (kept as
// "lua_texture_draw.png" in the build folder for a developer to look at).
#include "lua_offscreen_fixture.h"

namespace {

// Writes the images that the tests below load by name into the fixture's folder.
class LuaNodeMoreTest : public LuaOffscreenTest {
protected:
    void SetUp() override
    {
        LuaOffscreenTest::SetUp();
        // When the base set-up leaves no view, no images are written.
        if (!view) return;
        // white.png is 30 x 30 for the sprite and nine-slice checks; orange.png is 40 x 20 for the
        // draw handler test.
        fixture::solidPng(dir, "white.png", 30, 30, {255, 255, 255, 255});
        fixture::solidPng(dir, "orange.png", 40, 20, {255, 128, 0, 255});
        // Ten digits of 8 x 12 in one row.
        fixture::solidPng(dir, "digits.png", 80, 12, {255, 255, 255, 255});
    }
};

} // namespace

TEST_F(LuaNodeMoreTest, EnterAndExitCallbacksRunInOrder)
{
    // The scene is already running, so addChild fires enter and entered, and removeFromParent
    // fires exiting and exit, in that order.
    EXPECT_EQ("enter,entered,exiting,exit", eval(R"(
        local seen = {}
        local node = cc.Node:create()
        node:setOnEnterCallback(function() seen[#seen + 1] = 'enter' end)
        node:setonEnterTransitionDidFinishCallback(function() seen[#seen + 1] = 'entered' end)
        node:setonExitTransitionDidStartCallback(function() seen[#seen + 1] = 'exiting' end)
        node:setOnExitCallback(function() seen[#seen + 1] = 'exit' end)
        scene:addChild(node)
        node:removeFromParent()
        return table.concat(seen, ','))"));
    // A callback setter given a number instead of a function is rejected with a message naming a
    // function.
    EXPECT_NE(std::string::npos, rejectionOf("cc.Node:create():setOnEnterCallback(3)").find("function"));
}

TEST_F(LuaNodeMoreTest, ProtectedChildrenStayApartFromChildren)
{
    // The expected string traces the calls: protected children never count in getChildrenCount
    // (0), tag 7 finds a (true), c's parent is w (1), and after removing all, tag 9 finds nothing
    // (nil).
    EXPECT_EQ("0 true 1 nil", eval(R"(
        local w = ccui.Widget:create()
        local a, b = cc.Node:create(), cc.Node:create()
        w:addProtectedChild(a, 1, 7)
        w:addProtectedChild(b, -1)
        w:reorderProtectedChild(b, 5)
        w:sortAllProtectedChildren()
        local found = w:getProtectedChildByTag(7) == a
        w:removeProtectedChildByTag(7)
        w:removeProtectedChild(b, true)
        local c = cc.Node:create()
        c:setTag(9)
        w:addProtectedChild(c)
        local count = c:getParent() == w and 1 or 0
        w:removeAllProtectedChildrenWithCleanup(true)
        return w:getChildrenCount() .. ' ' .. tostring(found) .. ' ' .. count .. ' ' .. tostring(w:getProtectedChildByTag(9)))"));
}

TEST_F(LuaNodeMoreTest, SmallerMethodsOfSpritesLabelsMenusScenesAndNineSlices)
{
    // A sprite from a whole file is not rotated, and the dirty flag follows each setDirty.
    EXPECT_EQ("false true false", eval(R"(
        local s = cc.Sprite:create('white.png')
        local rotated = tostring(s:isTextureRectRotated())
        s:setDirty(true)
        local dirty = tostring(s:isDirty())
        s:setDirty(false)
        return rotated .. ' ' .. dirty .. ' ' .. tostring(s:isDirty()))"));
    // The default disabled colour is 126,126,126; disabling the item shows the colour that was
    // set, and enabling it again gives 255,255,255.
    EXPECT_EQ("1,2,3 126,126,126 1,2,3 255,255,255", eval(R"(
        local item = cc.MenuItemLabel:create(cc.Label:createWithSystemFont('Play', 'Arial', 20))
        local default = item:getDisabledColor()
        item:setDisabledColor(cc.c3b(1, 2, 3))
        local c = item:getDisabledColor()
        item:setEnabled(false)
        local off = item:getColor()
        item:setEnabled(true)
        local on = item:getColor()
        return table.concat({c.r .. ',' .. c.g .. ',' .. c.b, default.r .. ',' .. default.g .. ',' .. default.b,
            off.r .. ',' .. off.g .. ',' .. off.b, on.r .. ',' .. on.g .. ',' .. on.b}, ' '))"));
    EXPECT_EQ("300 200", eval("local s = cc.Scene:createWithSize(cc.size(300, 200)):getContentSize() "
                              "return s.width .. ' ' .. s.height"));
    // With cap insets (5, 6, 12, 16) on a 30 x 30 rect, right is 30 - 5 - 12 = 13 and bottom is 30
    // - 6 - 16 = 8; re-initialising with (10, 10, 10, 10) gives 10 on every side.
    EXPECT_EQ("5 6 13 8 | true 10 10 10 10", eval(R"(
        local n = cc.Scale9Sprite:create('white.png', cc.rect(0, 0, 30, 30), cc.rect(5, 6, 12, 16))
        local before = table.concat({n:getInsetLeft(), n:getInsetTop(), n:getInsetRight(), n:getInsetBottom()}, ' ')
        local ok = n:initWithFile(cc.rect(10, 10, 10, 10), 'white.png')
        return before .. ' | ' .. tostring(ok) .. ' ' .. table.concat({n:getInsetLeft(), n:getInsetTop(),
            n:getInsetRight(), n:getInsetBottom()}, ' '))"));
    // Characters are 8 x 12 starting at code 48, so '123' is 3 x 8 = 24 wide and 12 high after
    // re-initialising from '9'.
    EXPECT_EQ("true 123 24 12", eval(R"(
        local a = cc.LabelAtlas:create('9', 'digits.png', 8, 12, 48)
        local ok = a:initWithString('123', 'digits.png', 8, 12, 48)
        a:updateAtlasValues()
        local s = a:getContentSize()
        return tostring(ok) .. ' ' .. a:getString() .. ' ' .. s.width .. ' ' .. s.height)"));
}

TEST_F(LuaNodeMoreTest, ATextureDrawnByADrawHandler)
{
    // The handler loads the node's transform between push and pop, so the texture is drawn
    // relative to the node at (300, 300) and the matrix stack is left as it was.
    eval(R"(
        local tex = cc.Director:getInstance():getTextureCache():addImage('orange.png')
        local node = cc.GLNode:create()
        node:setPosition(300, 300)
        scene:addChild(node)
        node:registerScriptDrawHandler(function(transform)
            kmGLPushMatrix()
            kmGLLoadMatrix(transform)
            tex:drawAtPoint(cc.p(0, 0))
            tex:drawInRect(cc.rect(100, 0, 200, 100))
            kmGLPopMatrix()
        end)
    )");
    screenshot("lua_texture_draw.png");
    // (20, 10) lies inside the 40 x 20 texture drawn at the origin, so the pixel is orange.
    EXPECT_TRUE(near(300 + 20, 300 + 10, 255, 128, 0));
    // (45, 10) lies between the first draw, which ends at x 40, and the rect, which starts at x
    // 100, so the pixel is black.
    EXPECT_TRUE(near(300 + 45, 300 + 10, 0, 0, 0));
    // (280, 90) lies inside the rect drawn from (100, 0) to (300, 100), so the pixel is orange.
    EXPECT_TRUE(near(300 + 280, 300 + 90, 255, 128, 0));
}
