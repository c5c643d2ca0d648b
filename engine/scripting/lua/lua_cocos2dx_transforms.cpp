// Transforms for scripts, in the engine's Lua forms: a matrix is a table of its 16 numbers (column
// by column), an affine transform a table {a, b, c, d, tx, ty}. The node's transforms between its
// space, its parent's and the world's, and the director's matrix stacks.
#include "LuaBindingMethods.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

namespace {

// Pushes a new table holding the six affine fields as numbers; space for six named fields is
// reserved up front, and each value is set at -2 because the table sits just under the value
// pushed on top of it.
void pushAffine(lua_State* L, const AffineTransform& t)
{
    lua_createtable(L, 0, 6);
    const std::pair<const char*, float> fields[] = {{"a", t.a}, {"b", t.b}, {"c", t.c}, {"d", t.d}, {"tx", t.tx}, {"ty", t.ty}};
    for (const auto& f : fields) {
        lua_pushnumber(L, f.second);
        lua_setfield(L, -2, f.first);
    }
}

// Reads a table {a, b, c, d, tx, ty} into out and returns false when the value is not a table or
// any field is not a number. The fields before the failing one are already written by then, so on
// false out may be partly filled. Each field is popped right after it is read, so the stack ends
// as it began.
bool readAffine(lua_State* L, int idx, AffineTransform* out)
{
    if (!lua_istable(L, idx)) return false;
    float* fields[] = {&out->a, &out->b, &out->c, &out->d, &out->tx, &out->ty};
    const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
    for (int i = 0; i < 6; ++i) {
        lua_script::getField(L, idx, names[i]);
        const bool ok = lua_isnumber(L, -1) != 0;
        if (ok) *fields[i] = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
        if (!ok) return false;
    }
    return true;
}

// Used by the getters that take nothing but self; any extra argument goes to raiseArgCount with
// "0" as the expected count.
void noArguments(lua_State* L)
{
    if (lua_binding_argc(L) != 0) lua_binding::raiseArgCount(L, lua_binding_argc(L), "0");
}

// One Lua function per matrix getter, chosen at compile time through Get; it pushes the 16-number
// table and returns 1 for that one result.
template <Mat4 (*Get)(Node*)>
int nodeMatrix(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    noArguments(L);
    mat4_to_luaval(L, Get(self));
    return 1;
}

// Same shape as nodeMatrix, but the result is pushed as the {a, b, c, d, tx, ty} table.
template <AffineTransform (*Get)(Node*)>
int nodeAffine(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    noArguments(L);
    pushAffine(L, Get(self));
    return 1;
}

// Plain functions wrapping the node's getters, so each can be passed as a template argument above.
Mat4 nodeToParent(Node* n) { return n->getNodeToParentTransform(); }
Mat4 nodeToWorld(Node* n) { return n->getNodeToWorldTransform(); }
Mat4 parentToNode(Node* n) { return n->getParentToNodeTransform(); }
Mat4 worldToNode(Node* n) { return n->getWorldToNodeTransform(); }
AffineTransform nodeToParentAffine(Node* n) { return n->getNodeToParentAffineTransform(); }
AffineTransform nodeToWorldAffine(Node* n) { return n->getNodeToWorldAffineTransform(); }
AffineTransform parentToNodeAffine(Node* n) { return n->getParentToNodeAffineTransform(); }
AffineTransform worldToNodeAffine(Node* n) { return n->getWorldToNodeAffineTransform(); }

// self is stack slot 1 and the matrix slot 2, while raiseArgError counts from the first argument
// after self, so slot 2 is reported as argument 1.
int lua_Node_setNodeToParentTransform(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    Mat4 m;
    if (!luaval_to_mat4(L, 2, &m)) lua_binding::raiseArgError(L, 1, "table of 16 numbers");
    self->setNodeToParentTransform(m);
    return 0;
}

// setAdditionalTransform(matrix or affine transform); nil removes it.
int lua_Node_setAdditionalTransform(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    Mat4 m;
    AffineTransform t;
    // Tried in order: nil, then a 16-number matrix, then an affine table. A table that is not a
    // matrix is tried again as affine; for example {a=1, b=0, c=0, d=1, tx=5, ty=0} fails
    // luaval_to_mat4 but readAffine takes it as a shift of 5 along x.
    if (lua_isnil(L, 2)) {
        // The cast picks the pointer overload by name when passing null.
        self->setAdditionalTransform(static_cast<Mat4*>(nullptr));
    } else if (luaval_to_mat4(L, 2, &m)) {
        self->setAdditionalTransform(&m);
    } else if (readAffine(L, 2, &t)) {
        self->setAdditionalTransform(t);
    } else {
        lua_binding::raiseArgError(L, 1, "matrix table or affine transform table");
    }
    return 0;
}

// Reads stack slot 2, the first argument after self. A missing value or nil becomes -1 and is then
// rejected, as is anything that fails lua_isnumber. A non-number like a string already raises
// Lua's own type error inside luaL_optnumber. Only integers from 0 to the texture stack's value
// pass.
MATRIX_STACK_TYPE stackArg(lua_State* L)
{
    const int type = i32_from_double(luaL_optnumber(L, 2, -1));
    if (!lua_isnumber(L, 2) || type < 0 || type > int(MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE)) {
        lua_binding::raiseArgError(L, 1, "cc.MATRIX_STACK_TYPE value");
    }
    return MATRIX_STACK_TYPE(type);
}

int lua_Director_getMatrix(lua_State* L)
{
    Director* self = lua_binding::selfOf<Director>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    // The stack type is slot 2, so one argument after self is expected.
    mat4_to_luaval(L, self->getMatrix(stackArg(L)));
    return 1;
}

// Shared by loadMatrix and multiplyMatrix: slot 2 is the stack type and slot 3 the matrix. The
// type is checked first, so a call with both arguments wrong reports the type.
template <void (Director::*Apply)(MATRIX_STACK_TYPE, const Mat4&)>
int directorWithMatrix(lua_State* L)
{
    Director* self = lua_binding::selfOf<Director>(L);
    if (lua_binding_argc(L) != 2) lua_binding::raiseArgCount(L, lua_binding_argc(L), "2");
    const MATRIX_STACK_TYPE type = stackArg(L);
    Mat4 m;
    if (!luaval_to_mat4(L, 3, &m)) lua_binding::raiseArgError(L, 2, "table of 16 numbers");
    (self->*Apply)(type, m);
    return 0;
}

// Shared by pushMatrix, popMatrix and loadIdentityMatrix, which take only the stack type.
template <void (Director::*Apply)(MATRIX_STACK_TYPE)>
int directorStack(lua_State* L)
{
    Director* self = lua_binding::selfOf<Director>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    (self->*Apply)(stackArg(L));
    return 0;
}

// node:visit(): draws the node and its children with the director's current model-view matrix
// (between a render texture's begin and end, into the texture).

// node:visit(renderer, parentTransform, parentFlags): the renderer is the director's (scripts hold
// no other), the transform a table of 16 numbers.
int lua_Node_visit(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    const int argc = lua_binding_argc(L);
    // With no arguments the node is drawn through visit() with no parameters; every other count
    // except 3 is rejected.
    if (argc == 0) {
        self->visit();
        return 0;
    }
    if (argc != 3) lua_binding::raiseArgCount(L, argc, "0 or 3");
    Mat4 transform;
    // Slot 2, the renderer, is never read; only the transform in slot 3 and the flags in slot 4
    // are checked and used.
    if (!luaval_to_mat4(L, 3, &transform)) lua_binding::raiseArgError(L, 2, "matrix {16 numbers}");
    if (!lua_isnumber(L, 4)) lua_binding::raiseArgError(L, 3, "number");
    // The flags number is turned into 32 bits through u32_bits_from_double before visit receives
    // it.
    self->visit(Director::getInstance()->getRenderer(), transform, u32_bits_from_double(lua_tonumber(L, 4)));
    return 0;
}

} // namespace

