// cc.FlipX and cc.FlipY: instant actions that flip a sprite's image, alone or in a sequence.
#include "lua_startup_view_fixture.h"

namespace {
// Nothing is added to the start-up view fixture.
class LuaFlipTest : public LuaStartUpViewTest {};
} // namespace

TEST_F(LuaFlipTest, FlipActionsFlipSpritesAndReverse)
{
    eval(R"(
        sprite = cc.Sprite:create()
        scene:addChild(sprite)
        sprite:runAction(cc.Sequence:create(cc.FlipX:create(true), cc.FlipY:create(true)))
        plain = cc.Node:create()
        scene:addChild(plain)
        plain:runAction(cc.FlipX:create(true))  -- not a sprite: nothing happens
    )");
    // Two frames let the sequence run both instant flips.
    frames(2);
    EXPECT_EQ("true true", eval("return tostring(sprite:isFlippedX()) .. ' ' .. tostring(sprite:isFlippedY())"));
    // Reversing FlipX(true) or FlipY(true) gives the opposite flip, and the Spawn runs both at
    // once, so both axes return to false.
    eval("sprite:runAction(cc.Spawn:create(cc.FlipX:create(true):reverse(), cc.FlipY:create(true):clone():reverse()))");
    frames(2);
    EXPECT_EQ("false false", eval("return tostring(sprite:isFlippedX()) .. ' ' .. tostring(sprite:isFlippedY())"));
    // The flip on the plain node finishes at once, so no action stays running on it.
    EXPECT_EQ("0", eval("return plain:getNumberOfRunningActions()"));
}
