// The transitions built on cameras, grids, render textures and progress timers for scripts:
// cc.TransitionSceneOriented and the flips, cc.TransitionCrossFade, the tile and split
// transitions, cc.TransitionPageTurn, the progress transitions, cc.TransitionEaseScene, and the
// cc.TRANSITION_ORIENTATION_* values, under the engine's names; and a node's transition callbacks.
#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "LuaScriptHandlerMgr.h"
#include "tolua_fix.h"
#include "LuaTypeNames.h"
#include "lua_cocos2dx_manual.h"
#include "2d/CCTransitionCrossFade.h"
#include "2d/CCTransitionFlips.h"
#include "2d/CCTransitionGrids.h"
#include "2d/CCTransitionPageTurn.h"
#include "2d/CCTransitionProgress.h"

using namespace cocos2d;

namespace {

// Registers a class with only create; the rest of its methods come through the script base named
// in base.
template <class T>
void defineSimple(lua_State* L, const char* name, const char* luaType, const char* base)
{
    lua_binding::defineClass<T>(L, name, luaType, base, {{"create", LUA_FN(&T::create)}});
}

// Turns the script's integer into the orientation enum, such as the cc.TRANSITION_ORIENTATION_*
// values set at the end of registration.
template <class T>
T* orientedCreate(float t, Scene* scene, int orientation)
{
    return T::create(t, scene, static_cast<TransitionScene::Orientation>(orientation));
}

// Named function for the two-argument create, so it can sit beside orientedCreate in one overload
// set.
template <class T>
T* plainCreate(float t, Scene* scene)
{
    return T::create(t, scene);
}

// Each flip offers create both as (t, scene) and as (t, scene, orientation) under the one name.
template <class T>
void defineFlip(lua_State* L, const char* name, const char* luaType)
{
    lua_binding::defineClass<T>(L, name, luaType, "cc.TransitionSceneOriented", {
        {"create", LUA_OVERLOADS(LUA_F(&plainCreate<T>), LUA_F(&orientedCreate<T>))},
    });
}

// self:easeActionWithAction(action) on any transition that eases its action.
int easeActionWithAction(lua_State* L)
{
    // self is fetched as any cc.TransitionScene and then downcast. The classes that list this
    // function must derive from TransitionEaseScene in C++, or the call ends in raiseSelfError.
    auto* self = dynamic_cast<TransitionEaseScene*>(lua_binding::selfOf<TransitionScene>(L));
    if (!self) lua_binding::raiseSelfError(L, "cc.TransitionEaseScene");
    // lua_gettop counts self, so 2 means one argument; the count reported excludes self.
    if (lua_gettop(L) != 2) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "1");
    // A nil argument gives a null action that is passed on; any other value that does not convert
    // is rejected.
    auto* action = luaval_to_object_unchecked<ActionInterval>(L, 2);
    if (!action && !lua_isnil(L, 2)) lua_binding::raiseArgError(L, 1, "cc.ActionInterval");
    return lua_binding::pushResult(L, self->easeActionWithAction(action));
}

ActionInterval* splitAction(TransitionSplitCols* self) { return self->action(); }
// The tile fade and page turn build their actions from a grid size given as the extra argument.
ActionInterval* fadeTilesAction(TransitionFadeTR* self, const Size& size) { return self->actionWithSize(size); }
ActionInterval* pageTurnAction(TransitionPageTurn* self, const Size& size) { return self->actionWithSize(size); }
// backwards is passed through to initWithDuration along with the duration and scene.
bool pageTurnInit(TransitionPageTurn* self, float t, Scene* scene, bool backwards)
{
    return self->initWithDuration(t, scene, backwards);
}
// Same integer-to-orientation step as orientedCreate, for the base oriented class.
TransitionSceneOriented* sceneOrientedCreate(float t, Scene* scene, int orientation)
{
    return TransitionSceneOriented::create(t, scene, static_cast<TransitionScene::Orientation>(orientation));
}

// The transition callbacks of a node.

// Kept with the node's other script handlers, under kinds of their own past the custom events'.
const ScriptHandlerMgr::HandlerType kEnterTransitionFinishHandler =
    static_cast<ScriptHandlerMgr::HandlerType>(int(ScriptHandlerMgr::HandlerType::EVENT_CUSTOM_ENDED) + 1);
