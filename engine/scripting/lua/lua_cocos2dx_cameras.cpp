// Camera and tween actions for scripts (cc.ActionCamera, cc.OrbitCamera, cc.ActionTween) and the
// remaining methods of action classes bound elsewhere (cc.ActionManager, cc.Animate,
// cc.AnimationCache, cc.AnimationFrame, cc.CallFunc, cc.FadeIn, cc.FadeOut, the spline actions). Eyes, centres and
// up directions travel as tables {x, y, z}.
#include "LuaBasicConversions.h"
#include "LuaBindingMethods.h"
#include "LuaGeometryConversions.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCActionCamera.h"
#include "2d/CCActionCatmullRom.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionManager.h"
#include "2d/CCActionTween.h"
#include "2d/CCAnimate.h"
#include "2d/CCAnimation.h"
#include "2d/CCAnimationCache.h"

using namespace cocos2d;

namespace {

// Binds a const Vec3 getter. The call must pass self and nothing else; the getter's result is
// pushed as a table {x, y, z}. raiseArgCount gets the count without self and the expected count as
// text.
template <const Vec3& (ActionCamera::*Get)() const>
int cameraGet(lua_State* L)
{
    ActionCamera* self = lua_binding::selfOf<ActionCamera>(L);
    if (lua_gettop(L) != 1) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "0");
    vec3_to_luaval(L, (self->*Get)());
    return 1;
}

// Binds a Vec3 setter that takes exactly one argument, a table that luaval_to_vec3 can read.
// Anything else raises an error that names argument 1.
template <void (ActionCamera::*Set)(const Vec3&)>
int cameraSet(lua_State* L)
{
    ActionCamera* self = lua_binding::selfOf<ActionCamera>(L);
    if (lua_gettop(L) != 2) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "1");
    Vec3 v;
    if (!luaval_to_vec3(L, 2, &v)) lua_binding::raiseArgError(L, 1, "vector {x, y, z}");
    (self->*Set)(v);
    return 0;
}

// setEye(vector) or setEye(x, y, z).
int cameraSetEye(lua_State* L)
{
    ActionCamera* self = lua_binding::selfOf<ActionCamera>(L);
    // argc does not count self. For example, cam:setEye(0, 0, 10) gives argc 3, and cam:setEye({x
    // = 0, y = 0, z = 10}) gives argc 1.
    const int argc = lua_gettop(L) - 1;
    if (argc == 3) {
        // Stack slots 2 to 4 hold script arguments 1 to 3, so an error reports i - 1. For example,
        // a string in slot 3 is reported as argument 2.
        for (int i = 2; i <= 4; ++i)
            if (!lua_isnumber(L, i)) lua_binding::raiseArgError(L, i - 1, "number");
        self->setEye(float(lua_tonumber(L, 2)), float(lua_tonumber(L, 3)), float(lua_tonumber(L, 4)));
        return 0;
    }
    if (argc != 1) lua_binding::raiseArgCount(L, argc, "1 or 3");
    Vec3 v;
    if (!luaval_to_vec3(L, 2, &v)) lua_binding::raiseArgError(L, 1, "vector {x, y, z}");
    self->setEye(v);
    return 0;
}

// Lets a script's "new" go through create instead of a constructor.
ActionCamera* cameraNew() { return ActionCamera::create(); }
// Shared "update" body for OrbitCamera and ActionTween. It forwards the time unchanged.
void actionUpdate(Action* self, float time) { self->update(time); }

// The object is handed to the autorelease pool straight away, matching what create-style factories
// return. The same pattern is used for AnimationCache and the two spline actions.
ActionManager* actionManagerNew()
{
    auto* manager = new ActionManager();
    manager->autorelease();
    return manager;
}
// The paused targets as a table of nodes, for resumeTargets.
int actionManagerPauseAll(lua_State* L)
{
    ActionManager* self = lua_binding::selfOf<ActionManager>(L);
    // pauseAllRunningActions returns the nodes it paused. The list is pushed as a table, so the
    // same table can later be passed to resumeTargets.
    const Vector<Node*> paused = self->pauseAllRunningActions();
    return lua_binding::pushObjectList<Node>(L, paused);
}
Animation* animateGetAnimation(Animate* self) { return self->getAnimation(); }

// Takes no arguments and pushes the frame's user info as a Lua table.
int animationFrameGetUserInfo(lua_State* L)
{
    AnimationFrame* self = lua_binding::selfOf<AnimationFrame>(L);
    if (lua_gettop(L) != 1) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "0");
    ccvaluemap_to_luaval(L, self->getUserInfo());
    return 1;
}

