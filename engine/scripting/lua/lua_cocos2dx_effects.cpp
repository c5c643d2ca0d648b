// Drawing nodes for scripts: progress timers, particles, clipping, draw nodes, motion streaks,
// nine-slice sprites and scene transitions.
#include "LuaBindingMethods.h"
#include "LuaBlendFuncArgs.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"

using namespace cocos2d;
using cocos2d::extension::Scale9Sprite;

namespace {

// Each create form of an overloaded engine factory gets its own plain function. That lets a single
// pointer name a single C++ overload, and the script create offers both forms.
ParticleSystemQuad* particleCreateEmpty() { return ParticleSystemQuad::create(); }
ParticleSystemQuad* particleCreateFromFile(const std::string& file) { return ParticleSystemQuad::create(file); }
ClippingNode* clippingCreate() { return ClippingNode::create(); }
ClippingNode* clippingCreateWith(Node* stencil) { return ClippingNode::create(stencil); }
// Gives TransitionFade.create two script forms: (t, scene) and (t, scene, colour).
TransitionFade* fadeCreate(float t, Scene* scene) { return TransitionFade::create(t, scene); }
TransitionFade* fadeCreateColour(float t, Scene* scene, const Color3B& colour)
{
    return TransitionFade::create(t, scene, colour);
}

// Wrapper so drawSegment is bound to this exact (from, to, radius, colour) signature.
void drawSegment(DrawNode* self, const Vec2& from, const Vec2& to, float radius, const Color4F& colour)
{
    self->drawSegment(from, to, radius, colour);
}

// drawNode:drawPolygon({p1, p2, ...}, count, fillColour, borderWidth, borderColour)
int lua_DrawNode_drawPolygon(lua_State* L)
{
    // Script form: drawNode:drawPolygon(points, count, fill, width, border). The table sits at
    // stack slot 2, because self is at slot 1.
    DrawNode* self = lua_binding::selfOf<DrawNode>(L);
    int argc = lua_binding_argc(L);
    // Exactly five arguments are required after self. In the error calls below, argument numbers
    // count from 1 after self, so the points table is argument 1 and the border colour is argument
    // 5.
    if (argc != 5) {
        lua_binding::raiseArgCount(L, argc, "5");
    }
    if (!lua_istable(L, 2)) {
        lua_binding::raiseArgError(L, 1, "table of points");
    }
    int count = 0;
    // A count that does not convert to int32, or that is negative, is rejected. 0 passes.
    if (!luaval_to_int32(L, 3, &count) || count < 0) {
        lua_binding::raiseArgError(L, 2, "number of points (not negative)");
    }
    std::vector<Vec2> points;
    // Reads points 1..count. Elements beyond count are ignored, so a table of 5 points with count
    // 3 draws a triangle from the first three.
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 2, i);
        Vec2 p;
        bool ok = luaval_to_vec2(L, -1, &p);
        // Pops the element before testing the result, so the stack is restored whether the loop
        // continues or raises.
        lua_pop(L, 1);
        if (!ok) {
            // Fewer points than the count says: refuse instead of reading past the table.
            lua_binding::raiseArgError(L, 1, "table holding as many points as the count");
        }
        points.push_back(p);
    }
    // The colours and the width are checked even when count is 0, so bad values still raise.
    Color4F fill, border;
    float width = 0;
    if (!luaval_to_color4f(L, 4, &fill)) {
        lua_binding::raiseArgError(L, 3, "colour {r, g, b, a} of 0..1");
    }
    if (!luaval_to_float(L, 5, &width)) {
        lua_binding::raiseArgError(L, 4, "number");
    }
    if (!luaval_to_color4f(L, 6, &border)) {
        lua_binding::raiseArgError(L, 5, "colour {r, g, b, a} of 0..1");
    }
    // With count 0 nothing is drawn, since there are no points to pass. For count > 0, points
    // holds exactly count entries.
    if (count > 0) {
        self->drawPolygon(points.data(), count, fill, width, border);
    }
    return 0;
}

// The form taking a texture path. The other create form below takes a Texture2D.
MotionStreak* streakCreate(float fade, float minSeg, float stroke, const Color3B& colour, const std::string& path)
{
    return MotionStreak::create(fade, minSeg, stroke, colour, path);
}

} // namespace

