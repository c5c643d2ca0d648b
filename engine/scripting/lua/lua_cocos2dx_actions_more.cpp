// More actions and layers for scripts: the quadratic to quintic, circular and Bezier eases, the
// cardinal-spline and Catmull-Rom moves (points given as a table of cc.p), and cc.LayerMultiplex.
#include "LuaBindingMethods.h"
#include "LuaGeometryConversions.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCActionCatmullRom.h"
#include "2d/CCActionEaseCurves.h"
#include "2d/CCLayerMultiplex.h"

using namespace cocos2d;

namespace {

// Slot `idx` as a list of at least two points, or a Lua error naming argument `arg`.
PointArray* pointsArg(lua_State* L, int idx, int arg)
{
    // One message is used for every failure: a non-table, a table that is too short, or an entry
    // that is not a point.
    const char* expected = "table of at least two points";
    if (!lua_istable(L, idx) || lua_objlen(L, idx) < 2) {
        lua_binding::raiseArgError(L, arg, expected);
    }
    // The length is read once and used both as the capacity of the array and as the number of
    // entries read.
    const int n = int(lua_objlen(L, idx));
    PointArray* points = PointArray::create(n);
    // Entries are read from 1 to n and added in that order, so the script's order becomes the
    // order of the path.
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, i);
        Vec2 p;
        const bool ok = luaval_to_vec2(L, -1, &p);
        lua_pop(L, 1);
        // The error names script argument `arg`, not stack slot `idx`.
        if (!ok) lua_binding::raiseArgError(L, arg, expected);
        points->addControlPoint(p);
    }
    return points;
}

// The duration is always script argument 1 at slot 2, and a non-number raises an error instead of
// returning.
float durationArg(lua_State* L)
{
    float t = 0;
    if (!luaval_to_float(L, 2, &t)) lua_binding::raiseArgError(L, 1, "number");
    return t;
}

// CardinalSplineTo:create(duration, points, tension), and the same for By.
template <class A>
int lua_CardinalSpline_create(lua_State* L)
{
    const int argc = lua_binding_argc(L);
    // The three script arguments are in slots 2, 3 and 4: the duration, the points (argument 2)
    // and the tension (argument 3).
    if (argc != 3) lua_binding::raiseArgCount(L, argc, "3");
    const float t = durationArg(L);
    PointArray* points = pointsArg(L, 3, 2);
    float tension = 0;
    if (!luaval_to_float(L, 4, &tension)) lua_binding::raiseArgError(L, 3, "number");
    // Both templates push the result under the shared name cc.ActionInterval.
    object_to_luaval<A>(L, "cc.ActionInterval", A::create(t, points, tension));
    return 1;
}

// CatmullRomTo:create(duration, points), and the same for By.
template <class A>
int lua_CatmullRom_create(lua_State* L)
{
    const int argc = lua_binding_argc(L);
    if (argc != 2) lua_binding::raiseArgCount(L, argc, "2");
    const float t = durationArg(L);
    // pointsArg runs before A::create, so a bad point table raises its error before any action is
    // made.
    object_to_luaval<A>(L, "cc.ActionInterval", A::create(t, pointsArg(L, 3, 2)));
    return 1;
}

// LayerMultiplex:create(layer1, layer2, ...) or create({layers}); a nil is left out.
int lua_LayerMultiplex_create(lua_State* L)
{
    // Unlike Sequence and Spawn, an empty list is not refused here; it is passed on to
    // createWithArray as it is.
    Vector<Layer*> layers = lua_binding::readObjectArguments<Layer>(L, "cc.Layer", "table of cc.Layer");
    object_to_luaval<LayerMultiplex>(L, "cc.LayerMultiplex", LayerMultiplex::createWithArray(layers));
    return 1;
}

template <class E>
void defineEase(lua_State* L, const char* name, const char* luaType)
{
    // E::create is bound directly, so each of these eases takes only the inner action.
    lua_binding::defineClass<E>(L, name, luaType, "cc.ActionEase", {{"create", LUA_FN(&E::create)}});
}

} // namespace