int animationFrameSetUserInfo(lua_State* L)
{
    AnimationFrame* self = lua_binding::selfOf<AnimationFrame>(L);
    if (lua_gettop(L) != 2) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "1");
    ValueMap map;
    // Only a table that luaval_to_ccvaluemap can convert is accepted. The whole map replaces the
    // frame's user info.
    if (!luaval_to_ccvaluemap(L, 2, &map)) lua_binding::raiseArgError(L, 1, "table");
    self->setUserInfo(map);
    return 0;
}

AnimationCache* animationCacheNew()
{
    auto* cache = new AnimationCache();
    cache->autorelease();
    return cache;
}
bool animationCacheInit(AnimationCache* self) { return self->init(); }

// cache:addAnimationsWithDictionary(table, plist): the table is an animation property list's
// content; frame file names in it are looked up beside `plist`.
int animationCacheAddDictionary(lua_State* L)
{
    AnimationCache* self = lua_binding::selfOf<AnimationCache>(L);
    // Two arguments after self: a table, then a plist path, in that order.
    if (lua_gettop(L) != 3) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "2");
    ValueMap dictionary;
    if (!luaval_to_ccvaluemap(L, 2, &dictionary)) lua_binding::raiseArgError(L, 1, "table");
    std::string plist;
    if (!luaval_to_std_string(L, 3, &plist)) lua_binding::raiseArgError(L, 2, "string");
    self->addAnimationsWithDictionary(dictionary, plist);
    return 0;
}

void callFuncExecute(CallFunc* self) { self->execute(); }
Ref* callFuncGetTarget(CallFunc* self) { return self->getTargetCallback(); }
void callFuncSetTarget(CallFunc* self, Ref* target) { self->setTargetCallback(target); }

CardinalSplineTo* splineToNew()
{
    auto* action = new CardinalSplineTo();
    action->autorelease();
    return action;
}
CardinalSplineBy* splineByNew()
{
    auto* action = new CardinalSplineBy();
    action->autorelease();
    return action;
}
// Slot `idx` as a list of points (a table of cc.p), or null when it is none.
PointArray* pointsAt(lua_State* L, int idx)
{
    if (!lua_istable(L, idx)) return nullptr;
    const int n = int(lua_objlen(L, idx));
    PointArray* points = PointArray::create(n);
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, i);
        Vec2 p;
        const bool ok = luaval_to_vec2(L, -1, &p);
        lua_pop(L, 1);
        // A single element that is not a point makes the whole result null. splineInit then
        // reports this as a bad argument 2.
        if (!ok) return nullptr;
        points->addControlPoint(p);
    }
    return points;
}

// spline:initWithDuration(duration, points[, tension]); a Catmull-Rom spline is a cardinal one
// of tension 0.5 and takes no tension.
template <bool WithTension>
int splineInit(lua_State* L)
{
    CardinalSplineTo* self = lua_binding::selfOf<CardinalSplineTo>(L);
    const int argc = lua_gettop(L) - 1;
    // The tension variant needs duration, points and tension. The other variant needs only
    // duration and points, and tension keeps 0.5. For example, spline:initWithDuration(2, pts,
    // 0.2) sets tension 0.2, while a Catmull-Rom call (2, pts) passes 0.5.
    if (argc != (WithTension ? 3 : 2)) lua_binding::raiseArgCount(L, argc, WithTension ? "3" : "2");
    float duration = 0;
    float tension = 0.5f;
    if (!luaval_to_float(L, 2, &duration)) lua_binding::raiseArgError(L, 1, "number");
    PointArray* points = pointsAt(L, 3);
    if (!points) lua_binding::raiseArgError(L, 2, "table of points");
    if (WithTension && !luaval_to_float(L, 4, &tension)) lua_binding::raiseArgError(L, 3, "number");
    // Pushes initWithDuration's bool result so the script can check whether the init succeeded.
    lua_pushboolean(L, self->initWithDuration(duration, points, tension));
    return 1;
}

// The spline's points as a table of cc.p.
int splineGetPoints(lua_State* L)
{
    CardinalSplineTo* self = lua_binding::selfOf<CardinalSplineTo>(L);
    PointArray* points = self->getPoints();
    // A spline with no point array yields count 0, and the script gets an empty table.
    const ssize_t n = points ? points->count() : 0;
    lua_createtable(L, int(n), 0);
    for (ssize_t i = 0; i < n; ++i) {
        vec2_to_luaval(L, points->getControlPointAtIndex(i));
        // Lua tables start at 1, so point i is stored at key i + 1.
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}
void splineUpdatePosition(CardinalSplineTo* self, const Vec2& position) { self->updatePosition(position); }

} // namespace

