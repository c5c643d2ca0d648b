// Methods of existing classes that 3.2's scripts call and the first bindings left out: the node's
// enter/exit callbacks, its transform update and its z order set without reordering, protected
// children, sprite rectangle state, label atlas re-initialising, a menu label's disabled colour,
// scenes of a given size, bare nine-slice sprites with their insets and initialisers, and a
// texture drawn inside a script's draw handler.
#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "base/CCDirector.h"
#include "renderer/CCPrimitiveDraw.h"

using namespace cocos2d;
using cocos2d::extension::Scale9Sprite;

namespace {

// node:setOnEnterCallback(function) and its three siblings: the function runs with no arguments.
template <void (Node::*Set)(const std::function<void()>&)>
int lua_Node_setCallback(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    // The handler id is captured by value, so the closure holds only that id and never the
    // lua_State. When it runs, callHandler gets a pusher that pushes nothing and returns 0, so the
    // script function is called with no arguments.
    const int handler = lua_binding::customFunctionArg(L, 2, 1, self);
    (self->*Set)([handler]() { lua_binding::callHandler(handler, [](lua_State*) { return 0; }); });
    return 0;
}

// Each wrapper fixes one argument count of an overloaded or defaulted member. This gives
// LUA_OVERLOADS a distinct plain function per arity, where a single member pointer could not name
// one overload.
void addProtected1(ProtectedNode* self, Node* child) { self->addProtectedChild(child); }
void addProtected2(ProtectedNode* self, Node* child, int z) { self->addProtectedChild(child, z); }
void addProtected3(ProtectedNode* self, Node* child, int z, int tag) { self->addProtectedChild(child, z, tag); }
void removeProtected1(ProtectedNode* self, Node* child) { self->removeProtectedChild(child); }
void removeProtected2(ProtectedNode* self, Node* child, bool cleanup) { self->removeProtectedChild(child, cleanup); }
void removeProtectedTag1(ProtectedNode* self, int tag) { self->removeProtectedChildByTag(tag); }
void removeProtectedTag2(ProtectedNode* self, int tag, bool cleanup) { self->removeProtectedChildByTag(tag, cleanup); }

// atlasInit5 and atlasInitTexture both take five arguments after self. They differ only in the
// second one: a character-map file name here, a Texture2D in atlasInitTexture.
bool atlasInit5(LabelAtlas* self, const std::string& text, const std::string& charMap, int w, int h, int start)
{
    return self->initWithString(text, charMap, w, h, start);
}
bool atlasInit2(LabelAtlas* self, const std::string& text, const std::string& fnt)
{
    return self->initWithString(text, fnt);
}
bool atlasInitTexture(LabelAtlas* self, const std::string& text, Texture2D* texture, int w, int h, int start)
{
    return self->initWithString(text, texture, w, h, start);
}

Scene* sceneWithSize(const Size& size) { return Scene::createWithSize(size); }

bool nineInit(Scale9Sprite* self) { return self->init(); }
bool nineInitFile1(Scale9Sprite* self, const std::string& file) { return self->initWithFile(file); }
bool nineInitFile2(Scale9Sprite* self, const std::string& file, const Rect& rect) { return self->initWithFile(file, rect); }
// This takes the insets first and the file second, the reverse of nineInitFile2's (file, rect), so
// the two two-argument forms differ by argument order.
bool nineInitFileInsets(Scale9Sprite* self, const Rect& capInsets, const std::string& file)
{
    return self->initWithFile(capInsets, file);
}
bool nineInitFile3(Scale9Sprite* self, const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return self->initWithFile(file, rect, capInsets);
}
bool nineInitFrame1(Scale9Sprite* self, SpriteFrame* frame) { return self->initWithSpriteFrame(frame); }
bool nineInitFrame2(Scale9Sprite* self, SpriteFrame* frame, const Rect& capInsets)
{
    return self->initWithSpriteFrame(frame, capInsets);
}
bool nineInitFrameName1(Scale9Sprite* self, const std::string& name) { return self->initWithSpriteFrameName(name); }
bool nineInitFrameName2(Scale9Sprite* self, const std::string& name, const Rect& capInsets)
{
    return self->initWithSpriteFrameName(name, capInsets);
}
// nineInitBatch3 and nineInitBatch4 differ by the rotated flag placed between rect and capInsets.
bool nineInitBatch3(Scale9Sprite* self, SpriteBatchNode* batch, const Rect& rect, const Rect& capInsets)
{
    return self->initWithBatchNode(batch, rect, capInsets);
}
bool nineInitBatch4(Scale9Sprite* self, SpriteBatchNode* batch, const Rect& rect, bool rotated, const Rect& capInsets)
{
    return self->initWithBatchNode(batch, rect, rotated, capInsets);
}

// Draws the texture with its bottom-left corner at `point`, or stretched over `rect`, in the
// current model-view matrix: for scripts' draw handlers.
void drawTextureQuad(Texture2D* texture, const Rect& rect)
{
    // Edges come from the rect's origin and size: rect (10, 20, 100, 50) gives l=10, b=20, r=110,
    // t=70.
    const float l = rect.origin.x, b = rect.origin.y, r = l + rect.size.width, t = b + rect.size.height;
    // Texture coordinates run up to maxS and maxT rather than 1, so only the part of the texture
    // reported by these limits is sampled.
    const float maxS = texture->getMaxS(), maxT = texture->getMaxT();
    // Opaque white leaves the texture's own colours untinted.
    const Color4B white(255, 255, 255, 255);
    // The vertex order is bottom-left, bottom-right, top-left, top-right. As a triangle strip this
    // forms triangles (0,1,2) and (1,2,3) covering the rect. The bottom vertices take t=maxT and
    // the top ones t=0, so texture row 0 lands on the top edge.
    const V3F_C4B_T2F v[4] = {
        {Vec3(l, b, 0), white, Tex2F(0, maxT)},
        {Vec3(r, b, 0), white, Tex2F(maxS, maxT)},
        {Vec3(l, t, 0), white, Tex2F(0, 0)},
        {Vec3(r, t, 0), white, Tex2F(maxS, 0)},
    };
    // The matrix is read at call time, so the quad follows whatever model-view transform is
    // current inside the draw handler.
    const Mat4 modelView = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // Premultiplied textures already carry alpha in their colour channels, so they use the
    // premultiplied blend. Others use the ordinary alpha blend.
    const BlendFunc blend =
        texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // getName() supplies the GL texture id bound for these four strip vertices.
    PrimitiveDraw::texturedVertices(modelView, v, 4, GL_TRIANGLE_STRIP, texture->getName(), blend);
}
// The rect takes its size from the texture's content size: point (5, 5) with a 64x32 texture draws
// over (5, 5, 64, 32).
void textureDrawAtPoint(Texture2D* self, const Vec2& point) { drawTextureQuad(self, Rect(point.x, point.y, self->getContentSize().width, self->getContentSize().height)); }
void textureDrawInRect(Texture2D* self, const Rect& rect) { drawTextureQuad(self, rect); }

} // namespace