// Extends the script classes cc.Node and cc.Director with these functions, then adds a
// MATRIX_STACK_TYPE table to the table found just below it on the stack. It therefore relies on a
// table being on top of the stack when it is called, and on the extendClass calls leaving the
// stack as they found it.
int lua_register_cocos2dx_Transforms(lua_State* L)
{
    using namespace lua_binding;
    extendClass(L, "Node", "cc.Node",
                {
                    {"getNodeToParentTransform", nodeMatrix<&nodeToParent>},
                    {"getNodeToWorldTransform", nodeMatrix<&nodeToWorld>},
                    {"getParentToNodeTransform", nodeMatrix<&parentToNode>},
                    {"getWorldToNodeTransform", nodeMatrix<&worldToNode>},
                    {"getNodeToParentAffineTransform", nodeAffine<&nodeToParentAffine>},
                    {"getNodeToWorldAffineTransform", nodeAffine<&nodeToWorldAffine>},
                    {"getParentToNodeAffineTransform", nodeAffine<&parentToNodeAffine>},
                    {"getWorldToNodeAffineTransform", nodeAffine<&worldToNodeAffine>},
                    {"setNodeToParentTransform", lua_Node_setNodeToParentTransform},
                    {"setAdditionalTransform", lua_Node_setAdditionalTransform},
                    {"visit", lua_Node_visit},
                });
    extendClass(L, "Director", "cc.Director", {
        {"getMatrix", lua_Director_getMatrix},
        {"loadMatrix", directorWithMatrix<&Director::loadMatrix>},
        {"multiplyMatrix", directorWithMatrix<&Director::multiplyMatrix>},
        {"pushMatrix", directorStack<&Director::pushMatrix>},
        {"popMatrix", directorStack<&Director::popMatrix>},
        {"loadIdentityMatrix", directorStack<&Director::loadIdentityMatrix>},
        {"resetMatrixStack", LUA_FN(&Director::resetMatrixStack)},
        {"setViewport", LUA_FN(&Director::setViewport)},
        {"setGLDefaultValues", LUA_FN(&Director::setGLDefaultValues)},
        {"end", LUA_FN(&Director::end)},
    });
    // cc.MATRIX_STACK_TYPE values.
    lua_newtable(L);
    const std::pair<const char*, MATRIX_STACK_TYPE> stacks[] = {
        {"MATRIX_STACK_MODELVIEW", MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW},
        {"MATRIX_STACK_PROJECTION", MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION},
        {"MATRIX_STACK_TEXTURE", MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE},
    };
    for (const auto& s : stacks) {
        // Each enum value is stored as an integer, the same form that stackArg range-checks when a
        // script passes it back.
        lua_pushinteger(L, lua_Integer(s.second));
        lua_setfield(L, -2, s.first);
    }
    // Stores the new table into the one below it and pops it, leaving the caller's table on top
    // for the returned 1.
    lua_setfield(L, -2, "MATRIX_STACK_TYPE");
    return 1;
}
