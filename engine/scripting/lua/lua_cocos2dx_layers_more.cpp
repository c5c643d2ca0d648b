// Layers and nodes that move or shade their content: cc.LayerGradient, cc.ParallaxNode (children
// added with a ratio and an offset) and the rest of cc.MotionStreak.
#include "LuaBindingMethods.h"
#include "LuaBlendFuncArgs.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCLayerGradient.h"
#include "2d/CCParallaxNode.h"

using namespace cocos2d;

// Script names for the two classes defined below.
LUA_BIND_TYPE_NAME(cocos2d::LayerGradient, "cc.LayerGradient");
LUA_BIND_TYPE_NAME(cocos2d::ParallaxNode, "cc.ParallaxNode");

namespace {

// create takes 0, 2 or 3 arguments: start and end colours, then the gradient's vector.
LayerGradient* gradientCreate0() { return LayerGradient::create(); }
LayerGradient* gradientCreate2(const Color4B& start, const Color4B& end) { return LayerGradient::create(start, end); }
LayerGradient* gradientCreate3(const Color4B& start, const Color4B& end, const Vec2& v)
{
    return LayerGradient::create(start, end, v);
}
bool gradientInit2(LayerGradient* self, const Color4B& start, const Color4B& end)
{
    return self->initWithColor(start, end);
}
bool gradientInit3(LayerGradient* self, const Color4B& start, const Color4B& end, const Vec2& v)
{
    return self->initWithColor(start, end, v);
}
// Opacities cross to scripts as int. The getters widen the stored byte, and the setters clamp
// before narrowing to GLubyte. So 300 becomes 255 and -5 becomes 0, instead of being cut to the
// low byte.
int startOpacity(LayerGradient* self) { return self->getStartOpacity(); }
int endOpacity(LayerGradient* self) { return self->getEndOpacity(); }
void setStartOpacity(LayerGradient* self, int opacity) { self->setStartOpacity(GLubyte(std::clamp(opacity, 0, 255))); }
void setEndOpacity(LayerGradient* self, int opacity) { self->setEndOpacity(GLubyte(std::clamp(opacity, 0, 255))); }

// parallax:addChild(child, z, ratio, offset); other forms are refused with the form to use.
int lua_ParallaxNode_addChild(lua_State* L)
{
    // Only the four-argument form is accepted. Each check that fails raises an error naming the
    // argument's position and the type it wanted, before the child is added.
    ParallaxNode* self = lua_binding::selfOf<ParallaxNode>(L);
    const int argc = lua_binding_argc(L);
    if (argc != 4) lua_binding::raiseArgCount(L, argc, "4 (child, z, ratio, offset)");
    // If no node comes back from the first argument, the call is refused and nothing is added.
    Node* child = luaval_to_object_unchecked<Node>(L, 2);
    if (!child) lua_binding::raiseArgError(L, 1, "cc.Node");
    int z = 0;
    if (!luaval_to_int32(L, 3, &z)) lua_binding::raiseArgError(L, 2, "number");
    // ratio and offset are both read as points; the fourth argument is refused until ratio has
    // been read.
    Vec2 ratio, offset;
    if (!luaval_to_vec2(L, 4, &ratio)) lua_binding::raiseArgError(L, 3, "point {x, y}");
    if (!luaval_to_vec2(L, 5, &offset)) lua_binding::raiseArgError(L, 4, "point {x, y}");
    self->addChild(child, z, ratio, offset);
    return 0;
}

// Both removal wrappers require the cleanup flag, so removeChild has no one-argument form here.
void parallaxRemoveChild(ParallaxNode* self, Node* child, bool cleanup) { self->removeChild(child, cleanup); }
void parallaxRemoveAll(ParallaxNode* self, bool cleanup) { self->removeAllChildrenWithCleanup(cleanup); }

} // namespace

int lua_register_cocos2dx_LayersMore(lua_State* L)
{
    using namespace lua_binding;
    // LayerGradient is registered under cc.LayerColor. Its opacity methods use the int wrappers
    // above rather than LayerGradient's byte-typed members.
    defineClass<LayerGradient>(L, "LayerGradient", "cc.LayerGradient", "cc.LayerColor", {
        {"create", LUA_OVERLOADS(LUA_F(&gradientCreate0), LUA_F(&gradientCreate2), LUA_F(&gradientCreate3))},
        {"initWithColor", LUA_OVERLOADS(LUA_W(gradientInit2), LUA_W(gradientInit3))},
        {"getStartColor", LUA_FN(&LayerGradient::getStartColor)},
        {"setStartColor", LUA_FN(&LayerGradient::setStartColor)},
        {"getEndColor", LUA_FN(&LayerGradient::getEndColor)},
        {"setEndColor", LUA_FN(&LayerGradient::setEndColor)},
        {"getStartOpacity", LUA_OVERLOADS(LUA_W(startOpacity))},
        {"setStartOpacity", LUA_OVERLOADS(LUA_W(setStartOpacity))},
        {"getEndOpacity", LUA_OVERLOADS(LUA_W(endOpacity))},
        {"setEndOpacity", LUA_OVERLOADS(LUA_W(setEndOpacity))},
        {"getVector", LUA_FN(&LayerGradient::getVector)},
        {"setVector", LUA_FN(&LayerGradient::setVector)},
        {"isCompressedInterpolation", LUA_FN(&LayerGradient::isCompressedInterpolation)},
        {"setCompressedInterpolation", LUA_FN(&LayerGradient::setCompressedInterpolation)},
        {"getDescription", LUA_FN(&LayerGradient::getDescription)},
    });
    defineClass<ParallaxNode>(L, "ParallaxNode", "cc.ParallaxNode", "cc.Node", {
        {"create", LUA_FN(&ParallaxNode::create)},
        {"addChild", lua_ParallaxNode_addChild},
        {"removeChild", LUA_OVERLOADS(LUA_W(parallaxRemoveChild))},
        {"removeAllChildrenWithCleanup", LUA_OVERLOADS(LUA_W(parallaxRemoveAll))},
    });
    // MotionStreak gets a blend function setter and the fast-mode and starting-position flags,
    // added to the class named "cc.MotionStreak".
    extendClass(L, "MotionStreak", "cc.MotionStreak",
                {
                    {"setBlendFunc", LUA_BLEND_FUNC(MotionStreak)},
                    {"isFastMode", LUA_FN(&MotionStreak::isFastMode)},
                    {"setFastMode", LUA_FN(&MotionStreak::setFastMode)},
                    {"isStartingPositionInitialized", LUA_FN(&MotionStreak::isStartingPositionInitialized)},
                    {"setStartingPositionInitialized", LUA_FN(&MotionStreak::setStartingPositionInitialized)},
                });
    return 1;
}
