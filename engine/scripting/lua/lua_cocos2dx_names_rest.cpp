// The last names of 3.2's bindings on classes bound elsewhere: bare label and view objects for
// scripts to init, texture parameters in one call, the file-name lookup file, label blend
// functions and text definitions, GL program state attributes, 3D position and rotation tables,
// and the names scripts may call that this engine has nothing behind (physics, the director's own
// frame, armature contours, the binary UI format): those log what they are and do nothing.
#include <cfloat>
#include <cmath>

#include "LuaBindingMethods.h"
#include "LuaGeometryConversions.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCActionCamera.h"
#include "2d/CCLabelBMFont.h"
#include "2d/CCLabelTTF.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCBone.h"
#include "cocostudio/CCSGUIReader.h"
#include "extensions/GUI/CCScrollView.h"
#include "extensions/GUI/CCTableView.h"
#include "int_convert.h"
#include "renderer/CCGLProgramState.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// ---- labels

LabelBMFont* bmFontNew() { return lua_binding::newAutoreleased<LabelBMFont>(); }
bool bmFontInit2(LabelBMFont* self, const std::string& text, const std::string& file)
{
    return self->initWithString(text, file);
}
bool bmFontInit3(LabelBMFont* self, const std::string& text, const std::string& file, float width)
{
    return self->initWithString(text, file, width);
}
bool bmFontInit4(LabelBMFont* self, const std::string& text, const std::string& file, float width, TextHAlignment h)
{
    return self->initWithString(text, file, width, h);
}
bool bmFontInit5(LabelBMFont* self, const std::string& text, const std::string& file, float width, TextHAlignment h,
                 const Vec2& offset)
{
    return self->initWithString(text, file, width, h, offset);
}
// The letters' blend function is the inner label's.
BlendFunc bmFontGetBlend(LabelBMFont* self)
{
    return self->getLabel() ? self->getLabel()->getBlendFunc() : BlendFunc::ALPHA_PREMULTIPLIED;
}
void bmFontSetBlend(LabelBMFont* self, const BlendFunc& blend)
{
    if (self->getLabel()) self->getLabel()->setBlendFunc(blend);
}
void bmFontSetBlendPair(LabelBMFont* self, unsigned int src, unsigned int dst)
{
    bmFontSetBlend(self, BlendFunc{src, dst});
}

LabelTTF* ttfNew() { return lua_binding::newAutoreleased<LabelTTF>(); }

// ---- views

ScrollView* scrollViewNew() { return lua_binding::newAutoreleased<ScrollView>(); }
bool scrollViewInit(ScrollView* self) { return self->init(); }
TableView* tableViewNew() { return lua_binding::newAutoreleased<TableView>(); }

// view:onTouchBegan(touch, event) and the others: a script passing a touch on to the view itself.
bool scrollTouchBegan(ScrollView* self, Touch* touch, Event* event) { return self->onTouchBegan(touch, event); }
void scrollTouchMoved(ScrollView* self, Touch* touch, Event* event) { self->onTouchMoved(touch, event); }
void scrollTouchEnded(ScrollView* self, Touch* touch, Event* event) { self->onTouchEnded(touch, event); }
void scrollTouchCancelled(ScrollView* self, Touch* touch, Event* event) { self->onTouchCancelled(touch, event); }
void scrollTween(ScrollView* self, float value, const std::string& key) { self->updateTweenAction(value, key); }

// ---- textures and files

// texture:setTexParameters(minFilter, magFilter, wrapS, wrapT): GL enumerations, bit patterns.
void textureSetParameters(Texture2D* self, lua_binding::Bits<GLuint> minFilter, lua_binding::Bits<GLuint> magFilter,
                          lua_binding::Bits<GLuint> wrapS, lua_binding::Bits<GLuint> wrapT)
{
    self->setTexParameters(Texture2D::TexParams{minFilter.value, magFilter.value, wrapS.value, wrapT.value});
}

const std::vector<Sprite*>& batchDescendants(SpriteBatchNode* self) { return self->getDescendants(); }
bool boneIgnoresMovementData(cocostudio::Bone* self) { return self->isIgnoreMovementBoneData(); }

// ---- program state attributes