// Calls defineClass for the three classes that are new here and names each base by its Lua type.
// It calls extendClass to add methods to classes registered elsewhere. register_all_cocos2dx runs
// this after the action registrations.
int lua_register_cocos2dx_Cameras(lua_State* L)
{
    using namespace lua_binding;
    defineClass<ActionCamera>(L, "ActionCamera", "cc.ActionCamera", "cc.ActionInterval",
                              {
                                  {"new", LUA_FN(&cameraNew)},
                                  {"clone", LUA_FN(&ActionCamera::clone)},
                                  {"reverse", LUA_FN(&ActionCamera::reverse)},
                                  {"startWithTarget", LUA_OVERLOADS(LUA_W(lua_action_start_with_target))},
                                  {"getEye", &cameraGet<&ActionCamera::getEye>},
                                  {"getCenter", &cameraGet<&ActionCamera::getCenter>},
                                  {"getUp", &cameraGet<&ActionCamera::getUp>},
                                  {"setEye", &cameraSetEye},
                                  {"setCenter", &cameraSet<&ActionCamera::setCenter>},
                                  {"setUp", &cameraSet<&ActionCamera::setUp>},
                              });
    // OrbitCamera names "cc.ActionCamera" as its base, which is defined just above.
    defineClass<OrbitCamera>(L, "OrbitCamera", "cc.OrbitCamera", "cc.ActionCamera",
                             {
                                 {"create", LUA_FN(&OrbitCamera::create)},
                                 {"clone", LUA_FN(&OrbitCamera::clone)},
                                 {"startWithTarget", LUA_OVERLOADS(LUA_W(lua_action_start_with_target))},
                                 {"update", LUA_OVERLOADS(LUA_W(actionUpdate))},
                             });
    defineClass<ActionTween>(L, "ActionTween", "cc.ActionTween", "cc.ActionInterval",
                             {
                                 {"create", LUA_FN(&ActionTween::create)},
                                 {"clone", LUA_FN(&ActionTween::clone)},
                                 {"reverse", LUA_FN(&ActionTween::reverse)},
                                 {"startWithTarget", LUA_OVERLOADS(LUA_W(lua_action_start_with_target))},
                                 {"update", LUA_OVERLOADS(LUA_W(actionUpdate))},
                             });

    extendClass(L, "ActionManager", "cc.ActionManager", {
        {"new", LUA_FN(&actionManagerNew)},
        {"pauseAllRunningActions", &actionManagerPauseAll},
        {"resumeTargets", LUA_FN(&ActionManager::resumeTargets)},
    });
    extendClass(L, "AnimationCache", "cc.AnimationCache", {
        {"new", LUA_FN(&animationCacheNew)},
        {"init", LUA_OVERLOADS(LUA_W(animationCacheInit))},
        {"addAnimationsWithDictionary", &animationCacheAddDictionary},
    });
    extendClass(L, "Animate", "cc.Animate", {
        {"getAnimation", LUA_OVERLOADS(LUA_W(animateGetAnimation))},
    });
    extendClass(L, "AnimationFrame", "cc.AnimationFrame", {
        {"getUserInfo", &animationFrameGetUserInfo},
        {"setUserInfo", &animationFrameSetUserInfo},
    });
    extendClass(L, "CallFunc", "cc.CallFunc", {
        {"execute", LUA_OVERLOADS(LUA_W(callFuncExecute))},
        {"getTargetCallback", LUA_OVERLOADS(LUA_W(callFuncGetTarget))},
        {"setTargetCallback", LUA_OVERLOADS(LUA_W(callFuncSetTarget))},
    });
    extendClass(L, "FadeIn", "cc.FadeIn", {{"setReverseAction", LUA_FN(&FadeIn::setReverseAction)}});
    extendClass(L, "FadeOut", "cc.FadeOut", {{"setReverseAction", LUA_FN(&FadeOut::setReverseAction)}});
    // Only CardinalSplineTo receives the tension form of initWithDuration. CardinalSplineBy gets
    // only new and updatePosition here.
    extendClass(L, "CardinalSplineTo", "cc.CardinalSplineTo", {
        {"new", LUA_FN(&splineToNew)},
        {"getPoints", &splineGetPoints},
        {"initWithDuration", &splineInit<true>},
        {"updatePosition", LUA_OVERLOADS(LUA_W(splineUpdatePosition))},
    });
    extendClass(L, "CardinalSplineBy", "cc.CardinalSplineBy", {
        {"new", LUA_FN(&splineByNew)},
        {"updatePosition", LUA_OVERLOADS(LUA_W(splineUpdatePosition))},
    });
    // Both Catmull-Rom classes take initWithDuration(duration, points) without a tension.
    extendClass(L, "CatmullRomTo", "cc.CatmullRomTo", {{"initWithDuration", &splineInit<false>}});
    extendClass(L, "CatmullRomBy", "cc.CatmullRomBy", {{"initWithDuration", &splineInit<false>}});
    return 1;
}