int lua_register_cocos2dx_ActionsMore(lua_State* L)
{
    using namespace lua_binding;
    defineEase<EaseQuadraticActionIn>(L, "EaseQuadraticActionIn", "cc.EaseQuadraticActionIn");
    defineEase<EaseQuadraticActionOut>(L, "EaseQuadraticActionOut", "cc.EaseQuadraticActionOut");
    defineEase<EaseQuadraticActionInOut>(L, "EaseQuadraticActionInOut", "cc.EaseQuadraticActionInOut");
    defineEase<EaseCubicActionIn>(L, "EaseCubicActionIn", "cc.EaseCubicActionIn");
    defineEase<EaseCubicActionOut>(L, "EaseCubicActionOut", "cc.EaseCubicActionOut");
    defineEase<EaseCubicActionInOut>(L, "EaseCubicActionInOut", "cc.EaseCubicActionInOut");
    defineEase<EaseQuarticActionIn>(L, "EaseQuarticActionIn", "cc.EaseQuarticActionIn");
    defineEase<EaseQuarticActionOut>(L, "EaseQuarticActionOut", "cc.EaseQuarticActionOut");
    defineEase<EaseQuarticActionInOut>(L, "EaseQuarticActionInOut", "cc.EaseQuarticActionInOut");
    defineEase<EaseQuinticActionIn>(L, "EaseQuinticActionIn", "cc.EaseQuinticActionIn");
    defineEase<EaseQuinticActionOut>(L, "EaseQuinticActionOut", "cc.EaseQuinticActionOut");
    defineEase<EaseQuinticActionInOut>(L, "EaseQuinticActionInOut", "cc.EaseQuinticActionInOut");
    defineEase<EaseCircleActionIn>(L, "EaseCircleActionIn", "cc.EaseCircleActionIn");
    defineEase<EaseCircleActionOut>(L, "EaseCircleActionOut", "cc.EaseCircleActionOut");
    defineEase<EaseCircleActionInOut>(L, "EaseCircleActionInOut", "cc.EaseCircleActionInOut");
    // EaseBezierAction takes its curve parameters through setBezierParamer, which is bound as
    // named.
    defineClass<EaseBezierAction>(L, "EaseBezierAction", "cc.EaseBezierAction", "cc.ActionEase", {
        {"create", LUA_FN(&EaseBezierAction::create)},
        {"setBezierParamer", LUA_FN(&EaseBezierAction::setBezierParamer)},
    });
    defineClass<CardinalSplineTo>(L, "CardinalSplineTo", "cc.CardinalSplineTo", "cc.ActionInterval", {
        {"create", lua_CardinalSpline_create<CardinalSplineTo>},
    });
    defineClass<CardinalSplineBy>(L, "CardinalSplineBy", "cc.CardinalSplineBy", "cc.CardinalSplineTo", {
        {"create", lua_CardinalSpline_create<CardinalSplineBy>},
    });
    // CatmullRomTo is derived from cc.CardinalSplineTo, and CatmullRomBy from cc.CardinalSplineBy,
    // so they inherit the spline methods.
    defineClass<CatmullRomTo>(L, "CatmullRomTo", "cc.CatmullRomTo", "cc.CardinalSplineTo", {
        {"create", lua_CatmullRom_create<CatmullRomTo>},
    });
    defineClass<CatmullRomBy>(L, "CatmullRomBy", "cc.CatmullRomBy", "cc.CardinalSplineBy", {
        {"create", lua_CatmullRom_create<CatmullRomBy>},
    });
    defineClass<LayerMultiplex>(L, "LayerMultiplex", "cc.LayerMultiplex", "cc.Layer", {
        {"create", lua_LayerMultiplex_create},
        {"createWithArray", lua_LayerMultiplex_create},
        {"createWithLayer", lua_LayerMultiplex_create},
        {"addLayer", LUA_FN(&LayerMultiplex::addLayer)},
        {"switchTo", LUA_FN(&LayerMultiplex::switchTo)},
        {"switchToAndReleaseMe", LUA_FN(&LayerMultiplex::switchToAndReleaseMe)},
    });
    return 1;
}