// state:setVertexAttribPointer(name, size, type, normalized, stride, offset) reads the attribute from
// the bound array buffer at a byte offset; (..., stride, {numbers}, count) from numbers of the table.
int lua_GLProgramState_setVertexAttribPointer(lua_State* L)
{
    GLProgramState* self = lua_binding::selfOf<GLProgramState>(L);
    const int argc = lua_binding_argc(L);
    if (argc != 6 && argc != 7) lua_binding::raiseArgCount(L, argc, "6 or 7");
    std::string name;
    if (!luaval_to_std_string(L, 2, &name)) lua_binding::raiseArgError(L, 1, "string");
    for (int arg : {2, 3, 5}) {
        if (!lua_isnumber(L, arg + 1)) lua_binding::raiseArgError(L, arg, "number");
    }
    const GLint size = held_from_double<GLint>(lua_tonumber(L, 3));
    const GLenum type = bits_from_double<GLenum>(lua_tonumber(L, 4));
    const GLboolean normalized = lua_toboolean(L, 5) ? GL_TRUE : GL_FALSE;
    const GLsizei stride = held_from_double<GLsizei>(lua_tonumber(L, 6));
    if (argc == 6) {
        // A byte offset into a buffer: from 0 to GLint's end (NaN is none).
        if (!lua_isnumber(L, 7) || !(lua_tonumber(L, 7) >= 0 && fits_in<GLint>(lua_tonumber(L, 7))))
            lua_binding::raiseArgError(L, 6, "byte offset (number from 0)");
        self->setVertexAttribPointer(name, size, type, normalized, stride,
                                     held_from_double<size_t>(lua_tonumber(L, 7)));
        return 0;
    }
    if (!lua_istable(L, 7)) lua_binding::raiseArgError(L, 6, "table of numbers");
    if (!lua_isnumber(L, 8) || !(lua_tonumber(L, 8) >= 0 && lua_tonumber(L, 8) <= double(lua_objlen(L, 7))))
        lua_binding::raiseArgError(L, 7, "count of numbers, at most the table's length");
    std::vector<float> values(held_from_double<size_t>(lua_tonumber(L, 8)));
    for (size_t i = 0; i < values.size(); ++i) {
        lua_rawgeti(L, 7, int(i + 1));
        // Single precision, held at its largest finite values.
        const double number = lua_tonumber(L, -1);
        values[i] = std::isfinite(number) && std::fabs(number) > double(FLT_MAX) ? (number > 0 ? FLT_MAX : -FLT_MAX)
                                                                                 : float(number);
        lua_pop(L, 1);
    }
    self->setVertexAttribPointer(name, size, type, normalized, stride, std::move(values));
    return 0;
}

void stateApplyAttributes(GLProgramState* self) { self->applyAttributes(); }
void stateApplyAttributesFlags(GLProgramState* self, bool applyFlags) { self->applyAttributes(applyFlags); }

// ---- 3D position and rotation as tables {x, y, z}

template <Vec3 (Node::*Get)() const>
int lua_Node_getVec3(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    if (lua_binding_argc(L) != 0) lua_binding::raiseArgCount(L, lua_binding_argc(L), "0");
    vec3_to_luaval(L, (self->*Get)());
    return 1;
}

template <void (Node::*Set)(const Vec3&)>
int lua_Node_setVec3(lua_State* L)
{
    Node* self = lua_binding::selfOf<Node>(L);
    if (lua_binding_argc(L) != 1) lua_binding::raiseArgCount(L, lua_binding_argc(L), "1");
    Vec3 v;
    if (!luaval_to_vec3(L, 2, &v)) lua_binding::raiseArgError(L, 1, "vector {x, y, z}");
    (self->*Set)(v);
    return 0;
}

// The camera's radius and angles for the target it runs on; 3.2 gives scripts nothing back.
void orbitSphericalRadius(OrbitCamera* self, float, float, float)
{
    float radius = 0, zenith = 0, azimuth = 0;
    self->sphericalRadius(&radius, &zenith, &azimuth);
}

// ---- names with nothing behind them here: a log line, and nil where 3.2 answers an object

// The bound name (from the closure's upvalue) and why it does nothing.
int logNothing(lua_State* L, const char* why)
{
    CCLOG("%s: %s; nothing done", lua_binding::boundName(L), why);
    return 0;
}

template <int Least, int Most>
void checkCount(lua_State* L, int argc)
{
    if (argc < Least || argc > Most)
        lua_binding::raiseArgCount(L, argc,
                                   std::to_string(Least) + (Least == Most ? "" : " to " + std::to_string(Most)));
}

template <int Count>
int lua_noPhysics(lua_State* L)
{
    lua_binding::selfOf<Node>(L);
    checkCount<Count, Count>(L, lua_binding_argc(L));
    return logNothing(L, "this engine has no physics");
}

// cc.Scene:createWithPhysics(): a plain scene (the script's nodes still show), logged.
int lua_Scene_createWithPhysics(lua_State* L)
{
    checkCount<0, 0>(L, lua_binding_argc(L));
    logNothing(L, "this engine has no physics, the scene has no physics world");
    object_to_luaval<Scene>(L, "cc.Scene", Scene::create());
    return 1;
}

template <int Least, int Most>
int lua_notHere(lua_State* L)
{
    lua_binding::selfOf<Ref>(L);
    checkCount<Least, Most>(L, lua_binding_argc(L));
    return logNothing(L, "drawing and the frame belong to the director's loop; scripts draw in a cc.GLNode handler");
}

template <int Least, int Most>
int lua_notInThisEngine(lua_State* L)
{
    lua_binding::selfOf<Ref>(L);
    checkCount<Least, Most>(L, lua_binding_argc(L));
    return logNothing(L, "not part of this engine (armature colliders and contours, the binary UI format)");
}