// Placed two past EVENT_CUSTOM_ENDED, one past the enter kind, so the two callbacks never share a
// kind with each other or with the custom events.
const ScriptHandlerMgr::HandlerType kExitTransitionStartHandler =
    static_cast<ScriptHandlerMgr::HandlerType>(int(ScriptHandlerMgr::HandlerType::EVENT_CUSTOM_ENDED) + 2);

// node:setonEnterTransitionDidFinishCallback(function) and the exit one: the function is called
// (without arguments) when the node's transition into, or out of, the stage ends or starts.
template <void (Node::*Set)(const std::function<void()>&), ScriptHandlerMgr::HandlerType const* Kind>
int setTransitionCallback(lua_State* L)
{
    // One instance per setter and kind pair, giving the enter and exit callbacks separate handler
    // slots.
    Node* self = lua_binding::selfOf<Node>(L);
    if (lua_gettop(L) != 2) lua_binding::raiseArgCount(L, lua_gettop(L) - 1, "1");
    if (!lua_isfunction(L, 2)) lua_binding::raiseArgError(L, 1, "function");
    // Only the integer reference is captured, not the lua_State. When the node fires the callback,
    // callHandler runs that function, and the argument pusher returns 0, so nothing is passed.
    const int handler = toluafix_ref_function(L, 2, 0);
    (self->*Set)([handler] { lua_binding::callHandler(handler, [](lua_State*) { return 0; }); });
    // The function lives as long as the node, or until another replaces it.
    ScriptHandlerMgr::getInstance()->addObjectHandler(self, handler, *Kind);
    return 0;
}

} // namespace