// Defines each class under its script name and the parent name given, binding methods to engine
// members one to one. The exceptions are the wrappers above, the hand-written drawPolygon, and the
// blend-function setters.
int lua_register_cocos2dx_Effects(lua_State* L)
{
    using namespace lua_binding;
    // A direct mapping of ProgressTimer's own members, with create taking whatever
    // ProgressTimer::create takes.
    defineClass<ProgressTimer>(L, "ProgressTimer", "cc.ProgressTimer", "cc.Node", {
        {"create", LUA_FN(&ProgressTimer::create)},
        {"getType", LUA_FN(&ProgressTimer::getType)},
        {"setType", LUA_FN(&ProgressTimer::setType)},
        {"getPercentage", LUA_FN(&ProgressTimer::getPercentage)},
        {"setPercentage", LUA_FN(&ProgressTimer::setPercentage)},
        {"getSprite", LUA_FN(&ProgressTimer::getSprite)},
        {"setSprite", LUA_FN(&ProgressTimer::setSprite)},
        {"isReverseDirection", LUA_FN(&ProgressTimer::isReverseDirection)},
        {"setReverseDirection", LUA_FN(&ProgressTimer::setReverseDirection)},
        {"setReverseProgress", LUA_FN(&ProgressTimer::setReverseProgress)},
        {"getMidpoint", LUA_FN(&ProgressTimer::getMidpoint)},
        {"setMidpoint", LUA_FN(&ProgressTimer::setMidpoint)},
        {"getBarChangeRate", LUA_FN(&ProgressTimer::getBarChangeRate)},
        {"setBarChangeRate", LUA_FN(&ProgressTimer::setBarChangeRate)},
    });
    // ParticleSystem gets no create here; instances come from cc.ParticleSystemQuad below.
    // setBlendFunc is bound through LUA_BLEND_FUNC, while getBlendFunc is bound directly.
    defineClass<ParticleSystem>(L, "ParticleSystem", "cc.ParticleSystem", "cc.Node",
                                {
                                    {"stopSystem", LUA_FN(&ParticleSystem::stopSystem)},
                                    {"resetSystem", LUA_FN(&ParticleSystem::resetSystem)},
                                    {"addParticle", LUA_FN(&ParticleSystem::addParticle)},
                                    {"isFull", LUA_FN(&ParticleSystem::isFull)},
                                    {"isActive", LUA_FN(&ParticleSystem::isActive)},
                                    {"isAutoRemoveOnFinish", LUA_FN(&ParticleSystem::isAutoRemoveOnFinish)},
                                    {"setAutoRemoveOnFinish", LUA_FN(&ParticleSystem::setAutoRemoveOnFinish)},
                                    {"getParticleCount", LUA_FN(&ParticleSystem::getParticleCount)},
                                    {"getTotalParticles", LUA_FN(&ParticleSystem::getTotalParticles)},
                                    {"setTotalParticles", LUA_FN(&ParticleSystem::setTotalParticles)},
                                    {"getDuration", LUA_FN(&ParticleSystem::getDuration)},
                                    {"setDuration", LUA_FN(&ParticleSystem::setDuration)},
                                    {"getSourcePosition", LUA_FN(&ParticleSystem::getSourcePosition)},
                                    {"setSourcePosition", LUA_FN(&ParticleSystem::setSourcePosition)},
                                    {"getPosVar", LUA_FN(&ParticleSystem::getPosVar)},
                                    {"setPosVar", LUA_FN(&ParticleSystem::setPosVar)},
                                    {"getLife", LUA_FN(&ParticleSystem::getLife)},
                                    {"setLife", LUA_FN(&ParticleSystem::setLife)},
                                    {"getLifeVar", LUA_FN(&ParticleSystem::getLifeVar)},
                                    {"setLifeVar", LUA_FN(&ParticleSystem::setLifeVar)},
                                    {"getAngle", LUA_FN(&ParticleSystem::getAngle)},
                                    {"setAngle", LUA_FN(&ParticleSystem::setAngle)},
                                    {"getAngleVar", LUA_FN(&ParticleSystem::getAngleVar)},
                                    {"setAngleVar", LUA_FN(&ParticleSystem::setAngleVar)},
                                    {"getEmitterMode", LUA_FN(&ParticleSystem::getEmitterMode)},
                                    {"setEmitterMode", LUA_FN(&ParticleSystem::setEmitterMode)},
                                    {"getGravity", LUA_FN(&ParticleSystem::getGravity)},
                                    {"setGravity", LUA_FN(&ParticleSystem::setGravity)},
                                    {"getSpeed", LUA_FN(&ParticleSystem::getSpeed)},
                                    {"setSpeed", LUA_FN(&ParticleSystem::setSpeed)},
                                    {"getSpeedVar", LUA_FN(&ParticleSystem::getSpeedVar)},
                                    {"setSpeedVar", LUA_FN(&ParticleSystem::setSpeedVar)},
                                    {"getStartSize", LUA_FN(&ParticleSystem::getStartSize)},
                                    {"setStartSize", LUA_FN(&ParticleSystem::setStartSize)},
                                    {"getStartSizeVar", LUA_FN(&ParticleSystem::getStartSizeVar)},
                                    {"setStartSizeVar", LUA_FN(&ParticleSystem::setStartSizeVar)},
                                    {"getEndSize", LUA_FN(&ParticleSystem::getEndSize)},
                                    {"setEndSize", LUA_FN(&ParticleSystem::setEndSize)},
                                    {"getEndSizeVar", LUA_FN(&ParticleSystem::getEndSizeVar)},
                                    {"setEndSizeVar", LUA_FN(&ParticleSystem::setEndSizeVar)},
                                    {"getStartColor", LUA_FN(&ParticleSystem::getStartColor)},
                                    {"setStartColor", LUA_FN(&ParticleSystem::setStartColor)},
                                    {"getStartColorVar", LUA_FN(&ParticleSystem::getStartColorVar)},
                                    {"setStartColorVar", LUA_FN(&ParticleSystem::setStartColorVar)},
                                    {"getEndColor", LUA_FN(&ParticleSystem::getEndColor)},
                                    {"setEndColor", LUA_FN(&ParticleSystem::setEndColor)},
                                    {"getEndColorVar", LUA_FN(&ParticleSystem::getEndColorVar)},
                                    {"setEndColorVar", LUA_FN(&ParticleSystem::setEndColorVar)},
                                    {"getStartSpin", LUA_FN(&ParticleSystem::getStartSpin)},
                                    {"setStartSpin", LUA_FN(&ParticleSystem::setStartSpin)},
                                    {"getEndSpin", LUA_FN(&ParticleSystem::getEndSpin)},
                                    {"setEndSpin", LUA_FN(&ParticleSystem::setEndSpin)},
                                    {"getEmissionRate", LUA_FN(&ParticleSystem::getEmissionRate)},
                                    {"setEmissionRate", LUA_FN(&ParticleSystem::setEmissionRate)},
                                    {"getPositionType", LUA_FN(&ParticleSystem::getPositionType)},
                                    {"setPositionType", LUA_FN(&ParticleSystem::setPositionType)},
                                    {"isBlendAdditive", LUA_FN(&ParticleSystem::isBlendAdditive)},
                                    {"setBlendAdditive", LUA_FN(&ParticleSystem::setBlendAdditive)},
                                    {"getTexture", LUA_FN(&ParticleSystem::getTexture)},
                                    {"setTexture", LUA_FN(&ParticleSystem::setTexture)},
                                    {"getBlendFunc", LUA_FN(&ParticleSystem::getBlendFunc)},
                                    {"setBlendFunc", LUA_BLEND_FUNC(ParticleSystem)},
                                });
    // create takes either no argument or a particle file name. The parent is cc.ParticleSystem,
    // defined just above, so the getters and setters listed there apply.
    defineClass<ParticleSystemQuad>(L, "ParticleSystemQuad", "cc.ParticleSystemQuad", "cc.ParticleSystem", {
        {"create", LUA_OVERLOADS(LUA_F(&particleCreateEmpty), LUA_F(&particleCreateFromFile))},
        {"createWithTotalParticles", LUA_FN(&ParticleSystemQuad::createWithTotalParticles)},
    });
    // create takes either no argument or a stencil node. The stencil and alpha-threshold accessors
    // map one to one.
    defineClass<ClippingNode>(L, "ClippingNode", "cc.ClippingNode", "cc.Node", {
        {"create", LUA_OVERLOADS(LUA_F(&clippingCreate), LUA_F(&clippingCreateWith))},
        {"getStencil", LUA_FN(&ClippingNode::getStencil)},
        {"setStencil", LUA_FN(&ClippingNode::setStencil)},
        {"getAlphaThreshold", LUA_FN(&ClippingNode::getAlphaThreshold)},
        {"setAlphaThreshold", LUA_FN(&ClippingNode::setAlphaThreshold)},
        {"isInverted", LUA_FN(&ClippingNode::isInverted)},
        {"setInverted", LUA_FN(&ClippingNode::setInverted)},
    });
    // drawSegment goes through its wrapper, and drawPolygon through the hand-written function
    // above because it takes a table plus a count. Other methods bind directly.
    defineClass<DrawNode>(L, "DrawNode", "cc.DrawNode", "cc.Node",
                          {
                              {"create", LUA_FN(&DrawNode::create)},
                              {"drawDot", LUA_FN(&DrawNode::drawDot)},
                              {"drawSegment", LUA_OVERLOADS(LUA_W(drawSegment))},
                              {"drawTriangle", LUA_FN(&DrawNode::drawTriangle)},
                              {"drawPolygon", lua_DrawNode_drawPolygon},
                              {"clear", LUA_FN(&DrawNode::clear)},
                              {"getBlendFunc", LUA_FN(&DrawNode::getBlendFunc)},
                              {"setBlendFunc", LUA_BLEND_FUNC(DrawNode)},
                          });
    // create takes either a texture path (streakCreate) or a Texture2D, after the same four
    // leading numbers and colour.
    defineClass<MotionStreak>(L, "MotionStreak", "cc.MotionStreak", "cc.Node", {
        {"create", LUA_OVERLOADS(LUA_F(&streakCreate),
                                 LUA_S(MotionStreak, create, MotionStreak*(float, float, float, const Color3B&, Texture2D*)))},
        {"tintWithColor", LUA_FN(&MotionStreak::tintWithColor)},
        {"reset", LUA_FN(&MotionStreak::reset)},
        {"getTexture", LUA_FN(&MotionStreak::getTexture)},
        {"setTexture", LUA_FN(&MotionStreak::setTexture)},
    });
    // Five create forms, chosen by argument list: none; a file; a rect then a file; a file then a
    // rect; or a file with a rect and cap insets.
    defineClass<Scale9Sprite>(L, "Scale9Sprite", "cc.Scale9Sprite", "cc.Node", {
        {"create", LUA_OVERLOADS(LUA_S(Scale9Sprite, create, Scale9Sprite*()),
                                 LUA_S(Scale9Sprite, create, Scale9Sprite*(const std::string&)),
                                 LUA_S(Scale9Sprite, create, Scale9Sprite*(const Rect&, const std::string&)),
                                 LUA_S(Scale9Sprite, create, Scale9Sprite*(const std::string&, const Rect&)),
                                 LUA_S(Scale9Sprite, create, Scale9Sprite*(const std::string&, const Rect&, const Rect&)))},
        {"createWithSpriteFrame",
         LUA_OVERLOADS(LUA_S(Scale9Sprite, createWithSpriteFrame, Scale9Sprite*(SpriteFrame*)),
                       LUA_S(Scale9Sprite, createWithSpriteFrame, Scale9Sprite*(SpriteFrame*, const Rect&)))},
        {"createWithSpriteFrameName",
         LUA_OVERLOADS(LUA_S(Scale9Sprite, createWithSpriteFrameName, Scale9Sprite*(const std::string&)),
                       LUA_S(Scale9Sprite, createWithSpriteFrameName, Scale9Sprite*(const std::string&, const Rect&)))},
        {"setSpriteFrame", LUA_FN(&Scale9Sprite::setSpriteFrame)},
        {"setPreferredSize", LUA_FN(&Scale9Sprite::setPreferredSize)},
        {"getPreferredSize", LUA_FN(&Scale9Sprite::getPreferredSize)},
        {"getOriginalSize", LUA_FN(&Scale9Sprite::getOriginalSize)},
        {"setCapInsets", LUA_FN(&Scale9Sprite::setCapInsets)},
        {"getCapInsets", LUA_FN(&Scale9Sprite::getCapInsets)},
        {"setInsetLeft", LUA_FN(&Scale9Sprite::setInsetLeft)},
        {"setInsetTop", LUA_FN(&Scale9Sprite::setInsetTop)},
        {"setInsetRight", LUA_FN(&Scale9Sprite::setInsetRight)},
        {"setInsetBottom", LUA_FN(&Scale9Sprite::setInsetBottom)},
        {"getInsetLeft", LUA_FN(&Scale9Sprite::getInsetLeft)},
        {"resizableSpriteWithCapInsets", LUA_FN(&Scale9Sprite::resizableSpriteWithCapInsets)},
    });
    // The parent of cc.TransitionFade, which is defined next.
    defineClass<TransitionScene>(L, "TransitionScene", "cc.TransitionScene", "cc.Scene", {
        {"create", LUA_FN(&TransitionScene::create)},
        {"finish", LUA_FN(&TransitionScene::finish)},
        {"hideOutShowIn", LUA_FN(&TransitionScene::hideOutShowIn)},
    });
    // create takes the duration and the scene, with an optional colour as the third argument.
    defineClass<TransitionFade>(L, "TransitionFade", "cc.TransitionFade", "cc.TransitionScene", {
        {"create", LUA_OVERLOADS(LUA_F(&fadeCreate), LUA_F(&fadeCreateColour))},
    });
    return 1;
}
