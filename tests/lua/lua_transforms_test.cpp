// Transforms in the engine's Lua forms: matrices as 16 numbers, affine transforms as
// {a, b, c, d, tx, ty}, from nodes and the director's stacks.
#include "lua_startup_view_fixture.h"

namespace {
// Adds nothing to the base fixture; the tests use its view and its global `scene`.
class LuaTransformsTest : public LuaStartUpViewTest {};
} // namespace

TEST_F(LuaTransformsTest, NodeTransformsAsTables)
{
    // `parent` sits at (10, 20) and `node` sits at (100, 50) inside it with scale 2, so its world
    // origin is (110, 70).
    eval(R"(
        parent = cc.Node:create() parent:setPosition(10, 20) scene:addChild(parent)
        node = cc.Node:create() node:setPosition(100, 50) node:setScale(2) parent:addChild(node)
    )");
    // The matrix is 16 numbers in column order: m[1] and m[6] hold the scales of 2, m[13] and
    // m[14] hold the offset (100, 50), and m[16] is 1.
    EXPECT_EQ("16 2 2 100 50 1", eval(R"(
        local m = node:getNodeToParentTransform()
        return #m .. ' ' .. m[1] .. ' ' .. m[6] .. ' ' .. m[13] .. ' ' .. m[14] .. ' ' .. m[16])"));
    EXPECT_EQ("2 0 0 2 110 70", eval(R"(
        local t = node:getNodeToWorldAffineTransform()
        -- (+ 0 turns a negative zero into zero)
        return t.a .. ' ' .. (t.b + 0) .. ' ' .. (t.c + 0) .. ' ' .. t.d .. ' ' .. t.tx .. ' ' .. t.ty)"));
    // The inverse scales by 0.5 and moves by -(110, 70) * 0.5 = (-55, -35). The 16-number form
    // stores ty in m[14].
    EXPECT_EQ("0.5 -55 -35", eval(R"(
        local t = node:getWorldToNodeAffineTransform()
        local m = node:getWorldToNodeTransform()
        return t.a .. ' ' .. t.tx .. ' ' .. m[14])"));
    // Against the parent alone the offset is -100 * 0.5 = -50.
    EXPECT_EQ("0.5 -50", eval("local t = node:getParentToNodeAffineTransform() return t.d .. ' ' .. t.tx"));
    // The additional transform applies in the node's own (scaled) space: 10 points are 20 here.
    EXPECT_EQ("130 70", eval(R"(
        node:setAdditionalTransform({a = 1, b = 0, c = 0, d = 1, tx = 10, ty = 0})
        local p = node:convertToWorldSpace(cc.p(0, 0))
        return p.x .. ' ' .. p.y)"));
    // Passing nil removes the additional transform, so the world origin returns to (110, 70).
    EXPECT_EQ("110 70", eval(R"(
        node:setAdditionalTransform(nil)
        local p = node:convertToWorldSpace(cc.p(0, 0))
        return p.x .. ' ' .. p.y)"));
    // A two-number table is rejected, and the message names the method.
    EXPECT_NE(std::string::npos, rejectionOf("node:setNodeToParentTransform({1, 2})").find("setNodeToParentTransform"));
}

TEST_F(LuaTransformsTest, DirectorMatrixStacks)
{
    // The loaded matrix is read back from the top of the stack. The push and pop leave the stack
    // as it was before.
    EXPECT_EQ("16 7 1", eval(R"(
        local d = cc.Director:getInstance()
        local mv = cc.MATRIX_STACK_TYPE.MATRIX_STACK_MODELVIEW
        d:pushMatrix(mv)
        d:loadIdentityMatrix(mv)
        local m = d:getMatrix(mv)
        m[13] = 7
        d:loadMatrix(mv, m)
        local loaded = d:getMatrix(mv)
        d:popMatrix(mv)
        return #loaded .. ' ' .. loaded[13] .. ' ' .. loaded[1])"));
    // An out-of-range stack type is rejected with a message naming getMatrix.
    EXPECT_NE(std::string::npos, rejectionOf("cc.Director:getInstance():getMatrix(9)").find("getMatrix"));
}