// Each extendClass call adds methods to a class already registered under the given Lua name.
// Scripts must therefore run this after the base bindings have registered those classes.
int lua_register_cocos2dx_NodeMore(lua_State* L)
{
    using namespace lua_binding;
    // The lower-case "on" in the two transition names follows the C++ method names exactly, and
    // scripts must use the same spelling.
    extendClass(L, "Node", "cc.Node", {
        {"setOnEnterCallback", lua_Node_setCallback<&Node::setOnEnterCallback>},
        {"setOnExitCallback", lua_Node_setCallback<&Node::setOnExitCallback>},
        {"setonEnterTransitionDidFinishCallback", lua_Node_setCallback<&Node::setonEnterTransitionDidFinishCallback>},
        {"setonExitTransitionDidStartCallback", lua_Node_setCallback<&Node::setonExitTransitionDidStartCallback>},
        {"updateTransform", LUA_FN(&Node::updateTransform)},
        {"_setLocalZOrder", LUA_FN(&Node::_setLocalZOrder)},
    });
    // Methods given as LUA_OVERLOADS accept any of the listed wrapper arities. The rest bind one
    // member function directly.
    extendClass(L, "ProtectedNode", "cc.ProtectedNode", {
        {"addProtectedChild", LUA_OVERLOADS(LUA_W(addProtected1), LUA_W(addProtected2), LUA_W(addProtected3))},
        {"getProtectedChildByTag", LUA_FN(&ProtectedNode::getProtectedChildByTag)},
        {"removeProtectedChild", LUA_OVERLOADS(LUA_W(removeProtected1), LUA_W(removeProtected2))},
        {"removeProtectedChildByTag", LUA_OVERLOADS(LUA_W(removeProtectedTag1), LUA_W(removeProtectedTag2))},
        {"removeAllProtectedChildren", LUA_FN(&ProtectedNode::removeAllProtectedChildren)},
        {"removeAllProtectedChildrenWithCleanup", LUA_FN(&ProtectedNode::removeAllProtectedChildrenWithCleanup)},
        {"reorderProtectedChild", LUA_FN(&ProtectedNode::reorderProtectedChild)},
        {"sortAllProtectedChildren", LUA_FN(&ProtectedNode::sortAllProtectedChildren)},
        {"disableCascadeColor", LUA_FN(&ProtectedNode::disableCascadeColor)},
    });
    // setDirty and setVertexRect change the sprite's rectangle state directly, without the checks
    // a higher-level setter might make.
    extendClass(L, "Sprite", "cc.Sprite", {
        {"isTextureRectRotated", LUA_FN(&Sprite::isTextureRectRotated)},
        {"setVertexRect", LUA_FN(&Sprite::setVertexRect)},
        {"isDirty", LUA_FN(&Sprite::isDirty)},
        {"setDirty", LUA_FN(&Sprite::setDirty)},
    });
    // atlasInit2 takes the text plus a single font file; the other two take explicit character
    // width, height and starting character.
    extendClass(L, "LabelAtlas", "cc.LabelAtlas", {
        {"initWithString", LUA_OVERLOADS(LUA_W(atlasInit2), LUA_W(atlasInit5), LUA_W(atlasInitTexture))},
        {"updateAtlasValues", LUA_FN(&LabelAtlas::updateAtlasValues)},
    });
    // The disabled colour is the label's colour while its menu item is disabled.
    extendClass(L, "MenuItemLabel", "cc.MenuItemLabel", {
        {"getDisabledColor", LUA_FN(&MenuItemLabel::getDisabledColor)},
        {"setDisabledColor", LUA_FN(&MenuItemLabel::setDisabledColor)},
    });
    // createWithSize is called on the class table and needs no instance; sceneWithSize just
    // forwards the size to Scene::createWithSize.
    extendClass(L, "Scene", "cc.Scene", {
        {"createWithSize", LUA_FN(&sceneWithSize)},
    });
    // "new" gives a bare Scale9Sprite through newAutoreleased, which the init overloads below can
    // then set up.
    extendClass(L, "Scale9Sprite", "cc.Scale9Sprite", {
        {"new", LUA_FN(&newAutoreleased<Scale9Sprite>)},
        {"getInsetTop", LUA_FN(&Scale9Sprite::getInsetTop)},
        {"getInsetRight", LUA_FN(&Scale9Sprite::getInsetRight)},
        {"getInsetBottom", LUA_FN(&Scale9Sprite::getInsetBottom)},
        {"init", LUA_OVERLOADS(LUA_W(nineInit))},
        {"initWithFile", LUA_OVERLOADS(LUA_W(nineInitFile1), LUA_W(nineInitFile2), LUA_W(nineInitFileInsets),
                                       LUA_W(nineInitFile3))},
        {"initWithSpriteFrame", LUA_OVERLOADS(LUA_W(nineInitFrame1), LUA_W(nineInitFrame2))},
        {"initWithSpriteFrameName", LUA_OVERLOADS(LUA_W(nineInitFrameName1), LUA_W(nineInitFrameName2))},
        {"initWithBatchNode", LUA_OVERLOADS(LUA_W(nineInitBatch3), LUA_W(nineInitBatch4))},
        {"updateWithBatchNode", LUA_FN(&Scale9Sprite::updateWithBatchNode)},
    });
    // Each draw method has one wrapper. Both go through drawTextureQuad, so they only make sense
    // inside a script's draw handler, where a model-view matrix is current.
    extendClass(L, "Texture2D", "cc.Texture2D", {
        {"drawAtPoint", LUA_OVERLOADS(LUA_W(textureDrawAtPoint))},
        {"drawInRect", LUA_OVERLOADS(LUA_W(textureDrawInRect))},
        {"releaseGLTexture", LUA_FN(&Texture2D::releaseGLTexture)},
    });
    return 1;
}