int lua_register_cocos2dx_TransitionsMore(lua_State* L)
{
    using namespace lua_binding;
    // Registered with no base so scripts can name the type; the transitions below list its one
    // method themselves.
    definePlainClass(L, "TransitionEaseScene", "cc.TransitionEaseScene", "", {
        {"easeActionWithAction", &easeActionWithAction},
    });
    defineClass<TransitionSceneOriented>(L, "TransitionSceneOriented", "cc.TransitionSceneOriented", "cc.TransitionScene", {
        {"create", LUA_FN(&sceneOrientedCreate)},
    });
    defineFlip<TransitionFlipX>(L, "TransitionFlipX", "cc.TransitionFlipX");
    defineFlip<TransitionFlipY>(L, "TransitionFlipY", "cc.TransitionFlipY");
    defineFlip<TransitionFlipAngular>(L, "TransitionFlipAngular", "cc.TransitionFlipAngular");
    defineFlip<TransitionZoomFlipX>(L, "TransitionZoomFlipX", "cc.TransitionZoomFlipX");
    defineFlip<TransitionZoomFlipY>(L, "TransitionZoomFlipY", "cc.TransitionZoomFlipY");
    defineFlip<TransitionZoomFlipAngular>(L, "TransitionZoomFlipAngular", "cc.TransitionZoomFlipAngular");

    defineSimple<TransitionCrossFade>(L, "TransitionCrossFade", "cc.TransitionCrossFade", "cc.TransitionScene");
    // TurnOffTiles, SplitCols and FadeTR list the shared easeActionWithAction. SplitRows and the
    // FadeBL, FadeUp and FadeDown classes reach it through their script base.
    defineClass<TransitionTurnOffTiles>(L, "TransitionTurnOffTiles", "cc.TransitionTurnOffTiles", "cc.TransitionScene", {
        {"create", LUA_FN(&TransitionTurnOffTiles::create)},
        {"easeActionWithAction", &easeActionWithAction},
    });
    defineClass<TransitionSplitCols>(L, "TransitionSplitCols", "cc.TransitionSplitCols", "cc.TransitionScene", {
        {"create", LUA_FN(&TransitionSplitCols::create)},
        {"action", LUA_OVERLOADS(LUA_W(splitAction))},
        {"easeActionWithAction", &easeActionWithAction},
    });
    defineSimple<TransitionSplitRows>(L, "TransitionSplitRows", "cc.TransitionSplitRows", "cc.TransitionSplitCols");
    defineClass<TransitionFadeTR>(L, "TransitionFadeTR", "cc.TransitionFadeTR", "cc.TransitionScene", {
        {"create", LUA_FN(&TransitionFadeTR::create)},
        {"actionWithSize", LUA_OVERLOADS(LUA_W(fadeTilesAction))},
        {"easeActionWithAction", &easeActionWithAction},
    });
    defineSimple<TransitionFadeBL>(L, "TransitionFadeBL", "cc.TransitionFadeBL", "cc.TransitionFadeTR");
    defineSimple<TransitionFadeUp>(L, "TransitionFadeUp", "cc.TransitionFadeUp", "cc.TransitionFadeTR");
    defineSimple<TransitionFadeDown>(L, "TransitionFadeDown", "cc.TransitionFadeDown", "cc.TransitionFadeTR");
    // PageTurn offers no easeActionWithAction here, only its size action and an init taking the
    // backwards flag.
    defineClass<TransitionPageTurn>(L, "TransitionPageTurn", "cc.TransitionPageTurn", "cc.TransitionScene", {
        {"create", LUA_FN(&TransitionPageTurn::create)},
        {"actionWithSize", LUA_OVERLOADS(LUA_W(pageTurnAction))},
        {"initWithDuration", LUA_OVERLOADS(LUA_W(pageTurnInit))},
    });

    // The radial, horizontal, vertical and in/out variants all take cc.TransitionProgress as their
    // script base and add only create.
    defineSimple<TransitionProgress>(L, "TransitionProgress", "cc.TransitionProgress", "cc.TransitionScene");
    defineSimple<TransitionProgressRadialCCW>(L, "TransitionProgressRadialCCW", "cc.TransitionProgressRadialCCW",
                                              "cc.TransitionProgress");
    defineSimple<TransitionProgressRadialCW>(L, "TransitionProgressRadialCW", "cc.TransitionProgressRadialCW",
                                             "cc.TransitionProgress");
    defineSimple<TransitionProgressHorizontal>(L, "TransitionProgressHorizontal", "cc.TransitionProgressHorizontal",
                                               "cc.TransitionProgress");
    defineSimple<TransitionProgressVertical>(L, "TransitionProgressVertical", "cc.TransitionProgressVertical",
                                             "cc.TransitionProgress");
    defineSimple<TransitionProgressInOut>(L, "TransitionProgressInOut", "cc.TransitionProgressInOut",
                                          "cc.TransitionProgress");
    defineSimple<TransitionProgressOutIn>(L, "TransitionProgressOutIn", "cc.TransitionProgressOutIn",
                                          "cc.TransitionProgress");

    // Adds the two callback setters to cc.Node; each binds its own handler kind from above.
    extendClass(L, "Node", "cc.Node", {
        {"setonEnterTransitionDidFinishCallback",
         &setTransitionCallback<&Node::setonEnterTransitionDidFinishCallback, &kEnterTransitionFinishHandler>},
        {"setonExitTransitionDidStartCallback",
         &setTransitionCallback<&Node::setonExitTransitionDidStartCallback, &kExitTransitionStartHandler>},
    });

    // The orientations of the flips, as the engine's scripts name them.
    const struct {
        // Field name under which the value is set on the caller's table.
        const char* name;
        TransitionScene::Orientation value;
    } orientations[] = {
        {"TRANSITION_ORIENTATION_LEFT_OVER", TransitionScene::Orientation::LEFT_OVER},
        {"TRANSITION_ORIENTATION_RIGHT_OVER", TransitionScene::Orientation::RIGHT_OVER},
        {"TRANSITION_ORIENTATION_UP_OVER", TransitionScene::Orientation::UP_OVER},
        {"TRANSITION_ORIENTATION_DOWN_OVER", TransitionScene::Orientation::DOWN_OVER},
    };
    // Nothing is pushed before this loop, so -2 is the table that was on top of the stack when the
    // function was called. The enum values go in as the integers orientedCreate and
    // sceneOrientedCreate cast back.
    for (const auto& o : orientations) {
        lua_pushinteger(L, static_cast<lua_Integer>(o.value));
        lua_setfield(L, -2, o.name);
    }
    // The caller's table is still on top, counted as the one result.
    return 1;
}