// director:init() answers true: the director is made ready when it is first asked for.
int lua_Director_init(lua_State* L)
{
    lua_binding::selfOf<Director>(L);
    checkCount<0, 0>(L, lua_binding_argc(L));
    lua_pushboolean(L, 1);
    return 1;
}

} // namespace

int lua_register_cocos2dx_NamesRest(lua_State* L)
{
    using namespace lua_binding;
    extendClass(L, "LabelBMFont", "cc.LabelBMFont",
                {
                    {"new", LUA_FN(&bmFontNew)},
                    {"initWithString",
                     LUA_OVERLOADS(LUA_W(bmFontInit2), LUA_W(bmFontInit3), LUA_W(bmFontInit4), LUA_W(bmFontInit5))},
                    {"getBlendFunc", LUA_OVERLOADS(LUA_W(bmFontGetBlend))},
                    {"setBlendFunc", LUA_OVERLOADS(LUA_W(bmFontSetBlendPair), LUA_W(bmFontSetBlend))},
                });
    extendClass(L, "LabelTTF", "cc.LabelTTF", {{"new", LUA_FN(&ttfNew)}});
    extendClass(L, "ScrollView", "cc.ScrollView",
                {
                    {"new", LUA_FN(&scrollViewNew)},
                    {"init", LUA_OVERLOADS(LUA_W(scrollViewInit))},
                    {"onTouchBegan", LUA_OVERLOADS(LUA_W(scrollTouchBegan))},
                    {"onTouchMoved", LUA_OVERLOADS(LUA_W(scrollTouchMoved))},
                    {"onTouchEnded", LUA_OVERLOADS(LUA_W(scrollTouchEnded))},
                    {"onTouchCancelled", LUA_OVERLOADS(LUA_W(scrollTouchCancelled))},
                    {"updateTweenAction", LUA_OVERLOADS(LUA_W(scrollTween))},
                });
    extendClass(L, "TableView", "cc.TableView", {{"new", LUA_FN(&tableViewNew)}});
    extendClass(L, "Texture2D", "cc.Texture2D", {{"setTexParameters", LUA_OVERLOADS(LUA_W(textureSetParameters))}});
    extendClass(L, "SpriteBatchNode", "cc.SpriteBatchNode",
                {{"getDescendants", LUA_OVERLOADS(LUA_W(batchDescendants))}});
    extendClass(L, "GLProgramState", "cc.GLProgramState",
                {
                    {"setVertexAttribPointer", lua_GLProgramState_setVertexAttribPointer},
                    {"applyAttributes", LUA_OVERLOADS(LUA_W(stateApplyAttributes), LUA_W(stateApplyAttributesFlags))},
                });
    extendClass(L, "Node", "cc.Node",
                {
                    {"getPosition3D", lua_Node_getVec3<&Node::getPosition3D>},
                    {"setPosition3D", lua_Node_setVec3<&Node::setPosition3D>},
                    {"getRotation3D", lua_Node_getVec3<&Node::getRotation3D>},
                    {"setRotation3D", lua_Node_setVec3<&Node::setRotation3D>},
                    {"getPhysicsBody", lua_noPhysics<0>},
                    {"setPhysicsBody", lua_noPhysics<1>},
                    {"draw", lua_notHere<0, 3>},
                });
    extendClass(L, "Scene", "cc.Scene",
                {
                    {"createWithPhysics", lua_Scene_createWithPhysics},
                    {"getPhysicsWorld", lua_noPhysics<0>},
                });
    extendClass(L, "Director", "cc.Director",
                {
                    {"init", lua_Director_init},
                    {"mainLoop", lua_notHere<0, 0>},
                    {"drawScene", lua_notHere<0, 0>},
                    {"getConsole", lua_notHere<0, 0>},
                });
    extendClass(L, "DrawNode", "cc.DrawNode", {{"onDraw", lua_notHere<2, 2>}});
    extendClass(L, "OrbitCamera", "cc.OrbitCamera", {{"sphericalRadius", LUA_OVERLOADS(LUA_W(orbitSphericalRadius))}});
    return 1;
}

int lua_register_cocos2dx_studio_NamesRest(lua_State* L)
{
    using namespace lua_binding;
    extendClass(L, "Armature", "ccs.Armature",
                {
                    {"drawContour", lua_notInThisEngine<0, 0>},
                    {"updateOffsetPoint", lua_notInThisEngine<0, 0>},
                });
    extendClass(L, "Bone", "ccs.Bone",
                {
                    {"getColliderDetector", lua_notInThisEngine<0, 0>},
                    {"getIgnoreMovementBoneData", LUA_OVERLOADS(LUA_W(boneIgnoresMovementData))},
                });
    extendClass(L, "GUIReader", "ccs.GUIReader", {{"widgetFromBinaryFile", lua_notInThisEngine<1, 1>}});
    return 1;
}
