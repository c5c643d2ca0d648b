// Drawing from scripts' own draw handlers: cc.GLNode (a node whose drawing is a script function,
// registered with registerScriptDrawHandler and called with the node's transform, 16 numbers, and
// the transform flags), the cc.DrawPrimitives functions, the kmGL matrix-stack globals such handlers
// use and gl.glNodeCreate; and cc.DrawNode's curves.
#include <algorithm>
#include <cstdlib>

#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCActionCatmullRom.h"
#include "2d/CCDrawingPrimitives.h"
#include "renderer/CCCustomCommand.h"
#include "LuaScriptAccess.h"

using namespace cocos2d;

namespace {

// A node that draws through the script function registered for it.
class GLNode : public Node {
public:
    static GLNode* create()
    {
        auto* node = new GLNode();
        node->init();
        node->autorelease();
        return node;
    }

    // Draws nothing directly. It queues the member render command, whose function calls onDraw
    // later, when the renderer runs its commands. The command is set up again on every draw with
    // the node's current global Z order.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override
    {
        _renderCmd.init(_globalZOrder);
        // transform and flags are copied into the lambda because the references passed to draw
        // need not outlive this call. this is captured as a pointer, so the node must still exist
        // when the command runs.
        _renderCmd.func = [this, transform, flags]() { onDraw(transform, flags); };
        renderer->addCommand(&_renderCmd);
    }

private:
    // Looks up the script function stored for this node under GL_NODE_DRAW and calls it with two
    // arguments: a table of the transform's 16 numbers, then the flags.
    void onDraw(const Mat4& transform, uint32_t flags)
    {
        const int handler =
            ScriptHandlerMgr::getInstance()->getObjectHandler(this, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
        // 0 means no handler is registered. The node then draws nothing, and the gl prepare and
        // restore calls are both skipped.
        if (handler == 0) return;
        lua_gl_prepareDrawHandler();
        // The lambda pushes the handler's arguments and returns how many it pushed: 2.
        lua_binding::callHandler(handler, [&transform, flags](lua_State* L) {
            // Indices are 1-based, so m[0] lands at t[1] and m[15] at t[16]. The table is
            // preallocated for those 16 array slots.
            lua_createtable(L, 16, 0);
            for (int i = 0; i < 16; ++i) {
                lua_pushnumber(L, transform.m[i]);
                lua_rawseti(L, -2, i + 1);
            }
            lua_pushnumber(L, flags);
            return 2;
        });
        // What the handler's gl calls changed must not reach the renderer's next draws.
        lua_gl_restoreEngineState();
    }

    // A single command owned by the node and reused on every frame.
    CustomCommand _renderCmd;
};

} // namespace

// Associates the C++ type GLNode with the script type name cc.GLNode.
LUA_BIND_TYPE_NAME(GLNode, "cc.GLNode");

namespace {

// Script form: node:registerScriptDrawHandler(fn), with exactly one argument after self. The
// function becomes this node's GL_NODE_DRAW handler, which onDraw looks up on each drawn frame.
int lua_GLNode_registerScriptDrawHandler(lua_State* L)
{
    GLNode* self = lua_binding::selfOf<GLNode>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    lua_binding::functionArg(L, 2, 1, self, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
    return 0;
}

// After removal, onDraw finds handler 0 and returns without drawing.
void unregisterDrawHandler(GLNode* self)
{
    ScriptHandlerMgr::getInstance()->removeObjectHandler(self, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
}

GLNode* glNodeCreate() { return GLNode::create(); }

// ---- arguments of the free functions (no self: arguments count from slot 1)

[[noreturn]] void raiseArg(lua_State* L, const char* function, int arg, const char* expected)
{
    // Reports the argument as wrong, naming the kind of value actually found at that slot and what
    // was expected. It does not return.
    lua_binding::rejectArgument(L, function, arg, lua_binding::luaKindOf(L, arg), expected);
}

// Raises unless the total argument count lies in [least, most]. The expected text reads "1" when
// least equals most, and "5 to 7" for least 5 and most 7.
void needArgs(lua_State* L, const char* function, int least, int most)
{
    const int argc = lua_gettop(L);
    if (argc < least || argc > most) {
        std::string expected = std::to_string(least);
        if (most != least) expected += " to " + std::to_string(most);
        lua_binding::rejectCount(L, function, argc, expected);
    }
}

Vec2 pointArg(lua_State* L, const char* function, int idx)
{
    Vec2 p;
    // Fails with the expected shape spelled out when the value at idx does not convert to a Vec2.
    if (!luaval_to_vec2(L, idx, &p)) raiseArg(L, function, idx, "a point {x, y}");
    return p;
}

float numberArg(lua_State* L, const char* function, int idx)
{
    // lua_isnumber also accepts strings that convert to numbers, so "2.5" gives 2.5. The result is
    // narrowed to float.
    if (!lua_isnumber(L, idx)) raiseArg(L, function, idx, "a number");
    return float(lua_tonumber(L, idx));
}

unsigned int countArg(lua_State* L, const char* function, int idx)
{
    const float n = numberArg(L, function, idx);
    // Accepts 0 to 1000000. The negated test also rejects NaN, which fails every comparison.
    // Fractions truncate, so 2.9 gives 2.
    if (!(n >= 0.0f) || n > 1e6f) raiseArg(L, function, idx, "a count from 0 to 1000000");
    return static_cast<unsigned int>(n);
}

Color4F colorArg(lua_State* L, const char* function, int idx)
{
    Color4F c;
    if (!luaval_to_color4f(L, idx, &c)) raiseArg(L, function, idx, "a colour {r, g, b, a} of 0..1");
    return c;
}

// A table of points; `count` (when given) takes that many of them, and may not ask for more.
std::vector<Vec2> pointsArg(lua_State* L, const char* function, int idx, int countIdx)
{
    // A countIdx of 0 reads every element up to lua_objlen. With a count given, a table of 5
    // points and count 3 yields the first three, while count 6 is rejected at the count argument.
    if (!lua_istable(L, idx)) raiseArg(L, function, idx, "a table of points");
    size_t n = lua_objlen(L, idx);
    if (countIdx > 0) {
        const unsigned int wanted = countArg(L, function, countIdx);
        if (wanted > n) raiseArg(L, function, countIdx, "no more than the number of points");
        n = wanted;
    }
    std::vector<Vec2> points(n);
    // Each element is read with lua_rawgeti, so metamethods are not consulted. One element that is
    // not a point rejects the whole table argument.
    for (size_t i = 0; i < n; ++i) {
        lua_rawgeti(L, idx, int(i + 1));
        if (!luaval_to_vec2(L, lua_gettop(L), &points[i])) {
            lua_pop(L, 1);
            raiseArg(L, function, idx, "a table of points {x, y}");
        }
        lua_pop(L, 1);
    }
    return points;
}

// Copies the points in order into a PointArray sized for them, the form the spline drawing
// functions take.
PointArray* pointArrayOf(const std::vector<Vec2>& points)
{
    PointArray* array = PointArray::create(ssize_t(points.size()));
    for (const Vec2& p : points) array->addControlPoint(p);
    return array;
}

// The dp_ functions are called as plain table functions, for example
// cc.DrawPrimitives.drawPoint(p), so argument 1 sits at slot 1. Each one checks the argument
// count, converts, then calls the DrawPrimitives function of the same name.
int dp_drawPoint(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawPoint";
    needArgs(L, f, 1, 1);
    DrawPrimitives::drawPoint(pointArg(L, f, 1));
    return 0;
}

int dp_drawPoints(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawPoints";
    needArgs(L, f, 2, 2);
    // Argument 2 is the count of points to take from the table at argument 1. It may not exceed
    // the table's length.
    const std::vector<Vec2> points = pointsArg(L, f, 1, 2);
    DrawPrimitives::drawPoints(points.data(), unsigned(points.size()));
    return 0;
}

int dp_drawLine(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawLine";
    needArgs(L, f, 2, 2);
    DrawPrimitives::drawLine(pointArg(L, f, 1), pointArg(L, f, 2));
    return 0;
}

int dp_drawRect(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawRect";
    needArgs(L, f, 2, 2);
    DrawPrimitives::drawRect(pointArg(L, f, 1), pointArg(L, f, 2));
    return 0;
}

int dp_drawSolidRect(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawSolidRect";
    needArgs(L, f, 3, 3);
    DrawPrimitives::drawSolidRect(pointArg(L, f, 1), pointArg(L, f, 2), colorArg(L, f, 3));
    return 0;
}

int dp_drawPoly(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawPoly";
    needArgs(L, f, 3, 3);
    const std::vector<Vec2> points = pointsArg(L, f, 1, 2);
    // Any truthy third argument closes the outline. nil and false leave it open.
    DrawPrimitives::drawPoly(points.data(), unsigned(points.size()), lua_toboolean(L, 3) != 0);
    return 0;
}

int dp_drawSolidPoly(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawSolidPoly";
    needArgs(L, f, 3, 3);
    const std::vector<Vec2> points = pointsArg(L, f, 1, 2);
    DrawPrimitives::drawSolidPoly(points.data(), unsigned(points.size()), colorArg(L, f, 3));
    return 0;
}

// drawCircle(center, radius, angle, segments, drawLineToCenter [, scaleX, scaleY])
int dp_drawCircle(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawCircle";
    needArgs(L, f, 5, 7);
    // The scales are optional and default to 1. For example, drawCircle(c, 10, 0, 30, false) uses
    // scales 1 and 1, and a sixth argument alone sets only scaleX.
    const float scaleX = lua_gettop(L) >= 6 ? numberArg(L, f, 6) : 1.0f;
    const float scaleY = lua_gettop(L) >= 7 ? numberArg(L, f, 7) : 1.0f;
    DrawPrimitives::drawCircle(pointArg(L, f, 1), numberArg(L, f, 2), numberArg(L, f, 3), countArg(L, f, 4),
                               lua_toboolean(L, 5) != 0, scaleX, scaleY);
    return 0;
}

// drawSolidCircle(center, radius, angle, segments [, scaleX, scaleY])
int dp_drawSolidCircle(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawSolidCircle";
    needArgs(L, f, 4, 6);
    // Same optional-scale rule as drawCircle, one slot earlier because there is no
    // drawLineToCenter flag.
    const float scaleX = lua_gettop(L) >= 5 ? numberArg(L, f, 5) : 1.0f;
    const float scaleY = lua_gettop(L) >= 6 ? numberArg(L, f, 6) : 1.0f;
    DrawPrimitives::drawSolidCircle(pointArg(L, f, 1), numberArg(L, f, 2), numberArg(L, f, 3), countArg(L, f, 4),
                                    scaleX, scaleY);
    return 0;
}

int dp_drawQuadBezier(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawQuadBezier";
    needArgs(L, f, 4, 4);
    DrawPrimitives::drawQuadBezier(pointArg(L, f, 1), pointArg(L, f, 2), pointArg(L, f, 3), countArg(L, f, 4));
    return 0;
}

int dp_drawCubicBezier(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawCubicBezier";
    needArgs(L, f, 5, 5);
    DrawPrimitives::drawCubicBezier(pointArg(L, f, 1), pointArg(L, f, 2), pointArg(L, f, 3), pointArg(L, f, 4),
                                    countArg(L, f, 5));
    return 0;
}

int dp_drawCatmullRom(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawCatmullRom";
    needArgs(L, f, 2, 2);
    // Takes the whole table of control points with no count argument. Argument 2 is the segment
    // count.
    DrawPrimitives::drawCatmullRom(pointArrayOf(pointsArg(L, f, 1, 0)), countArg(L, f, 2));
    return 0;
}

int dp_drawCardinalSpline(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawCardinalSpline";
    needArgs(L, f, 3, 3);
    // Argument 2 is the tension and argument 3 the segment count. The points table is read in
    // full.
    DrawPrimitives::drawCardinalSpline(pointArrayOf(pointsArg(L, f, 1, 0)), numberArg(L, f, 2), countArg(L, f, 3));
    return 0;
}

int dp_drawColor4B(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawColor4B";
    needArgs(L, f, 4, 4);
    // Each channel is clamped to 0..255 and then truncated: 300 gives 255, -5 gives 0, and 12.9
    // gives 12.
    auto byte = [&](int idx) { return GLubyte(std::clamp(numberArg(L, f, idx), 0.0f, 255.0f)); };
    DrawPrimitives::setDrawColor4B(byte(1), byte(2), byte(3), byte(4));
    return 0;
}

int dp_drawColor4F(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.drawColor4F";
    needArgs(L, f, 4, 4);
    // The four values are passed on as given, with no range check.
    DrawPrimitives::setDrawColor4F(numberArg(L, f, 1), numberArg(L, f, 2), numberArg(L, f, 3), numberArg(L, f, 4));
    return 0;
}

int dp_setPointSize(lua_State* L)
{
    const char* f = "cc.DrawPrimitives.setPointSize";
    needArgs(L, f, 1, 1);
    DrawPrimitives::setPointSize(numberArg(L, f, 1));
    return 0;
}

// ---- the model-view (or projection) stack of the kmGL functions

constexpr int kModelView = 0x1700;
// Both values are published to scripts as KM_GL_MODELVIEW and KM_GL_PROJECTION. The code only ever
// compares against kProjection.
constexpr int kProjection = 0x1701;
// The stack that kmGL calls act on. It is shared by all the km_ functions, keeps its value between
// calls and between draw handlers, and starts as model-view.
MATRIX_STACK_TYPE s_matrixMode = MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;

Mat4 matrixArg(lua_State* L, const char* function, int idx)
{
    // Requires at least 16 array elements; any beyond 16 are ignored. A non-number element becomes
    // 0, because lua_tonumber returns 0 for such values.
    if (!lua_istable(L, idx) || lua_objlen(L, idx) < 16) raiseArg(L, function, idx, "a table of 16 numbers");
    Mat4 m;
    for (int i = 0; i < 16; ++i) {
        lua_rawgeti(L, idx, i + 1);
        m.m[i] = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return m;
}

int km_matrixMode(lua_State* L)
{
    needArgs(L, "kmGLMatrixMode", 1, 1);
    // Any value other than kProjection selects model-view, so an unrecognised mode does not raise.
    const int mode = i32_bits_from_double(numberArg(L, "kmGLMatrixMode", 1));
    s_matrixMode = mode == kProjection ? MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION
                                       : MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;
    return 0;
}

// Takes no arguments and does not check for any. The same holds for pop and load-identity below.
int km_pushMatrix(lua_State*)
{
    Director::getInstance()->pushMatrix(s_matrixMode);
    return 0;
}

int km_popMatrix(lua_State*)
{
    Director::getInstance()->popMatrix(s_matrixMode);
    return 0;
}

int km_loadIdentity(lua_State*)
{
    Director::getInstance()->loadIdentityMatrix(s_matrixMode);
    return 0;
}

int km_loadMatrix(lua_State* L)
{
    needArgs(L, "kmGLLoadMatrix", 1, 1);
    // Replaces the top of the stack selected by the last kmGLMatrixMode call.
    Director::getInstance()->loadMatrix(s_matrixMode, matrixArg(L, "kmGLLoadMatrix", 1));
    return 0;
}

int km_multMatrix(lua_State* L)
{
    needArgs(L, "kmGLMultMatrix", 1, 1);
    Director::getInstance()->multiplyMatrix(s_matrixMode, matrixArg(L, "kmGLMultMatrix", 1));
    return 0;
}

// Multiplies a translation onto the top of the selected stack. For example, (10, 0, 0) shifts
// everything drawn afterwards by 10 units along x.
int km_translatef(lua_State* L)
{
    const char* f = "kmGLTranslatef";
    needArgs(L, f, 3, 3);
    Mat4 m;
    Mat4::createTranslation(numberArg(L, f, 1), numberArg(L, f, 2), numberArg(L, f, 3), &m);
    Director::getInstance()->multiplyMatrix(s_matrixMode, m);
    return 0;
}

// The matrix on top of a stack, as 16 numbers.
int km_getMatrix(lua_State* L)
{
    // Chooses the stack from its own argument rather than from s_matrixMode, so the result does
    // not depend on an earlier kmGLMatrixMode call.
    needArgs(L, "kmGLGetMatrix", 1, 1);
    const int mode = i32_bits_from_double(numberArg(L, "kmGLGetMatrix", 1));
    const Mat4 m = Director::getInstance()->getMatrix(mode == kProjection ? MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION
                                                                          : MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // The 16 numbers come back in the order of m, 1-based, the same layout a draw handler
    // receives.
    lua_createtable(L, 16, 0);
    for (int i = 0; i < 16; ++i) {
        lua_pushnumber(L, m.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int gl_glNodeCreate(lua_State* L)
{
    object_to_luaval<GLNode>(L, "cc.GLNode", GLNode::create());
    return 1;
}

// Adds f to the table on top of the stack. It is used while the DrawPrimitives and gl tables are
// being filled.
void setFunction(lua_State* L, const char* name, lua_CFunction f) { lua_binding::addFunction(L, name, f); }

// Wraps f as a binding and stores it as a global under name.
void registerGlobal(lua_State* L, const char* name, lua_CFunction f)
{
    lua_binding::pushBinding(L, name, f);
    lua_script::rawSetGlobal(L, name);
}

// Backs cc.DrawNode's drawQuadraticBezier: a curve from `from` to `to` pulled toward `control`,
// drawn in `segments` pieces.
void drawNodeQuadBezier(DrawNode* self, const Vec2& from, const Vec2& control, const Vec2& to, unsigned int segments,
                        const Color4F& color)
{
    self->drawQuadraticBezier(from, control, to, segments, color);
}

void drawNodeCubicBezier(DrawNode* self, const Vec2& from, const Vec2& control1, const Vec2& control2,
                         const Vec2& to, unsigned int segments, const Color4F& color)
{
    self->drawCubicBezier(from, control1, control2, to, segments, color);
}

} // namespace

// Defines cc.GLNode under cc.Node and adds the Bezier methods to cc.DrawNode. It then builds
// cc.DrawPrimitives, sets the kmGL globals and their two constants, and adds gl.glNodeCreate.
int lua_register_cocos2dx_DrawPrimitives(lua_State* L)
{
    using namespace lua_binding;
    defineClass<GLNode>(L, "GLNode", "cc.GLNode", "cc.Node", {
        {"create", LUA_FN(&glNodeCreate)},
        {"setShaderProgram", LUA_FN(&Node::setGLProgram)},
        {"registerScriptDrawHandler", lua_GLNode_registerScriptDrawHandler},
        {"unregisterScriptDrawHandler", LUA_OVERLOADS(LUA_W(unregisterDrawHandler))},
    });
    extendClass(L, "DrawNode", "cc.DrawNode", {
        {"drawQuadraticBezier", LUA_OVERLOADS(LUA_W(drawNodeQuadBezier))},
        {"drawCubicBezier", LUA_OVERLOADS(LUA_W(drawNodeCubicBezier))},
    });

    // cc.DrawPrimitives: a plain table of functions.
    lua_newtable(L);
    setFunction(L, "drawPoint", dp_drawPoint);
    setFunction(L, "drawPoints", dp_drawPoints);
    setFunction(L, "drawLine", dp_drawLine);
    setFunction(L, "drawRect", dp_drawRect);
    setFunction(L, "drawSolidRect", dp_drawSolidRect);
    setFunction(L, "drawPoly", dp_drawPoly);
    setFunction(L, "drawSolidPoly", dp_drawSolidPoly);
    setFunction(L, "drawCircle", dp_drawCircle);
    setFunction(L, "drawSolidCircle", dp_drawSolidCircle);
    setFunction(L, "drawQuadBezier", dp_drawQuadBezier);
    setFunction(L, "drawCubicBezier", dp_drawCubicBezier);
    setFunction(L, "drawCatmullRom", dp_drawCatmullRom);
    setFunction(L, "drawCardinalSpline", dp_drawCardinalSpline);
    setFunction(L, "drawColor4B", dp_drawColor4B);
    setFunction(L, "drawColor4F", dp_drawColor4F);
    // setDrawColor4B and drawColor4B are one function under two names, as are the two 4F names.
    setFunction(L, "setDrawColor4B", dp_drawColor4B);
    setFunction(L, "setDrawColor4F", dp_drawColor4F);
    setFunction(L, "setPointSize", dp_setPointSize);
    // Pops the new table into the table just beneath it on the stack, under the key
    // DrawPrimitives.
    lua_setfield(L, -2, "DrawPrimitives");

    // The matrix-stack globals.
    registerGlobal(L, "kmGLMatrixMode", km_matrixMode);
    registerGlobal(L, "kmGLPushMatrix", km_pushMatrix);
    registerGlobal(L, "kmGLPopMatrix", km_popMatrix);
    registerGlobal(L, "kmGLLoadIdentity", km_loadIdentity);
    registerGlobal(L, "kmGLLoadMatrix", km_loadMatrix);
    registerGlobal(L, "kmGLMultMatrix", km_multMatrix);
    registerGlobal(L, "kmGLTranslatef", km_translatef);
    registerGlobal(L, "kmGLGetMatrix", km_getMatrix);
    // Pushed as integers, so scripts can hand them back unchanged to kmGLMatrixMode and
    // kmGLGetMatrix.
    lua_pushinteger(L, kModelView);
    lua_script::rawSetGlobal(L, "KM_GL_MODELVIEW");
    lua_pushinteger(L, kProjection);
    lua_script::rawSetGlobal(L, "KM_GL_PROJECTION");

    // gl.glNodeCreate, in the global table gl (made when missing; the gl module fills the rest).
    lua_push_gl_table(L);
    setFunction(L, "glNodeCreate", gl_glNodeCreate);
    // Pops the gl table pushed by lua_push_gl_table, leaving the table beneath it on top again.
    lua_pop(L, 1);
    return 1;
}
